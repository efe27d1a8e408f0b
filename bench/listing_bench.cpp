// The client listing of 10,000 clients (2,500 pages) to the preview, from
// Imprimir of its dialog, offscreen: until the first page is painted in the
// preview window; until the preview has laid out every page; and until the
// page model of every page is made (without the preview).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bulk_fill.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "output/preview/preview_filler.h"
#include "platform/data/table.h"
#include "platform/report/page_model.h"
#include "platform/report/preview_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "registrations/record_listing_dialogs.h"
#include "testing/fixture.h"

namespace {

// Times the client listing dialog's Imprimir on a seeded fixture holding 10,000 generated clients.
// World builds all of this once: the data folder, the filled client file, the data module and the
// listing dialog, with the program's globals pointed at them. World lives in main across every
// benchmark. In the preview benchmarks, a PreviewProbe installed as an application-wide event
// filter notes the first paint of the preview's page view, or polls until the preview reports that
// every page is laid out. It then closes the preview, which lets the blocking click return. The
// page-model benchmark instead installs a preview hook and counts the pages it is given.
constexpr int kClients = 10000;

// Sixteen words, several in both an accented and an unaccented spelling, combined below into
// names, trade names, streets and contacts.
const char* const kWords[] = {"ÁGUIA", "AGUIA", "ALFA", "BETA", "ÇARAMBOLA", "DELTA", "ÉDEN", "ESTRELA",
                              "GAMA", "ÍNDIGO", "JÚPITER", "ÓTICA", "OMEGA", "PAULISTA", "ÚNICA", "ZEBRA"};

using Clock = std::chrono::steady_clock;

// Members are destroyed in reverse order, but the destructor resets the listing first, so the
// dialog goes before the data module and the fixture folder it uses.
struct World {
  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::core::TDataModule1> data;
  std::unique_ptr<tq::registrations::RecordListingDialog> listing;

  World() {
    folder = std::make_unique<tq::testing::FixtureFolder>();
    tq::testing::SeedRegistrations();  // the company of the header
    std::filesystem::path file;
    {
      // Opening the Table creates the client file; the scope closes it before Fill writes to the
      // file directly.
      tq::data::Table t("Tramelquin2007", "tbclientes");
      t.Open();
      file = t.FilePath();
    }
    Fill(file,
         "INSERT INTO tbclientes(CODCLI, RAZAOSOCIAL, NOMEFAN, CNPJ, INSCREST, EMAIL, ENDERECO1, CEP1, CIDADE1, UF1,"
         " DDD1, TELEFONE1_1, TIPOTEL1_1, CONTATO1, ENDERECO2, CEP2, CIDADE2, UF2, DDD2, TELEFONE2_1, TIPOTEL2_1,"
         " CONTATO2, BANCO, AGENCIA, CONTAC, SITUACAO, DATA) VALUES(?1,?2,?3,?4,?5,?6,?7,'01310-100','SÃO PAULO',"
         "'SP','11',?8,'COMERCIAL',?9,?7,'01310-100','SÃO PAULO','SP','11',?8,'COMERCIAL',?9,'BRADESCO','1234-5',"
         "?1,'ATIVO','2026-03-01')",
         kClients, [](sqlite3_stmt* st, int i) {
           const std::string code = Num(i + 101, 6);
           // For example, i = 17 gives "AGUIA AGUIA 00017 LTDA". Num(i, 5) keeps every name
           // distinct.
           const std::string name = std::string(kWords[i % 16]) + " " + kWords[(i / 16) % 16] + " " + Num(i, 5) + " LTDA";
           const std::string trade = kWords[(i * 7) % 16];
           // i*7919 stays below 79,200,000 for i < 10000, so it fits an int. The same text is
           // bound to both CNPJ (?4) and INSCREST (?5).
           const std::string cnpj = Num(i * 7919 % 100000000, 8) + "/0001-" + Num(i % 100, 2);
           const std::string mail = "contato" + std::to_string(i) + "@empresa.com.br";
           const std::string street = "RUA " + std::string(kWords[(i * 3) % 16]) + ", " + std::to_string(i % 2000);
           // The first part ranges from 3000 to 8999. Num(i, 4) stays four digits because i <
           // 10000.
           const std::string phone = Num(3000 + i % 6000, 4) + "-" + Num(i, 4);
           const std::string contact = std::string("SR. ") + kWords[(i * 5) % 16];
           // Parameters ?1, ?7, ?8 and ?9 appear twice in the SQL, so the code, street, phone and
           // contact fill both address blocks (and CONTAC as well, for ?1).
           for (auto [k, v] : {std::pair{1, &code}, {2, &name}, {3, &trade}, {4, &cnpj}, {5, &cnpj}, {6, &mail},
                               {7, &street}, {8, &phone}, {9, &contact}})
             sqlite3_bind_text(st, k, v->c_str(), -1, SQLITE_TRANSIENT);
         });
    boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
    data = std::make_unique<tq::core::TDataModule1>();
    // The global data module, the listing global and the form registry are set here. The
    // destructor clears them in the opposite order.
    tq::core::DataModule1 = data.get();
    listing = std::make_unique<tq::registrations::RecordListingDialog>(tq::registrations::ClientListing());
    tq::registrations::Tramelquin0011_2 = listing.get();
    tq::core::SetForm(listing->objectName().toStdString(), listing.get());
    listing->ShowForm();
    listing->Ed1->setChecked(true);  // every client
    listing->Edtip->SetItemIndex(0);  // the preview
  }
  ~World() {
    tq::core::SetForm(listing->objectName().toStdString(), nullptr);
    tq::registrations::Tramelquin0011_2 = nullptr;
    listing.reset();
    tq::core::DataModule1 = nullptr;
  }
};

// Set only while RunSpecifiedBenchmarks runs in main; the benchmark functions use it without
// checking it.
World* world = nullptr;

// The first paint of the preview's page view, timed to its end; and the
// moment the preview has laid out every page. The preview is then closed.
class PreviewProbe : public QObject {
 public:
  // The timer is only started once a paint has been seen and untilLaidOut is true.
  explicit PreviewProbe(bool untilLaidOut) : untilLaidOut_(untilLaidOut) {
    qApp->installEventFilter(this);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
  }
  Clock::time_point painted{}, laidOut{};
  bool seen = false, done = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // The seen flag limits the probe to one paint. inside_ lets the event sent below pass through
    // this filter instead of being caught again.
    if (seen || inside_ || e->type() != QEvent::Paint || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    // Only the paint of a scroll area's viewport inside the window named ReportPreview counts.
    if (!area || area->viewport() != w || w->window()->objectName() != QLatin1String("ReportPreview")) return false;
    inside_ = true;
    // The page view is painted here, before the time is taken, so the recorded moment is the end
    // of the paint. Returning true stops Qt from painting the same event a second time.
    QCoreApplication::sendEvent(o, e);
    inside_ = false;
    painted = Clock::now();
    seen = true;
    preview_ = qobject_cast<tq::report::PreviewDialog*>(w->window());
    // Polls every millisecond until the preview reports its pages laid out.
    if (untilLaidOut_) poll_.start(1);
    else Close();
    return true;
  }

