// Return file reading: a CNAB400 return of 100,000 details read into slips,
// reported in bytes of the lines read per second.
//
// BM_ReadReturn: each read into a new collection in this process (the
//   allocator may give the slips' memory back between reads).
// BM_ReadReturnWarm: each read into a new collection, the memory of the
//   previous reads kept by the allocator.
// BM_ReadReturnFreshProcess: each read in a new process, as a program that
//   starts, reads one return file and ends: this program is started again
//   with --uma-leitura=BANK, builds the lines, times one LerRetorno and
//   prints the nanoseconds; the benchmark reports that time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "slips/exchange/exchange.h"

extern char** environ;

namespace {

using tq::slips::TqbCobranca;
using tq::slips::exchange::TStringList;

constexpr int kDetalhes = 100000;

std::string Put(std::string line, int pos, const std::string& text) {
  line.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return line;
}

TStringList ReturnFile(const std::string& banco, int details) {
  std::string h(400, ' ');
  h = Put(h, 1, "02RETORNO01COBRANCA");
  h = Put(h, 47, "TRANSPORTES RAPIDOS MOTOBOY");
  h = Put(h, 77, banco);
  h = Put(h, 95, "150308");
  h = Put(h, 101, "00000000000000000007");
  h = Put(h, 385, "0000000007000001");
  std::string d(400, ' ');
  d = Put(d, 1, "102123456780001950001000012345");
  d = Put(d, 38, "SEU NUMERO 1");
  d = Put(d, 63, "00000000123");
  d = Put(d, 109, "06");
  d = Put(d, 111, "150308");
  for (int pos : {153, 176, 189, 202, 215, 228, 241, 267, 280}) d = Put(d, pos, "0000000123456");
  d = Put(d, 296, "170308");
  d = Put(d, 325, "PADARIA PAO QUENTE");
  TStringList lines;
  lines.reserve(static_cast<std::size_t>(details) + 2);
  lines.push_back(h);
  for (int i = 0; i < details; ++i) lines.push_back(d);
  lines.push_back(Put(std::string(400, ' '), 1, "9"));
  // Each record's sequence number, as the bank writes it.
  char number[8];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::snprintf(number, sizeof number, "%06zu", i + 1);
    lines[i] = Put(lines[i], 395, number);
  }
  return lines;
}

std::int64_t Bytes(const TStringList& lines) {
  std::int64_t bytes = 0;
  for (const auto& l : lines) bytes += static_cast<std::int64_t>(l.size());
  return bytes;
}

void BM_ReadReturn(benchmark::State& state, const char* banco) {
  const TStringList lines = ReturnFile(banco, kDetalhes);
  const auto* exchange = tq::slips::exchange::FindFileExchange(banco);
  for (auto _ : state) {
    TqbCobranca cobranca;
    exchange->LerRetorno(cobranca, lines);
    benchmark::DoNotOptimize(cobranca.Titulos().Count());
  }
  state.SetBytesProcessed(state.iterations() * Bytes(lines));
}

void BM_ReadReturnWarm(benchmark::State& state, const char* banco) {
  // Keep freed memory in the process (no trimming, no mmap per block).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the greatest the allocator takes
  const TStringList lines = ReturnFile(banco, kDetalhes);
  const auto* exchange = tq::slips::exchange::FindFileExchange(banco);
  {
    TqbCobranca primeira;  // brings the memory in once
    exchange->LerRetorno(primeira, lines);
  }
  for (auto _ : state) {
    TqbCobranca cobranca;
    exchange->LerRetorno(cobranca, lines);
    benchmark::DoNotOptimize(cobranca.Titulos().Count());
  }
  state.SetBytesProcessed(state.iterations() * Bytes(lines));
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// Runs this program with --uma-leitura=BANK and returns the nanoseconds it
// printed, or -1.
long long LeituraEmProcessoNovo(const char* banco) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  exe[n] = '\0';
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string arg = std::string("--uma-leitura=") + banco;
  char* argv[] = {exe, const_cast<char*>(arg.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  std::string out;
  char buf[256];
  ssize_t r;
  while ((r = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(r));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return -1;
  return std::atoll(out.c_str());
}

void BM_ReadReturnFreshProcess(benchmark::State& state, const char* banco) {
  const std::int64_t bytes = Bytes(ReturnFile(banco, kDetalhes));
  for (auto _ : state) {
    const long long ns = LeituraEmProcessoNovo(banco);
    if (ns <= 0) {
      state.SkipWithError("the child process failed");
      break;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The child of BM_ReadReturnFreshProcess: one read, timed.
int UmaLeitura(const char* banco) {
  const TStringList lines = ReturnFile(banco, kDetalhes);
  const auto* exchange = tq::slips::exchange::FindFileExchange(banco);
  TqbCobranca cobranca;
  const auto inicio = std::chrono::steady_clock::now();
  exchange->LerRetorno(cobranca, lines);
  const auto fim = std::chrono::steady_clock::now();
  if (cobranca.Titulos().Count() != kDetalhes) return 1;
  std::printf("%lld\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(fim - inicio).count()));
  std::fflush(stdout);
  // The collection is left to the end of the process, as a program that ends
  // after the read would.
  std::_Exit(0);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// With --benchmark_repetitions=N the aggregates add the least and the
// greatest value of each column (time and bytes per second).
#define TQ_READ_BENCH(fn, code)                            \
  BENCHMARK_CAPTURE(fn, bank##code, #code)                 \
      ->ComputeStatistics("min", Min)                      \
      ->ComputeStatistics("max", Max)                      \
      ->Unit(benchmark::kMillisecond)

TQ_READ_BENCH(BM_ReadReturn, 341);
TQ_READ_BENCH(BM_ReadReturn, 237);
TQ_READ_BENCH(BM_ReadReturnWarm, 341);
TQ_READ_BENCH(BM_ReadReturnWarm, 237);
// One process per iteration; several iterations give the mean of that many
// starts.
TQ_READ_BENCH(BM_ReadReturnFreshProcess, 341)->UseManualTime()->Iterations(1);
TQ_READ_BENCH(BM_ReadReturnFreshProcess, 237)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kUmaLeitura = "--uma-leitura=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kUmaLeitura)) {
    return UmaLeitura(argv[1] + kUmaLeitura.size());
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
