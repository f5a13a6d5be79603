// SPDX-License-Identifier: GPL-3.0-or-later
// shell:, shell:COMMAND and ssh:ADDRESS: a program on a pseudo-terminal of
// its own, the line on the master side. The program is the leader of a new
// session whose controlling terminal is the slave: the terminal's type and
// size (ChooseProgramTerminal), and a UTF-8 locale, are what it is told.
// Nothing is written to the master but what the line sends. Its end (the
// slave closed, or the program gone with nothing left to read) is the peer
// going away; the line closing hangs it up (SIGHUP).
#include <locale.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/host/lines/endpoint_kinds.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/process_endpoint.h"
#include "platform/host/lines/pseudo_terminal.h"
#include "platform/host/lines/ssh_address.h"

namespace {

struct ChildTerminal {
  int slave;
  const char* folder;  // null: the program's own
};

// The slave becomes the controlling terminal of a new session and the
// child's standard input, output and error.
void IntoTerminal(void* context) {
  const ChildTerminal& terminal = *static_cast<const ChildTerminal*>(context);
  setsid();
  ioctl(terminal.slave, TIOCSCTTY, 0);
  for (int fd = 0; fd <= 2; ++fd) dup2(terminal.slave, fd);
  // A home folder that cannot be entered leaves the program's.
  const int entered = terminal.folder ? chdir(terminal.folder) : 0;
  (void)entered;
}

bool Exists(const std::string& name) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

bool Utf8Name(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

// What the program is told its characters are: the user's locale when it
// is UTF-8, else the same language in UTF-8 when the system has it, else
// C.UTF-8; empty when the environment already says so.
std::string Utf8Locale() {
  std::string current;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      current = value;
      break;
    }
  }
  if (Utf8Name(current) && Exists(current)) return "";
  const std::string language = current.substr(0, current.find_first_of(".@"));
  if (!language.empty() && language != "C" && language != "POSIX" && Exists(language + ".UTF-8"))
    return language + ".UTF-8";
  return "C.UTF-8";
}

class TerminalProgramEndpoint : public ProcessEndpoint {
 public:
  // Those of the program's own terminal would override the size: COLUMNS
  // and LINES are left out.
  TerminalProgramEndpoint(std::string description, std::string port, std::string file,
                          std::vector<std::string> arguments, const ProgramTerminal& terminal, std::string folder)
      : ProcessEndpoint(std::move(description), std::move(port), SIGHUP),
        program_{std::move(file), std::move(arguments), {"TERM=" + terminal.type}, {"COLUMNS", "LINES"}},
        folder_(std::move(folder)) {
    size_.ws_col = static_cast<unsigned short>(terminal.columns);
    size_.ws_row = static_cast<unsigned short>(terminal.rows);
    if (const std::string locale = Utf8Locale(); !locale.empty()) program_.environment.push_back("LC_ALL=" + locale);
  }
  ~TerminalProgramEndpoint() override {
    Stop();
    Detach("");
  }

  bool TerminalProgram() const override { return true; }
  // The kernel tells the program's foreground process group (SIGWINCH).
  void SetTerminalSize(unsigned columns, unsigned rows) override {
    size_.ws_col = static_cast<unsigned short>(columns);
    size_.ws_row = static_cast<unsigned short>(rows);
    if (Attached()) ioctl(ReadFd(), TIOCSWINSZ, &size_);
  }

  bool Start(std::string& error) override {
    int master = -1, slave = -1;
    std::string slaveName;
    if (!OpenPseudoTerminal(master, slave, slaveName, error)) {
      error = Describe() + ": " + error;
      return false;
    }
    // A terminal's usual settings, its characters in UTF-8 for line editing.
    termios settings{};
    if (tcgetattr(slave, &settings) == 0) {
      settings.c_iflag |= IUTF8;
      tcsetattr(slave, TCSANOW, &settings);
    }
    ioctl(slave, TIOCSWINSZ, &size_);
    ChildTerminal child{slave, folder_.empty() ? nullptr : folder_.c_str()};
    const bool started = StartProcess(program_, IntoTerminal, &child, error);
    close(slave);
    if (!started) {
      close(master);
      return false;
    }
    Attach(master, master);
    return true;
  }

 protected:
  // A program that ended while something it started still holds the
  // terminal has ended all the same, once its last words are read.
  void LookAtPeer() override {
    if (!Attached() || Pid() <= 0) return;
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0) return;
    pollfd output{ReadFd(), POLLIN, 0};
    if (poll(&output, 1, 0) == 0) ReadEnded(0);
  }

 private:
  ProcessProgram program_;
  std::string folder_;
  winsize size_{};
};

// $SHELL, else the user's entry of the password file, else /bin/sh; and the
// user's home folder.
void LoginShell(std::string& shell, std::string& home) {
  const passwd* entry = getpwuid(getuid());
  const char* variable = std::getenv("SHELL");
  shell = variable && *variable ? variable : entry && entry->pw_shell && *entry->pw_shell ? entry->pw_shell : "/bin/sh";
  variable = std::getenv("HOME");
  home = variable && *variable ? variable : entry && entry->pw_dir ? entry->pw_dir : "";
}

std::unique_ptr<LineEndpoint> Started(std::unique_ptr<TerminalProgramEndpoint> endpoint, std::string& error) {
  if (!endpoint->Start(error)) return nullptr;
  return endpoint;
}

}  // namespace

std::unique_ptr<LineEndpoint> OpenShell(const std::string& command, const std::string& port,
                                        const std::vector<std::string>& flags, std::string& error) {
  const ProgramTerminal terminal = ChooseProgramTerminal(flags);
  if (!command.empty())
    return Started(std::make_unique<TerminalProgramEndpoint>("shell:" + command, port,
                                                             "/bin/sh", std::vector<std::string>{"sh", "-c", command},
                                                             terminal, ""),
                   error);
  // A login shell, as login starts it: its name begins with '-', in the
  // user's home folder.
  std::string shell, home;
  LoginShell(shell, home);
  const std::string name = "-" + shell.substr(shell.rfind('/') + 1);
  return Started(std::make_unique<TerminalProgramEndpoint>("shell " + shell, port, shell,
                                                           std::vector<std::string>{name}, terminal, home),
                 error);
}

std::unique_ptr<LineEndpoint> OpenSsh(const std::string& address, const std::string& port,
                                      const std::vector<std::string>& flags, std::string& error) {
  std::vector<std::string> arguments;
  if (!SshArguments(address, arguments, error)) return nullptr;
  arguments.insert(arguments.begin(), "ssh");
  return Started(std::make_unique<TerminalProgramEndpoint>("ssh:" + address, port,
                                                           "ssh", arguments,
                                                           ChooseProgramTerminal(flags), ""),
                 error);
}
