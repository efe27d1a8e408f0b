// What the report documents read of their windows' queries and of the shared
// tables, for the three writers alike (their windows' values: the view of
// forms/report_window.h).
#pragma once

#include <string>

namespace tq::data {
class Query;
class Table;
}  // namespace tq::data

namespace tq::forms {
enum class PaymentChoice;
}

namespace tq::reports {

// The payment choice as the documents print it: "A VISTA", "FATURADO",
// "COMPLETO" (Total); "" for none.
const char* PaymentWord(tq::forms::PaymentChoice payment);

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
