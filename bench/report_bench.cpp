// The period reports over a month of a 100,000-order table: the cash
// closing by period ("41_0"), by driver ("42_0", each order's driver total
// read from its stored totals) and the services totals ("48_0", by client and
// by driver), from Imprimir of the report window to the text file and to the
// page model of the preview.
// The services totals ("48_0") over the year, 01/01 to 13/12/2026, in each
// mode (client, driver) and payment kind (À Vista, Outros, Total): the fill
// of the work tables (Imprimir until the output dialog shows) and the first
// page of the preview (the dialog's Imprimir until that page is painted in
// the real preview), each on its own.
// The open-invoices report ("49_01") over a year of 100,000 open instalments
// and the paid-slips report ("4f_01") over a year of 100,000 paid slips, the
// same way: every row of the table is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bulk_fill.h"
#include "core/data_module.h"
#include "core/work_tables.h"
#include "core/form_registry.h"
#include "forms/output_choice_dialog.h"
#include "forms/report_window.h"
#include "output/preview/preview_filler.h"
#include "platform/data/table.h"
#include "platform/report/preview_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "reports/register.h"
#include "testing/fixture.h"

namespace {

// The processor time of this thread so far, in seconds: on a busy machine
// the wall time of a step also counts the time it waited for a processor.
double ThreadCpu() {
  // CLOCK_THREAD_CPUTIME_ID counts only this thread, so work done on any other thread is not part
  // of the figure.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Row counts of the three seeded tables; the month benchmarks derive their counters from these and
// not from what the reports find.
constexpr int kOrders = 100000;
constexpr int kInstalments = 100000;
constexpr int kSlips = 100000;

// The data folder, the windows and the dialogs, made once.
struct World {
  // Owns the fixture data folder for the whole run; the output path below is built from its root.
  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::core::TDataModule1> data;
  // Collects the message boxes shown during the run; WholeList reads its last box, and its
  // OnModalForm hook answers the output dialog.
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  // Non-owning pointers to forms registered in the constructor, fetched back from the registry by
  // class name.
  tq::forms::ReportWindow* cash = nullptr;
  tq::forms::ReportWindow* byPerson = nullptr;
  tq::forms::ReportWindow* totals = nullptr;
  tq::forms::ReportWindow* openInvoices = nullptr;
  tq::forms::ReportWindow* paidSlips = nullptr;
  // Index given to the output dialog's type choice: the _Text cases set 3 and the _PageModel cases
  // 0 before their runs.
  int item = 3;
  std::string path;
  // The services totals over the year: the dialog only seen (the fill), or
  // its preview shown until its first page is painted.
  using Clock = std::chrono::steady_clock;
  // When true, the dialog hook only stamps shown and leaves the dialog unanswered, so the timing
  // stops where the dialog appears.
  bool fillOnly = false;
  // Set by the dialog hook and by FirstPaint; ServicesTotalsYear resets them to the epoch each
  // iteration and reads an unset shown as no dialog.
  Clock::time_point shown, chosen, painted;
  double shownCpu = 0, chosenCpu = 0, paintedCpu = 0;  // this thread's processor time, s

  World() {
    // The application object must exist before any form or widget is created below.
    tq::ui::EnsureApplication();
    folder = std::make_unique<tq::testing::FixtureFolder>();
    tq::testing::SeedRegistrations();
    std::filesystem::path file;
    {
      // Opening the table through the data layer gives the file that the raw sqlite3 connection
      // then writes; this Table is destroyed at the end of the block, before that write.
      tq::data::Table t("Tramelquin2007", "tbordem");
      t.Open();
      file = t.FilePath();
    }
    // 100,000 orders over the twelve months of 2026, 50 clients, 20 drivers.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    tq::data::RegisterTextOrder(db);
    // One transaction around all 100,000 inserts, so SQLite commits once instead of once per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Only the seven bound columns vary; every other column is a constant, so each order carries
    // the same hours and amounts.
    sqlite3_prepare_v2(db,
                       "INSERT INTO tbordem(COMANDA, DATA, CODCLI, CLIENTE, CODMOT, MOTOBOY, PAGAMENTO, SOLICITANTE,"
                       " HORA1, HORA2, HORA3, HORA4, TOTHORN, TOTHOR50, TOTHOR100, VALORN, VALOR50, VALOR100,"
                       " VALOR, SEGURO, TAXAPERIM, PORCTAXA, TOTTAXA, TOTVAL, VALMOT, TOTVALMOT, SEGUROM, TOTTAXAM)"
                       " VALUES(?,?,?,?,?,?,?,'FULANO','08:00','08:30','10:30','02:30','002:00','000:00','000:00',"
                       "40,0,0,20,3,5,10,5,48,0,24,2.5,4)",
                       -1, &st, nullptr);
    for (int i = 0; i < kOrders; ++i) {
      // For i = 50000: day = 182, month = 182 * 12 / 365 + 1 = 6, dom = 182 % 28 + 1 = 15, giving
      // 2026-06-15; dom stays in 1..28, so each date exists in every month.
      const int day = i * 365 / kOrders;  // spread over the year
      char date[16];
      const int month = day * 12 / 365 + 1, dom = day % 28 + 1;
      std::snprintf(date, sizeof date, "2026-%02d-%02d", month, dom);
      // Clients repeat every 50 orders and drivers every 20, so each driver has 5,000 orders and
      // each client 2,000.
      const std::string comanda = Num(i + 1, 10), cli = Num(i % 50 + 1, 6), mot = Num(i % 20 + 1, 6);
      const std::string cliente = "CLIENTE " + cli, motoboy = "MOTOBOY " + mot;
      // SQLITE_TRANSIENT makes SQLite copy each value, which is needed because these strings die
      // at the end of the iteration.
      sqlite3_bind_text(st, 1, comanda.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, date, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, cli.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, mot.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 6, motoboy.c_str(), -1, SQLITE_TRANSIENT);
      // Even rows are À VISTA and odd rows FATURADO, so half of any range is cash; CashClosing's
      // counter divides by 2 for that.
      sqlite3_bind_text(st, 7, i % 2 ? "FATURADO" : "À VISTA", -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      // Reset lets the same prepared statement be stepped again with the next row's bindings.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // 100,000 open instalments and 100,000 paid slips over 2026.
    auto day = [](int i, int n) {
      const int d = i * 365 / n;
      char date[16];
      std::snprintf(date, sizeof date, "2026-%02d-%02d", d * 12 / 365 + 1, d % 28 + 1);
      return std::string(date);
    };
    // Opens the named table through the data layer only to learn its file path.
    auto fileOf = [](const char* table) {
      tq::data::Table t("Tramelquin2007", table);
      t.Open();
      return t.FilePath();
    };
    Fill(fileOf("tbdupfat"),
         "INSERT INTO tbdupfat(Cont, Duplicata, CodCli, Cliente, Valor, DtEmissao, DtVenc, Parcela, Status, DtPag)"
         " VALUES(?,?,?,?,150.5,'2025-12-01',?,?,'NAO','')",
         kInstalments, [&](sqlite3_stmt* st, int i) {
           // Four rows share each invoice number: for i = 6, the number is Num(2, 10) and parcela
           // is 3/4; due dates spread over 2026 while the issue date stays 2025-12-01.
           const std::string number = Num(i / 4 + 1, 10), cli = Num(i % 50 + 1, 6), due = day(i, kInstalments);
           const std::string cliente = "CLIENTE " + cli, parcela = std::to_string(i % 4 + 1) + "/4";
           // Cont is i + 1, one value per row.
           sqlite3_bind_int(st, 1, i + 1);
           sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 3, cli.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 5, due.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 6, parcela.c_str(), -1, SQLITE_TRANSIENT);
         });
    Fill(fileOf("tbboleto"),
         "INSERT INTO tbboleto(NumDoc, NossNum, CodCli, Cliente, Vencimento, Protestar, ValorDoc, Pagamento, Status)"
         " VALUES(?,?,?,?,?,'',80.25,?,'SIM')",
         kSlips, [&](sqlite3_stmt* st, int i) {
           // The same date is bound to each slip's due date and its payment date.
           const std::string cli = Num(i % 50 + 1, 6), cliente = "CLIENTE " + cli, paid = day(i, kSlips);
           // For i = 12, NumDoc is 20260013 and NossNum is 20260013-2.
           const std::string nossNum = std::to_string(20260001 + i) + "-" + std::to_string(i % 10);
           sqlite3_bind_int(st, 1, 20260001 + i);
           sqlite3_bind_text(st, 2, nossNum.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 3, cli.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 5, paid.c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 6, paid.c_str(), -1, SQLITE_TRANSIENT);
         });

    // The data module is built after the tables are seeded and is published through the global
    // pointer before any form is created.
    data = std::make_unique<tq::core::TDataModule1>();
    tq::core::DataModule1 = data.get();
    tq::reports::RegisterWindows();
    // Each class's factory builds its form with no parent and the registry keeps it; all ten are
    // registered, including the _1 and _011 classes no field points at.
    for (const char* cls : {"TTramelquin0041_0", "TTramelquin0041_1", "TTramelquin0042_0", "TTramelquin0042_1",
                            "TTramelquin0048_0", "TTramelquin0048_1",
                            "TTramelquin0049_01", "TTramelquin0049_011", "TTramelquin004f_01", "TTramelquin004f_011"})
      tq::core::SetForm(cls, tq::core::FindFormFactory(cls)(nullptr));
    cash = dynamic_cast<tq::forms::ReportWindow*>(tq::core::FindForm("TTramelquin0041_0"));
    byPerson = dynamic_cast<tq::forms::ReportWindow*>(tq::core::FindForm("TTramelquin0042_0"));
    totals = dynamic_cast<tq::forms::ReportWindow*>(tq::core::FindForm("TTramelquin0048_0"));
    openInvoices = dynamic_cast<tq::forms::ReportWindow*>(tq::core::FindForm("TTramelquin0049_01"));
    paidSlips = dynamic_cast<tq::forms::ReportWindow*>(tq::core::FindForm("TTramelquin004f_01"));
    boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
    // Runs whenever a form is shown modally; only the output choice dialog is handled, and any
    // other form is left alone.
    boxes->OnModalForm([this](QWidget& form) {
      auto* d = dynamic_cast<tq::forms::OutputChoiceDialog*>(&form);
      if (!d) return;
      // shown is stamped before the fillOnly check, so the fill-only cases still get their end
      // time.
      shown = Clock::now();
      shownCpu = ThreadCpu();
      if (fillOnly) return;
      // chosen is stamped before the choices are made, so a first-page time includes filling in
      // the dialog and its Imprimir.
      chosen = Clock::now();
      chosenCpu = ThreadCpu();
      d->Edtip->SetItemIndex(item);
      d->Edcam->setText(QString::fromStdString(path));
      d->Btn_ImprimirClick();
    });
    // The page model goes to this hook instead of a preview window; its page count is passed to
    // DoNotOptimize so the work that built it is kept.
    tq::output::preview::SetPreviewHook([](const tq::report::PageModel& m) { benchmark::DoNotOptimize(m.pages.size()); });
    path = (folder->folder().root() / "bench").string();
  }
};

// Built on the first call, inside the first benchmark function but before its timed loop, and
// shared by every later benchmark, so seeding runs once per process.
World& TheWorld() {
  static World w;
  return w;
}

void March(QWidget* w) {
  tq::ui::SetControlText(tq::ui::FindControl(w, "Eddata1"), "01/03/2026");
  tq::ui::SetControlText(tq::ui::FindControl(w, "Eddata2"), "31/03/2026");
}

void CashClosing(benchmark::State& state, int item) {
  World& world = TheWorld();
  world.item = item;
  for (auto _ : state) {
    March(world.cash);
    world.cash->Rbavista->setChecked(true);
    world.cash->Btn_ImprimirClick();
  }
  // A nominal month's cash orders: 100,000 / 12 / 2 ≈ 4,167; by the date formula March holds days
  // 61 to 91, which is 8,493 orders, about half of them cash.
  state.counters["orders"] = kOrders / 12.0 / 2;
}

// One driver's orders of the month, every payment kind.
void CashByDriver(benchmark::State& state, int item) {
  World& world = TheWorld();
  world.item = item;
  for (auto _ : state) {
    March(world.byPerson);
    // The report is narrowed to one driver code and to Edforma index 2, which the comment above
    // calls every payment kind.
    qobject_cast<QAbstractButton*>(tq::ui::FindControl(world.byPerson, "Rbmotoboy"))->setChecked(true);
    tq::ui::SetControlText(tq::ui::FindControl(world.byPerson, "Edcodcli"), "000001");
    world.byPerson->Edforma->SetItemIndex(2);
    world.byPerson->Btn_ImprimirClick();
  }
  // 100,000 / 12 / 20 ≈ 417 orders: one month of one of the 20 drivers.
  state.counters["orders"] = kOrders / 12.0 / 20;
}

// mode is the object name of the radio button to check, Rbcli or Rbmot.
void ServicesTotals(benchmark::State& state, int item, const char* mode) {
  World& world = TheWorld();
  world.item = item;
  for (auto _ : state) {
    March(world.totals);
    qobject_cast<QRadioButton*>(tq::ui::FindControl(world.totals, mode))->setChecked(true);
    world.totals->Edforma->SetItemIndex(2);
    world.totals->Btn_ImprimirClick();
  }
  // Every payment kind in client or driver mode: 100,000 / 12 ≈ 8,333 orders.
  state.counters["orders"] = kOrders / 12.0;
}

// A whole year: every row of the table.
void WholeList(benchmark::State& state, tq::forms::ReportWindow* World::*window, int rows, int item) {
  World& world = TheWorld();
  world.item = item;
  for (auto _ : state) {
    tq::ui::SetControlText(tq::ui::FindControl(world.*window, "Eddata1"), "01/01/2026");
    tq::ui::SetControlText(tq::ui::FindControl(world.*window, "Eddata2"), "31/12/2026");
    (world.*window)->Btn_ImprimirClick();
    // An empty recorder, or a last box that starts with the success text, counts as written; any
    // other last box ends the benchmark with an error.
    const bool written = world.boxes->empty() ||
                         world.boxes->last().text().startsWith(QString::fromUtf8("Arquivo gerado com sucesso."));
    if (!written) {
      state.SkipWithError("the report found nothing");
      break;
    }
    // Cleared so that the next iteration judges only its own box.
    world.boxes->Clear();
  }
  state.counters["rows"] = rows;
}

// The first paint of the real preview's pages: its time, then the preview
// closed.
struct FirstPaint : QObject {
  World& world;
  // Set on the first matching paint, so later paints of the same preview schedule nothing more.
  bool seen = false;
  // Filters the events of every object in the application; the destructor removes the filter, so
  // each scope watches only its own Imprimir.
  explicit FirstPaint(World& w) : world(w) { qApp->installEventFilter(this); }
  ~FirstPaint() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    // qt_scrollarea_viewport is the object name Qt gives a scroll area's viewport; only a paint of
    // such a viewport inside a PreviewDialog counts as the page being shown.
    if (seen || e->type() != QEvent::Paint || !o->isWidgetType() || o->objectName() != "qt_scrollarea_viewport")
      return false;
    auto* d = qobject_cast<tq::report::PreviewDialog*>(static_cast<QWidget*>(o)->window());
    if (!d) return false;
    seen = true;
    // A zero-length timer takes the time after this paint event has been delivered, and then
    // closes the preview with reject.
    QTimer::singleShot(0, d, [this, d] {
      world.painted = World::Clock::now();  // the page is on the screen
      world.paintedCpu = ThreadCpu();
      d->reject();
    });
    // Returning false lets the paint reach the viewport.
    return false;
  }
};

// Payment kind: 0 À Vista, 1 Outros, 2 Total.
void ServicesTotalsYear(benchmark::State& state, const char* mode, int payment, bool firstPage) {
  World& world = TheWorld();
  // Item 0, as in the _PageModel cases; with the hook cleared below, the real preview opens.
  world.item = 0;
  world.fillOnly = !firstPage;
  tq::output::preview::SetPreviewHook({});  // the real preview
  world.totals->show();                      // its progress bar painted as it moves
  long long orders = 0;
  double cpu = 0;
  for (auto _ : state) {
    tq::ui::SetControlText(tq::ui::FindControl(world.totals, "Eddata1"), "01/01/2026");
    tq::ui::SetControlText(tq::ui::FindControl(world.totals, "Eddata2"), "13/12/2026");
    qobject_cast<QRadioButton*>(tq::ui::FindControl(world.totals, mode))->setChecked(true);
    world.totals->Edforma->SetItemIndex(payment);
    // Reset to the epoch, so a value still unset after Imprimir means the hook never ran.
    world.shown = world.chosen = world.painted = {};
    const auto start = World::Clock::now();
    const double startCpu = ThreadCpu();
    {
      // Scoped to one Imprimir: the destructor removes the event filter before the next iteration.
      FirstPaint paint(world);
      world.totals->Btn_ImprimirClick();
      // Only the first-page cases need a paint; the fill-only cases never answer the dialog, so no
      // preview opens.
      if (firstPage && !paint.seen) {
        state.SkipWithError("no preview page was painted");
        break;
      }
    }
    if (world.shown == World::Clock::time_point{}) {
      state.SkipWithError("the report found nothing");
      break;
    }
    // Fill time runs from Imprimir until the dialog is shown; first-page time runs from the
    // dialog's Imprimir to the painted page, leaving out the fill that the other case times.
    const auto spent = firstPage ? world.painted - world.chosen : world.shown - start;
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
    // Processor time is summed here and averaged over iterations by the kAvgIterations counter.
    cpu += firstPage ? world.paintedCpu - world.chosenCpu : world.shownCpu - startCpu;
    // The detail work table is read once, after the first fill, for the orders counter.
    if (!orders) {
      tq::data::Table detail(tq::core::WorkTableDatabaseName(), "tbrelatorio8_2");
      detail.Open();
      orders = detail.RecordCount();
    }
  }
  // Restores what the other benchmarks rely on: the dialog answered, the window hidden and the
  // page-model hook back in place.
  world.fillOnly = false;
  world.totals->hide();
  tq::output::preview::SetPreviewHook(
      [](const tq::report::PageModel& m) { benchmark::DoNotOptimize(m.pages.size()); });
  state.counters["orders"] = static_cast<double>(orders);
  // The processor time of the step (ms), beside its wall time.
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}


void BM_OpenInvoices_Text(benchmark::State& s) { WholeList(s, &World::openInvoices, kInstalments, 3); }
void BM_OpenInvoices_PageModel(benchmark::State& s) { WholeList(s, &World::openInvoices, kInstalments, 0); }
void BM_PaidSlips_Text(benchmark::State& s) { WholeList(s, &World::paidSlips, kSlips, 3); }
void BM_PaidSlips_PageModel(benchmark::State& s) { WholeList(s, &World::paidSlips, kSlips, 0); }

void BM_CashClosing_Text(benchmark::State& s) { CashClosing(s, 3); }
void BM_CashClosing_PageModel(benchmark::State& s) { CashClosing(s, 0); }
void BM_CashByDriver_Text(benchmark::State& s) { CashByDriver(s, 3); }
void BM_CashByDriver_PageModel(benchmark::State& s) { CashByDriver(s, 0); }
void BM_ServicesTotals_Text(benchmark::State& s) { ServicesTotals(s, 3, "Rbcli"); }
void BM_ServicesTotals_PageModel(benchmark::State& s) { ServicesTotals(s, 0, "Rbcli"); }
void BM_ServicesTotalsByDriver_Text(benchmark::State& s) { ServicesTotals(s, 3, "Rbmot"); }
void BM_ServicesTotalsByDriver_PageModel(benchmark::State& s) { ServicesTotals(s, 0, "Rbmot"); }

// Minimum over the repetitions, reported as min beside the mean and the other statistics.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Three iterations per repetition and five repetitions.
BENCHMARK(BM_CashClosing_Text)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_CashClosing_PageModel)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_CashByDriver_Text)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_CashByDriver_PageModel)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_ServicesTotals_Text)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_ServicesTotals_PageModel)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_ServicesTotalsByDriver_Text)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_ServicesTotalsByDriver_PageModel)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("min", Min);
// Each case: Fill_ or FirstPage_, then the mode and the payment kind.
#define TQ_YEAR(name, mode, payment)                                                               \
  BENCHMARK_CAPTURE(ServicesTotalsYear, Fill_##name, mode, payment, false)                         \
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Min); \
  BENCHMARK_CAPTURE(ServicesTotalsYear, FirstPage_##name, mode, payment, true)                     \
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Min);
// Each line expands to a Fill_ case and a FirstPage_ case with manual time, one iteration per
// repetition.
TQ_YEAR(Client_AVista, "Rbcli", 0)
TQ_YEAR(Client_Outros, "Rbcli", 1)
TQ_YEAR(Client_Total, "Rbcli", 2)
TQ_YEAR(Driver_AVista, "Rbmot", 0)
TQ_YEAR(Driver_Outros, "Rbmot", 1)
TQ_YEAR(Driver_Total, "Rbmot", 2)
BENCHMARK(BM_OpenInvoices_Text)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_OpenInvoices_PageModel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_PaidSlips_Text)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Min);
BENCHMARK(BM_PaidSlips_PageModel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Min);

}  // namespace

BENCHMARK_MAIN();
