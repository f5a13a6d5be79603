// CPU used by the program while it waits for a key on the real clock: the
// share of one core over a few seconds of waiting in the main menu.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleCpu(benchmark::State& state) {
  char dir[] = "/tmp/korvane-idle-XXXXXX";
  std::string folder = mkdtemp(dir);
  std::FILE* keys = std::fopen((folder + "/keys").c_str(), "w");
  std::fputs("{Enter}{Enter}{Esc}{wait 3000}{Esc}{wait 2000}{Esc}P", keys);
  std::fclose(keys);
  std::string command = "cd " + folder + " && " KORVANE_BINARY
                        " --video headless --com2 none --keys keys >/dev/null 2>&1";
  double share = 0;
  for (auto _ : state) {
    double before = ChildCpuSeconds();
    if (std::system(command.c_str()) != 0) state.SkipWithError("korvane failed");
    share = (ChildCpuSeconds() - before) / 5.0;
  }
  state.counters["core_share_percent"] = share * 100;
  std::system(("rm -rf " + folder).c_str());
}

}  // namespace

BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
