/*
 * Reads the cash-book entries paid within a period and totals them. OpenConsolidationQuery sets
 * the SQL, checks both dates and then binds and opens them; Consolidate walks the open query,
 * keeping each row's texts and summing the amounts; ConsolidatePeriod runs both steps on a query
 * of its own and closes it afterwards.
 */
#include "finance/consolidation.h"

#include "platform/data/table.h"
#include "platform/system/error_text.h"

namespace tq::finance {

void OpenConsolidationQuery(tq::data::Query& q, const std::string& from, const std::string& to) {
  // The query is closed before the dates are checked, so a refused date leaves it closed rather
  // than still showing an earlier period.
  q.Close();
  q.SetSQL(
      "Select * from tblancamento\n"
      "Where (DtPag >= :de and DtPag <= :ate) and Pago = :pago\n"
      "Order By DtPag, NumLanc");
  // A blank date would select every payment date: refused as the window refuses it.
  for (const std::string* d : {&from, &to})
    if (tq::data::convert::DateToIso(*d).empty())
      throw tq::ConversionError(tq::sys::QuotedValue(*d, "'") + " não é uma data válida");
  q.ParamByName("de").SetAsDate(from);
  q.ParamByName("ate").SetAsDate(to);
  q.ParamByName("pago").SetAsString("SIM");
  q.Open();
}

Consolidation Consolidate(tq::data::Query& q) {
  Consolidation c;
  auto text = [&q](const char* field) { return q.FieldByName(field).AsString(); };
  // Row fields are kept as text, while the totals are read as money. Rows with Entrada 100,00 and
  // Saida 30,00 give a saldo() of 70,00.
  for (q.First(); !q.Eof(); q.Next()) {
    ConsolidationRow r{text("NumLanc"),  text("CodDesp"), text("DescDesp"), text("Descricao"),
                       text("Entrada"), text("Saida"),   text("DtPag")};
    c.entradas += q.FieldByName("Entrada").AsMoney();
    c.saidas += q.FieldByName("Saida").AsMoney();
    c.rows.push_back(std::move(r));
  }
  return c;
}

Consolidation ConsolidatePeriod(const std::string& from, const std::string& to) {
  tq::data::Query q;
  q.DatabaseName = "Tramelquin2007";
  OpenConsolidationQuery(q, from, to);
  Consolidation c = Consolidate(q);
  q.Close();
  return c;
}

}  // namespace tq::finance
