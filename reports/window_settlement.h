// A driver report window's settlement: its orders and the driver's expense
// items read from its queries into the settlement (driver_settlement.h).
#pragma once

#include <vector>

#include "reports/driver_settlement.h"

namespace tq::forms {
struct ReportView;
}

namespace tq::data {
class Query;
class Table;
}  // namespace tq::data

namespace tq::reports {

// The orders of a query (all its rows) and the expense items of a query, as
// the settlement takes them; the queries are left on their first row.
std::vector<SettlementOrder> SettlementOrders(tq::data::Query& orders);
std::vector<SettlementExpense> SettlementExpenses(tq::data::Query& expenses, const char* keyField = "Cont");

// The settlement of a driver window's view ("43_0", "45_0"): its Query1
// orders, the driver's expense items of Query2, the rate of the drivers table
// by the view's code, its period. For "45_0" Query2 is rebuilt first (every
// expense item of the driver) and closed after.
DriverSettlement WindowSettlement(const tq::forms::ReportView& view);

}  // namespace tq::reports
