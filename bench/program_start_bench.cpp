// A real start of TramelquinAdvanced as a process: from fork until its main
// window is shown, on the first start of a fresh data folder and on a later
// start of the same folder. Each repetition is one start of a new process;
// the report gives each start, their median and their minimum.
//   program_start_bench [--program=PATH] [--platform=NAME] [benchmark flags]
// --program times another build of the program (the one built beside this
// benchmark by default); --platform names the Qt platform the program runs
// on ("offscreen" by default; "xcb" for the X display of $DISPLAY).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/table.h"
#include "testing/program_tables.h"
#include "testing/temp_data.h"

namespace {

std::string& Program() {
  static std::string program = TRAMELQUIN_PROGRAM;
  return program;
}

std::string& Platform() {
  static std::string platform = "offscreen";
  return platform;
}

// True once the first start stored its first user (a start may store it
// after its main window is shown).
bool FirstUserStored() {
  try {
    tq::data::Table users("Tramelquin2007", "tbusuario.db");
    users.Open();
    return !users.IsEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

// Starts the program, waits for its "shown" byte and, when `untilPrepared`,
// for its first user; ends it. Seconds until shown, or -1.
double StartOnce(bool untilPrepared = false) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv("QT_QPA_PLATFORM", Platform().c_str(), 1);
    ::setenv("TRAMELQUIN_UNATTENDED", "1", 1);
    ::setenv("TRAMELQUIN_SHOWN_FD", std::to_string(fds[1]).c_str(), 1);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 2);
    ::execl(Program().c_str(), Program().c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char c = 0;
  const bool shown = ::read(fds[0], &c, 1) == 1;
  const auto t1 = std::chrono::steady_clock::now();
  ::close(fds[0]);
  bool prepared = !untilPrepared;
  for (int i = 0; shown && !prepared && i < 600; ++i) {
    prepared = FirstUserStored();
    if (!prepared) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return shown && prepared ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void BM_ProgramStart(benchmark::State& state, bool firstStart) {
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<tq::testing::TempDataFolder>();
    if (!firstStart && StartOnce(true) < 0) {
      state.SkipWithError("the first start did not prepare the data folder");
      break;
    }
    state.ResumeTiming();
    const double s = StartOnce();
    if (s < 0) {
      state.SkipWithError("the program did not show its main window");
      break;
    }
    state.SetIterationTime(s);
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
}

double Minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

// One start per repetition, reported with the median and the minimum.
void EachStartOnce(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);
  b->ComputeStatistics("min", Minimum);
}

BENCHMARK_CAPTURE(BM_ProgramStart, FirstStart, true)->Apply(EachStartOnce);
BENCHMARK_CAPTURE(BM_ProgramStart, LaterStart, false)->Apply(EachStartOnce);

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strncmp(argv[i], "--program=", 10) == 0)
      Program() = argv[i] + 10;
    else if (i > 0 && std::strncmp(argv[i], "--platform=", 11) == 0)
      Platform() = argv[i] + 11;
    else
      rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  tq::testing::DeclareProgramTables();
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
