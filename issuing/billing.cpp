#include "issuing/billing.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/data/table.h"
#include "platform/system/value_formats.h"

namespace tq::issuing {
namespace {

using tq::values::MoneyText;
using tq::values::NumberAsText;

double Num(const std::string& text) { return tq::values::ParseDecimalOrZero(text); }

// A two-character part of a time; blanks count 0.
int Part(const std::string& text, size_t at) {
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ') continue;
    if (c < '0' || c > '9') throw tq::ConversionError("'" + text + "' não é uma hora válida.");
    v = v * 10 + (c - '0');
  }
  return v;
}

bool Unset(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos || text == "  :" || text == "  :  ";
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// One side of the order (the client's charge or the driver's pay).
struct Side {
  std::string values[3];    // per band, when billed by the hour
  std::string base, fees;   // band values summed (or the package), percentage + fee
  std::string total;        // "##0.00"
};

// Without a package, the band values at the hour rate (none without a rate);
// with one, the package value as the base.
Side BillSide(const BandMinutes& m, bool package, const std::string& packageValue,
              const std::optional<std::string>& hourRate, const std::string& percentText, const std::string& feeText,
              const std::string& insuranceText) {
  Side s;
  const double fee = Num(feeText), insurance = Num(insuranceText), percent = Num(percentText);
  double base = 0;
  if (package) {
    base = Num(packageValue);
    s.base = packageValue;
  } else {
    if (hourRate) {
      const double rate = Num(*hourRate) / 60;
      const double v[3] = {m.normal * rate, m.band50 * 1.5 * rate, m.band100 * 2 * rate};
      for (int i = 0; i < 3; ++i) s.values[i] = NumberAsText(v[i]);
      base = v[0] + v[1] + v[2];
    }
    s.base = NumberAsText(base);
  }
  const double share = percent / 100 * base;
  s.fees = NumberAsText(share + fee);
  s.total = MoneyText(share + fee + insurance + base);
  return s;
}

}  // namespace

int MinutesOf(const std::string& hhmm) { return Part(hhmm, 0) * 60 + Part(hhmm, 3); }

bool TimeFilled(const std::string& text) { return !Unset(text); }

BillingParameters ParametersFromTexts(const std::string& minimoh, const std::string& start50,
                                      const std::string& start100) {
  BillingParameters p;
  if (!Unset(minimoh)) {
    p.minimum = MinutesOf(minimoh);
    p.minimumHours = Part(minimoh, 0);
  }
  if (!Unset(start50)) p.band50 = MinutesOf(start50);
  if (!Unset(start100)) p.band100 = MinutesOf(start100);
  return p;
}

BillingParameters ReadBillingParameters(const tq::data::Table& shared) {
  const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(shared, "Ref");
  tq::data::Table& t = *own;
  BillingParameters p;
  if (!t.IsEmpty())
    p = ParametersFromTexts(t.FieldByName("MINIMOH").AsString(), t.FieldByName("50%1").AsString(),
                            t.FieldByName("100%").AsString());
  return p;
}

BandMinutes SplitBands(int a, int b, const BillingParameters& p) {
  // A 50 % band set to start after the 100 % band is empty: no band is ever negative.
  const int s100 = p.band100, s50 = std::min(p.band50, p.band100);
  BandMinutes m;
  if (b <= s50) {
    m.normal = b - a;
  } else if (a <= s50) {
    m.normal = s50 - a;
    if (b >= s100) {
      m.band50 = s100 - s50;
      m.band100 = b - s100;
    } else {
      m.band50 = b - s50;
    }
  } else if (b < s100) {
    m.band50 = b - a;
  } else if (a < s100) {
    m.band50 = s100 - a;
    m.band100 = b - s100;
  } else {
    m.band100 = b - a;
  }
  return m;
}

std::string BandTime(int minutes) { return tq::values::HoursMinutesTotal(0, minutes); }

BillingOutcome ComputeBilling(const BillingInput& in, const BillingParameters& p) {
  BillingOutcome out;
  BillingResults& r = out.results;
  const int a = MinutesOf(in.start);
  int b = MinutesOf(in.end);
  if (b - a < p.minimum) b = a + p.minimum;
  out.minutes = SplitBands(a, b, p);
  const BandMinutes& m = out.minutes;
  r.timeNormal = BandTime(m.normal);
  r.time50 = BandTime(m.band50);
  r.time100 = BandTime(m.band100);

  out.clientPercent = in.clientPercent.empty() ? "0" : in.clientPercent;
  const std::optional<std::string> clientRate =
      in.clientPackage ? std::nullopt : std::optional<std::string>(in.clientValue);
  const Side client = BillSide(m, in.clientPackage, in.clientValue, clientRate, out.clientPercent, in.clientFee,
                               in.clientInsurance);
  if (!in.clientPackage)
    std::tie(r.clientValueNormal, r.clientValue50, r.clientValue100) =
        std::tie(client.values[0], client.values[1], client.values[2]);
  std::tie(out.clientBase, out.clientFees, out.clientTotal) = std::tie(client.base, client.fees, client.total);
  out.clientValue = MoneyText(in.clientValue);

  out.driverPercent = in.driverPercent.empty() ? "0" : in.driverPercent;
  const Side driver = BillSide(m, in.driverPackage, in.driverValue, in.driverPackage ? std::nullopt : in.driverRate,
                               out.driverPercent, in.driverFee, in.driverInsurance);
  if (!in.driverPackage && in.driverRate)
    std::tie(r.driverValueNormal, r.driverValue50, r.driverValue100) =
        std::tie(driver.values[0], driver.values[1], driver.values[2]);
  std::tie(out.driverBase, out.driverFees, out.driverTotal) = std::tie(driver.base, driver.fees, driver.total);
  out.driverValue = MoneyText(in.driverValue);

  // Total hours from the times as typed; only whole hours of the minimum
  // count, and an end before the start shows the minimum's hours.
  const int d = (Part(in.end, 0) * 3600 + Part(in.end, 3) * 60) - (Part(in.start, 0) * 3600 + Part(in.start, 3) * 60);
  int hours = d / 3600, minutes = (d % 3600) / 60;
  if (d < 0 || hours < p.minimumHours) {
    hours = p.minimumHours;
    minutes = 0;
  }
  out.totalHours = TwoDigits(hours) + ":" + TwoDigits(minutes);
  return out;
}

std::string SideTotal(const std::string& base, const std::string& insurance, const std::string& fee,
                      const std::string& percent) {
  const double b = Num(base);
  return MoneyText(b + Num(insurance) + Num(fee) + Num(percent) / 100 * b);
}

SaveBilling ChooseSaveBilling(bool departureChecked, bool startChecked, const std::string& departure,
                              const std::string& start, const std::string& end, bool clientPackage) {
  const bool h1 = TimeFilled(departure), h2 = TimeFilled(start), h3 = TimeFilled(end);
  SaveBilling s;
  if (departureChecked) {
    if (!h1 || !h3) s.refusal = "Horário de saída e o horário final, devem ser preenchidos.";
    else s.basis = BillingBasis::Departure;
  } else if (startChecked) {
    if (!h2 || !h3) s.refusal = "Horário inicial e o horário final, devem ser preenchidos.";
    else s.basis = BillingBasis::Start;
  } else if (h1 && h2 && h3 && !clientPackage) {
    s.basis = BillingBasis::Start;
  } else if (clientPackage && h2 && h3) {
    s.basis = BillingBasis::Start;
  }
  return s;
}

bool EndBeforeStart(const std::string& departure, const std::string& start, const std::string& end) {
  if (!TimeFilled(departure) || !TimeFilled(start) || !TimeFilled(end)) return false;
  return end < departure || end < start;
}

StoredTotals ComputeStoredTotals(const BillingResults& r, const StoredTotalsInput& in) {
  StoredTotals t;
  const double driverBands = Num(r.driverValueNormal) + Num(r.driverValue50) + Num(r.driverValue100);
  const double clientBands = Num(r.clientValueNormal) + Num(r.clientValue50) + Num(r.clientValue100);
  if (in.driverPackage) {
    t.valmot = in.driverValue;
    t.totvalmot = "0,00";
  } else {
    t.valmot = "0,00";
    t.totvalmot = NumberAsText(driverBands);
  }
  t.clientPercent = in.clientPercent == "0,00" ? "0" : in.clientPercent;
  t.driverPercent = in.driverPercent == "0,00" ? "0" : in.driverPercent;
  const bool clientNoFees = Num(in.clientInsurance) == 0 && Num(in.clientFee) == 0 && Num(t.clientPercent) == 0;
  const bool driverNoFees = Num(in.driverInsurance) == 0 && Num(in.driverFee) == 0 && Num(t.driverPercent) == 0;
  t.tottaxa = clientNoFees ? "0,00" : NumberAsText(Num(in.clientTotal) - (clientBands + Num(in.clientInsurance)));
  t.tottaxam = driverNoFees ? "0,00" : NumberAsText(Num(in.driverTotal) - (driverBands + Num(in.driverInsurance)));
  return t;
}

std::string StoredDriverTotal(bool driverPackage, const std::string& valmot, const std::string& totvalmot,
                              const std::string& segurom, const std::string& tottaxam) {
  if (driverPackage && Num(tottaxam) == 0 && Num(segurom) == 0) return MoneyText(valmot);
  return MoneyText(Num(totvalmot) + Num(segurom) + Num(tottaxam));
}

std::optional<std::string> DriverRate(const tq::data::Table& shared, const std::string& code) {
  const std::unique_ptr<tq::data::Table> own = tq::data::OpenOwnTable(shared, "Cod");
  tq::data::Table& t = *own;
  std::optional<std::string> rate;
  t.FindNearest({code});
  if (!t.IsEmpty() && t.FieldByName("COD").AsString() == code) {
    const std::string v = t.FieldByName("VALOR").AsString();
    rate = v.empty() ? std::string("0,00") : v;
  }
  return rate;
}

}  // namespace tq::issuing
