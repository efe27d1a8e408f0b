// The look-up dialogs on real-sized tables, offscreen: the service-order
// look-up over 100,000 orders (half of them of one client, three vehicle
// descriptions, 200 plates) and the client look-up over 10,000 clients.
// Opening (Consultar to the painted grid on the highlighted row), each
// order choice, a keystroke of the search and a step down the grid, each
// with the grid painted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bulk_fill.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/lookup_dialog.h"
#include "issuing/order_lookups.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "registrations/registration_lookups.h"
#include "testing/fixture.h"

namespace {

constexpr int kOrders = 100000;
constexpr int kClients = 10000;

const char* const kWords[] = {"ÁGUIA", "AGUIA", "ALFA", "BETA", "ÇARAMBOLA", "DELTA", "ÉDEN", "ESTRELA",
                              "GAMA", "ÍNDIGO", "JÚPITER", "ÓTICA", "OMEGA", "PAULISTA", "ÚNICA", "ZEBRA"};

std::string ClientName(int i) {
  return std::string(kWords[i % 16]) + " " + kWords[(i / 16) % 16] + " " + Num(i, 5) + " LTDA";
}

std::filesystem::path TableFile(const char* table) {
  tq::data::Table t("Tramelquin2007", table);
  t.Open();
  return t.FilePath();
}

// The data folder and the two dialogs, made once.
struct World {
  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::issuing::TTramelquin0021_1> orders;
  std::unique_ptr<tq::registrations::TTramelquin0011_1> clients;
  std::unique_ptr<tq::ui::Form> caller;  // the window Consultar is pressed in

  World() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tq::ui::EnsureApplication();
    folder = std::make_unique<tq::testing::FixtureFolder>();
    Fill(TableFile("tbclientes"),
         "INSERT INTO tbclientes(CODCLI, RAZAOSOCIAL, NOMEFAN, CNPJ, INSCREST, CONTAC, ENDERECO1, ENDERECO2,"
         " TELEFONE1_1, TELEFONE2_1, CIDADE1, UF1, SITUACAO) VALUES(?1,?2,?3,?4,?5,?6,?7,?7,?8,?8,'SÃO PAULO','SP',"
         "'ATIVO')",
         kClients, [](sqlite3_stmt* st, int i) {
           const std::string code = Num(i + 1, 6), name = ClientName(i), trade = kWords[(i * 7) % 16];
           const std::string cnpj = Num(i * 7919 % 100000000, 8) + "/0001-" + Num(i % 100, 2);
           const std::string street = "RUA " + std::string(kWords[(i * 3) % 16]) + ", " + std::to_string(i % 2000);
           const std::string phone = Num(3000 + i % 6000, 4) + "-" + Num(i, 4);
           for (auto [k, v] : {std::pair{1, &code}, {2, &name}, {3, &trade}, {4, &cnpj}, {5, &cnpj}, {6, &code},
                               {7, &street}, {8, &phone}})
             sqlite3_bind_text(st, k, v->c_str(), -1, SQLITE_TRANSIENT);
         });
    // Half of the orders are of one client; three vehicle descriptions.
    const char* const vehicles[] = {"MOTO HONDA CG 150", "MOTO YAMAHA FACTOR", "CARRO FIAT UNO"};
    Fill(TableFile("tbordem"),
         "INSERT INTO tbordem(COMANDA, CODCLI, CLIENTE, SOLICITANTE, CODMOT, MOTOBOY, VEICULO, PLACA, HORA1,"
         " HORA2, HORA3, HORA4, VALOR, PAGAMENTO, DATA) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,'08:00','08:30','10:30',"
         "'02:30',40,'FATURADO',?9)",
         kOrders, [&](sqlite3_stmt* st, int i) {
           const int client = i % 2 ? 0 : (i * 7919) % kClients;
           const std::string comanda = Num(i + 1, 10), codcli = Num(client + 1, 6), cliente = ClientName(client);
           const std::string who = std::string("SOLICITANTE ") + kWords[i % 16] + " " + Num(i % 1000, 3);
           const std::string codmot = Num(i % 20 + 1, 6), motoboy = std::string("MOTOBOY ") + kWords[i % 16];
           const std::string plate = "ABC-" + Num(i % 200, 4);
           char date[16];
           std::snprintf(date, sizeof date, "2026-%02d-%02d", i * 12 / kOrders + 1, i % 28 + 1);
           for (auto [k, v] : {std::pair{1, &comanda}, {2, &codcli}, {3, &cliente}, {4, &who}, {5, &codmot},
                               {6, &motoboy}, {8, &plate}})
             sqlite3_bind_text(st, k, v->c_str(), -1, SQLITE_TRANSIENT);
           sqlite3_bind_text(st, 7, vehicles[i % 3], -1, SQLITE_STATIC);
           sqlite3_bind_text(st, 9, date, -1, SQLITE_TRANSIENT);
         });
    boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
    orders = std::make_unique<tq::issuing::TTramelquin0021_1>();
    clients = std::make_unique<tq::registrations::TTramelquin0011_1>();
    caller = std::make_unique<tq::ui::Form>(QStringLiteral("TChamador"));
    tq::core::SetForm(tq::core::kServiceOrderLookup, orders.get());
    tq::core::SetForm(tq::core::kClientLookup, clients.get());
  }
  ~World() {
    tq::core::SetForm(tq::core::kServiceOrderLookup, nullptr);
    tq::core::SetForm(tq::core::kClientLookup, nullptr);
  }
};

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

