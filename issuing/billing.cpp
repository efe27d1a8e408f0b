#include "issuing/billing.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <tuple>

#include "core/order_totals.h"
#include "core/parameters.h"
#include "platform/data/table.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"
#include "platform/system/error_text.h"

namespace tq::issuing {
namespace {

using tq::values::Exact;
using tq::values::MoneyText;

// A value of the billing as its text holds it, exactly (an empty text is 0).
// The billing computes exactly and rounds once, at the cent, where it writes
// a total ("##0.00"); the values it keeps unrounded are written as numbers
// held as text (Exact::GeneralText).
Exact Num(const std::string& text) { return Exact::ParseOrZero(text); }

// A two-character part of a time; blanks count 0.
int Part(const std::string& text, size_t at) {
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ') continue;
    if (c < '0' || c > '9') throw tq::ConversionError(tq::sys::QuotedValue(text, "'") + " não é uma hora válida.");
    v = v * 10 + (c - '0');
  }
  return v;
}

// A percentage as an order stores and shows it: "0" when left empty or
// shown "0,00".
std::string StoredPercent(const std::string& text) { return text.empty() || text == "0,00" ? "0" : text; }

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
  const Exact fee = Num(feeText), insurance = Num(insuranceText), percent = Num(percentText);
  Exact base;
  if (package) {
    base = Num(packageValue);
    s.base = packageValue;
  } else {
    if (hourRate) {
      // The hour rate x the band's minutes / 60 x 1, 1,5 or 2, exactly.
      const Exact rate = Num(*hourRate);
      const Exact v[3] = {rate * Exact::Ratio(m.normal, 60), rate * Exact::Ratio(m.band50 * 3, 120),
                          rate * Exact::Ratio(m.band100 * 2, 60)};
      for (int i = 0; i < 3; ++i) s.values[i] = v[i].GeneralText();
      base = v[0] + v[1] + v[2];
    }
    s.base = base.GeneralText();
  }
  const Exact share = percent * Exact::Ratio(1, 100) * base;
  s.fees = (share + fee).GeneralText();
  // The one rounding of the side's total: to the cent, half away from zero.
  s.total = (share + fee + insurance + base).Cents().Text();
  return s;
}

}  // namespace


int MinutesOf(const std::string& hhmm) { return Part(hhmm, 0) * 60 + Part(hhmm, 3); }

bool TimeFilled(const std::string& text) { return !Unset(text); }

BillingParameters ParametersFromTexts(const std::string& minimoh, const std::string& start50,
                                      const std::string& start100) {
  tq::core::InitialParameters stored;
  stored.minimoh = minimoh;
  stored.band50Start = start50;
  stored.band100Start = start100;
  return BillingParametersOf(stored);
}

BillingParameters BillingParametersOf(const tq::core::InitialParameters& stored) {
  BillingParameters p;
  p.minimum = stored.MinimumMinutes();
  p.minimumHours = stored.MinimumWholeHours();
  p.band50 = stored.Band50StartMinutes();
  p.band100 = stored.Band100StartMinutes();
  return p;
}

BillingParameters ReadBillingParameters(const tq::data::Table& tbsenha) {
  return BillingParametersOf(tq::core::ReadInitialParameters(tbsenha));
}

