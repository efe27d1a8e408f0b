#include "reports/driver_settlement.h"

#include <cctype>

#include "platform/system/errors.h"
#include "platform/system/value_formats.h"

namespace tq::reports {
namespace {

using tq::values::MoneyText;
using tq::values::NumberAsText;
using tq::values::ParseDecimalOrZero;
using tq::values::ReadNumber;

// A number held as text between two steps (15 significant digits).
double Held(double value) { return ReadNumber(NumberAsText(value)); }

// Money as printed ("##0.00"), read back.
double Printed(const std::string& text) { return ReadNumber(MoneyText(text)); }

// "dd/mm/yyyy" as yyyymmdd; 0 when it does not read as a date.
long DateKey(const std::string& text) {
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return 0;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  return std::stol(text.substr(6, 4)) * 10000 + std::stol(text.substr(3, 2)) * 100 + std::stol(text.substr(0, 2));
}

}  // namespace

DriverSettlement SettleDriver(const std::vector<SettlementOrder>& orders,
                              const std::vector<SettlementExpense>& expenses, const std::string& rate,
                              const std::string& from, const std::string& to) {
  DriverSettlement s;
  double fixed = 0, fees = 0, insurance = 0, spent = 0;
  for (const SettlementOrder& o : orders) {
    const std::string value = MoneyText(o.valMot);
    if (value == "0,00") {
      for (int b = 0; b < 3; ++b) s.bandMinutes[b] += tq::values::TimeTotalMinutes(o.totHor[b]);
    } else {
      fixed = Held(fixed + ReadNumber(value));
    }
    insurance = Held(insurance + ParseDecimalOrZero(o.seguroM));
    fees = Held(fees + ParseDecimalOrZero(o.totTaxaM));
  }
  const double perMinute = Held(ParseDecimalOrZero(rate) / 60);
  double bands = 0;
  for (int b = 0; b < 3; ++b) {
    s.bandTime[b] = tq::values::HoursMinutesTotal(0, s.bandMinutes[b]);
    const double minutes = Held(static_cast<double>(s.bandMinutes[b]) * kBandFactor[b]);
    s.bandValue[b] = MoneyText(Held(minutes * perMinute));
    bands += ReadNumber(s.bandValue[b]);
  }
  const long first = DateKey(from), last = DateKey(to);
  for (const SettlementExpense& e : expenses) {
    const long day = DateKey(e.data);
    if (day != 0 && day >= first && day <= last) spent = Held(spent + ParseDecimalOrZero(e.valor));
  }
  s.fixedTotal = MoneyText(fixed);
  s.fees = MoneyText(fees);
  s.insurance = MoneyText(insurance);
  s.expenses = MoneyText(spent);
  s.rate = MoneyText(rate);
  s.toReceive = MoneyText(Held(bands + ReadNumber(s.fixedTotal) + fees + insurance - spent));
  return s;
}

}  // namespace tq::reports
