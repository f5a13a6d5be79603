// SPDX-License-Identifier: GPL-3.0-or-later
// Programs on a pseudo-terminal of their own: shell: and ssh:. Real time
// passes in these tests; each waits for what it expects, within a limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "line_driver.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/ssh_address.h"
#include "support/corpus.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace {

// The program's terminal as these tests choose it: 40 columns, 80 with the
// flag "wide", of a type every system has.
ProgramTerminal TestTerminal(const std::vector<std::string>& flags) {
  const bool wide = std::find(flags.begin(), flags.end(), "wide") != flags.end();
  return {"vt100", wide ? 80u : 40u, 24};
}

// An environment variable set for one test, as it was afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A scratch folder of the test's own, removed at the end.
struct Scratch {
  std::string path;
  Scratch() {
    char pattern[] = "/tmp/korvane-shell-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string File(const std::string& name, const std::string& content, mode_t mode = 0644) const {
    const std::string file = path + "/" + name;
    WriteWholeFile(file, content);
    chmod(file.c_str(), mode);
    return file;
  }
};

class ShellEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramTerminalChooser(TestTerminal); }
  void TearDown() override { SetProgramTerminalChooser(nullptr); }

  std::unique_ptr<LineEndpoint> Open(const std::string& text, std::vector<std::string> flags = {}) {
    std::string error;
    EndpointSettings settings;
    settings.flags = std::move(flags);
    auto endpoint = OpenEndpoint(text, error, "COM2", settings);
    EXPECT_TRUE(endpoint) << text << ": " << error;
    if (endpoint) {
      endpoint->Configure({9600, 8, 'N', 1});
      endpoint->SetControl(true, true);
    }
    return endpoint;
  }
};

// bash with a prompt of its own. The commands below print what they are
// asked through $((...)), so that the terminal's echo of what was typed
// never reads as the answer.
const char Bash[] = "shell:PS1='READY> ' exec bash --norc --noprofile";

TEST_F(ShellEndpointTest, BashSeesItsTerminalTypeSizeAndLocaleAndItsEndIsAHangUp) {
  ScopedVariable columns("COLUMNS", "132");  // the program's own terminal's, not the line's
  auto shell = Open(Bash);
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->TerminalProgram());
  EXPECT_TRUE(shell->DirectConnection());
  EXPECT_TRUE(shell->Status().dcd);
  LineDriver line(*shell);
  line.characterUs = 1042;  // 9600 bit/s
  ASSERT_TRUE(line.WaitFor("READY> ", WaitLimitMs)) << line.received;

  line.Send("echo T$((1))=$TERM S$((2))=$(stty size) C$((3))=$(tput cols) M$((4))=$(locale charmap) "
            "P$((5))=$$ E$((6))\r");
  ASSERT_TRUE(line.WaitFor("T1=vt100 S2=24 40 C3=40 M4=UTF-8 P5=", WaitLimitMs)) << line.received;
  ASSERT_TRUE(line.WaitFor(" E6", WaitLimitMs));
  const size_t pid = line.received.find("P5=") + 3;
  const pid_t bash = std::stoi(line.received.substr(pid));
  // Never faster than the line.
  for (size_t k = 1; k < line.arrivalUs.size(); ++k) EXPECT_GE(line.arrivalUs[k] - line.arrivalUs[k - 1], 1041u) << k;

  line.Send("exit\r");
  ASSERT_TRUE(line.WaitForCarrier(false)) << "the program's end is the service hanging up";
  EXPECT_NE(kill(bash, 0), 0) << "reaped, not left a zombie";

  line.received.clear();
  shell->SetControl(false, true);
  shell->SetControl(true, true);
  EXPECT_TRUE(line.WaitFor("READY> ", WaitLimitMs)) << "opening the port again starts it anew";
}

// The program's foreground process group hears of a new size (SIGWINCH).
TEST_F(ShellEndpointTest, ANewSizeReachesTheProgramWithSigwinch) {
  auto shell = Open(Bash, {"wide"});
  ASSERT_TRUE(shell);
  LineDriver line(*shell);
  ASSERT_TRUE(line.WaitFor("READY> ", WaitLimitMs)) << line.received;
  line.Send("stty size; sh -c 'trap \"echo W$((1))=\\$(stty size); exit\" WINCH; echo A$((2)); "
            "while :; do sleep 0.05; done'\r");
  ASSERT_TRUE(line.WaitFor("24 80\r\nA2\r\n", WaitLimitMs)) << line.received;
  shell->SetTerminalSize(40, 24);
  ASSERT_TRUE(line.WaitFor("W1=24 40", WaitLimitMs)) << line.received;
}