namespace {

constexpr int kDay = 1440;

// The band split within one day: the 100 % band runs to the end, however late.
BandMinutes SplitDay(int a, int b, const BillingParameters& p) {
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

BandMinutes Sum(const BandMinutes& x, const BandMinutes& y) {
  return {x.normal + y.normal, x.band50 + y.band50, x.band100 + y.band100};
}

}  // namespace

BandMinutes SplitBands(int a, int b, const BillingParameters& p) {
  while (a >= kDay) {
    a -= kDay;
    b -= kDay;
  }
  if (b <= kDay) return SplitDay(a, b, p);
  return Sum(SplitDay(a, kDay, p), SplitBands(0, b - kDay, p));
}

BandMinutes JobMinutes(const std::string& start, const std::string& end, const BillingParameters& p) {
  const int a = MinutesOf(start);
  int b = MinutesOf(end);
  // An end before the start is that time of the next day; an end typed
  // 24:00 to 24:59 already is.
  if (b < a) b += kDay;
  if (b >= kDay) {
    // Past midnight: the span on into the next day, each day by its bands.
    b = std::max(b, a + p.minimum);
    return SplitBands(a, b, p);
  }
  // The minimum moves the end within the start's day bands.
  if (b - a < p.minimum) b = a + p.minimum;
  return SplitDay(a, b, p);
}

std::string TotalHours(const std::string& start, const std::string& end, const BillingParameters& p) {
  int d = (Part(end, 0) * 3600 + Part(end, 3) * 60) - (Part(start, 0) * 3600 + Part(start, 3) * 60);
  if (d < 0) d += kDay * 60;  // the end on the next day
  int hours = d / 3600, minutes = (d % 3600) / 60;
  if (hours < p.minimumHours) {
    hours = p.minimumHours;
    minutes = 0;
  }
  return TwoDigits(hours) + ":" + TwoDigits(minutes);
}

std::string BandTime(int minutes) { return tq::values::HoursMinutesTotal(0, minutes); }

BillingOutcome PriceMinutes(const BandMinutes& m, const BillingInput& in) {
  BillingOutcome out;
  BillingResults& r = out.results;
  out.minutes = m;
  r.timeNormal = BandTime(m.normal);
  r.time50 = BandTime(m.band50);
  r.time100 = BandTime(m.band100);

  out.clientPercent = StoredPercent(in.clientPercent);
  const std::optional<std::string> clientRate =
      in.clientPackage ? std::nullopt : std::optional<std::string>(in.clientValue);
  const Side client = BillSide(m, in.clientPackage, in.clientValue, clientRate, out.clientPercent, in.clientFee,
                               in.clientInsurance);
  if (!in.clientPackage)
    std::tie(r.clientValueNormal, r.clientValue50, r.clientValue100) =
        std::tie(client.values[0], client.values[1], client.values[2]);
  std::tie(out.clientBase, out.clientFees, out.clientTotal) = std::tie(client.base, client.fees, client.total);
  out.clientValue = MoneyText(in.clientValue);

  out.driverPercent = StoredPercent(in.driverPercent);
  const Side driver = BillSide(m, in.driverPackage, in.driverValue, in.driverPackage ? std::nullopt : in.driverRate,
                               out.driverPercent, in.driverFee, in.driverInsurance);
  if (!in.driverPackage && in.driverRate)
    std::tie(r.driverValueNormal, r.driverValue50, r.driverValue100) =
        std::tie(driver.values[0], driver.values[1], driver.values[2]);
  std::tie(out.driverBase, out.driverFees, out.driverTotal) = std::tie(driver.base, driver.fees, driver.total);
  out.driverValue = MoneyText(in.driverValue);
  return out;
}

BillingOutcome ComputeBilling(const BillingInput& in, const BillingParameters& p) {
  BillingOutcome out = PriceMinutes(JobMinutes(in.start, in.end, p), in);
  out.totalHours = TotalHours(in.start, in.end, p);
  return out;
}

std::string SideTotal(const std::string& base, const std::string& insurance, const std::string& fee,
                      const std::string& percent) {
  const Exact b = Num(base);
  return (b + Num(insurance) + Num(fee) + Num(percent) * Exact::Ratio(1, 100) * b).Cents().Text();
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
  } else if (clientPackage && h3 && (h2 || h1)) {
    s.basis = h2 ? BillingBasis::Start : BillingBasis::Departure;
  }
  return s;
}

std::string BasisText(BillingBasis basis) {
  switch (basis) {
    case BillingBasis::Departure: return "SAIDA";
    case BillingBasis::Start: return "INICIAL";
    case BillingBasis::None: break;
  }
  return {};
}

