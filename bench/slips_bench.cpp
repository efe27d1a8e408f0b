// Bar codes with their typeable lines made per second on one core, over
// slips of mixed banks built once before the timing: 1,000,000 slips (each
// read from memory, as in a large batch) and 1,000 slips (read from cache,
// the arithmetic alone).
//   BM_BarCodeAndTypeableLine: GerarCodigoBarra() and GetLinhaDigitavel(),
//     the text forms (two heap strings a slip).
//   BM_BarCodeAndTypeableLineIntoBuffers: both written into fixed buffers.
// BM_ListFilledOneByOne: slips added to a list one at a time, without
// reserving it first (as a remittance is put together), per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "slips/bank_module.h"
#include "slips/model.h"

namespace {

using namespace tq::slips;

// Every bank that makes bar codes, in a shuffled order; fields of varied
// values that fit every bank.
std::vector<TqbTitulo> MakeSlips(size_t count) {
  std::vector<std::string> banks;
  for (const auto& code : BankModuleCodes())
    if (code != "151") banks.push_back(code);
  std::mt19937 random(20260115);
  std::vector<TqbTitulo> slips(count);
  const std::int32_t due = TDateTime::FromYmd(2026, 1, 15).Serial();
  for (size_t i = 0; i < count; ++i) {
    TqbTitulo& t = slips[i];
    auto& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(banks[random() % banks.size()]);
    conta.CodigoAgencia = "0" + std::to_string(100 + random() % 900);
    conta.NumeroConta = std::to_string(10000 + random() % 90000);
    conta.DigitoConta = std::to_string(random() % 10);
    t.Cedente.CodigoCedente = std::to_string(100000 + random() % 900000);
    t.Cedente.DigitoCodigoCedente = std::to_string(random() % 10);
    t.Carteira = std::to_string(10 + random() % 90);
    t.NossoNumero = std::to_string(1 + random() % 999999);
    t.DataVencimento = TDateTime::FromSerial(due + static_cast<std::int32_t>(random() % 3000));
    t.ValorDocumento = Currency::FromCents(static_cast<std::int64_t>(100 + random() % 99999999));
  }
  return slips;
}

const std::vector<TqbTitulo>& Slips(size_t count) {
  static std::map<size_t, std::vector<TqbTitulo>> made;
  auto it = made.find(count);
  if (it == made.end()) it = made.emplace(count, MakeSlips(count)).first;
  return it->second;
}

void BM_BarCodeAndTypeableLine(benchmark::State& state) {
  const std::vector<TqbTitulo>& slips = Slips(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (const TqbTitulo& t : slips) {
      const TqbCobCodBar code = t.GerarCodigoBarra();
      std::string line = code.GetLinhaDigitavel();
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slips.size()));
}
BENCHMARK(BM_BarCodeAndTypeableLine)->Arg(1'000'000)->Arg(1'000)->Unit(benchmark::kMillisecond);

void BM_BarCodeAndTypeableLineIntoBuffers(benchmark::State& state) {
  const std::vector<TqbTitulo>& slips = Slips(static_cast<size_t>(state.range(0)));
  CodigoBarraDigitos code;
  LinhaDigitavelTexto line;
  for (auto _ : state) {
    for (const TqbTitulo& t : slips) {
      t.GerarCodigoBarra(code, line);
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slips.size()));
}
BENCHMARK(BM_BarCodeAndTypeableLineIntoBuffers)->Arg(1'000'000)->Arg(1'000)->Unit(benchmark::kMillisecond);

void BM_ListFilledOneByOne(benchmark::State& state) {
  const std::vector<TqbTitulo>& slips = Slips(1'000);
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    TqbTituloList list;
    for (std::size_t i = 0; i < count; ++i) list.AdicionarCopia(slips[i % slips.size()]);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ListFilledOneByOne)->Arg(100'000)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
