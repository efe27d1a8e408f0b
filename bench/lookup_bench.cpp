// The look-up dialogs on real-sized tables, offscreen: the service-order
// look-up over 100,000 orders (half of them of one client, three vehicle
// descriptions, 200 plates) and the client look-up over 10,000 clients.
// Opening (Consultar to the painted grid on the highlighted row), each
// order choice, a keystroke of the search, a step and a page down and up the
// grid, each with the grid painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/lookup_world.h"
#include "forms/lookup_dialog.h"
#include "platform/ui/application.h"

namespace {

using lookup_world::World;

World* world = nullptr;

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Paints the grid as the screen would: the rows shown are read.
void Paint(tq::forms::LookupDialog& d) { benchmark::DoNotOptimize(d.DBGrid1->grab()); }

// Cancelar, back in the calling window.
void Leave(tq::forms::LookupDialog& d) {
  d.Btn_Cancel->click();
  world->caller->ShowForm();
}

void Open(benchmark::State& state, tq::forms::LookupDialog& d, void (*launch)(const std::string&)) {
  for (auto _ : state) {
    state.PauseTiming();
    Leave(d);
    state.ResumeTiming();
    launch("consulta");
    Paint(d);
  }
  if (d.highlightedRow() < 0) state.SkipWithError("no row highlighted");
}

// Each iteration chooses the order `state.range(0)`, from the default one.
void Order(benchmark::State& state, tq::forms::LookupDialog& d, void (*launch)(const std::string&)) {
  Leave(d);
  launch("consulta");
  const size_t chosen = size_t(state.range(0));
  const size_t other = chosen == size_t(d.description().defaultOrder) ? (chosen + 1) % d.orderButtons.size()
                                                                        : size_t(d.description().defaultOrder);
  for (auto _ : state) {
    state.PauseTiming();
    d.orderButtons[other]->setChecked(true);
    state.ResumeTiming();
    d.orderButtons[chosen]->setChecked(true);
    Paint(d);
  }
  state.SetLabel(d.orderButtons[chosen]->objectName().toStdString());
  if (d.highlightedRow() < 0) state.SkipWithError("no row highlighted");
}

// Each iteration types one more letter of a name (or takes them all back).
void Search(benchmark::State& state, tq::forms::LookupDialog& d, void (*launch)(const std::string&),
            const QString& text) {
  Leave(d);
  launch("consulta");
  d.orderButtons[size_t(state.range(0))]->setChecked(true);
  int typed = 0;
  for (auto _ : state) {
    typed = typed < text.size() ? typed + 1 : 0;
    d.Ed_Desc->setText(text.left(typed));
    Paint(d);
  }
  state.SetLabel(d.orderButtons[size_t(state.range(0))]->objectName().toStdString());
}

// Each iteration presses `key` in the grid (a step or a page, down or up),
// from the middle of the order (among repeated keys where the order has
// them).
void Step(benchmark::State& state, tq::forms::LookupDialog& d, void (*launch)(const std::string&), Qt::Key key) {
  Leave(d);
  launch("consulta");
  d.orderButtons[size_t(state.range(0))]->setChecked(true);
  const int middle = d.DBGrid1->model()->rowCount() / 2;
  d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(middle, 0));
  Paint(d);
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(d.DBGrid1, &press);
    Paint(d);
  }
  state.SetLabel(d.orderButtons[size_t(state.range(0))]->objectName().toStdString());
  const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
  if (down ? d.highlightedRow() <= middle : d.highlightedRow() >= middle)
    state.SkipWithError("the highlight did not move");
}

void BM_OrderLookup_Open(benchmark::State& s) { Open(s, *world->orders, &tq::core::OpenServiceOrderLookup); }
void BM_OrderLookup_Order(benchmark::State& s) { Order(s, *world->orders, &tq::core::OpenServiceOrderLookup); }
void BM_OrderLookup_Search(benchmark::State& s) {
  Search(s, *world->orders, &tq::core::OpenServiceOrderLookup, QString::fromUtf8("ÁGUIA ALFA 0"));
}
void BM_OrderLookup_StepDown(benchmark::State& s) {
  Step(s, *world->orders, &tq::core::OpenServiceOrderLookup, Qt::Key_Down);
}
void BM_OrderLookup_StepUp(benchmark::State& s) {
  Step(s, *world->orders, &tq::core::OpenServiceOrderLookup, Qt::Key_Up);
}
void BM_OrderLookup_PageDown(benchmark::State& s) {
  Step(s, *world->orders, &tq::core::OpenServiceOrderLookup, Qt::Key_PageDown);
}
void BM_OrderLookup_PageUp(benchmark::State& s) {
  Step(s, *world->orders, &tq::core::OpenServiceOrderLookup, Qt::Key_PageUp);
}
void BM_ClientLookup_Open(benchmark::State& s) { Open(s, *world->clients, &tq::core::OpenClientLookup); }
void BM_ClientLookup_Order(benchmark::State& s) { Order(s, *world->clients, &tq::core::OpenClientLookup); }
void BM_ClientLookup_Search(benchmark::State& s) {
  Search(s, *world->clients, &tq::core::OpenClientLookup, QString::fromUtf8("ÉDEN ZEBRA 0"));
}
void BM_ClientLookup_StepDown(benchmark::State& s) {
  Step(s, *world->clients, &tq::core::OpenClientLookup, Qt::Key_Down);
}
void BM_ClientLookup_StepUp(benchmark::State& s) { Step(s, *world->clients, &tq::core::OpenClientLookup, Qt::Key_Up); }
void BM_ClientLookup_PageDown(benchmark::State& s) {
  Step(s, *world->clients, &tq::core::OpenClientLookup, Qt::Key_PageDown);
}
void BM_ClientLookup_PageUp(benchmark::State& s) {
  Step(s, *world->clients, &tq::core::OpenClientLookup, Qt::Key_PageUp);
}

void Shape(benchmark::internal::Benchmark* b, int orders) {
  if (orders > 0) b->DenseRange(0, orders - 1);
  b->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OrderLookup_Open)->Apply([](auto* b) { Shape(b, 0); });
BENCHMARK(BM_OrderLookup_Order)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_Search)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_StepDown)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_StepUp)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_PageDown)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_PageUp)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_ClientLookup_Open)->Apply([](auto* b) { Shape(b, 0); });
BENCHMARK(BM_ClientLookup_Order)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_Search)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_StepDown)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_StepUp)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_PageDown)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_PageUp)->Apply([](auto* b) { Shape(b, 10); });

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  tq::ui::EnsureApplication();
  {
    World w;
    world = &w;
    benchmark::RunSpecifiedBenchmarks();
    world = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
