// Slip pages for a batch of 1,000 slips of the 21 banks that make bar codes:
// laid out (a fresh layout filled and run into its page model, as each
// preview does) and rendered to one PDF. items_per_second is slips a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/render.h"
#include "platform/ui/application.h"
#include "slips/bank_module.h"
#include "slips/ui/slip_layout.h"
#include "slips/ui/slip_record.h"

namespace {

using namespace tq::slips;
// Slips per batch; both benchmarks report kBatch items per iteration.
constexpr int kBatch = 1000;

std::vector<TqbTitulo> Batch() {
  // Bank 151 is left out, and the rest are used in turn, bank i % banks.size().
  std::vector<std::string> banks;
  for (const auto& b : BankModuleCodes())
    if (b != "151") banks.push_back(b);
  std::vector<TqbTitulo> slips;
  slips.reserve(kBatch);
  for (int i = 0; i < kBatch; ++i) {
    TqbTitulo t;
    tq::slips_ui::CarregarCedente(t, {banks[i % banks.size()], "0234", "5", "56789", "0", "18", "TRAMELQUIN"});
    t.Cedente.CodigoCedente = "765432";
    t.Cedente.DigitoCodigoCedente = "1";
    t.NossoNumero = std::to_string(20261 + i);
    t.NumeroDocumento = t.NossoNumero;
    // Due dates cycle through 90 days from 15/03/2026, counted by serial day number.
    t.DataVencimento = TDateTime::FromSerial(TDateTime::FromYmd(2026, 3, 15).Serial() + i % 90);
    t.DataDocumento = t.DataProcessamento = TDateTime::FromYmd(2026, 2, 5);
    // Amounts grow by 37 cents a slip: slip 999 is 10000 + 36963 = 46963 cents.
    t.ValorDocumento = Currency::FromCents(10000 + 37 * i);
    t.ValorMoraJuros = Currency::FromCents(33);
    t.Sacado.Nome = "CLIENTE " + std::to_string(i);
    t.Sacado.NumeroCPFCGC = "11.444.777/0001-61";
    t.Sacado.Endereco.Rua = "RUA DO COMERCIO, 45";
    t.Sacado.Endereco.Bairro = "CENTRO";
    t.Sacado.Endereco.Cidade = "CAMPINAS";
    t.Sacado.Endereco.SetEstado("SP");
    t.Sacado.Endereco.SetCEP("13010-050");
    slips.push_back(std::move(t));
  }
  return slips;
}

// A new layout for every slip, filled by PrepararBoleto and run into its own page model.
tq::report::PageModel LaidOut(const TqbTitulo& t) {
  const auto layout = tq::slips_ui::MakeSlipLayout();
  tq::slips_ui::PrepararBoleto(t, *layout);
  return layout->Run();
}

void BM_SlipPagesLaidOut(benchmark::State& state) {
  const std::vector<TqbTitulo> slips = Batch();
  for (auto _ : state)
    for (const TqbTitulo& t : slips) benchmark::DoNotOptimize(LaidOut(t));
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_SlipPagesToPdf(benchmark::State& state) {
  // Laid out once, outside the timing, so only the PDF render is timed.
  tq::report::PageModel batch;
  for (const TqbTitulo& t : Batch()) {
    tq::report::PageModel page = LaidOut(t);
    batch.paperWidth = page.paperWidth;
    batch.paperHeight = page.paperHeight;
    // Takes the first page of each slip's model, giving 1,000 pages; the paper size is that of the
    // last slip laid out.
    batch.pages.push_back(std::move(page.pages.front()));
  }
  const std::string path = (std::filesystem::temp_directory_path() / "tq-slip-pages-bench.pdf").string();
  // Each iteration overwrites the same file, which is removed after the loop.
  for (auto _ : state) tq::report::RenderToPdf(batch, path);
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_SlipPagesLaidOut)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_SlipPagesToPdf)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The Qt application must exist before any layout; setenv with 0 as its last argument keeps a
  // QT_QPA_PLATFORM already set.
  tq::ui::EnsureApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
