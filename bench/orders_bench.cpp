// Service orders on a table of 100,000 orders: the next-number proposal and
// the order window's Gravar of a new order (billing, seek, insert, post with
// the flush to disk), offscreen, on a private data folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "issuing/order_window.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "testing/fixture.h"

namespace {

// Rows inserted into tbordem, numbered 1 to kOrders; a correct next-number proposal must therefore
// exceed it.
constexpr int kOrders = 100000;

// The window with its proposal step reachable from the benchmark.
class OrderWindow : public tq::issuing::TTramelquin0021_0 {
 public:
  // Reopens the record table in key order, writes the proposal into Edcomanda, closes the table
  // and returns the edit's text.
  std::string Propose() {
    tq::data::Table& t = RecordTable();
    ReopenInKeyOrder(t);
    ProposeIntoCodeEdit(t);
    t.Close();
    return Edcomanda->text().toStdString();
  }
};

// A data folder with the standard registrations and 100,000 orders, and the
// order window on it.
struct Station {
  // The folder and boxes members are built before this body runs, so the orders are written into
  // the fixture folder. Setting the platform with overwrite 0 leaves a platform already chosen in
  // the environment in place.
  Station() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tq::ui::EnsureApplication();
    tq::testing::SeedRegistrations();
    tq::data::Table t("Tramelquin2007", "tbordem");
    t.Open();
    // All 100,000 inserts run inside one transaction.
    t.RunInTransaction([&] {
      char number[16];
      for (int i = 1; i <= kOrders; ++i) {
        // %010d gives ten digits, from "0000000001" to "0000100000".
        std::snprintf(number, sizeof number, "%010d", i);
        t.Insert();
        t.FieldByName("COMANDA").SetAsString(number);
        // Odd numbers go to client 000001 and even numbers to 000002.
        t.FieldByName("CODCLI").SetAsString(i % 2 ? "000001" : "000002");
        t.FieldByName("CLIENTE").SetAsString(i % 2 ? "ALFA COMERCIO LTDA" : "BETA SERVICOS ME");
        t.FieldByName("DATA").SetAsString("15/02/2026");
        t.FieldByName("TOTVAL").SetAsString("40");
        t.Post();
      }
    });
    t.Close();
    tq::core::CreateDataModule();
    tq::core::SetCurrentUser("MARIA");
    window = std::make_unique<OrderWindow>();
    tq::core::SetForm("TTramelquin0021_0", window.get());
    window->ShowForm();
  }
  // Unregisters and destroys the window, then the data module, before the members boxes and folder
  // are destroyed.
  ~Station() {
    tq::core::SetForm("TTramelquin0021_0", nullptr);
    window.reset();
    tq::core::DestroyDataModule();
  }
  tq::testing::FixtureFolder folder;
  tq::ui::MessageBoxRecorder boxes;
  std::unique_ptr<OrderWindow> window;
};

// Set by main only while the Station is alive.
Station* station = nullptr;
Station& TheStation() { return *station; }

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The check after the loop requires the last proposal to be above kOrders, that is, at least
// 100001.
void BM_ProposeNextNumber(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) benchmark::DoNotOptimize(s.window->Propose());
  if (s.window->Edcomanda->text().toInt() <= kOrders) state.SkipWithError("wrong proposal");
}
BENCHMARK(BM_ProposeNextNumber)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", Min)
    ->ReportAggregatesOnly(true);

// Only the Gravar click is timed; Novo and the field entries run with timing paused. Every stored
// order adds a row, so later iterations post into a larger table.
void BM_GravarNewOrder(benchmark::State& state) {
  Station& s = TheStation();
  OrderWindow& w = *s.window;
  for (auto _ : state) {
    state.PauseTiming();
    // What the event loop does between two orders (the combo boxes' old edits go).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.Btn_Novo->click();
    w.Edcodcli->setText("000001");
    w.Edcliente->setText("ALFA COMERCIO LTDA");
    w.Edvalor->setText("20,00");
    w.Edcodmot->setText("000002");
    w.Edhora2->setText("17:00");
    w.Edhora3->setText("23:00");
    w.Rbhora2->setChecked(true);
    state.ResumeTiming();
    w.Btn_Gravar->click();
  }
  // The recorder is expected to stay empty for every iteration, and Gravar disabled afterwards is
  // taken as the order having been stored.
  if (!s.boxes.empty()) state.SkipWithError("a message box was shown");
  if (w.Btn_Gravar->isEnabled()) state.SkipWithError("the order was not stored");
}
BENCHMARK(BM_GravarNewOrder)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", Min)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    // The Station is built before any benchmark runs and destroyed after all of them, with the
    // global pointer cleared first.
    Station s;
    station = &s;
    benchmark::RunSpecifiedBenchmarks();
    station = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
