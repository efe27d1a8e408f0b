// Service-order billing: the job's time split into the normal, 50 % and
// 100 % bands, the client's charge and the driver's pay per band, the two
// sides' totals, the total hours, and the totals an order stores. Plain
// functions over texts as the window holds them (decimal comma, "hh:mm").
// What each stored total means is written beside tbordem's declaration
// (issuing/tables.cpp).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/parameters.h"
#include "core/person_read.h"

namespace tq::data {
class Table;
}

namespace tq::issuing {

// The parameters of the billing, in minutes of the day.
struct BillingParameters {
  int minimum = tq::core::kDefaultMinimumMinutes;       // MINIMOH: the least time billed
  int band50 = tq::core::kDefaultBand50StartMinutes;    // "50%1": start of the 50 % band
  int band100 = tq::core::kDefaultBand100StartMinutes;  // "100%": start of the 100 % band (the 50 % band ends there)
  int minimumHours = tq::core::kDefaultMinimumMinutes / 60;  // whole hours of MINIMOH, for the total hours shown
};

// From the stored texts of tbsenha; an empty text or "  :" gives the default.
BillingParameters ParametersFromTexts(const std::string& minimoh, const std::string& start50,
                                      const std::string& start100);
// From the initial parameters as read.
BillingParameters BillingParametersOf(const tq::core::InitialParameters& stored);
// The first row of tbsenha in "Ref" order (defaults when there is none),
// read through a table object of its own.
BillingParameters ReadBillingParameters(const tq::data::Table& tbsenha);

// Minutes of the day of an "hh:mm" text: characters 1-2 hours, 4-5 minutes,
// a part of blanks counting 0.
int MinutesOf(const std::string& hhmm);
// A time edit that holds a time (not its blank mask "  :  ").
bool TimeFilled(const std::string& text);

struct BandMinutes {
  int normal = 0, band50 = 0, band100 = 0;
  int Total() const { return normal + band50 + band100; }
  bool operator==(const BandMinutes&) const = default;
};
// The minutes from `start` to `end` cut at the band starts; the 100 % band
// runs to the end of the day's part of the job. An `end` past midnight (more
// than 1440) goes on into the next day, whose minutes are cut by the same
// bands from 00:00. A 50 % start after the 100 % start leaves the 50 % band
// empty.
BandMinutes SplitBands(int start, int end, const BillingParameters& p);

// The minutes a job is billed for, by band: from the start to the end, at
// least the minimum (the end moved up within the bands of the start's day);
// an end before the start, and an end typed 24:00 to 24:59, lie on the next
// day, so the job is billed across midnight (its span, at least the minimum,
// cut by each day's bands): 23:00-24:30 is billed as 23:00-00:30. An end
// equal to the start is a job of no time, billed as the minimum.
BandMinutes JobMinutes(const std::string& start, const std::string& end, const BillingParameters& p);

// The total hours shown ("hh:mm") from the times as typed: only whole hours
// of the minimum count; an end before the start lies on the next day.
std::string TotalHours(const std::string& start, const std::string& end, const BillingParameters& p);

// "hhh:mm": 150 -> "002:30".
std::string BandTime(int minutes);

// What the billing hands to the save.
struct BillingResults {
  std::string timeNormal = "000:00", time50 = "000:00", time100 = "000:00";
  std::string clientValueNormal = "0,00", clientValue50 = "0,00", clientValue100 = "0,00";
  std::string driverValueNormal = "0,00", driverValue50 = "0,00", driverValue100 = "0,00";
};

// The window's inputs of the billing, as texts.
struct BillingInput {
  std::string start;  // departure (Edhora1) or start (Edhora2)
  std::string end;    // Edhora3
  bool clientPackage = false;  // Rbvalor: Edvalor holds a package value, not an hour rate
  std::string clientValue = "0,00", clientPercent = "0", clientFee = "0,00", clientInsurance = "0,00";
  bool driverPackage = false;  // Rbvalmot
  std::string driverValue = "0,00";  // Edvalmot: the package value
  // VALOR of the driver whose code is on the order; nullopt when no driver
  // has that code.
  std::optional<std::string> driverRate;
  std::string driverPercent = "0", driverFee = "0,00", driverInsurance = "0,00";
};

// What the billing writes into the window besides the results.
struct BillingOutcome {
  BillingResults results;
  std::string clientBase, clientFees, clientTotal;  // Lbtotval, Lbtottax, Edtotval
  std::string driverBase, driverFees, driverTotal;  // Lbtotvalm, Lbtottaxm, Edtotvalm
  std::string totalHours;                           // Edhora4, "hh:mm"
  std::string clientValue, driverValue;             // Edvalor, Edvalmot in the money format
  std::string clientPercent, driverPercent;         // as stored: "0" when left empty or shown "0,00"
  BandMinutes minutes;
};

// The billing of one order from its start time. A money text that is not a
// number raises tq::ConversionError.
BillingOutcome ComputeBilling(const BillingInput& in, const BillingParameters& p);
// The same over band minutes already known (no total hours).
BillingOutcome PriceMinutes(const BandMinutes& m, const BillingInput& in);

// A side's total: base + insurance + fee + percent / 100 x base, "##0.00".
std::string SideTotal(const std::string& base, const std::string& insurance, const std::string& fee,
                      const std::string& percent);

// Which billing the save runs.
enum class BillingBasis { None, Departure, Start };
struct SaveBilling {
  BillingBasis basis = BillingBasis::None;
  // A time-basis button is checked but its time or the end is blank: the
  // save is refused with this message.
  const char* refusal = nullptr;
};
// With a client package no basis can be chosen (a basis button turns the
// package off), so the save bills the package order from the start time, or
// from the departure when the start is blank: the driver's pay and the band
// times follow the times the order has.
SaveBilling ChooseSaveBilling(bool departureChecked, bool startChecked, const std::string& departure,
                              const std::string& start, const std::string& end, bool clientPackage);

// The basis as stored with the order (BASEHORA): "SAIDA", "INICIAL", or
// empty for none (and for the orders stored before the field existed).
std::string BasisText(BillingBasis basis);
BillingBasis BasisFromText(const std::string& text);

// Departure, start and end all filled and the end before one of them.
bool EndBeforeStart(const std::string& departure, const std::string& start, const std::string& end);

// The totals an order stores besides the billing results.
struct StoredTotals {
  std::string valmot;     // VALMOT: the driver's package value, "0,00" without a package
  std::string totvalmot;  // TOTVALMOT: the driver's band pay, "0,00" with a package
  std::string tottaxa;    // TOTTAXA: the client's fee total (percentage share + extra-perimeter fee)
  std::string tottaxam;   // TOTTAXAM: the driver's fee total, the same rule
};
StoredTotals ComputeStoredTotals(const BillingOutcome& out, bool driverPackage, const std::string& driverValue);

// Everything of an order its billing reads, as the window shows it.
struct OrderInputs {
  std::string departure = "  :  ", start = "  :  ", end = "  :  ";  // Edhora1..Edhora3
  bool departureChecked = false, startChecked = false;               // Rbhora1, Rbhora2
  std::string clientCode, driverCode;                                 // Edcodcli, Edcodmot
  bool clientPackage = false;                                         // Rbvalor
  std::string clientValue = "0,00", clientPercent = "0", clientFee = "0,00", clientInsurance = "0,00";
  bool driverPackage = false;                                         // Rbvalmot
  std::string driverValue = "0,00", driverPercent = "0", driverFee = "0,00", driverInsurance = "0,00";
  std::string shownHours = "  :  ";  // Edhora4: kept when the times are not billed
  bool operator==(const OrderInputs&) const = default;
  // The times and the basis alike (the band minutes follow from them).
  bool SameTimes(const OrderInputs& o) const;
};

// An order's billing: what the window shows and the fields it stores.
struct OrderBilling {
  BillingBasis basis = BillingBasis::None;
  BillingOutcome outcome;  // totalHours empty when the times were not billed
  StoredTotals totals;
  std::string driverTotal;  // Edtotvalm, as the stored totals read back
};

// Bills the order from its times by `basis` (None: no band time), with the
// driver's rate (nullopt: no driver has the order's code).
OrderBilling BillOrder(BillingBasis basis, const OrderInputs& in, const std::optional<std::string>& driverRate,
                       const BillingParameters& p);
// Prices band minutes an order was stored with (a change that left its
// times and basis alone) with the inputs as they are now.
OrderBilling PriceOrder(const BandMinutes& minutes, BillingBasis basis, const OrderInputs& in,
                        const std::optional<std::string>& driverRate);

// The billing fields of tbordem as the save writes them, in its order (the
// ten computed fields, then BASEHORA, TOTVAL, the two percentages and, when
// the times were billed, HORA4).
std::vector<std::pair<std::string, std::string>> BillingFields(const OrderBilling& b);

// ------------------------------------------------------------------ Gravar

// Gravar's refusal of a change whose times must be billed again when the
// basis they were billed from is not known.
inline constexpr char kMsgSelectBasis[] = "Selecione a base de cálculo.";

// An order as stored, which a change is billed against.
struct StoredOrder {
  OrderInputs inputs;  // the billing inputs as the window showed them with the order
  BandMinutes minutes;  // TOTHORN, TOTHOR50, TOTHOR100
  BillingBasis basis = BillingBasis::None;
  // False for an order stored before the basis was kept whose band minutes
  // do not tell it (StoredBasis).
  bool basisKnown = true;
  std::vector<std::pair<std::string, std::string>> fields;  // its billing fields as stored
  // The fields of the order, billing fields and inputs alike, whose stored
  // value no amount holds (a number past the amounts, a text): an input
  // showing one is touched by any amount typed over it, and a billing field
  // holding one is priced afresh.
  std::set<std::string> unread;
  // A field of `fields` ("" when absent).
  std::string Field(const std::string& name) const;
  // A field of `fields` holds an amount.
  bool Reads(const std::string& name) const;
};

// The basis an order was billed from: BASEHORA as stored; for an order
// stored before that field existed (BASEHORA empty), the basis whose time and
// end give its stored band minutes under `p` (the start first), None when it
// has no band time, nullopt when neither time gives them.
std::optional<BillingBasis> StoredBasis(const std::string& basehora, const OrderInputs& times,
                                        const BandMinutes& stored, const BillingParameters& p);

// What Gravar stores and, before it, the window shows.
struct SaveOutcome {
  // Gravar is refused with this message (a checked basis without its time,
  // kMsgSelectBasis); nothing else is set.
  const char* refusal = nullptr;
  BillingBasis basis = BillingBasis::None;
  BandMinutes minutes;
  // The billing fields Gravar writes, the only writer of each: BillingFields'
  // names, TOTVAL the client's total as shown, HORA4 `hours`.
  std::vector<std::pair<std::string, std::string>> fields;
  std::string clientBase, clientFees, clientTotal;  // Lbtotval, Lbtottax, Edtotval ("##0.00")
  std::string driverBase, driverFees, driverTotal;  // Lbtotvalm, Lbtottaxm, Edtotvalm ("##0.00")
  std::string totalHours;                           // the total hours of the times billed, else ""
  // HORA4 as stored and shown (Edhora4): the hours billed. Times billed
  // (again) give their total hours, none when no basis bills them; times
  // kept as stored keep their stored hours (an order stored without them,
  // the hours shown; the blank mask empty).
  std::string hours;
};

// The billing Gravar stores for the window's inputs `now`. `driverRate` is
// the registered rate of now's driver (nullopt: none), `p` the parameters.
//
// A new order (`stored` null) is billed by the save's choice of basis
// (ChooseSaveBilling). A change (`stored` the order as stored) re-bills only
// what it touched:
//   - its band minutes are billed again from the times when a time or the
//     basis buttons changed, or a package was switched on or off (the basis
//     then chosen as for a new order); a change of the times without a
//     basis button, of an order whose basis is not known, is refused with
//     kMsgSelectBasis; otherwise the stored minutes and basis stay;
//   - with the band minutes and basis as stored, a side whose inputs are as
//     stored keeps its stored billing (the client: rate or package,
//     percentage, fee, insurance, code; the driver: package, its value,
//     percentage, fee, insurance, code); the client's side otherwise is
//     priced with the window's inputs; the driver's keeps its stored band pay
//     when it stays without a package and with the same driver (only its
//     percentage, fee and insurance priced again, over the exact pay the
//     stored text was cut from, as a new order prices them), and is
//     otherwise priced at `driverRate` or by its package; a field a side
//     keeps that no amount holds is priced afresh as the order's kind prices
//     it (a driver's fee total over the band pay kept), the other fields kept;
//   - with new band minutes or basis both sides are priced afresh.
// The totals are the stored fields read back (core/order_totals.h).
SaveOutcome BillForSave(const OrderInputs& now, const StoredOrder* stored, const std::optional<std::string>& driverRate,
                        const BillingParameters& p);

// The rate of a driver: VALOR of his row read to the cent, half away from
// zero ("10,13" for a stored 10,125; "0,00" when empty), nullopt when there
// is none. A value no amount holds raises tq::ConversionError with its word.
std::optional<std::string> DriverRate(const std::optional<tq::core::PersonRecord>& driver);

}  // namespace tq::issuing
