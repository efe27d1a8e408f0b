/*
 * Gathers a driver window's settlement inputs: SettlementOrders and SettlementExpenses copy every
 * row of a query into plain records and rewind it, and WindowSettlement passes Query1's orders,
 * Query2's expense items, the driver's VALOR field and the view's period to SettleDriver. For
 * "45_0" it first reopens TBEntrDesp and points Query2 at all of the driver's expense items, then
 * closes both after reading.
 */
#include "reports/window_settlement.h"

#include <string>

#include "forms/report_window.h"
#include "platform/data/table.h"
#include "reports/window_reading.h"

namespace tq::reports {

std::vector<SettlementOrder> SettlementOrders(tq::data::Query& q) {
  std::vector<SettlementOrder> orders;
  q.First();
  // An empty Comanda on the first row is taken as an empty query and yields no orders.
  if (Field(q, "Comanda").empty()) return orders;
  for (; !q.Eof(); q.Next())
    orders.push_back({Field(q, "ValMot"),
                      Field(q, "TotValMot"),
                      {Field(q, "TotHorN"), Field(q, "TotHor50"), Field(q, "TotHor100")},
                      Field(q, "SeguroM"),
                      Field(q, "TotTaxaM"),
                      Field(q, "Pacote2")});
  q.First();
  return orders;
}

std::vector<SettlementExpense> SettlementExpenses(tq::data::Query& q, const char* keyField) {
  std::vector<SettlementExpense> items;
  q.First();
  if (Field(q, keyField).empty()) return items;
  for (; !q.Eof(); q.Next()) items.push_back({Field(q, "Data"), Field(q, "Valor")});
  q.First();
  return items;
}

DriverSettlement WindowSettlement(const tq::forms::ReportView& view) {
  const std::string& code = view.code;
  tq::data::Query& orders = view.rows();
  tq::data::Query& expenses = view.Query("Query2");
  // Only "45_0" rebuilds Query2; other windows read it as already opened, and an inactive Query2
  // gives no expense items.
  const bool rebuild = std::string(view.report->code) == "45_0";
  if (rebuild) {
    tq::data::Table& t = view.Table("TBEntrDesp");
    t.Close();
    t.Open();
    expenses.Close();
    expenses.SetSQL("SELECT * FROM tbentrdesp WHERE CodMot = :code");
    expenses.ParamByName("code").SetAsString(code);
    expenses.Open();
  }
  const std::vector<SettlementOrder> o = SettlementOrders(orders);
  const std::vector<SettlementExpense> e = expenses.Active() ? SettlementExpenses(expenses) : std::vector<SettlementExpense>{};
  if (rebuild) {
    view.Table("TBEntrDesp").Close();
    expenses.Close();
  }
  return SettleDriver(o, e, DriverField(code, "VALOR"), view.from, view.to);
}

}  // namespace tq::reports
