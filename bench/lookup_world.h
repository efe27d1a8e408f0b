// The data folder of the look-up benchmarks, filled once: 100,000 service
// orders (half of them of one client, three vehicle descriptions, 200 plates)
// and 10,000 clients, with the service-order and client look-up dialogs and a
// window to come back to. Made after the application object.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bulk_fill.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "issuing/order_lookups.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "registrations/registration_lookups.h"
#include "testing/fixture.h"

namespace lookup_world {

// Row count for tbordem; the fill below derives every order's client, plate and date from its
// 0-based index i in [0, kOrders).
constexpr int kOrders = 100000;
// Row count for tbclientes; even orders spread their client over [0, kClients) with (i * 7919) %
// kClients.
constexpr int kClients = 10000;

// The fill indexes this with % 16, so it must keep exactly 16 entries.
const char* const kWords[] = {"ÁGUIA", "AGUIA", "ALFA", "BETA", "ÇARAMBOLA", "DELTA", "ÉDEN", "ESTRELA",
                              "GAMA", "ÍNDIGO", "JÚPITER", "ÓTICA", "OMEGA", "PAULISTA", "ÚNICA", "ZEBRA"};

// The first two words come from i % 16 and (i / 16) % 16; for example, i = 17 gives "AGUIA AGUIA "
// followed by Num(17, 5) and " LTDA".
inline std::string ClientName(int i) {
  return std::string(kWords[i % 16]) + " " + kWords[(i / 16) % 16] + " " + Num(i, 5) + " LTDA";
}

// Opens the named table of "Tramelquin2007" in the current data folder so that Fill receives that
// table's file path.
inline std::filesystem::path TableFile(const char* table) {
  tq::data::Table t("Tramelquin2007", table);
  t.Open();
  return t.FilePath();
}

// The data folder and the two dialogs, made once.
struct World {
  // Created first in the constructor, so both tables are filled inside this folder; as the first
  // member it is also destroyed last, after the dialogs.
  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::issuing::TTramelquin0021_1> orders;
  std::unique_ptr<tq::registrations::TTramelquin0011_1> clients;
  std::unique_ptr<tq::ui::Form> caller;  // the window Consultar is pressed in

  // The order is the folder, then the two fills, then the message-box recorder, then the dialogs,
  // and last their registration, so the dialogs are only made once the tables hold their rows.
  World() {
    folder = std::make_unique<tq::testing::FixtureFolder>();
    // Parameters are reused: ?4 and ?5 both take the CNPJ, ?6 repeats the code, ?7 fills both
    // addresses and ?8 both phones.
    Fill(TableFile("tbclientes"),
         "INSERT INTO tbclientes(CODCLI, RAZAOSOCIAL, NOMEFAN, CNPJ, INSCREST, CONTAC, ENDERECO1, ENDERECO2,"
         " TELEFONE1_1, TELEFONE2_1, CIDADE1, UF1, SITUACAO) VALUES(?1,?2,?3,?4,?5,?6,?7,?7,?8,?8,'SÃO PAULO','SP',"
         "'ATIVO')",
         kClients, [](sqlite3_stmt* st, int i) {
           const std::string code = Num(i + 1, 6), name = ClientName(i), trade = kWords[(i * 7) % 16];
           // For i below kClients, i * 7919 stays under 100,000,000, so the modulo never wraps;
           // for example, i = 2 gives Num(15838, 8).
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
           // Every odd i takes client 0, and even i spread over the table; for example, i = 2
           // gives 15838 % 10000 = 5838. An even i that is a multiple of 10,000 also lands on
           // client 0.
           const int client = i % 2 ? 0 : (i * 7919) % kClients;
           const std::string comanda = Num(i + 1, 10), codcli = Num(client + 1, 6), cliente = ClientName(client);
           const std::string who = std::string("SOLICITANTE ") + kWords[i % 16] + " " + Num(i % 1000, 3);
           const std::string codmot = Num(i % 20 + 1, 6), motoboy = std::string("MOTOBOY ") + kWords[i % 16];
           // i % 200 gives exactly 200 distinct plates.
           const std::string plate = "ABC-" + Num(i % 200, 4);
           char date[16];
           // The month i * 12 / kOrders + 1 runs from 1 to 12 (i = 99999 gives 1,199,988 / 100,000
           // = 11, plus 1), and the day i % 28 + 1 runs from 1 to 28, so every month and day pair
           // is valid.
           std::snprintf(date, sizeof date, "2026-%02d-%02d", i * 12 / kOrders + 1, i % 28 + 1);
           for (auto [k, v] : {std::pair{1, &comanda}, {2, &codcli}, {3, &cliente}, {4, &who}, {5, &codmot},
                               {6, &motoboy}, {8, &plate}})
             sqlite3_bind_text(st, k, v->c_str(), -1, SQLITE_TRANSIENT);
           // The vehicle strings are literals that outlive the statement, so SQLITE_STATIC is
           // enough; the local date buffer needs SQLITE_TRANSIENT.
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
  // Unregisters both dialogs before the members are destroyed, so the registry holds no pointer to
  // a destroyed dialog.
  ~World() {
    tq::core::SetForm(tq::core::kServiceOrderLookup, nullptr);
    tq::core::SetForm(tq::core::kClientLookup, nullptr);
  }
};

}  // namespace lookup_world
