// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/check.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/host/check_report.h"
#include "platform/host/host_state.h"
#include "platform/host/key_script.h"
#include "platform/host/lines/phonebook.h"
#include "platform/host/options.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int MaxJobs = 64;
// A failed expectation's files, as the run writes them beside its script's name.
constexpr const char* FailureFiles[] = {".failed.png", ".failed.json", ".failed.txt"};

struct CheckOptions {
  std::vector<std::string> scripts;
  std::vector<std::string> passed;  // to every run as they are
  std::string junit;
  int jobs = 1;
};

// Options that each run is given by check itself, or that would have every
// run write the same file.
bool RefusedOption(const std::string& name) {
  for (const char* refused : {"--video", "--keys", "--data-home", "--snapshot", "--screen-dump", "--trace", "--record"})
    if (name == refused) return true;
  return false;
}

bool ParseCheckOptions(const std::vector<std::string>& arguments, CheckOptions& check, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i], value;
    const size_t eq = name.find('=');
    if (name.rfind("--", 0) != 0) {
      check.scripts.push_back(name);
      continue;
    }
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (name == "--data-home") {
      // Refused below; it takes no value.
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      error = "option " + name + " needs a value";
      return false;
    }
    if (RefusedOption(name)) {
      error = name + " is not for check: each script runs headless in a folder of its own, with its own files";
      return false;
    }
    if (name == "--jobs") {
      char* end = nullptr;
      const long jobs = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || jobs < 1 || jobs > MaxJobs) {
        error = "--jobs must be a whole number from 1 to " + std::to_string(MaxJobs) + ", not '" + value + "'";
        return false;
      }
      check.jobs = static_cast<int>(jobs);
    } else if (name == "--junit") {
      if (value.empty()) {
        error = "option --junit needs a value";
        return false;
      }
      check.junit = value;
    } else {
      check.passed.push_back(name + "=" + value);
    }
  }
  if (check.scripts.empty()) {
    error = "check needs at least one key script";
    return false;
  }
  return true;
}

// Every script read and parsed before any runs, so that a fault in the last
// one costs no time.
bool ReadScripts(const std::vector<std::string>& scripts, std::string& error) {
  for (const std::string& script : scripts) {
    std::string text;
    std::error_code fault;
    if (!fs::is_regular_file(script, fault) || !ReadWholeFile(script, text)) {
      error = "cannot read the key script " + script;
      return false;
    }
    std::vector<KeyScriptItem> items;
    int line = 0;
    if (!ParseKeyScript(text, items, error, line)) {
      error = script + ":" + std::to_string(line) + ": " + error;
      return false;
    }
  }
  return true;
}

struct Run {
  pid_t pid = -1;
  fs::path scratch;  // removed when the run is over
  Clock::time_point started;
};

// A run of korvane for one script, headless, in a scratch folder filled with
// the shipped files as a first start fills the data home: nothing of the run
// before reaches it.
bool StartRun(const std::string& script, const CheckOptions& check, const std::vector<std::string>& system, Run& run,
              std::string& error) {
  std::string pattern = (fs::temp_directory_path() / "korvane-check-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot create a folder in " + fs::temp_directory_path().string();
    return false;
  }
  run.scratch = pattern;
  std::error_code fault;
  fs::create_directory(run.scratch / "korvane", fault);
  CopyShippedFiles(ShippedFolder(), run.scratch / "korvane");
  std::vector<std::string> arguments = {"korvane", "--video", "headless", "--data-home", "--keys", script};
  arguments.insert(arguments.end(), check.passed.begin(), check.passed.end());
  arguments.insert(arguments.end(), system.begin(), system.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string report = (run.scratch / "report").string();
  run.started = Clock::now();
  run.pid = ::fork();
  if (run.pid < 0) {
    error = "cannot start korvane";
    return false;
  }
  if (run.pid == 0) {
    const int quiet = ::open("/dev/null", O_RDWR);
    const int errors = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(quiet, STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    ::setenv("XDG_DATA_HOME", run.scratch.c_str(), 1);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  return true;
}

// Where a failed run's files go, a name no other script of this check takes.
std::string FailureBase(const std::string& script, std::set<std::string>& taken) {
  const std::string stem = fs::path(script).stem().string();
  std::string base = stem;
  for (int n = 2; !taken.insert(base).second; ++n) base = stem + "-" + std::to_string(n);
  return base;
}

CheckResult EndRun(const std::string& script, Run& run, int status, const fs::path& reportFolder,
                   std::set<std::string>& taken) {
  CheckResult result;
  result.script = script;
  result.seconds = std::chrono::duration<double>(Clock::now() - run.started).count();
  std::string text;
  ReadWholeFile((run.scratch / "report").string(), text);
  // The reason is the report's line that names the script (a failed
  // expectation), else its first (a run gone wrong); notices stay in the rest.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Written: ", 0) != 0) lines.push_back(line.rfind("korvane: ", 0) == 0 ? line.substr(9) : line);
  size_t reasonAt = 0;
  while (reasonAt < lines.size() && lines[reasonAt].rfind(script + ":", 0) != 0) ++reasonAt;
  if (reasonAt == lines.size()) reasonAt = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    (i == reasonAt ? result.reason : result.report) += i == reasonAt ? lines[i] : lines[i] + "\n";
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0 || code == 3) {
    result.outcome = CheckResult::Passed;  // ended, or its keys all typed
  } else if (code == 1) {
    result.outcome = CheckResult::Failed;
    const std::string stem = fs::path(script).stem().string(), base = FailureBase(script, taken);
    std::string written;
    std::error_code fault;
    for (const char* ending : FailureFiles) {
      const fs::path from = run.scratch / "korvane" / (stem + ending), to = reportFolder / (base + ending);
      if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, fault)) continue;
      written += (written.empty() ? "" : ", ") + to.lexically_normal().string();
    }
    if (!written.empty()) result.report += "Written: " + written + "\n";
  } else {
    result.outcome = CheckResult::Broken;
    result.reason = script + ": " +
                    (code == 2     ? "korvane could not run it: " + result.reason
                     : code >= 0   ? "korvane ended with status " + std::to_string(code)
                     : WIFSIGNALED(status) ? "korvane ended by signal " + std::to_string(WTERMSIG(status))
                                           : "korvane ended abnormally");
  }
  std::error_code fault;
  fs::remove_all(run.scratch, fault);
  return result;
}