// Each iteration moves the highlight one row down, from the middle of the
// order (among repeated keys where the order has them).
void StepDown(benchmark::State& state, tq::forms::LookupDialog& d, void (*launch)(const std::string&)) {
  Leave(d);
  launch("consulta");
  d.orderButtons[size_t(state.range(0))]->setChecked(true);
  const int middle = d.DBGrid1->model()->rowCount() / 2;
  d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(middle, 0));
  for (auto _ : state) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(d.DBGrid1, &down);
    Paint(d);
  }
  state.SetLabel(d.orderButtons[size_t(state.range(0))]->objectName().toStdString());
  if (d.highlightedRow() <= middle) state.SkipWithError("the highlight did not move");
}

void BM_OrderLookup_Open(benchmark::State& s) { Open(s, *world->orders, &tq::core::OpenServiceOrderLookup); }
void BM_OrderLookup_Order(benchmark::State& s) { Order(s, *world->orders, &tq::core::OpenServiceOrderLookup); }
void BM_OrderLookup_Search(benchmark::State& s) {
  Search(s, *world->orders, &tq::core::OpenServiceOrderLookup, QString::fromUtf8("ÁGUIA ALFA 0"));
}
void BM_OrderLookup_StepDown(benchmark::State& s) { StepDown(s, *world->orders, &tq::core::OpenServiceOrderLookup); }
void BM_ClientLookup_Open(benchmark::State& s) { Open(s, *world->clients, &tq::core::OpenClientLookup); }
void BM_ClientLookup_Order(benchmark::State& s) { Order(s, *world->clients, &tq::core::OpenClientLookup); }
void BM_ClientLookup_Search(benchmark::State& s) {
  Search(s, *world->clients, &tq::core::OpenClientLookup, QString::fromUtf8("ÉDEN ZEBRA 0"));
}
void BM_ClientLookup_StepDown(benchmark::State& s) { StepDown(s, *world->clients, &tq::core::OpenClientLookup); }

void Shape(benchmark::internal::Benchmark* b, int orders) {
  if (orders > 0) b->DenseRange(0, orders - 1);
  b->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OrderLookup_Open)->Apply([](auto* b) { Shape(b, 0); });
BENCHMARK(BM_OrderLookup_Order)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_Search)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_OrderLookup_StepDown)->Apply([](auto* b) { Shape(b, 6); });
BENCHMARK(BM_ClientLookup_Open)->Apply([](auto* b) { Shape(b, 0); });
BENCHMARK(BM_ClientLookup_Order)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_Search)->Apply([](auto* b) { Shape(b, 10); });
BENCHMARK(BM_ClientLookup_StepDown)->Apply([](auto* b) { Shape(b, 10); });

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    World w;
    world = &w;
    benchmark::RunSpecifiedBenchmarks();
    world = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
