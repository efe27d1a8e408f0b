// Return file reading: a CNAB400 return of 100,000 details read into slips,
// reported in MB/s (bytes of the lines read per second).
#include <benchmark/benchmark.h>

#include <string>

#include "slips/exchange/exchange.h"

namespace {

using tq::slips::TqbCobranca;
using tq::slips::exchange::TStringList;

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
  return lines;
}

void BM_ReadReturn(benchmark::State& state, const char* banco) {
  const TStringList lines = ReturnFile(banco, 100000);
  const auto* exchange = tq::slips::exchange::FindFileExchange(banco);
  std::int64_t bytes = 0;
  for (const auto& l : lines) bytes += static_cast<std::int64_t>(l.size());
  for (auto _ : state) {
    TqbCobranca cobranca;
    exchange->LerRetorno(cobranca, lines);
    benchmark::DoNotOptimize(cobranca.Titulos().Count());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK_CAPTURE(BM_ReadReturn, bank341, "341")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadReturn, bank237, "237")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
