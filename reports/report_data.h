// What the report documents read of their windows (by class and control
// name) and of the shared tables, for the three writers alike.
#pragma once

#include <string>
#include <vector>

#include "reports/driver_settlement.h"

namespace tq::data {
class Query;
class Table;
}

namespace tq::reports {

// Window classes of the documents.
inline constexpr char kCashByPeriod[] = "TTramelquin0041_0";
inline constexpr char kCashByPerson[] = "TTramelquin0042_0";
inline constexpr char kDriverClosing[] = "TTramelquin0043_0";
inline constexpr char kDriverExpenses[] = "TTramelquin0044_0";
inline constexpr char kDriverHours[] = "TTramelquin0045_0";
inline constexpr char kOrderListing[] = "TTramelquin0046_0";
inline constexpr char kFixedSalary[] = "TTramelquin0047_0";
inline constexpr char kServicesTotals[] = "TTramelquin0048_0";

// A control's text as the writers read it; "" when the window or the control
// is missing.
std::string ControlText(const char* window, const char* control);
bool Checked(const char* window, const char* control);
int ItemIndex(const char* window, const char* control);  // a radio group; -1 none

// A driver's field found by its exact code in the drivers table (empty when
// no driver has the code).
std::string DriverField(const std::string& code, const char* field);

// A field of the query's current row as text.
std::string Field(tq::data::Query& q, const char* field);

// The driver's total of the query's current order as the order window shows
// it (core/order_totals.h), "##0.00": the "Vl. Tot. OS." of a driver's
// orders. The preview reads it as the field kDriverTotalField, which no
// table holds.
std::string DriverTotal(tq::data::Query& q);
inline constexpr char kDriverTotalField[] = "TotalMotorista";

// The orders of a query (all its rows) and the expense items of a query, as
// the settlement takes them; the queries are left on their first row.
std::vector<SettlementOrder> SettlementOrders(tq::data::Query& orders);
std::vector<SettlementExpense> SettlementExpenses(tq::data::Query& expenses, const char* keyField = "Cont");

// The settlement of a driver window ("43_0", "45_0"): its Query1 orders, the
// driver's expense items of Query2, the rate of the drivers table by
// Edcodmot, the period of Eddata1 and Eddata2. For "45_0" Query2 is rebuilt
// first (every expense item of the driver) and closed after.
DriverSettlement WindowSettlement(const char* window);

// The detail rows of the services-totals work table (tbrelatorio8_2), read
// once in the order of its index on Codigo, rows of one code in the order
// they were added; `detail` is the table object (only its database is used).
class WorkDetailRows {
 public:
  explicit WorkDetailRows(const tq::data::Table& detail);
  // The rows [first, last) of a code.
  std::pair<size_t, size_t> Range(const std::string& code) const;
  const std::string& Get(size_t row, const std::string& field) const { return rows_[row][Column(field)]; }
  // A field's column (matched without regard to case), for At.
  size_t Column(const std::string& field) const;
  const std::string& At(size_t row, size_t column) const { return rows_[row][column]; }
  size_t size() const { return rows_.size(); }

 private:
  std::vector<std::string> fields_;
  std::vector<std::vector<std::string>> rows_;
  size_t codigo_ = 0;
};

// The "48_0" window's work-table objects (TBRelatorio8_1, TBRelatorio8_2)
// reopened in Codigo order, with the detail rows read once.
struct ServicesTotalsTables {
  tq::data::Table& header;
  WorkDetailRows rows;
};
ServicesTotalsTables OpenServicesTotals(const char* window);

// The percent format of the cash closings: "0 %" for an empty text, else the
// number written "##0" and " %".
std::string PercentText(const std::string& text);

// A running total that adds values as they are printed (held as text).
class PrintedTotal {
 public:
  // Adds a money text as printed ("0,00" when empty); returns the printed text.
  std::string Add(const std::string& moneyField);
  void AddPrinted(const std::string& printed);
  std::string Text() const;  // "##0.00"
  double value() const { return value_; }

 private:
  double value_ = 0;
};

// The hours and minutes of a total time "hh:mm" (characters 1-2 and 4-5; an
// empty part or two blanks count 0).
void AddTimeParts(const std::string& time, long long& hours, long long& minutes);

}  // namespace tq::reports