// Closing the line hangs up the program and what runs in its foreground.
TEST_F(ShellEndpointTest, ClosingTheLineHangsTheProgramUp) {
  Scratch scratch;
  const std::string heard = scratch.path + "/heard";
  auto shell = Open(Bash);
  ASSERT_TRUE(shell);
  LineDriver line(*shell);
  ASSERT_TRUE(line.WaitFor("READY> ", WaitLimitMs)) << line.received;
  line.Send("echo P$((1))=$$ E$((2)); sh -c 'trap \"echo HUP > " + heard +
            "; exit\" HUP; echo A$((3)); while :; do sleep 0.05; done'\r");
  ASSERT_TRUE(line.WaitFor("A3\r\n", WaitLimitMs)) << line.received;
  const pid_t bash = std::stoi(line.received.substr(line.received.find("P1=") + 3));
  shell.reset();
  EXPECT_NE(kill(bash, 0), 0) << "reaped, not left a zombie";
  for (int i = 0; i < WaitLimitMs / 10 && ReadWholeFile(heard).empty(); ++i) usleep(10000);
  EXPECT_EQ(ReadWholeFile(heard), "HUP\n");
}

// shell: alone is the user's login shell, in the home folder.
TEST_F(ShellEndpointTest, TheUsersLoginShellStartsAtHome) {
  Scratch home;
  home.File(".bash_profile", "echo \"LOGIN=$0:$PWD\"\n");
  ScopedVariable shellVariable("SHELL", "/bin/bash");
  ScopedVariable homeVariable("HOME", home.path);
  auto shell = Open("shell:");
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->Describe(), "shell /bin/bash");
  LineDriver line(*shell);
  ASSERT_TRUE(line.WaitFor("LOGIN=-bash:" + home.path + "\r\n", WaitLimitMs)) << line.received;
}

// A program that cannot be started says why when the line opens.
TEST_F(ShellEndpointTest, AMissingClientOrCommandSaysSo) {
  Scratch empty;
  {
    ScopedVariable path("PATH", empty.path);
    std::string error;
    EXPECT_EQ(OpenEndpoint("ssh:localhost", error), nullptr);
    EXPECT_EQ(error, "ssh:localhost: ssh: No such file or directory");
  }
  auto shell = Open("shell:korvane-no-such-command");
  ASSERT_TRUE(shell);
  LineDriver line(*shell);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(line.WaitForCarrier(false));
  const std::string notice = testing::internal::GetCapturedStderr();
  EXPECT_NE(notice.find("COM2: shell:korvane-no-such-command: the command could not be started (status 127)"),
            std::string::npos)
      << notice;
}

