// Service-order billing: the job's time split into the normal, 50 % and
// 100 % bands, the client's charge and the driver's pay per band, the two
// sides' totals, the total hours, and the totals an order stores. Plain
// functions over texts as the window holds them (decimal comma, "hh:mm").
#pragma once

#include <optional>
#include <string>

namespace tq::data {
class Table;
}

namespace tq::issuing {

// The parameters of the billing, in minutes of the day.
struct BillingParameters {
  int minimum = 120;     // MINIMOH: the least time billed
  int band50 = 1080;     // "50%1": start of the 50 % band
  int band100 = 1320;    // "100%": start of the 100 % band (the 50 % band ends there)
  int minimumHours = 2;  // whole hours of MINIMOH, for the total hours shown
};

// From the stored texts of tbsenha; an empty text or "  :" gives the default.
BillingParameters ParametersFromTexts(const std::string& minimoh, const std::string& start50,
                                      const std::string& start100);
// The first row of tbsenha in "Ref" order (defaults when there is none);
// the table is left closed.
BillingParameters ReadBillingParameters(const tq::data::Table& tbsenha);

// Minutes of the day of an "hh:mm" text: characters 1-2 hours, 4-5 minutes,
// a part of blanks counting 0.
int MinutesOf(const std::string& hhmm);
// A time edit that holds a time (not its blank mask "  :  ").
bool TimeFilled(const std::string& text);

struct BandMinutes {
  int normal = 0, band50 = 0, band100 = 0;
  bool operator==(const BandMinutes&) const = default;
};
// The minutes from `start` to `end` (already moved up to the minimum) cut at
// the band starts. A 50 % start after the 100 % start leaves the 50 % band
// empty.
BandMinutes SplitBands(int start, int end, const BillingParameters& p);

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
  std::string clientPercent, driverPercent;         // "0" when left empty
  BandMinutes minutes;
};

// The billing of one order from its start time. A money text that is not a
// number raises tq::ConversionError.
BillingOutcome ComputeBilling(const BillingInput& in, const BillingParameters& p);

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
SaveBilling ChooseSaveBilling(bool departureChecked, bool startChecked, const std::string& departure,
                              const std::string& start, const std::string& end, bool clientPackage);

// Departure, start and end all filled and the end before one of them.
bool EndBeforeStart(const std::string& departure, const std::string& start, const std::string& end);

// The totals an order stores besides the billing results.
struct StoredTotals {
  std::string valmot;     // VALMOT: the driver's package value, "0,00" without a package
  std::string totvalmot;  // TOTVALMOT: the driver's band pay, "0,00" with a package
  std::string tottaxa;    // TOTTAXA: the client's total less band values and insurance
  std::string tottaxam;   // TOTTAXAM: the same for the driver
  std::string clientPercent, driverPercent;  // "0,00" turned into "0"
};
struct StoredTotalsInput {
  bool driverPackage = false;
  std::string driverValue = "0,00";  // Edvalmot
  std::string clientInsurance = "0,00", clientFee = "0,00", clientPercent = "0", clientTotal = "0,00";
  std::string driverInsurance = "0,00", driverFee = "0,00", driverPercent = "0", driverTotal = "0,00";
};
StoredTotals ComputeStoredTotals(const BillingResults& r, const StoredTotalsInput& in);

// The driver's total shown for a stored order: the band pay plus insurance
// and fees; for a package with no insurance, fee or percentage, the package
// value.
std::string StoredDriverTotal(bool driverPackage, const std::string& valmot, const std::string& totvalmot,
                              const std::string& segurom, const std::string& tottaxam);

// The rate of a driver by code: VALOR of the row whose COD is exactly `code`
// ("0,00" when empty), nullopt when there is none. The table is left closed.
std::optional<std::string> DriverRate(const tq::data::Table& tbmotociclista, const std::string& code);

}  // namespace tq::issuing
