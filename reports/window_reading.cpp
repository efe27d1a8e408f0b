/*
 * Small readers the three report writers share: a driver's field looked up by code, the word a
 * payment choice prints as, a query field as text, and a driver's order total computed from the
 * query's current row.
 */
#include "reports/window_reading.h"

#include "core/order_totals.h"
#include "core/person_read.h"
#include "forms/report_window.h"
#include "platform/data/table.h"

namespace tq::reports {

std::string DriverField(const std::string& code, const char* field) {
  const std::optional<tq::core::PersonRecord> driver = tq::core::ReadPerson(tq::core::Person::Driver, code);
  return driver ? driver->Field(field) : std::string();
}

const char* PaymentWord(tq::forms::PaymentChoice payment) {
  switch (payment) {
    case tq::forms::PaymentChoice::Cash: return "A VISTA";
    case tq::forms::PaymentChoice::Billed: return "FATURADO";
    case tq::forms::PaymentChoice::Total: return "COMPLETO";
    case tq::forms::PaymentChoice::None: break;
  }
  return "";
}

std::string Field(tq::data::Query& q, const char* field) { return q.FieldByName(field).AsString(); }

// The total is worked out by OrderDriverTotal from fields read by name off the current row, not
// taken from a stored column.
std::string DriverTotal(tq::data::Query& q) {
  return tq::core::OrderDriverTotal([&q](const char* field) { return Field(q, field); });
}

}  // namespace tq::reports
