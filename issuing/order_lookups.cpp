/*
 * Defines two look-up dialogs, one over the service orders in tbordem.db and one over the receipts
 * in tbrecibo.db. Each is a LookupDescription built by a local function and handed to the
 * LookupDialog constructor. A description names the table, the orders the user can search by (each
 * with its radio button, field and prompt), the grid's columns and widths, and the tab order. The
 * dialogs' behaviour comes from these settings.
 */
#include "issuing/order_lookups.h"

#include "core/record_picker.h"
#include "platform/ui/text.h"

namespace tq::issuing {

using tq::ui::U;

using namespace tq::forms;

// Both pointers start null.
TTramelquin0021_1* Tramelquin0021_1 = nullptr;
TTramelquin0023_1* Tramelquin0023_1 = nullptr;

namespace {

LookupDescription Orders() {
  LookupDescription d;
  d.className = tq::core::kServiceOrderLookup;
  d.caption = U("Pesquisa de Ordens de Serviços");
  d.tableObject = "TBOrdem";
  d.tableName = "tbordem.db";
  d.designOrder = "Comanda";
  // Each entry pairs a radio button with its caption, the field searched and the prompt shown for
  // that order.
  d.orders = {
      {"Rbcliente", U("Cliente"), "CLIENTE", U("Digite o nome do cliente ou sequência :")},
      {"Rbcomanda", U("Nº da Ord. Serviço"), "COMANDA", U("Digite o número da comanda ou sequência :")},
      {"Rbsolicitante", U("Solicitante"), "SOLICITANTE", U("Digite o nome do solicitante ou sequência :")},
      {"Rbmotoboy", U("Motorista"), "MOTOBOY", U("Digite o nome do motoboy ou sequência :")},
      {"Rbveiculo", U("Desc. Veículo"), "VEICULO", U("Digite a descrição do veículo ou sequência :")},
      {"Rbplaca", U("Placa"), "PLACA", U("Digite o número da placa ou sequência :")},
  };
  d.defaultOrder = 1;
  d.columns = {{"Comanda", {}, 90},
               {"Cliente", {}, 200},
               {"Solicitante", {}, 140},
               {"Hora1", U("Hora saída"), 70},
               {"Hora2", U("Hora inicial"), 70},
               {"Hora3", U("Hora final"), 70},
               {"Hora4", U("Total de horas"), 80},
               {"Valor", {}, 70},
               {"Motoboy", U("Motorista"), 160},
               {"Veiculo", U("Veículo"), 120},
               {"Placa", {}, 80},
               {"Pagamento", {}, 80},
               {"Data", {}, 90}};
  d.endOnLastRow = true;
  // The orders dialog tabs from the search edit first, while the receipts dialog starts at the
  // group box of orders.
  d.tabOrder = {"Ed_Desc", "DBGrid1", "Btn_Cancel", "Btn_Retornar", "GroupBox1"};
  return d;
}

LookupDescription Receipts() {
  LookupDescription d;
  d.className = tq::core::kReceiptLookup;
  d.caption = U("Pesquisa de Recibo dos Clientes");
  d.tableObject = "TBRecibo";
  d.tableName = "tbrecibo.db";
  d.designOrder = "Recibo";
  d.orders = {
      {"Rbcliente", U("Cliente"), "CLIENTE", U("Digite o nome do cliente ou sequência :")},
      {"Rbrecibo", U("Nº Recibo"), "RECIBO", U("Digite o número do recibo ou sequência :")},
      {"Rbcnpj", U("C.N.P.J."), "CNPJ", U("Digite o número do CNPJ ou sequência :")},
      {"Rbinscest", U("Inscr. Estadual"), "INSCEST", U("Digite o número da inscrição estadual ou sequência :")},
  };
  d.defaultOrder = 1;
  d.columns = {{"Recibo", {}, 90},
               {"Cliente", {}, 220},
               {"Cnpj", U("C.N.P.J."), 130},
               {"Inscest", U("Insc. estadual"), 110},
               {"Valor", {}, 80},
               {"Referente", {}, 200},
               {"Local", {}, 120},
               {"Data", {}, 90}};
  d.enterConfirms = false;
  d.tabOrder = {"GroupBox1", "Btn_Cancel", "Btn_Retornar", "DBGrid1", "Ed_Desc"};
  return d;
}

}  // namespace

// Each constructor builds its description afresh and passes it to LookupDialog.
TTramelquin0021_1::TTramelquin0021_1(QWidget* parent) : LookupDialog(Orders(), parent) {}
TTramelquin0023_1::TTramelquin0023_1(QWidget* parent) : LookupDialog(Receipts(), parent) {}

}  // namespace tq::issuing