// The address becomes ssh's arguments, one each; whatever could read as an
// option of ssh's or hold blanks or a shell's characters is refused.
TEST(SshAddress, ArgumentsAndRefusedSpellings) {
  const struct {
    const char* address;
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {"localhost", {"-t", "--", "localhost"}, ""},
      {"bbs.example.org:2222", {"-t", "-p", "2222", "--", "bbs.example.org"}, ""},
      {"jean.dupont@10.0.0.1", {"-t", "-l", "jean.dupont", "--", "10.0.0.1"}, ""},
      {"u_1@[::1]:22", {"-t", "-p", "22", "-l", "u_1", "--", "::1"}, ""},
      {"[fe80::1%eth0]", {"-t", "--", "fe80::1%eth0"}, ""},
      {"", {}, "ssh:: needs a host"},
      {"u@", {}, "ssh:u@: needs a host"},
      {"-oProxyCommand=sh", {}, "ssh:-oProxyCommand=sh: the host \"-oProxyCommand=sh\" must be"},
      {"-l@host", {}, "ssh:-l@host: the user \"-l\" must be"},
      {"@host", {}, "ssh:@host: the user \"\" must be"},
      {"a b@host", {}, "the user \"a b\" must be"},
      {"host name", {}, "the host \"host name\" must be"},
      {"host;reboot", {}, "the host \"host;reboot\" must be"},
      {"$(reboot)", {}, "the host \"$(reboot)\" must be"},
      {"`id`@host", {}, "the user \"`id`\" must be"},
      {"a@b@host", {}, "the user \"a@b\" must be"},
      {"host:0", {}, "the port \"0\" must be a number from 1 to 65535"},
      {"host:65536", {}, "the port \"65536\" must be"},
      {"host:-22", {}, "the port \"-22\" must be"},
      {"host:", {}, "the port \"\" must be"},
      {"::1", {}, "an IPv6 address goes in brackets"},
      {"[::1", {}, "an IPv6 address ends with ']'"},
      {"[::1]x", {}, "only a port may follow ']'"},
      {"[::1;id]", {}, "\"::1;id\" is not an IPv6 address"},
      {"[fe80::1%-x]", {}, "is not an IPv6 address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::vector<std::string> arguments;
    std::string error;
    EXPECT_EQ(SshArguments(c.address, arguments, error), *c.error == '\0');
    if (*c.error == '\0') {
      EXPECT_EQ(arguments, c.arguments);
      continue;
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(error.find("(ssh:[USER@]HOST[:PORT])"), std::string::npos) << error;
    // The endpoint refuses it before any program runs.
    std::string opened;
    EXPECT_EQ(OpenEndpoint(std::string("ssh:") + c.address, opened), nullptr);
    EXPECT_EQ(opened, error);
  }
}

// An sshd of the test's own on the loopback address, with its own host key
// and the one key it lets in; ssh, found on PATH, is told of both by a
// configuration file of the test's (ssh reads its user's from the password
// file's home folder, whatever HOME says).
class SshServer {
 public:
  explicit SshServer(const Scratch& scratch) : scratch_(scratch) {}
  ~SshServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Empty when it listens, else why not.
  std::string Start() {
    const std::string dir = scratch_.path;
    for (const char* key : {"host_key", "user_key"})
      if (!Run("ssh-keygen -q -t ed25519 -N '' -C korvane-test -f " + dir + "/" + key)) return "ssh-keygen failed";
    const std::string hostKey = ReadWholeFile(dir + "/host_key.pub");
    port = [] { return LoopbackServer().port; }();  // free a moment ago
    const std::string address = "[127.0.0.1]:" + std::to_string(port);
    scratch_.File("known_hosts", address + " " + hostKey.substr(0, hostKey.rfind(' ')) + "\n");
    scratch_.File("authorized_keys", ReadWholeFile(dir + "/user_key.pub"));
    scratch_.File("sshd_config",
                  "ListenAddress 127.0.0.1\nHostKey " + dir + "/host_key\nAuthorizedKeysFile " + dir +
                      "/authorized_keys\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                      "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nPidFile none\n"
                      "PrintMotd no\nPrintLastLog no\nLogLevel ERROR\n");
    scratch_.File("ssh_config", "Host *\n  IdentityFile " + dir + "/user_key\n  IdentitiesOnly yes\n" +
                                    "  IdentityAgent none\n  UserKnownHostsFile " + dir + "/known_hosts\n" +
                                    "  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking yes\n" +
                                    "  BatchMode yes\n  LogLevel ERROR\n");
    std::filesystem::create_directories(dir + "/bin");
    scratch_.File("bin/ssh", "#!/bin/sh\nexec /usr/bin/ssh -F " + dir + "/ssh_config \"$@\"\n", 0755);
    // sshd's privilege separation needs its folder, which its service makes.
    mkdir("/run/sshd", 0755);
    pid_ = fork();
    if (pid_ == 0) {
      const int log = open((dir + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, 2);
      const std::string config = dir + "/sshd_config", portText = std::to_string(port);
      execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", config.c_str(), "-p", portText.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < WaitLimitMs / 10; ++i) {
      if (Listening()) return "";
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(10000);
    }
    return "sshd did not start: " + ReadWholeFile(dir + "/sshd.log");
  }
  uint16_t port = 0;

 private:
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
  bool Listening() const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool made = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return made;
  }
  const Scratch& scratch_;
  pid_t pid_ = -1;
};

// What the machine lacks for an sshd of the test's own; empty when nothing.
std::string SshdMissing() {
  if (access("/usr/sbin/sshd", X_OK) != 0) return "needs sshd (openssh-server, tools/install-deps)";
  if (access("/usr/bin/ssh", X_OK) != 0) return "needs ssh (openssh-client, tools/install-deps)";
  if (geteuid() != 0) return "needs root, for an sshd of its own";
  return "";
}

TEST_F(ShellEndpointTest, SshLogsInToAServerOfItsOwnAndRunsACommand) {
  if (const std::string missing = SshdMissing(); !missing.empty()) {
    if (UnderCi()) FAIL() << missing;
    GTEST_SKIP() << missing;
  }
  Scratch scratch;
  SshServer server(scratch);
  const std::string failed = server.Start();
  ASSERT_EQ(failed, "");
  ScopedVariable path("PATH", scratch.path + "/bin:" + std::getenv("PATH"));
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  auto ssh = Open("ssh:" + std::string(user->pw_name) + "@127.0.0.1:" + std::to_string(server.port));
  ASSERT_TRUE(ssh);
  EXPECT_TRUE(ssh->TerminalProgram());
  LineDriver line(*ssh);
  line.Send("echo R$((6*7)) T$((1))=$TERM S$((2))=$(stty size)\r");
  ASSERT_TRUE(line.WaitFor("R42 T1=vt100 S2=24 40", WaitLimitMs)) << line.received;
  line.Send("exit\r");
  EXPECT_TRUE(line.WaitForCarrier(false)) << line.received;
}

}  // namespace