 private:
  void Poll() {
    if (!preview_ || !preview_->laidOut()) return;
    laidOut = Clock::now();
    done = true;
    poll_.stop();
    Close();
  }
  // Queued, so reject runs from the event loop after the current paint has returned. The QPointer
  // skips the call if the dialog is already gone.
  void Close() {
    QMetaObject::invokeMethod(
        preview_, [p = preview_] { if (p) p->reject(); }, Qt::QueuedConnection);
  }

  bool untilLaidOut_;
  bool inside_ = false;
  QTimer poll_;
  QPointer<tq::report::PreviewDialog> preview_;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Imprimir to the first page painted in the preview.
void BM_ClientListing_FirstPage(benchmark::State& state) {
  for (auto _ : state) {
    PreviewProbe probe(false);
    const auto start = Clock::now();
    world->listing->Btn_Imprimir->click();  // returns when the preview is closed
    // Without a painted page there is no time to report, so the benchmark stops with an error.
    if (!probe.seen) {
      state.SkipWithError("no page painted");
      break;
    }
    // Manual time runs from just before the click to the end of the first paint, excluding the
    // closing of the preview.
    state.SetIterationTime(Seconds(probe.painted - start));
  }
}

// Imprimir to every page laid out in the open preview.
void BM_ClientListing_PreviewLaidOut(benchmark::State& state) {
  for (auto _ : state) {
    PreviewProbe probe(true);
    const auto start = Clock::now();
    world->listing->Btn_Imprimir->click();
    if (!probe.done) {
      state.SkipWithError("the preview did not lay out its pages");
      break;
    }
    state.SetIterationTime(Seconds(probe.laidOut - start));
  }
}

// Imprimir to the page model of every page.
void BM_ClientListing_AllPages(benchmark::State& state) {
  size_t pages = 0;
  // The hook keeps the page count of the last model it receives; it is removed after the loop so
  // later clicks are unaffected. This benchmark uses automatic timing, covering the whole click.
  tq::output::preview::SetPreviewHook([&](const tq::report::PageModel& m) { pages = m.pages.size(); });
  for (auto _ : state) world->listing->Btn_Imprimir->click();
  tq::output::preview::SetPreviewHook({});
  state.counters["pages"] = double(pages);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// One click per repetition; the five repetitions give the mean, minimum and maximum.
BENCHMARK(BM_ClientListing_FirstPage)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
BENCHMARK(BM_ClientListing_PreviewLaidOut)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
BENCHMARK(BM_ClientListing_AllPages)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  tq::ui::EnsureApplication();
  {
    // A single World serves every benchmark and is destroyed before Shutdown; world is cleared
    // first so nothing refers to it after destruction.
    World w;
    world = &w;
    benchmark::RunSpecifiedBenchmarks();
    world = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
