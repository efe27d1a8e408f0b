// Bar codes with typeable lines built per second over 1,000,000 slips of
// mixed banks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "slips/bank_module.h"
#include "slips/model.h"

namespace {

using namespace tq::slips;

std::vector<TqbTitulo> MakeSlips(size_t count) {
  std::vector<std::string> banks;
  for (const auto& code : BankModuleCodes())
    if (code != "151") banks.push_back(code);
  std::vector<TqbTitulo> slips(count);
  const std::int32_t due = TDateTime::FromYmd(2026, 1, 15).Serial();
  for (size_t i = 0; i < count; ++i) {
    TqbTitulo& t = slips[i];
    t.Cedente.ContaBancaria.Banco.SetCodigo(banks[i % banks.size()]);
    t.Cedente.ContaBancaria.CodigoAgencia = "0234";
    t.Cedente.ContaBancaria.NumeroConta = "56789";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.Cedente.CodigoCedente = "765432";
    t.Cedente.DigitoCodigoCedente = "1";
    t.Carteira = "18";
    t.NossoNumero = std::to_string(1 + i % 999999);  // fits every bank
    t.DataVencimento = TDateTime::FromSerial(due + static_cast<std::int32_t>(i % 3000));
    t.ValorDocumento = Currency::FromCents(static_cast<std::int64_t>(100 + i * 7 % 99999999));
  }
  return slips;
}

void BM_BarCodeAndTypeableLine(benchmark::State& state) {
  static const std::vector<TqbTitulo> slips = MakeSlips(1'000'000);
  for (auto _ : state) {
    for (const TqbTitulo& t : slips) {
      const TqbCobCodBar code = t.GerarCodigoBarra();
      std::string line = code.GetLinhaDigitavel();
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slips.size()));
}
BENCHMARK(BM_BarCodeAndTypeableLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