BillingBasis BasisFromText(const std::string& text) {
  if (text == "SAIDA") return BillingBasis::Departure;
  if (text == "INICIAL") return BillingBasis::Start;
  return BillingBasis::None;
}

bool EndBeforeStart(const std::string& departure, const std::string& start, const std::string& end) {
  if (!TimeFilled(departure) || !TimeFilled(start) || !TimeFilled(end)) return false;
  return end < departure || end < start;
}

StoredTotals ComputeStoredTotals(const BillingOutcome& out, bool driverPackage, const std::string& driverValue) {
  StoredTotals t;
  if (driverPackage) {
    t.valmot = driverValue;
    t.totvalmot = "0,00";
  } else {
    t.valmot = "0,00";
    // The exact band pay at 15 digits (the band values' texts, each cut,
    // would cut it twice).
    t.totvalmot = out.driverBase.empty() ? "0" : out.driverBase;
  }
  // The fee totals: percentage share and extra-perimeter fee, never the
  // package nor the insurance.
  t.tottaxa = out.clientFees.empty() ? "0,00" : out.clientFees;
  t.tottaxam = out.driverFees.empty() ? "0,00" : out.driverFees;
  return t;
}

bool OrderInputs::SameTimes(const OrderInputs& o) const {
  return departure == o.departure && start == o.start && end == o.end && departureChecked == o.departureChecked &&
         startChecked == o.startChecked;
}

namespace {

BillingInput MoneyInput(const OrderInputs& in, const std::optional<std::string>& driverRate) {
  BillingInput b;
  b.clientPackage = in.clientPackage;
  b.clientValue = in.clientValue;
  b.clientPercent = in.clientPercent;
  b.clientFee = in.clientFee;
  b.clientInsurance = in.clientInsurance;
  b.driverPackage = in.driverPackage;
  b.driverValue = in.driverValue;
  if (!in.driverPackage) b.driverRate = driverRate;
  b.driverPercent = in.driverPercent;
  b.driverFee = in.driverFee;
  b.driverInsurance = in.driverInsurance;
  return b;
}

OrderBilling Finish(BillingBasis basis, BillingOutcome outcome, const OrderInputs& in) {
  OrderBilling b;
  b.basis = basis;
  b.totals = ComputeStoredTotals(outcome, in.driverPackage, outcome.driverValue);
  // The driver's total as every reader reads it back from the stored totals.
  b.driverTotal = tq::core::OrderDriverTotal(b.totals.valmot, b.totals.totvalmot, in.driverInsurance, b.totals.tottaxam);
  outcome.driverTotal = b.driverTotal;
  b.outcome = std::move(outcome);
  return b;
}

}  // namespace

OrderBilling BillOrder(BillingBasis basis, const OrderInputs& in, const std::optional<std::string>& driverRate,
                       const BillingParameters& p) {
  BillingInput b = MoneyInput(in, driverRate);
  if (basis == BillingBasis::None) return Finish(basis, PriceMinutes(BandMinutes{}, b), in);
  b.start = basis == BillingBasis::Departure ? in.departure : in.start;
  b.end = in.end;
  return Finish(basis, ComputeBilling(b, p), in);
}

OrderBilling PriceOrder(const BandMinutes& minutes, BillingBasis basis, const OrderInputs& in,
                        const std::optional<std::string>& driverRate) {
  return Finish(basis, PriceMinutes(minutes, MoneyInput(in, driverRate)), in);
}

