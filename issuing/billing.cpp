#include "issuing/billing.h"

#include <algorithm>
#include <cstdio>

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

BillingParameters ReadBillingParameters(tq::data::Table& t) {
  t.Close();
  t.SetIndexFieldNames("Ref");
  t.Open();
  t.First();
  BillingParameters p;
  if (!t.IsEmpty())
    p = ParametersFromTexts(t.FieldByName("MINIMOH").AsString(), t.FieldByName("50%1").AsString(),
                            t.FieldByName("100%").AsString());
  t.Close();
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
  const double clientFee = Num(in.clientFee), clientInsurance = Num(in.clientInsurance);
  const double clientPercent = Num(out.clientPercent);
  if (!in.clientPackage) {
    const double rate = Num(in.clientValue) / 60;
    const double vn = m.normal * rate, v50 = m.band50 * 1.5 * rate, v100 = m.band100 * 2 * rate;
    r.clientValueNormal = NumberAsText(vn);
    r.clientValue50 = NumberAsText(v50);
    r.clientValue100 = NumberAsText(v100);
    const double base = vn + v50 + v100;
    const double percent = clientPercent / 100 * base;
    out.clientBase = NumberAsText(base);
    out.clientFees = NumberAsText(percent + clientFee);
    out.clientTotal = MoneyText(percent + clientFee + clientInsurance + vn + v50 + v100);
  } else {
    const double value = Num(in.clientValue);
    const double percent = clientPercent / 100 * value;
    out.clientBase = in.clientValue;
    out.clientFees = NumberAsText(percent + clientFee);
    out.clientTotal = MoneyText(percent + clientFee + clientInsurance + value);
  }
  out.clientValue = MoneyText(in.clientValue);

  out.driverPercent = in.driverPercent.empty() ? "0" : in.driverPercent;
  const double driverFee = Num(in.driverFee), driverInsurance = Num(in.driverInsurance);
  const double driverPercent = Num(out.driverPercent);
  if (!in.driverPackage) {
    double dn = 0, d50 = 0, d100 = 0;
    if (in.driverRate) {
      const double rate = Num(*in.driverRate) / 60;
      dn = m.normal * rate;
      d50 = m.band50 * 1.5 * rate;
      d100 = m.band100 * 2 * rate;
      r.driverValueNormal = NumberAsText(dn);
      r.driverValue50 = NumberAsText(d50);
      r.driverValue100 = NumberAsText(d100);
    }
    const double base = dn + d50 + d100;
    const double percent = driverPercent / 100 * base;
    out.driverBase = NumberAsText(base);
    out.driverFees = NumberAsText(percent + driverFee);
    out.driverTotal = MoneyText(percent + driverFee + driverInsurance + base);
  } else {
    const double value = Num(in.driverValue);
    const double percent = driverPercent / 100 * value;
    out.driverBase = in.driverValue;
    out.driverFees = NumberAsText(percent + driverFee);
    out.driverTotal = MoneyText(percent + driverFee + driverInsurance + value);
  }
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

std::optional<std::string> DriverRate(tq::data::Table& t, const std::string& code) {
  t.Close();
  t.SetIndexFieldNames("Cod");
  t.Open();
  std::optional<std::string> rate;
  t.FindNearest({code});
  if (!t.IsEmpty() && t.FieldByName("COD").AsString() == code) {
    const std::string v = t.FieldByName("VALOR").AsString();
    rate = v.empty() ? std::string("0,00") : v;
  }
  t.Close();
  return rate;
}

}  // namespace tq::issuing
