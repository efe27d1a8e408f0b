// A real start of TramelquinAdvanced as a process (offscreen): from fork
// until its main window is shown, on the first start of a fresh data folder
// and on a later start of the same folder. Each iteration is a new process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "testing/temp_data.h"

namespace {

// Starts the program, waits for its "shown" byte, ends it. Seconds or -1.
double StartOnce() {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TRAMELQUIN_UNATTENDED", "1", 1);
    ::setenv("TRAMELQUIN_SHOWN_FD", std::to_string(fds[1]).c_str(), 1);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 2);
    ::execl(TRAMELQUIN_PROGRAM, TRAMELQUIN_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char c = 0;
  const bool shown = ::read(fds[0], &c, 1) == 1;
  const auto t1 = std::chrono::steady_clock::now();
  ::close(fds[0]);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return shown ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void BM_ProgramStart(benchmark::State& state, bool firstStart) {
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<tq::testing::TempDataFolder>();
    if (!firstStart && StartOnce() < 0) state.SkipWithError("the program did not start");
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

}  // namespace

BENCHMARK_CAPTURE(BM_ProgramStart, FirstStart, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ProgramStart, LaterStart, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