std::vector<std::pair<std::string, std::string>> BillingFields(const OrderBilling& b) {
  const BillingResults& r = b.outcome.results;
  std::vector<std::pair<std::string, std::string>> f = {
      {"TOTHORN", r.timeNormal},         {"TOTHOR50", r.time50},
      {"TOTHOR100", r.time100},          {"VALORN", r.clientValueNormal},
      {"VALOR50", r.clientValue50},      {"VALOR100", r.clientValue100},
      {"VALMOT", b.totals.valmot},       {"TOTVALMOT", b.totals.totvalmot},
      {"TOTTAXA", b.totals.tottaxa},     {"TOTTAXAM", b.totals.tottaxam},
      {"BASEHORA", BasisText(b.basis)},  {"TOTVAL", b.outcome.clientTotal},
      {"PORCTAXA", b.outcome.clientPercent}, {"PORCTAXAM", b.outcome.driverPercent}};
  if (!b.outcome.totalHours.empty()) f.emplace_back("HORA4", b.outcome.totalHours);
  return f;
}

std::string StoredOrder::Field(const std::string& name) const {
  for (const auto& [f, v] : fields)
    if (f == name) return v;
  return {};
}

namespace {

// Reads as an amount: a stored number past the range of an amount, which the
// window shows as it stands, does not.
bool IsAmount(const std::string& text) {
  try {
    (void)tq::values::Money::ParseOrZero(text);
    return true;
  } catch (const tq::ConversionError&) {
    return false;
  }
}

}  // namespace

bool StoredOrder::Reads(const std::string& name) const { return !unread.count(name) && IsAmount(Field(name)); }

std::optional<BillingBasis> StoredBasis(const std::string& basehora, const OrderInputs& times,
                                        const BandMinutes& stored, const BillingParameters& p) {
  if (!basehora.empty()) return BasisFromText(basehora);
  if (stored.Total() == 0) return BillingBasis::None;
  if (!TimeFilled(times.end)) return std::nullopt;
  for (const auto& [basis, time] : {std::pair{BillingBasis::Start, times.start},
                                    std::pair{BillingBasis::Departure, times.departure}})
    if (TimeFilled(time) && JobMinutes(time, times.end, p) == stored) return basis;
  return std::nullopt;
}

namespace {

// A text no amount holds is the same only as itself.
bool SameAmount(const std::string& a, const std::string& b) {
  if (a == b) return true;
  return IsAmount(a) && IsAmount(b) && Num(a) == Num(b);
}

// Gravar stores amounts only: an input, or a stored total the change keeps,
// that no amount holds is refused naming it (tq::ConversionError).
void ReadAsAmounts(std::initializer_list<const std::string*> texts) {
  for (const std::string* text : texts) (void)tq::values::Money::ParseOrZero(*text);
}

// An input is as stored when its stored value was an amount and it holds
// the same amount: what is typed over a value no amount holds is new.
bool Same(const StoredOrder& stored, const char* field, const std::string& now, const std::string& was) {
  return !stored.unread.count(field) && SameAmount(now, was);
}

bool ClientTouched(const OrderInputs& now, const StoredOrder& stored) {
  const OrderInputs& was = stored.inputs;
  return now.clientCode != was.clientCode || now.clientPackage != was.clientPackage ||
         !Same(stored, "VALOR", now.clientValue, was.clientValue) ||
         !Same(stored, "PORCTAXA", now.clientPercent, was.clientPercent) ||
         !Same(stored, "TAXAPERIM", now.clientFee, was.clientFee) ||
         !Same(stored, "SEGURO", now.clientInsurance, was.clientInsurance);
}

// The driver's value edit holds his current rate when he has no package:
// not an input of the order then.
bool DriverTouched(const OrderInputs& now, const StoredOrder& stored) {
  const OrderInputs& was = stored.inputs;
  return now.driverCode != was.driverCode || now.driverPackage != was.driverPackage ||
         (now.driverPackage && !Same(stored, "VALMOT", now.driverValue, was.driverValue)) ||
         !Same(stored, "PORCTAXAM", now.driverPercent, was.driverPercent) ||
         !Same(stored, "TAXAPERIMM", now.driverFee, was.driverFee) ||
         !Same(stored, "SEGUROM", now.driverInsurance, was.driverInsurance);
}

void Put(std::vector<std::pair<std::string, std::string>>& fields, const std::string& name, const std::string& value) {
  for (auto& [f, v] : fields)
    if (f == name) {
      v = value;
      return;
    }
  fields.emplace_back(name, value);
}

std::string OrZero(const std::string& v) { return v.empty() ? std::string("0,00") : v; }

// The exact band pay a stored band pay's text was cut from: the pay of a
// rate to the cent over the order's band minutes. A unit of the 15th digit
// of any pay the edits can make is far finer than the step between two
// rates, so the rate is the one whose pay lies within the text's cutting
// (twice, by a build that summed the band values' texts). A pay no rate to
// the cent gives stays as stored.
Exact ExactBandPay(const std::string& stored, const BandMinutes& m) {
  const Exact pay = Num(stored);
  // The band minutes in 120ths of an hour at the rate (x 1, 1,5, 2).
  const long long weight = 2LL * m.normal + 3LL * m.band50 + 4LL * m.band100;
  if (weight <= 0 || pay.IsZero()) return pay;
  const Exact exact = Exact((pay * Exact::Ratio(120, weight)).Cents()) * Exact::Ratio(weight, 120);
  return (exact - pay).Abs() <= pay.DigitUnit(15) * Exact::Whole(2) ? exact : pay;
}

}  // namespace