volatile std::sig_atomic_t interrupted = 0;

void Interrupt(int) { interrupted = 1; }

// Asked to end, check stops its runs, each the way the program ends, and
// leaves no folder behind; what they would have said is no result.
void CatchInterruptions() {
  struct sigaction action = {};
  action.sa_handler = Interrupt;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

int StopRuns(std::map<pid_t, size_t>& running, std::vector<Run>& runs) {
  for (const auto& [pid, i] : running) ::kill(pid, SIGTERM);
  for (const auto& [pid, i] : running) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::error_code fault;
    fs::remove_all(runs[i].scratch, fault);
  }
  std::fputs("korvane check: interrupted\n", stderr);
  return 2;
}

// The report's folders are made as JUnit writers make them: a CI job's
// reports/ does not exist in a fresh checkout.
bool OpenReport(const std::string& path, std::ofstream& report, std::string& error) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code fault;
  if (!folder.empty() && !fs::create_directories(folder, fault) && fault) {
    error = "cannot create the folder " + folder.string() + " of " + path + ": " + fault.message();
    return false;
  }
  report.open(path, std::ios::binary);
  if (!report) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return text;
}

}  // namespace

int RunCheck(const std::vector<std::string>& arguments, const std::vector<std::string>& systemArguments) {
  CheckOptions check;
  std::string error;
  std::vector<std::string> passed = {"korvane"};
  PlatformOptions platform;
  if (ParseCheckOptions(arguments, check, error)) {
    passed.insert(passed.end(), check.passed.begin(), check.passed.end());
    std::vector<char*> argv;
    for (std::string& a : passed) argv.push_back(a.data());
    // What every run would refuse is refused once, before any runs.
    if (ParsePlatformOptions(static_cast<int>(argv.size()), argv.data(), platform, error) &&
        CheckEndpointOptions(platform, error) &&
        (platform.phonebook.empty() || LoadPhonebook(platform.phonebook, error)))
      error.clear();
    else if (error.empty())
      error = "bad options";
  }
  if (error.empty()) ReadScripts(check.scripts, error);
  if (!error.empty()) {
    std::fprintf(stderr, "korvane check: %s\nTry 'korvane --help' for the options.\n", error.c_str());
    return 2;
  }
  std::ofstream junit;
  if (!check.junit.empty() && !OpenReport(check.junit, junit, error)) {
    std::fprintf(stderr, "korvane check: %s\n", error.c_str());
    return 2;
  }
  std::error_code fault;
  const fs::path reportFolder = check.junit.empty() ? fs::path(".") : fs::absolute(check.junit, fault).parent_path();

  CatchInterruptions();
  const Clock::time_point started = Clock::now();
  std::vector<CheckResult> results(check.scripts.size());
  std::vector<bool> done(check.scripts.size(), false);
  std::map<pid_t, size_t> running;
  std::vector<Run> runs(check.scripts.size());
  std::set<std::string> taken;
  size_t nextToStart = 0, nextToPrint = 0;
  while (nextToPrint < check.scripts.size()) {
    if (interrupted) return StopRuns(running, runs);
    while (nextToStart < check.scripts.size() && static_cast<int>(running.size()) < check.jobs) {
      const size_t i = nextToStart++;
      if (StartRun(check.scripts[i], check, systemArguments, runs[i], error)) {
        running[runs[i].pid] = i;
        continue;
      }
      results[i] = {CheckResult::Broken, check.scripts[i], 0, check.scripts[i] + ": " + error, ""};
      done[i] = true;
      if (!runs[i].scratch.empty()) fs::remove_all(runs[i].scratch, fault);
    }
    if (!running.empty()) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, 0);  // a signal ends the wait (no SA_RESTART)
      const auto found = running.find(pid);
      if (found != running.end() && interrupted) {
        std::error_code fault;
        fs::remove_all(runs[found->second].scratch, fault);
        running.erase(found);
      } else if (found != running.end()) {
        const size_t i = found->second;
        running.erase(found);
        results[i] = EndRun(check.scripts[i], runs[i], status, reportFolder, taken);
        done[i] = true;
      }
    }
    // In the order of the command line, each as soon as those before it are.
    for (; nextToPrint < check.scripts.size() && done[nextToPrint]; ++nextToPrint) {
      std::fputs(CheckResultText(results[nextToPrint]).c_str(), stdout);
      std::fflush(stdout);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::fputs(CheckSummary(results, seconds).c_str(), stdout);
  bool allPassed = true;
  for (const CheckResult& r : results) allPassed = allPassed && r.outcome == CheckResult::Passed;
  if (!check.junit.empty()) {
    junit << JunitReport(results, seconds, Timestamp());
    if (!junit.flush()) {
      std::fprintf(stderr, "korvane check: cannot write %s\n", check.junit.c_str());
      return 2;
    }
  }
  return allPassed ? 0 : 1;
}
