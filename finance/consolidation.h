// The cash consolidation of a period: the entries of the cash book
// (tblancamento) paid in the period, receivables and payables together, in
// payment-date order, with the money received, the money paid and their
// difference. Plain functions over the data layer.
#pragma once

#include <string>
#include <vector>

#include "platform/system/money.h"

namespace tq::data {
class Query;
}

namespace tq::finance {

// Gives `query` the consolidation of the period "dd/mm/yyyy" .. "dd/mm/yyyy"
// (both days included; Pago "SIM"; ordered by DtPag, then NumLanc) with the
// dates as bound values, and opens it at its first row. A date that is not a
// real day throws tq::ConversionError and leaves the query closed.
void OpenConsolidationQuery(tq::data::Query& query, const std::string& from, const std::string& to);

struct ConsolidationRow {
  std::string numLanc, codDesp, descDesp, descricao, entrada, saida, dtPag;  // field texts
};

struct Consolidation {
  std::vector<ConsolidationRow> rows;
  tq::values::Money entradas;  // sum of Entrada (an empty amount counts 0)
  tq::values::Money saidas;    // sum of Saida
  tq::values::Money saldo() const { return entradas - saidas; }
};

// Walks an open consolidation query from its first row to its end.
Consolidation Consolidate(tq::data::Query& query);

// The consolidation of a period read from the data folder of the alias
// "Tramelquin2007".
Consolidation ConsolidatePeriod(const std::string& from, const std::string& to);

}  // namespace tq::finance