SaveOutcome BillForSave(const OrderInputs& now, const StoredOrder* stored, const std::optional<std::string>& driverRate,
                        const BillingParameters& p) {
  SaveOutcome s;
  ReadAsAmounts({&now.clientValue, &now.clientPercent, &now.clientFee, &now.clientInsurance, &now.driverPercent,
                 &now.driverFee, &now.driverInsurance});
  if (now.driverPackage) ReadAsAmounts({&now.driverValue});
  const bool change = stored != nullptr;
  const bool packageSwitched = change && (now.clientPackage != stored->inputs.clientPackage ||
                                          now.driverPackage != stored->inputs.driverPackage);
  const bool rebill = !change || packageSwitched || !now.SameTimes(stored->inputs);
  if (rebill) {
    const SaveBilling choice = ChooseSaveBilling(now.departureChecked, now.startChecked, now.departure, now.start,
                                                 now.end, now.clientPackage);
    if (choice.refusal) {
      s.refusal = choice.refusal;
      return s;
    }
    if (change && !packageSwitched && !stored->basisKnown && !now.departureChecked && !now.startChecked) {
      s.refusal = kMsgSelectBasis;
      return s;
    }
    s.basis = choice.basis;
    if (s.basis != BillingBasis::None) {
      const std::string& from = s.basis == BillingBasis::Departure ? now.departure : now.start;
      s.minutes = JobMinutes(from, now.end, p);
      s.totalHours = TotalHours(from, now.end, p);
    }
  } else {
    s.basis = stored->basis;
    s.minutes = stored->minutes;
    // The times as stored: their total hours as stored, whatever an edit
    // meanwhile left in the window.
    if (TimeFilled(stored->Field("HORA4"))) s.totalHours = stored->Field("HORA4");
  }
  // Both sides priced afresh over the minutes; a change then keeps what it
  // did not touch.
  const OrderBilling fresh = PriceOrder(s.minutes, s.basis, now, now.driverPackage ? std::nullopt : driverRate);
  s.fields = BillingFields(fresh);
  const bool sameTimes = change && s.minutes == stored->minutes &&
                         (s.basis == stored->basis || !stored->basisKnown);
  const bool keepClient = sameTimes && !ClientTouched(now, *stored);
  const bool keepDriver = sameTimes && !DriverTouched(now, *stored);
  // A stored band pay no amount holds is no pay to keep: the side is priced afresh.
  const bool keepDriverPay = sameTimes && !keepDriver && !now.driverPackage && !stored->inputs.driverPackage &&
                             now.driverCode == stored->inputs.driverCode && stored->Reads("TOTVALMOT");
  // The driver's fee total over the band pay an order keeps.
  auto feesOver = [&now](const Exact& pay) {
    return (Num(now.driverPercent) * Exact::Ratio(1, 100) * pay + Num(now.driverFee)).GeneralText();
  };
  if (change && !rebill) {
    for (const char* name : {"TOTHORN", "TOTHOR50", "TOTHOR100"}) Put(s.fields, name, stored->Field(name));
    Put(s.fields, "BASEHORA", stored->basisKnown ? BasisText(stored->basis) : stored->Field("BASEHORA"));
  }
  if (!s.totalHours.empty()) Put(s.fields, "HORA4", s.totalHours);
  // A side kept keeps each field that holds an amount; one no amount holds
  // keeps the fresh pricing of the order's kind.
  if (keepClient)
    for (const char* name : {"VALORN", "VALOR50", "VALOR100", "TOTTAXA", "TOTVAL"})
      if (stored->Reads(name)) Put(s.fields, name, stored->Field(name));
  if (keepDriver) {
    for (const char* name : {"VALMOT", "TOTVALMOT", "TOTTAXAM"})
      if (stored->Reads(name)) Put(s.fields, name, stored->Field(name));
    if (!stored->Reads("TOTTAXAM") && !now.driverPackage && stored->Reads("TOTVALMOT"))
      Put(s.fields, "TOTTAXAM", feesOver(ExactBandPay(stored->Field("TOTVALMOT"), stored->minutes)));
  } else if (keepDriverPay) {
    // The band pay as stored, priced as a new order prices it: from the
    // exact pay its text was cut from, its percentage share and the fee over
    // it (a share of the text would multiply its cutting).
    const std::string storedPay = stored->Field("TOTVALMOT");
    const Exact pay = ExactBandPay(storedPay, stored->minutes);
    Put(s.fields, "VALMOT", "0,00");
    Put(s.fields, "TOTVALMOT", pay == Num(storedPay) ? OrZero(storedPay) : pay.GeneralText());
    Put(s.fields, "TOTTAXAM", feesOver(pay));
  }

  auto field = [&s](const char* name) {
    for (const auto& [f, v] : s.fields)
      if (f == name) return v;
    return std::string();
  };
  for (const char* name : {"VALORN", "VALOR50", "VALOR100", "VALMOT", "TOTVALMOT", "TOTTAXA", "TOTTAXAM", "TOTVAL"}) {
    const std::string value = field(name);
    ReadAsAmounts({&value});
  }
  if (keepClient) {
    s.clientBase = now.clientPackage
                       ? MoneyText(now.clientValue)
                       : (Num(field("VALORN")) + Num(field("VALOR50")) + Num(field("VALOR100"))).GeneralText();
    s.clientFees = OrZero(field("TOTTAXA"));
    s.clientTotal = MoneyText(field("TOTVAL"));
  } else {
    s.clientBase = fresh.outcome.clientBase;
    s.clientFees = fresh.outcome.clientFees;
    s.clientTotal = fresh.outcome.clientTotal;
  }
  s.driverBase = MoneyText(now.driverPackage ? field("VALMOT") : field("TOTVALMOT"));
  s.driverFees = OrZero(field("TOTTAXAM"));
  s.driverTotal =
      tq::core::OrderDriverTotal(field("VALMOT"), field("TOTVALMOT"), now.driverInsurance, field("TOTTAXAM"));
  // The totals the window shows are stored as shown; the hours stored are
  // the hours billed.
  Put(s.fields, "TOTVAL", s.clientTotal);
  s.hours = rebill || !s.totalHours.empty() ? s.totalHours : TimeFilled(now.shownHours) ? now.shownHours : "";
  Put(s.fields, "HORA4", s.hours);
  return s;
}

std::optional<std::string> DriverRate(const std::optional<tq::core::PersonRecord>& driver) {
  if (!driver) return std::nullopt;
  // To the cent, as his value edit shows it and as a client's rate is read
  // into the order: a rate stored past the cent bills the cent it shows.
  return tq::values::Money::ParseOrZero(driver->Field("VALOR")).Text();
}

}  // namespace tq::issuing
