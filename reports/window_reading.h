// What the report documents read of their windows (by class and control
// name) and of the shared tables, for the three writers alike.
#pragma once

#include <string>

namespace tq::data {
class Query;
class Table;
}  // namespace tq::data

namespace tq::reports {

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

}  // namespace tq::reports
