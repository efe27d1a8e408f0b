// The service-order billing as plain functions: one table of jobs (times,
// rates, packages, percentages, fees, insurance, the driver side), the save's
// choice of billing, the end-time rule and the totals an order stores.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/order_totals.h"
#include "issuing/billing.h"
#include "platform/system/error_text.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"

namespace tq::issuing {
namespace {

struct Job {
  const char* title;
  // Parameters: MINIMOH, "50%1", "100%" as stored ("" for the defaults).
  const char* minimoh = "";
  const char* start50 = "";
  const char* start100 = "";
  BillingInput in;
  // Expected.
  BandMinutes minutes;
  const char* times[3];
  const char* client[3];  // the client's band values (unrounded text)
  const char* clientBase;
  const char* clientFees;
  const char* clientTotal;
  const char* hours;
  const char* driver[3] = {"0,00", "0,00", "0,00"};
  const char* driverBase = "0";
  const char* driverFees = "0";
  const char* driverTotal = "0,00";
};

BillingInput Hourly(const char* start, const char* end, const char* rate) {
  BillingInput in;
  in.start = start;
  in.end = end;
  in.clientValue = rate;
  return in;
}

BillingInput With(BillingInput in, void (*change)(BillingInput&)) {
  change(in);
  return in;
}

const Job kJobs[] = {
    {"short job billed as the minimum", "", "", "", Hourly("08:00", "09:00", "30,00"), {120, 0, 0},
     {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "0", "60,00", "02:00"},
    {"job across the three bands", "", "", "", Hourly("17:00", "23:00", "30,00"), {60, 240, 60},
     {"001:00", "004:00", "001:00"}, {"30", "180", "60"}, "270", "0", "270,00", "06:00"},
    {"job starting in the 50 % band", "", "", "", Hourly("20:00", "23:00", "30,00"), {0, 120, 60},
     {"000:00", "002:00", "001:00"}, {"0", "90", "60"}, "150", "0", "150,00", "03:00"},
    {"short job inside the 100 % band", "", "", "", Hourly("22:30", "23:00", "30,00"), {0, 0, 120},
     {"000:00", "000:00", "002:00"}, {"0", "0", "120"}, "120", "0", "120,00", "02:00"},
    {"end exactly at the 50 % start is all normal time", "", "", "", Hourly("16:00", "18:00", "30,00"),
     {120, 0, 0}, {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "0", "60,00", "02:00"},
    {"start exactly at the 50 % start has no normal time", "", "", "", Hourly("18:00", "20:00", "30,00"),
     {0, 120, 0}, {"000:00", "002:00", "000:00"}, {"0", "90", "0"}, "90", "0", "90,00", "02:00"},
    {"minimum pushes the end into the 100 % band", "", "", "", Hourly("21:00", "22:00", "30,00"), {0, 60, 60},
     {"000:00", "001:00", "001:00"}, {"0", "45", "60"}, "105", "0", "105,00", "02:00"},
    {"values are kept unrounded", "", "", "", Hourly("10:00", "12:10", "10,00"), {130, 0, 0},
     {"002:10", "000:00", "000:00"}, {"21,6666666666667", "0", "0"}, "21,6666666666667", "0", "21,67", "02:10"},
    // 21,6666... + 10 % of it, 2,1666...: 23,8333..., never 21,67 + 2,17.
    {"a percentage of an unrounded base: the total rounded once", "", "", "",
     With(Hourly("10:00", "12:10", "10,00"),
          [](BillingInput& in) {
            in.clientPercent = "10";
            in.driverRate = "10,00";
            in.driverPercent = "10";
          }),
     {130, 0, 0}, {"002:10", "000:00", "000:00"}, {"21,6666666666667", "0", "0"}, "21,6666666666667",
     "2,16666666666667", "23,83", "02:10", {"21,6666666666667", "0", "0"}, "21,6666666666667", "2,16666666666667",
     "23,83"},
    {"a minimum of 01:30 bills 90 minutes and shows whole hours only", "01:30", "", "",
     Hourly("10:00", "10:45", "30,00"), {90, 0, 0}, {"001:30", "000:00", "000:00"}, {"45", "0", "0"}, "45", "0",
     "45,00", "01:00"},
    {"blank parameters are the defaults", "  :", "  :", "", Hourly("08:00", "09:00", "30,00"), {120, 0, 0},
     {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "0", "60,00", "02:00"},
    {"across midnight: 22-24 at the 100 % band, 00-02 normal", "", "", "", Hourly("22:00", "02:00", "30,00"),
     {120, 0, 120}, {"002:00", "000:00", "002:00"}, {"60", "0", "120"}, "180", "0", "180,00", "04:00"},
    {"across midnight, an hour of each day", "", "", "", Hourly("23:00", "01:00", "30,00"), {60, 0, 60},
     {"001:00", "000:00", "001:00"}, {"30", "0", "60"}, "90", "0", "90,00", "02:00"},
    {"across midnight under the minimum: the end moves on into the next day", "", "", "",
     Hourly("23:30", "00:30", "30,00"), {90, 0, 30}, {"001:30", "000:00", "000:30"}, {"45", "0", "30"}, "75", "0",
     "75,00", "02:00"},
    {"an end before the start is on the next day, through every band of the first", "00:30", "", "",
     Hourly("10:30", "10:00", "30,00"), {1050, 240, 120}, {"017:30", "004:00", "002:00"}, {"525", "180", "120"},
     "825", "0", "825,00", "23:30"},
    // An end at midnight sharp is the next day's 00:00: the minimum carries
    // on into the next day's bands, never all in the start day's 100 % band.
    {"an end typed 24:00 under the minimum: an hour of each day", "", "", "", Hourly("23:00", "24:00", "30,00"),
     {60, 0, 60}, {"001:00", "000:00", "001:00"}, {"30", "0", "60"}, "90", "0", "90,00", "02:00"},
    {"the same job ended 00:00", "", "", "", Hourly("23:00", "00:00", "30,00"), {60, 0, 60},
     {"001:00", "000:00", "001:00"}, {"30", "0", "60"}, "90", "0", "90,00", "02:00"},
    {"half an hour before midnight, ended 24:00", "", "", "", Hourly("23:30", "24:00", "30,00"), {90, 0, 30},
     {"001:30", "000:00", "000:30"}, {"45", "0", "30"}, "75", "0", "75,00", "02:00"},
    {"end cut at 24:00", "", "", "", Hourly("22:00", "24:00", "30,00"), {0, 0, 120},
     {"000:00", "000:00", "002:00"}, {"0", "0", "120"}, "120", "0", "120,00", "02:00"},
    {"an end typed 24:30 is 00:30 of the next day, billed by that day's bands", "", "", "",
     Hourly("23:00", "24:30", "20,00"), {60, 0, 60}, {"001:00", "000:00", "001:00"}, {"20", "0", "40"}, "60", "0",
     "60,00", "02:00"},
    {"the same job ended 00:30", "", "", "", Hourly("23:00", "00:30", "20,00"), {60, 0, 60},
     {"001:00", "000:00", "001:00"}, {"20", "0", "40"}, "60", "0", "60,00", "02:00"},
    {"an end typed 24:59 past the minimum: the next day's 59 minutes normal", "", "", "",
     Hourly("22:00", "24:59", "30,00"), {59, 0, 120}, {"000:59", "000:00", "002:00"}, {"29,5", "0", "120"},
     "149,5", "0", "149,50", "02:59"},
    {"an end equal to the start: the minimum, not a whole day", "", "", "", Hourly("10:00", "10:00", "30,00"),
     {120, 0, 0}, {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "0", "60,00", "02:00"},
    {"client package: band times computed, values not", "", "", "",
     With(Hourly("08:00", "09:00", "100,00"),
          [](BillingInput& in) {
            in.clientPackage = true;
            in.clientPercent = "10";
            in.clientFee = "5,00";
            in.clientInsurance = "2,00";
          }),
     {120, 0, 0}, {"002:00", "000:00", "000:00"}, {"0,00", "0,00", "0,00"}, "100,00", "15", "117,00", "02:00"},
    {"percentage, fee and insurance on the band values", "", "", "",
     With(Hourly("17:00", "23:00", "30,00"),
          [](BillingInput& in) {
            in.clientPercent = "10";
            in.clientFee = "5,00";
            in.clientInsurance = "2,00";
          }),
     {60, 240, 60}, {"001:00", "004:00", "001:00"}, {"30", "180", "60"}, "270", "32", "304,00", "06:00"},
    {"a percentage with decimals", "", "", "",
     With(Hourly("08:00", "10:00", "30,00"), [](BillingInput& in) { in.clientPercent = "2,5"; }), {120, 0, 0},
     {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "1,5", "61,50", "02:00"},
    {"driver side by the driver's rate", "", "", "",
     With(Hourly("17:00", "23:00", "30,00"),
          [](BillingInput& in) {
            in.driverRate = "20,00";
            in.driverPercent = "10";
            in.driverFee = "5,00";
            in.driverInsurance = "3,00";
          }),
     {60, 240, 60}, {"001:00", "004:00", "001:00"}, {"30", "180", "60"}, "270", "0", "270,00", "06:00",
     {"20", "120", "40"}, "180", "23", "206,00"},
    {"driver not registered: only percentage, fee and insurance", "", "", "",
     With(Hourly("17:00", "23:00", "30,00"),
          [](BillingInput& in) {
            in.driverRate = std::nullopt;
            in.driverPercent = "10";
            in.driverFee = "5,00";
            in.driverInsurance = "3,00";
          }),
     {60, 240, 60}, {"001:00", "004:00", "001:00"}, {"30", "180", "60"}, "270", "0", "270,00", "06:00",
     {"0,00", "0,00", "0,00"}, "0", "5", "8,00"},
    {"driver package", "", "", "",
     With(Hourly("08:00", "09:00", "30,00"),
          [](BillingInput& in) {
            in.driverPackage = true;
            in.driverValue = "50,00";
            in.driverRate = "20,00";
            in.driverPercent = "10";
            in.driverFee = "4,00";
            in.driverInsurance = "1,00";
          }),
     {120, 0, 0}, {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "0", "60,00", "02:00",
     {"0,00", "0,00", "0,00"}, "50,00", "9", "60,00"},
    {"bands set the wrong way round leave the 50 % band empty", "", "22:00", "18:00",
     Hourly("16:40", "23:20", "30,00"), {80, 0, 320}, {"001:20", "000:00", "005:20"}, {"40", "0", "320"}, "360",
     "0", "360,00", "06:40"},
    // 8 h at 9295972149,00 = 74367777192; 622,69 % of it = 463080711796,8648;
    // the total 537448488988,8648 is 537448488988,86 (not ,87 as a sum of
    // doubles makes it).
    {"a large total rounded once from its exact value", "", "", "",
     With(Hourly("01:18", "09:18", "9295972149"), [](BillingInput& in) { in.clientPercent = "622,69"; }),
     {480, 0, 0}, {"008:00", "000:00", "000:00"}, {"74367777192", "0", "0"}, "74367777192", "463080711796,865",
     "537448488988,86", "08:00"},
    // The widest bill: 23:59 h (1079 min normal, 240 at 50 %, 120 at 100 %)
    // at 9999999999,00: 179833333315,35 + 59999999994 + 39999999996 =
    // 279833333305,35; 999,99 % of it plus the fee, 2808305349719,169465;
    // with the insurance 3098138683023,519465.
    {"the widest bill", "", "", "",
     With(Hourly("00:01", "00:00", "9999999999"),
          [](BillingInput& in) {
            in.clientPercent = "999,99";
            in.clientFee = in.clientInsurance = "9999999999";
          }),
     {1079, 240, 120}, {"017:59", "004:00", "002:00"}, {"179833333315,35", "59999999994", "39999999996"},
     "279833333305,35", "2808305349719,17", "3098138683023,52", "23:59"},
};

TEST(BillingTest, JobsAsOneTable) {
  for (const Job& j : kJobs) {
    SCOPED_TRACE(j.title);
    const BillingParameters p = ParametersFromTexts(j.minimoh, j.start50, j.start100);
    const BillingOutcome out = ComputeBilling(j.in, p);
    EXPECT_EQ(out.minutes, j.minutes);
    const int span = MinutesOf(j.in.end) - MinutesOf(j.in.start);
    EXPECT_EQ(out.minutes.Total(), std::max(span < 0 ? span + 1440 : span, p.minimum));
    const BillingResults& r = out.results;
    EXPECT_EQ(r.timeNormal, j.times[0]);
    EXPECT_EQ(r.time50, j.times[1]);
    EXPECT_EQ(r.time100, j.times[2]);
    EXPECT_EQ(r.clientValueNormal, j.client[0]);
    EXPECT_EQ(r.clientValue50, j.client[1]);
    EXPECT_EQ(r.clientValue100, j.client[2]);
    EXPECT_EQ(out.clientBase, j.clientBase);
    EXPECT_EQ(out.clientFees, j.clientFees);
    EXPECT_EQ(out.clientTotal, j.clientTotal);
    EXPECT_EQ(out.totalHours, j.hours);
    EXPECT_EQ(r.driverValueNormal, j.driver[0]);
    EXPECT_EQ(r.driverValue50, j.driver[1]);
    EXPECT_EQ(r.driverValue100, j.driver[2]);
    EXPECT_EQ(out.driverBase, j.driverBase);
    EXPECT_EQ(out.driverFees, j.driverFees);
    EXPECT_EQ(out.driverTotal, j.driverTotal);
    EXPECT_EQ(out.clientValue, tq::values::MoneyText(j.in.clientValue));
  }
}

TEST(BillingTest, UnroundedValuesReadBackToTheCent) {
  const BillingOutcome out = ComputeBilling(Hourly("10:00", "12:10", "10,00"), BillingParameters{});
  EXPECT_NEAR(tq::values::ReadNumber(out.results.clientValueNormal), 130.0 / 6, 1e-9);
}

TEST(BillingTest, EmptyPercentagesBecomeZeroAndBadMoneyIsAConversionError) {
  BillingInput in = Hourly("08:00", "10:00", "30,00");
  in.clientPercent = "";
  in.driverPercent = "";
  const BillingOutcome out = ComputeBilling(in, BillingParameters{});
  EXPECT_EQ(out.clientPercent, "0");
  EXPECT_EQ(out.driverPercent, "0");
  in.clientValue = "1,2,3";
  EXPECT_THROW(ComputeBilling(in, BillingParameters{}), tq::ConversionError);
}

TEST(BillingTest, ParametersFromStoredTexts) {
  struct Case {
    const char *minimoh, *start50, *start100;
    BillingParameters expected;
  };
  const Case cases[] = {
      {"", "", "", {120, 1080, 1320, 2}},
      {"  :", "  :", "  :", {120, 1080, 1320, 2}},
      {"02:30", "19:00", "23:00", {150, 1140, 1380, 2}},
      {"00:45", "18:30", "21:59", {45, 1110, 1319, 0}},
  };
  for (const Case& c : cases) {
    const BillingParameters p = ParametersFromTexts(c.minimoh, c.start50, c.start100);
    EXPECT_EQ(p.minimum, c.expected.minimum) << c.minimoh;
    EXPECT_EQ(p.band50, c.expected.band50) << c.start50;
    EXPECT_EQ(p.band100, c.expected.band100) << c.start100;
    EXPECT_EQ(p.minimumHours, c.expected.minimumHours) << c.minimoh;
  }
}

TEST(BillingTest, SideTotalsAfterAnEditIsLeft) {
  EXPECT_EQ(SideTotal("100,00", "10,00", "5,00", "10"), "125,00");  // package 100
  EXPECT_EQ(SideTotal("80", "0,00", "0,00", "10"), "88,00");
  EXPECT_EQ(SideTotal("80", "0,00", "0,00", "0"), "80,00");
  EXPECT_EQ(SideTotal("", "", "", ""), "0,00");
}

TEST(BillingTest, SaveChoosesItsBilling) {
  constexpr char kBlank[] = "  :  ";
  struct Case {
    bool rb1, rb2;
    const char *h1, *h2, *h3;
    bool package;
    BillingBasis basis;
    const char* refusal;
  };
  const Case cases[] = {
      {true, false, "08:00", "08:30", "10:00", false, BillingBasis::Departure, nullptr},
      {false, true, "08:00", "08:30", "10:00", false, BillingBasis::Start, nullptr},
      {false, false, "08:00", "08:30", "10:00", false, BillingBasis::Start, nullptr},
      {false, false, kBlank, "08:30", "10:00", true, BillingBasis::Start, nullptr},
      // A client package leaves no basis to choose: its times still bill the
      // driver, from the departure when the start is blank (never from 00:00).
      {false, false, "14:00", kBlank, "15:00", true, BillingBasis::Departure, nullptr},
      {false, false, kBlank, kBlank, "15:00", true, BillingBasis::None, nullptr},
      {false, false, "14:00", "14:30", kBlank, true, BillingBasis::None, nullptr},
      {false, false, "08:00", kBlank, "10:00", false, BillingBasis::None, nullptr},
      {false, false, "08:00", "08:30", "10:00", true, BillingBasis::Start, nullptr},
      {false, false, "08:00", "08:30", kBlank, false, BillingBasis::None, nullptr},
      // A checked basis whose time was blanked afterwards: refused, not billed from 00:00.
      {true, false, kBlank, "08:30", "10:00", false, BillingBasis::None,
       "Horário de saída e o horário final, devem ser preenchidos."},
      {false, true, "08:00", kBlank, "10:00", false, BillingBasis::None,
       "Horário inicial e o horário final, devem ser preenchidos."},
      {true, false, "08:00", "08:30", kBlank, false, BillingBasis::None,
       "Horário de saída e o horário final, devem ser preenchidos."},
  };
  for (const Case& c : cases) {
    const SaveBilling s = ChooseSaveBilling(c.rb1, c.rb2, c.h1, c.h2, c.h3, c.package);
    EXPECT_EQ(s.basis, c.basis) << c.rb1 << c.rb2 << c.h1 << "|" << c.h2 << "|" << c.h3 << c.package;
    EXPECT_STREQ(s.refusal ? s.refusal : "", c.refusal ? c.refusal : "");
  }
}

TEST(BillingTest, EndBeforeDepartureOrStart) {
  EXPECT_TRUE(EndBeforeStart("08:00", "08:30", "07:00"));
  EXPECT_TRUE(EndBeforeStart("08:00", "08:30", "08:15"));
  EXPECT_FALSE(EndBeforeStart("08:00", "08:30", "08:30"));
  EXPECT_FALSE(EndBeforeStart("  :  ", "08:30", "07:00")) << "a blank time: no comparison";
  EXPECT_FALSE(EndBeforeStart("08:00", "08:30", "24:00"));
}

// What an order stores, one meaning per total: the fee totals hold the
// percentage share and the extra-perimeter fee only; the driver's total read
// back from the stored fields is the one the window shows.
TEST(BillingTest, StoredFieldsOfAnOrderAsOneTable) {
  struct Case {
    const char* title;
    BillingBasis basis;
    void (*inputs)(OrderInputs&);
    std::vector<std::pair<const char*, const char*>> fields;  // field -> stored text
    const char* clientTotal;
    const char* driverTotal;
  };
  // Default parameters; 17:00-23:00 from the start: 60, 240 and 60 minutes.
  // The client's rate 30,00, the driver's 20,00.
  const Case cases[] = {
      {"bands on both sides with percentage, fee and insurance", BillingBasis::Start,
       [](OrderInputs& in) {
         in.clientPercent = "10", in.clientFee = "5,00", in.clientInsurance = "2,00";
         in.driverPercent = "10", in.driverFee = "5,00", in.driverInsurance = "3,00";
       },
       {{"TOTHORN", "001:00"}, {"TOTHOR50", "004:00"}, {"TOTHOR100", "001:00"}, {"VALORN", "30"},
        {"VALOR50", "180"}, {"VALOR100", "60"}, {"VALMOT", "0,00"}, {"TOTVALMOT", "180"}, {"TOTTAXA", "32"},
        {"TOTTAXAM", "23"}, {"BASEHORA", "INICIAL"}, {"TOTVAL", "304,00"}, {"PORCTAXA", "10"},
        {"PORCTAXAM", "10"}, {"HORA4", "06:00"}},
       "304,00", "206,00"},
      {"no insurance, fee or percentage ('0,00' as a reload shows it)", BillingBasis::Start,
       [](OrderInputs& in) { in.clientPercent = "0,00", in.driverPercent = "0,00"; },
       {{"TOTTAXA", "0"}, {"TOTTAXAM", "0"}, {"PORCTAXA", "0"}, {"PORCTAXAM", "0"}, {"TOTVALMOT", "180"}},
       "270,00", "180,00"},
      {"a percentage alone is a fee total", BillingBasis::Start,
       [](OrderInputs& in) { in.clientPercent = "10", in.driverPercent = "5"; },
       {{"TOTTAXA", "27"}, {"TOTTAXAM", "9"}}, "297,00", "189,00"},
      {"client package with a fee: no band values, the package not in the fee total", BillingBasis::Start,
       [](OrderInputs& in) {
         in.clientPackage = true, in.clientValue = "100", in.clientPercent = "10", in.clientFee = "5,00";
         in.clientInsurance = "2,00";
       },
       {{"TOTHORN", "001:00"}, {"VALORN", "0,00"}, {"VALOR50", "0,00"}, {"VALOR100", "0,00"}, {"TOTTAXA", "15"},
        {"TOTVAL", "117,00"}, {"TOTVALMOT", "180"}},
       "117,00", "180,00"},
      {"driver package with fee and insurance: the package in VALMOT alone", BillingBasis::Start,
       [](OrderInputs& in) {
         in.driverPackage = true, in.driverValue = "50,00", in.driverPercent = "10", in.driverFee = "4,00";
         in.driverInsurance = "1,00";
       },
       {{"VALMOT", "50,00"}, {"TOTVALMOT", "0,00"}, {"TOTTAXAM", "9"}}, "270,00", "60,00"},
      {"driver package without fee", BillingBasis::Start,
       [](OrderInputs& in) { in.driverPackage = true, in.driverValue = "50,00"; },
       {{"VALMOT", "50,00"}, {"TOTVALMOT", "0,00"}, {"TOTTAXAM", "0"}}, "270,00", "50,00"},
      {"no basis: no band time, the totals of the extras; the total hours left as shown", BillingBasis::None,
       [](OrderInputs& in) { in.clientFee = "5,00", in.driverInsurance = "3,00"; },
       {{"TOTHORN", "000:00"}, {"VALORN", "0"}, {"TOTVALMOT", "0"}, {"TOTTAXA", "5"}, {"BASEHORA", ""},
        {"TOTVAL", "5,00"}, {"HORA4", "<none>"}},
       "5,00", "3,00"},
      {"from the departure", BillingBasis::Departure, [](OrderInputs& in) { in.departure = "16:00"; },
       {{"TOTHORN", "002:00"}, {"BASEHORA", "SAIDA"}, {"HORA4", "07:00"}, {"TOTVALMOT", "200"}}, "300,00",
       "200,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OrderInputs in;
    in.start = "17:00";
    in.end = "23:00";
    in.clientValue = "30,00";
    c.inputs(in);
    const OrderBilling b = BillOrder(c.basis, in, std::string("20,00"), BillingParameters{});
    const auto fields = BillingFields(b);
    auto stored = [&fields](const std::string& name) {
      for (const auto& [f, v] : fields)
        if (f == name) return v;
      return std::string("<none>");
    };
    for (const auto& [field, text] : c.fields) EXPECT_EQ(stored(field), text) << field;
    EXPECT_EQ(b.outcome.clientTotal, c.clientTotal);
    EXPECT_EQ(b.outcome.driverTotal, c.driverTotal);
    EXPECT_EQ(b.driverTotal, tq::core::OrderDriverTotal(stored("VALMOT"), stored("TOTVALMOT"), in.driverInsurance,
                                                        stored("TOTTAXAM")));
  }
}

// The driver's total of a stored order: its four stored texts added
// exactly (the band pay and the fee total are kept unrounded, the package
// and the insurance are amounts to the cent), rounded once.
TEST(BillingTest, DriverTotalAddsTheStoredTextsExactly) {
  struct Case {
    const char *valmot, *totvalmot, *segurom, *tottaxam;
    const char* total;
  };
  const Case cases[] = {
      {"", "", "", "", "0,00"},
      {"50,00", "0,00", "1,00", "9", "60,00"},
      {"0", "39,8789166666667", "0", "0", "39,88"},
      // Parts below the cent add up before the rounding: 4,38 + 0,13 would be 4,51.
      {"0", "4,375", "0", "0,125", "4,50"},
      // Sums whose cents a sum of doubles misses.
      {"0", "44306489476", "0", "60358730613,1548", "104665220089,15"},
      {"0", "186584066909,325", "3063584336", "1801786358923,28", "1991434010168,61"},
      {"0", "279833333305,35", "9999999999", "2808305349719,17", "3098138683023,52"},
      // A package or an insurance past the cent (another tool's writing) is
      // the amount its input shows: 10,13 + 10,13, 0,01 + 0,01 + 0,005.
      {"10,125", "0", "10,125", "0", "20,26"},
      {"0,005", "0", "0,005", "0,005", "0,03"},
      {"0", "20", "0,005", "2,996", "23,01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tq::core::OrderDriverTotal(c.valmot, c.totvalmot, c.segurom, c.tottaxam), c.total)
        << c.totvalmot << " " << c.tottaxam;
}

// What a build that billed in doubles stored of a driver's side: the band
// values' texts summed as doubles, cut again at 15 digits (the band pay cut
// twice), and the fee total of the doubles.
struct StoredTexts {
  std::string pay, fees;
};
StoredTexts StoredByABuildInDoubles(const std::string& rate, const BandMinutes& m, const std::string& percent,
                                    const std::string& fee) {
  using tq::values::NumberAsText;
  using tq::values::ParseDecimalOrZero;
  const double r = ParseDecimalOrZero(rate) / 60;
  const double v[3] = {m.normal * r, m.band50 * 1.5 * r, m.band100 * 2 * r};
  double base = 0;
  for (double value : v) base += ParseDecimalOrZero(NumberAsText(value));
  return {NumberAsText(base), NumberAsText(ParseDecimalOrZero(percent) / 100 * (v[0] + v[1] + v[2]) +
                                           ParseDecimalOrZero(fee))};
}

// Every driver's side of a generated table paid its exact pay rounded once,
// half away from zero, at Gravar and read back from what it stores; so is an
// order a build that billed in doubles stored (its texts at 15 digits too).
// The oracle works in whole numbers: 120 x 10000 parts of a cent. (A fee of
// billions beside a pay of a few reais leaves too few digits in the fee
// total to tell a half cent: such sums are taken as they stand.)
TEST(BillingTest, EveryDriversTotalIsItsExactPayRoundedOnce) {
  const char* const rates[] = {"8,00",    "10,00",    "12,50",      "17,35",      "25,00",
                               "99,99",   "1234,56",  "98765,43",   "1234567,89", "9999999999,00"};
  const char* const percents[] = {"0", "5", "11", "12,5", "33,33", "50", "100", "999,99"};
  const char* const fees[] = {"0,00", "5,00", "11,72", "150,00"};
  const char* const insurances[] = {"0,00", "3,33"};
  using Int = __int128;
  auto units = [](const char* amount) {  // hundredths of an amount text
    return static_cast<Int>(tq::values::Money::Parse(amount)->Cents());
  };
  int sides = 0, halves = 0, missed = 0, missedEarlier = 0;
  for (const char* rate : rates)
    for (int k = 0; k < 133; ++k) {
      // 1 to 3 hours and more of normal time, some in the 50 % and 100 % bands.
      const BandMinutes m{60 + k, (k * 7) % 23, (k * 5) % 11};
      for (const char* percent : percents)
        for (const char* fee : fees)
          for (const char* insurance : insurances) {
            ++sides;
            const Int weighted = 2 * m.normal + 3 * m.band50 + 4 * m.band100;  // x 1/120 of an hour's rate
            const Int x = units(rate) * weighted * (10000 + units(percent)) + (units(fee) + units(insurance)) * 1200000;
            if (x % 1200000 == 600000) ++halves;
            const long long right = static_cast<long long>((x + 600000) / 1200000);
            OrderInputs in;
            in.driverPercent = percent;
            in.driverFee = fee;
            in.driverInsurance = insurance;
            const OrderBilling b = PriceOrder(m, BillingBasis::Start, in, std::string(rate));
            const long long shown = tq::values::Money::Parse(b.driverTotal)->Cents();
            const long long window = tq::values::Money::Parse(b.outcome.driverTotal)->Cents();
            const StoredTexts doubles = StoredByABuildInDoubles(rate, m, percent, fee);
            const std::string earlier = tq::core::OrderDriverTotal("0", doubles.pay, insurance, doubles.fees);
            if (shown != right || window != right) {
              if (++missed <= 5)
                ADD_FAILURE() << rate << "/h, " << m.normal << "+" << m.band50 << "+" << m.band100 << " min, "
                              << percent << " %, fee " << fee << ", insurance " << insurance << ": shown "
                              << b.driverTotal << " (window " << b.outcome.driverTotal << "), right "
                              << tq::values::Money::FromCents(right).Text();
            }
            if (tq::values::Money::Parse(earlier)->Cents() != right && ++missedEarlier <= 5)
              ADD_FAILURE() << "as a build in doubles stored it: " << rate << "/h, " << m.normal << "+" << m.band50
                            << "+" << m.band100 << " min, " << percent << " %, fee " << fee << ": " << earlier
                            << ", right " << tq::values::Money::FromCents(right).Text();
          }
    }
  EXPECT_EQ(sides, 85120);
  EXPECT_GT(halves, 0) << "the table reaches exact pays that end in half a cent";
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(missedEarlier, 0);
}

// Orders whose driver's pay ends in half a cent, from their times as the
// window bills them (from the start; 10,00 an hour), and stored texts of an
// order of a clerk's (37 min normal and 15 at 50 %): the cent above.
TEST(BillingTest, AHalfCentOfTheDriversPayIsTheCentAbove) {
  struct Case {
    const char *end, *percent, *fee;
    const char* exact;  // the exact pay
    const char* total;
  };
  const Case cases[] = {
      {"10:05", "5", "0,00", "21,875", "21,88"},       {"10:11", "5", "0,00", "22,925", "22,93"},
      {"10:02", "12,5", "0,00", "22,875", "22,88"},    {"10:14", "12,5", "0,00", "25,125", "25,13"},
      {"10:02", "12,5", "5,00", "27,875", "27,88"},    {"10:14", "12,5", "5,00", "30,125", "30,13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("08:00-") + c.end + ", " + c.percent + " %, fee " + c.fee + ": " + c.exact);
    OrderInputs in;
    in.start = "08:00";
    in.end = c.end;
    in.startChecked = true;
    in.clientValue = "20,00";
    in.driverCode = "000002";
    in.driverPercent = c.percent;
    in.driverFee = c.fee;
    const SaveOutcome s = BillForSave(in, nullptr, std::string("10,00"), BillingParameters{});
    ASSERT_EQ(s.refusal, nullptr);
    EXPECT_EQ(s.driverTotal, c.total);
    const OrderBilling b = BillOrder(BillingBasis::Start, in, std::string("10,00"), BillingParameters{});
    EXPECT_EQ(b.outcome.driverTotal, c.total) << "while typing";
    auto field = [&s](const char* name) {
      for (const auto& [f, v] : s.fields)
        if (f == name) return v;
      return std::string();
    };
    EXPECT_EQ(tq::core::OrderDriverTotal(field("VALMOT"), field("TOTVALMOT"), "0,00", field("TOTTAXAM")), c.total)
        << "on reload: " << field("TOTVALMOT") << " + " << field("TOTTAXAM");
  }
  // The clerk's order: 9,91666666666667 of band pay, 50 % of it and 11,72:
  // 26,595 exactly.
  EXPECT_EQ(tq::core::OrderDriverTotal("0", "9,91666666666667", "0", "16,6783333333333"), "26,60");
  const BillingInput clerk = [] {
    BillingInput in;
    in.driverRate = "10,00";
    in.driverPercent = "50";
    in.driverFee = "11,72";
    return in;
  }();
  const BillingOutcome out = PriceMinutes({37, 15, 0}, clerk);
  EXPECT_EQ(out.driverBase, "9,91666666666667");
  EXPECT_EQ(out.driverFees, "16,6783333333333");
  EXPECT_EQ(out.driverTotal, "26,60");
  // The band pay stored is the exact pay at 15 digits, not the sum of the
  // band values' texts (16,1333333333333 + 2,6 + 2,13333333333333).
  OrderInputs bands;
  bands.driverPercent = "12,5";
  const OrderBilling b = PriceOrder({121, 13, 8}, BillingBasis::Start, bands, std::string("8,00"));
  EXPECT_EQ(b.totals.totvalmot, "20,8666666666667");
  EXPECT_EQ(b.driverTotal, "23,48");
}

// A stored part no amount holds (a damaged or crafted file) is named, in
// whichever of the four parts it lies, never summed into a figure past the
// range of an amount.
TEST(BillingTest, ADriversTotalNamesAPartNoAmountHolds) {
  for (const std::string& value : {std::string("100000000000000000"), "-1" + std::string(300, '0')})
    for (int part = 0; part < 4; ++part) {
      SCOPED_TRACE(value.substr(0, 20) + " as part " + std::to_string(part));
      std::string parts[4] = {"0", "24", "0", "3"};
      parts[part] = value;
      try {
        tq::core::OrderDriverTotal(parts[0], parts[1], parts[2], parts[3]);
        ADD_FAILURE() << "summed";
      } catch (const tq::ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), tq::sys::QuotedValue(value, "'") +
                                             " não é um valor válido: passa do maior valor que o programa guarda.");
      }
    }
}

// The half-cent window at its bounds. A stored band pay and fee total whose
// sum lies within their cutting of a half cent (two units of the band pay's
// 15th significant digit and one of the fee total's) is that half cent, as
// long as that cutting is finer than half the step between two pays (both
// texts below 1.000.000); otherwise the sum is taken as it stands. Rows at
// each bound, a digit inside and a digit outside, from texts this version
// stores and texts a build in doubles stored (its band pay cut twice), moved
// digit by digit to the bound. A row with its order's inputs is checked to be
// what that build stores for them.
TEST(BillingTest, TheHalfCentWindowAtItsBounds) {
  struct Order {
    const char* rate;
    BandMinutes minutes;
    const char *percent, *fee;
    bool doubles;  // stored by a build in doubles
  };
  struct Case {
    const char* what;
    std::optional<Order> order;
    const char *totvalmot, *tottaxam;
    const char* total;
  };
  const Case cases[] = {
      // 21,875 exactly: window 2,1e-13.
      {"this version, 10,00/h, 08:00-10:05, 5 % (3e-14 below)", Order{"10,00", {125, 0, 0}, "5", "0,00", false},
       "20,8333333333333", "1,04166666666667", "21,88"},
      {"at the window's bound (2,1e-13 below)", std::nullopt, "20,8333333333331", "1,04166666666669", "21,88"},
      {"a digit inside (2e-13 below)", std::nullopt, "20,8333333333331", "1,0416666666667", "21,88"},
      {"a digit outside (2,2e-13 below)", std::nullopt, "20,8333333333331", "1,04166666666668", "21,87"},
      // 400.324,925 exactly: window 2,1e-9 (this version stores 346601,666666667).
      {"a build in doubles, 94.100,00/h, 82+62+23 min, 15,5 % (7e-10 below)",
       Order{"94100,00", {82, 62, 23}, "15,5", "0,00", true}, "346601,666666666", "53723,2583333333", "400324,93"},
      {"its band pay a unit lower (1,7e-9 below)", std::nullopt, "346601,666666665", "53723,2583333333", "400324,93"},
      {"at the window's bound (2,1e-9 below)", std::nullopt, "346601,666666665", "53723,2583333329", "400324,93"},
      {"a digit inside (2e-9 below)", std::nullopt, "346601,666666665", "53723,258333333", "400324,93"},
      {"a digit outside (2,2e-9 below)", std::nullopt, "346601,666666665", "53723,2583333328", "400324,92"},
      // The step bound. A band pay of six digits: 682.484,405 exactly.
      {"a band pay below 1.000.000, 181.100,00/h, 48+56+47 min, 0,05 % (3,3e-10 below)",
       Order{"181100,00", {48, 56, 47}, "0,05", "0,00", false}, "682143,333333333", "341,071666666667", "682484,41"},
      // Seven and eight digits: exact pays one step (1/120.000.000) below a
      // half cent, within the cutting of it, are the cent below.
      {"a band pay past 1.000.000, 326.450,59/h, 88+53+42 min, 3,87 % (5e-9 below)",
       Order{"326450,59", {88, 53, 42}, "3,87", "0,00", false}, "1368372,05641667", "52955,998583325", "1421328,05"},
      {"a band pay past 10.000.000, 5.388.023,51/h, 108+53+26 min, 0,31 % (4,2e-8 below)",
       Order{"5388023,51", {108, 53, 26}, "0,31", "0,00", false}, "21507193,8440833", "66672,3009166583",
       "21573866,14"},
      {"a fee total past 1.000.000, 251,57/h, 71+21+13 min, 28,51 %, fee 1.150.840,99 (6,7e-9 below)",
       Order{"251,57", {71, 21, 13}, "28,51", "1150840,99", false}, "538,779083333333", "1150994,59591666",
       "1151533,37"},
      // There the texts no longer tell a half cent from the pays beside it:
      // 2.524.977,455 exactly is taken as it stands, the cent below.
      {"a half cent past 1.000.000, 989.450,00/h, 71+12+31 min, 1,40 % (3,3e-9 below)",
       Order{"989450,00", {71, 12, 31}, "1,40", "0,00", false}, "2490115,83333333", "34861,6216666667",
       "2524977,45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.order) {
      const Order& o = *c.order;
      StoredTexts stored;
      if (o.doubles) {
        stored = StoredByABuildInDoubles(o.rate, o.minutes, o.percent, o.fee);
      } else {
        BillingInput in;
        in.driverRate = o.rate;
        in.driverPercent = o.percent;
        in.driverFee = o.fee;
        const BillingOutcome out = PriceMinutes(o.minutes, in);
        stored = {out.driverBase, out.driverFees};
      }
      EXPECT_EQ(stored.pay, c.totvalmot);
      EXPECT_EQ(stored.fees, c.tottaxam);
    }
    EXPECT_EQ(tq::core::OrderDriverTotal("0", c.totvalmot, "0", c.tottaxam), c.total);
  }
}

// A change that leaves the times alone prices the band minutes the order
// was stored with: switching a package on or off moves the value between the
// band values and the package, and the fee totals never take it in.
TEST(BillingTest, StoredMinutesPricedAfresh) {
  OrderInputs in;
  in.start = "  :  ";  // a departure-less order: the times are not billed again
  in.end = "12:00";
  in.clientValue = "20,00";
  in.driverFee = "2,00";
  in.driverPackage = true;
  in.driverValue = "35,00";
  const BandMinutes stored{240, 0, 0};
  OrderBilling b = PriceOrder(stored, BillingBasis::Start, in, std::nullopt);
  EXPECT_EQ(b.outcome.results.timeNormal, "004:00");
  EXPECT_EQ(b.outcome.results.clientValueNormal, "80");
  EXPECT_EQ(b.totals.valmot, "35,00");
  EXPECT_EQ(b.totals.totvalmot, "0,00");
  EXPECT_EQ(b.totals.tottaxam, "2");
  EXPECT_EQ(b.driverTotal, "37,00");
  EXPECT_TRUE(b.outcome.totalHours.empty()) << "the total hours stay as stored";
  in.clientPackage = true;
  in.clientValue = "100,00";
  in.clientFee = "5,00";
  b = PriceOrder(stored, BillingBasis::Start, in, std::nullopt);
  EXPECT_EQ(b.outcome.results.clientValueNormal, "0,00");
  EXPECT_EQ(b.totals.tottaxa, "5");
  EXPECT_EQ(b.outcome.clientTotal, "105,00");
}

TEST(BillingTest, StoredBasis) {
  for (BillingBasis basis : {BillingBasis::None, BillingBasis::Departure, BillingBasis::Start})
    EXPECT_EQ(BasisFromText(BasisText(basis)), basis);
  EXPECT_EQ(BasisFromText(""), BillingBasis::None) << "an order stored before the basis was kept";
}

// An order stored before the basis was kept: the basis its band minutes
// show under the parameters, none without band time, unknown otherwise.
TEST(BillingTest, TheBasisOfAnOrderStoredWithoutIt) {
  struct Case {
    const char* title;
    const char* basehora;
    const char *departure, *start, *end;
    BandMinutes stored;
    std::optional<BillingBasis> basis;
  };
  const Case cases[] = {
      {"stored", "SAIDA", "08:00", "09:00", "12:00", {180, 0, 0}, BillingBasis::Departure},
      {"the start's minutes", "", "08:00", "09:00", "12:00", {180, 0, 0}, BillingBasis::Start},
      {"the departure's minutes", "", "08:00", "09:00", "12:00", {240, 0, 0}, BillingBasis::Departure},
      {"the start's minutes across the bands", "", "  :  ", "17:00", "23:00", {60, 240, 60}, BillingBasis::Start},
      {"departure and start alike: the start", "", "08:00", "08:00", "12:00", {240, 0, 0}, BillingBasis::Start},
      {"no band time: none", "", "08:00", "  :  ", "12:00", {0, 0, 0}, BillingBasis::None},
      {"minutes neither time gives", "", "08:00", "09:00", "12:00", {200, 0, 0}, std::nullopt},
      {"no end", "", "08:00", "09:00", "  :  ", {180, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OrderInputs times;
    times.departure = c.departure;
    times.start = c.start;
    times.end = c.end;
    EXPECT_EQ(StoredBasis(c.basehora, times, c.stored, BillingParameters{}), c.basis);
  }
}

// A field Gravar writes ("<none>" when it writes none of that name).
std::string SavedField(const SaveOutcome& s, const std::string& name) {
  for (const auto& [f, v] : s.fields)
    if (f == name) return v;
  return "<none>";
}

// ALFA's 20,00 an hour, departure 08:00, start 08:30, end 12:30 from the
// start (240 minutes), client fee 5 and insurance 2 (87,00); the driver's
// 4 h at 10,00, fee 3 and insurance 1 (44,00).
OrderInputs FourHoursFromTheStart() {
  OrderInputs order;
  order.departure = "08:00";
  order.start = "08:30";
  order.end = "12:30";
  order.startChecked = true;
  order.clientCode = "000001";
  order.driverCode = "000002";
  order.clientValue = "20,00";
  order.clientFee = "5,00";
  order.clientInsurance = "2,00";
  order.driverValue = "10,00";
  order.driverFee = "3,00";
  order.driverInsurance = "1,00";
  return order;
}

// Gravar's billing of a change against the order as stored: only what the
// change touched is billed again. The order FourHoursFromTheStart, the
// driver's rate 16,00 at the change.
TEST(BillingTest, AChangeReBillsOnlyWhatItTouched) {
  const OrderInputs order = FourHoursFromTheStart();
  const SaveOutcome created = BillForSave(order, nullptr, std::string("10,00"), BillingParameters{});
  ASSERT_EQ(created.refusal, nullptr);
  ASSERT_EQ(created.clientTotal, "87,00");
  ASSERT_EQ(created.driverTotal, "44,00");
  StoredOrder stored{order, created.minutes, created.basis, true, created.fields};
  // The window shows today's rate in the driver's value edit.
  stored.inputs.driverValue = "16,00";

  struct Case {
    const char* title;
    void (*change)(OrderInputs&);
    const char* clientTotal;
    const char* driverTotal;
    std::vector<std::pair<const char*, const char*>> fields;
    const char* refusal = nullptr;
  };
  const Case cases[] = {
      {"nothing billed touched: the order as stored", [](OrderInputs&) {}, "87,00", "44,00",
       {{"TOTVALMOT", "40"}, {"TOTTAXAM", "3"}, {"TOTHORN", "004:00"}, {"BASEHORA", "INICIAL"}}},
      {"the departure alone, billed from the start: nothing billed again",
       [](OrderInputs& in) { in.departure = "07:00"; }, "87,00", "44,00", {{"TOTVALMOT", "40"}}},
      {"the start alone: both sides billed again, the driver at today's rate",
       [](OrderInputs& in) { in.start = "09:30"; }, "67,00", "52,00", {{"TOTHORN", "003:00"}, {"TOTVALMOT", "48"}}},
      {"the end alone: the band minutes billed again", [](OrderInputs& in) { in.end = "13:30"; }, "107,00", "84,00",
       {{"TOTHORN", "005:00"}, {"HORA4", "05:00"}}},
      {"the basis: from the departure", [](OrderInputs& in) { in.startChecked = false, in.departureChecked = true; },
       "97,00", "76,00", {{"TOTHORN", "004:30"}, {"BASEHORA", "SAIDA"}}},
      {"the client's package on: the same minutes, the driver as stored",
       [](OrderInputs& in) { in.clientPackage = true, in.clientValue = "100,00", in.startChecked = false; },
       "107,00", "44,00", {{"VALORN", "0,00"}, {"TOTTAXA", "5"}, {"TOTVALMOT", "40"}}},
      {"the driver's package on: the client as stored",
       [](OrderInputs& in) { in.driverPackage = true, in.driverValue = "30,00"; }, "87,00", "34,00",
       {{"VALMOT", "30,00"}, {"TOTVALMOT", "0,00"}, {"TOTTAXAM", "3"}, {"VALORN", "80"}}},
      {"the client's fee: the driver as stored", [](OrderInputs& in) { in.clientFee = "8,00"; }, "90,00", "44,00",
       {{"TOTTAXA", "8"}, {"TOTVALMOT", "40"}}},
      {"the client's insurance: the driver as stored", [](OrderInputs& in) { in.clientInsurance = "4,00"; },
       "89,00", "44,00", {{"TOTVALMOT", "40"}}},
      {"the client's percentage", [](OrderInputs& in) { in.clientPercent = "10"; }, "95,00", "44,00",
       {{"TOTTAXA", "13"}}},
      {"the driver's fee: his band pay as stored, the client as stored",
       [](OrderInputs& in) { in.driverFee = "6,00"; }, "87,00", "47,00", {{"TOTVALMOT", "40"}, {"TOTTAXAM", "6"}}},
      {"the driver's insurance", [](OrderInputs& in) { in.driverInsurance = "2,00"; }, "87,00", "45,00",
       {{"TOTVALMOT", "40"}, {"TOTTAXAM", "3"}}},
      {"the driver's percentage over his stored band pay", [](OrderInputs& in) { in.driverPercent = "10"; },
       "87,00", "48,00", {{"TOTTAXAM", "7"}}},
      {"another driver: paid at his rate", [](OrderInputs& in) { in.driverCode = "000001"; }, "87,00", "68,00",
       {{"TOTVALMOT", "64"}}},
      {"the requester and the like touch no billing input",
       [](OrderInputs& in) { in.clientPercent = "0,00", in.clientFee = "5"; }, "87,00", "44,00", {}},
      {"the times as stored: the total hours as shown, a percentage shown '0,00' stored as 0",
       [](OrderInputs& in) { in.shownHours = "04:00", in.clientPercent = "0,00", in.driverPercent = "0,00"; },
       "87,00", "44,00", {{"HORA4", "04:00"}, {"TOTVAL", "87,00"}, {"PORCTAXA", "0"}, {"PORCTAXAM", "0"}}},
      {"the times as stored, other total hours left in the window: those stored",
       [](OrderInputs& in) { in.shownHours = "05:30"; }, "87,00", "44,00", {{"HORA4", "04:00"}}},
      {"a basis checked without its time: refused",
       [](OrderInputs& in) { in.departure = "  :  ", in.startChecked = false, in.departureChecked = true; },
       nullptr, nullptr, {}, "Horário de saída e o horário final, devem ser preenchidos."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OrderInputs now = stored.inputs;
    c.change(now);
    const SaveOutcome s = BillForSave(now, &stored, std::string("16,00"), BillingParameters{});
    EXPECT_STREQ(s.refusal ? s.refusal : "", c.refusal ? c.refusal : "");
    if (c.refusal) continue;
    EXPECT_EQ(s.clientTotal, c.clientTotal);
    EXPECT_EQ(s.driverTotal, c.driverTotal);
    auto field = [&s](const std::string& name) { return SavedField(s, name); };
    for (const auto& [name, text] : c.fields) EXPECT_EQ(field(name), text) << name;
    // What is stored reads back as the totals the window showed.
    EXPECT_EQ(field("TOTVAL"), c.clientTotal);
    EXPECT_EQ(tq::core::OrderDriverTotal(field("VALMOT"), field("TOTVALMOT"), now.driverInsurance, field("TOTTAXAM")),
              c.driverTotal);
  }
}

// A change of the driver's percentage keeps the band pay the order stored
// (at his rate of that day) and prices the rest as the same order typed
// afresh is priced: from the exact pay the stored 15-digit text was cut from,
// never from the text itself, whose cutting the percentage would multiply.
// Orders stored at 0 % whose exact pay at the new percentage ends in half a
// cent, as this version stored them and as a build that billed in doubles
// did (its band pay cut twice): the cent above while typing and at Gravar,
// stored so that it reads back on reload, and the texts a new order stores.
// A stored band pay no rate to the cent gives (an earlier version's rate of
// fractions of a cent) is priced as it stands.
TEST(BillingTest, APercentageChangedIsPricedFromTheExactPayAsANewOrder) {
  struct Case {
    const char* rate;
    BandMinutes minutes;
    bool doubles;  // stored by a build that billed in doubles
    const char* percent;
    const char* total;  // the exact pay rounded once
  };
  const Case cases[] = {
      {"2,50", {284, 142, 4}, false, "464", "118,68"},     // 118,675
      {"2,50", {284, 142, 4}, true, "464", "118,68"},      // a build in doubles: 118,67 before
      {"23,35", {263, 2, 1}, false, "950", "1095,12"},     // 1.095,115
      {"23,35", {263, 2, 1}, true, "950", "1095,12"},      // 1.095,11 before
      {"7,52", {291, 133, 161}, false, "953", "1072,31"},  // 1.072,305: 1.072,30 before
      {"7,52", {291, 133, 161}, true, "953", "1072,31"},
      {"3,47", {175, 0, 0}, false, "980", "109,31"},       // 08:00-10:55, 109,305: 109,30 before
      {"3,47", {175, 0, 0}, true, "980", "109,31"},
      {"97,37", {433, 0, 96}, false, "980", "10954,13"},   // 10.954,125: 10.954,12 before
      {"97,37", {433, 0, 96}, true, "980", "10954,13"},
  };
  OrderInputs was;
  was.driverCode = "000002";
  was.startChecked = true;
  // The order as stored at 0 %, its band pay `pay` when given; Gravar of
  // its change to `percent` (the driver's rate today another).
  auto change = [&was](const char* rate, const BandMinutes& m, const std::optional<std::string>& pay,
                       const char* percent) {
    StoredOrder stored{was, m, BillingBasis::Start, true,
                       BillingFields(PriceOrder(m, BillingBasis::Start, was, std::string(rate)))};
    for (auto& [f, v] : stored.fields)
      if (f == "TOTVALMOT" && pay) v = *pay;
    OrderInputs now = was;
    now.driverPercent = percent;
    return BillForSave(now, &stored, std::string("99,99"), BillingParameters{});
  };
  auto fieldOf = [](const SaveOutcome& s, const char* name) {
    for (const auto& [f, v] : s.fields)
      if (f == name) return v;
    return std::string("<none>");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + "/h, " + std::to_string(c.minutes.normal) + "+" +
                 std::to_string(c.minutes.band50) + "+" + std::to_string(c.minutes.band100) + " min, 0 % -> " +
                 c.percent + " %" + (c.doubles ? ", stored by a build in doubles" : ""));
    const SaveOutcome s =
        change(c.rate, c.minutes,
               c.doubles ? std::optional(StoredByABuildInDoubles(c.rate, c.minutes, "0", "0").pay) : std::nullopt,
               c.percent);
    ASSERT_EQ(s.refusal, nullptr);
    EXPECT_EQ(s.driverTotal, c.total);
    EXPECT_EQ(tq::core::OrderDriverTotal(fieldOf(s, "VALMOT"), fieldOf(s, "TOTVALMOT"), "0", fieldOf(s, "TOTTAXAM")),
              c.total)
        << "on reload";
    OrderInputs now = was;
    now.driverPercent = c.percent;
    const OrderBilling fresh = PriceOrder(c.minutes, BillingBasis::Start, now, std::string(c.rate));
    EXPECT_EQ(fresh.driverTotal, c.total) << "the same order typed afresh";
    EXPECT_EQ(fieldOf(s, "TOTVALMOT"), fresh.totals.totvalmot);
    EXPECT_EQ(fieldOf(s, "TOTTAXAM"), fresh.totals.tottaxam);
  }
  // 10,125 of band pay over 175 minutes: no rate to the cent gives it.
  const SaveOutcome s = change("3,47", {175, 0, 0}, "10,125", "980");
  EXPECT_EQ(fieldOf(s, "TOTVALMOT"), "10,125");
  EXPECT_EQ(fieldOf(s, "TOTTAXAM"), "99,225");
  EXPECT_EQ(s.driverTotal, "109,35");
}

// The band pay a change prices from, at the bounds of its window: a stored
// band pay within two units of its 15th digit of the pay of a rate to the
// cent (the cutting of a text cut twice) is that pay, as a new order prices
// it; one farther is priced as it stands. 3,47/h over 175 minutes pays
// 10,1208333333333(3), stored "10,1208333333333" by this version; changed
// from 0 % to 980 %, 109,305 exactly: 109,31 from the exact pay, 109,30 from
// a text a little below it. (Neither a build in doubles nor one that summed
// the band values' texts is seen to store a text more than one unit off;
// these texts are moved unit by unit to the bounds.)
TEST(BillingTest, TheExactPayWindowAtItsBounds) {
  struct Case {
    const char* what;
    const char* totvalmot;  // as stored at 0 %
    bool exact;             // priced from the exact pay
    const char* total;
  } const cases[] = {
      {"as this version stores it (1/3 unit below)", "10,1208333333333", true, "109,31"},
      {"a unit lower (1 1/3 units below)", "10,1208333333332", true, "109,31"},
      {"two units higher (1 2/3 units above)", "10,1208333333335", true, "109,31"},
      {"two units lower (2 1/3 units below)", "10,1208333333331", false, "109,30"},
      {"three units higher (2 2/3 units above)", "10,1208333333336", false, "109,31"},
  };
  const BandMinutes m{175, 0, 0};
  OrderInputs was;
  was.driverCode = "000002";
  was.startChecked = true;
  OrderInputs now = was;
  now.driverPercent = "980";
  const OrderBilling fresh = PriceOrder(m, BillingBasis::Start, now, std::string("3,47"));
  ASSERT_EQ(fresh.totals.totvalmot, "10,1208333333333");
  auto fieldOf = [](const SaveOutcome& s, const char* name) {
    for (const auto& [f, v] : s.fields)
      if (f == name) return v;
    return std::string("<none>");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoredOrder stored{was, m, BillingBasis::Start, true,
                       BillingFields(PriceOrder(m, BillingBasis::Start, was, std::string("3,47")))};
    for (auto& [f, v] : stored.fields)
      if (f == "TOTVALMOT") v = c.totvalmot;
    const SaveOutcome s = BillForSave(now, &stored, std::string("99,99"), BillingParameters{});
    ASSERT_EQ(s.refusal, nullptr);
    EXPECT_EQ(s.driverTotal, c.total);
    if (c.exact) {
      EXPECT_EQ(fieldOf(s, "TOTVALMOT"), fresh.totals.totvalmot);
      EXPECT_EQ(fieldOf(s, "TOTTAXAM"), fresh.totals.tottaxam);
    } else {
      EXPECT_EQ(fieldOf(s, "TOTVALMOT"), c.totvalmot) << "priced as it stands";
      EXPECT_EQ(fieldOf(s, "TOTTAXAM"),
                (tq::values::Exact::ParseOrZero(c.totvalmot) * tq::values::Exact::Ratio(98, 10)).GeneralText());
    }
    EXPECT_EQ(tq::core::OrderDriverTotal(fieldOf(s, "VALMOT"), fieldOf(s, "TOTVALMOT"), "0", fieldOf(s, "TOTTAXAM")),
              c.total)
        << "on reload";
  }
}

// A part of an order as stored that no amount holds (a number past the
// amounts, a text, "1,5" too, which reads as an amount where a text is
// typed): a change touching nothing of its side prices that part afresh as
// the order's kind prices it and keeps every other part; an input that
// showed one is touched by whatever amount is typed over it. The order
// FourHoursFromTheStart with the driver's 10 %: 4 h at 10,00 (40),
// fees 4 + 3, insurance 1 (48,00); today's rate 16,00. With his package of
// 30,00: fees 3 + 3 (37,00).
TEST(BillingTest, APartNoAmountHoldsIsPricedAfreshAsTheOrdersKind) {
  auto storedOrder = [](bool package) {
    OrderInputs order = FourHoursFromTheStart();
    order.driverPackage = package;
    order.driverValue = package ? "30,00" : "10,00";
    order.driverPercent = "10";
    const SaveOutcome created = BillForSave(order, nullptr, std::string("10,00"), BillingParameters{});
    StoredOrder stored{order, created.minutes, created.basis, true, created.fields};
    if (!package) stored.inputs.driverValue = "16,00";  // today's rate on view
    return stored;
  };
  struct Case {
    const char* title;
    bool package;
    const char* part;
    const char* input;  // the input that showed it, typed over with the same text
    const char* clientTotal;
    const char* driverTotal;
    std::vector<std::pair<const char*, const char*>> fields;
  };
  const Case cases[] = {
      {"hourly, its package, which no input shows: none", false, "VALMOT", nullptr, "87,00", "48,00",
       {{"VALMOT", "0,00"}, {"TOTVALMOT", "40"}, {"TOTTAXAM", "7"}}},
      {"hourly, its band pay: at today's rate, the fees kept", false, "TOTVALMOT", nullptr, "87,00", "72,00",
       {{"VALMOT", "0,00"}, {"TOTVALMOT", "64"}, {"TOTTAXAM", "7"}}},
      {"hourly, its fee total: over the band pay kept", false, "TOTTAXAM", nullptr, "87,00", "48,00",
       {{"TOTVALMOT", "40"}, {"TOTTAXAM", "7"}}},
      {"a client's band value: priced again, his total kept", false, "VALORN", nullptr, "87,00", "48,00",
       {{"VALORN", "80"}, {"TOTTAXA", "5"}, {"TOTVAL", "87,00"}}},
      {"the client's insurance, 1,5 typed over a stored 1,5: the client's side priced again", false, "SEGURO",
       "1,5", "86,50", "48,00", {{"VALORN", "80"}, {"TOTVALMOT", "40"}}},
      {"with a package, its band pay: none", true, "TOTVALMOT", nullptr, "87,00", "37,00",
       {{"VALMOT", "30,00"}, {"TOTVALMOT", "0,00"}, {"TOTTAXAM", "6"}}},
      {"with a package, its fee total: over the package", true, "TOTTAXAM", nullptr, "87,00", "37,00",
       {{"VALMOT", "30,00"}, {"TOTTAXAM", "6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StoredOrder stored = storedOrder(c.package);
    ASSERT_EQ(BillForSave(stored.inputs, &stored, std::string("16,00"), BillingParameters{}).driverTotal,
              c.package ? "37,00" : "48,00");
    // Damaged: the part holds a text that reads as an amount.
    stored.unread.insert(c.part);
    for (auto& [f, v] : stored.fields)
      if (f == c.part) v = "1,5";
    if (c.input) stored.inputs.clientInsurance = c.input;
    OrderInputs now = stored.inputs;
    const SaveOutcome s = BillForSave(now, &stored, std::string("16,00"), BillingParameters{});
    ASSERT_EQ(s.refusal, nullptr);
    EXPECT_EQ(s.clientTotal, c.clientTotal);
    EXPECT_EQ(s.driverTotal, c.driverTotal);
    auto field = [&s](const std::string& name) { return SavedField(s, name); };
    for (const auto& [name, text] : c.fields) EXPECT_EQ(field(name), text) << name;
  }
}

// What the window shows of each side after Gravar of a change: the bases,
// fee totals and totals of the side kept as stored and of the side priced
// again. 17:00-23:00 from the start at 20,00 (60, 240 and 60 minutes: 20 +
// 120 + 40 = 180), client fee 5; BRUNO at 10,00 (10 + 60 + 20 = 90).
TEST(BillingTest, AChangeShowsTheBasesItStores) {
  OrderInputs order;
  order.start = "17:00";
  order.end = "23:00";
  order.startChecked = true;
  order.clientCode = "000001";
  order.driverCode = "000002";
  order.clientValue = "20,00";
  order.clientFee = "5,00";
  const SaveOutcome created = BillForSave(order, nullptr, std::string("10,00"), BillingParameters{});
  ASSERT_EQ(created.clientBase, "180");
  const StoredOrder stored{order, created.minutes, created.basis, true, created.fields};
  struct Case {
    const char* title;
    void (*change)(OrderInputs&);
    const char *clientBase, *clientFees, *clientTotal, *driverBase, *driverFees, *driverTotal;
  };
  const Case cases[] = {
      {"the driver's fee alone: the client's side as stored, its three bands",
       [](OrderInputs& in) { in.driverFee = "2,50"; }, "180", "5", "185,00", "90,00", "2,5", "92,50"},
      {"the client's percentage: his bands priced again",
       [](OrderInputs& in) { in.clientPercent = "10"; }, "180", "23", "203,00", "90,00", "0", "90,00"},
      {"nothing", [](OrderInputs&) {}, "180", "5", "185,00", "90,00", "0", "90,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OrderInputs now = order;
    c.change(now);
    const SaveOutcome s = BillForSave(now, &stored, std::string("10,00"), BillingParameters{});
    EXPECT_EQ(s.clientBase, c.clientBase);
    EXPECT_EQ(s.clientFees, c.clientFees);
    EXPECT_EQ(s.clientTotal, c.clientTotal);
    EXPECT_EQ(s.driverBase, c.driverBase);
    EXPECT_EQ(s.driverFees, c.driverFees);
    EXPECT_EQ(s.driverTotal, c.driverTotal);
  }
}

// The changes whose basis is chosen again: a package switched on or off (as
// a new order), an order stored before the basis was kept whose minutes do
// not tell it (asked for when its times change). The client's 20,00 an hour,
// the driver's 10,00.
TEST(BillingTest, AChangeChoosesTheBasisAsANewOrderOrAsksForIt) {
  OrderInputs departureOnly;
  departureOnly.clientCode = "000001";
  departureOnly.driverCode = "000002";
  departureOnly.clientValue = "20,00";
  departureOnly.driverValue = "10,00";
  departureOnly.departure = "14:00";
  departureOnly.end = "15:00";
  OrderInputs startOnly = departureOnly;
  startOnly.departure = "  :  ";
  startOnly.start = "13:00";
  OrderInputs startPackage = startOnly;
  startPackage.clientPackage = true;
  startPackage.clientValue = "100,00";
  struct Case {
    const char* title;
    OrderInputs stored;
    BandMinutes minutes;  // as stored, priced at the rates above
    BillingBasis basis;
    bool basisKnown;
    void (*change)(OrderInputs&);
    const char* refusal;
    const char* clientTotal;
    const char* driverTotal;
    const char* hours = nullptr;  // HORA4 stored and shown
  };
  // The window shows the stored order's hours, 02:00, until the change.
  const Case cases[] = {
      {"a client package switched on with departure and end only: the driver from the departure, as a new order",
       departureOnly, {}, BillingBasis::None, true,
       [](OrderInputs& in) { in.clientPackage = true, in.clientValue = "100,00"; }, nullptr, "100,00", "20,00",
       "02:00"},
      {"the client package switched off with start and end only and no basis: nothing billed, no hours",
       startPackage, {120, 0, 0}, BillingBasis::Start, true,
       [](OrderInputs& in) { in.clientPackage = false, in.clientValue = "20,00", in.shownHours = "02:00"; }, nullptr,
       "0,00", "0,00", ""},
      {"the client package switched off, the start basis checked: billed from the start", startPackage,
       {120, 0, 0}, BillingBasis::Start, true,
       [](OrderInputs& in) {
         in.clientPackage = false, in.clientValue = "20,00", in.startChecked = true, in.shownHours = "02:00";
       },
       nullptr, "40,00", "20,00", "02:00"},
      {"the basis unknown and the end changed without a basis: asked for", startOnly, {200, 0, 0},
       BillingBasis::None, false, [](OrderInputs& in) { in.end = "16:00"; }, kMsgSelectBasis, nullptr, nullptr},
      {"the basis unknown, the end changed and the start checked: billed from it", startOnly, {200, 0, 0},
       BillingBasis::None, false, [](OrderInputs& in) { in.end = "16:00", in.startChecked = true; }, nullptr,
       "60,00", "30,00", "03:00"},
      {"the basis unknown and no time changed: the stored minutes kept, the hours shown", startOnly, {200, 0, 0},
       BillingBasis::None, false, [](OrderInputs& in) { in.clientFee = "1,00", in.shownHours = "03:20"; }, nullptr,
       "67,67", "33,33", "03:20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const StoredOrder stored{c.stored, c.minutes, c.basis, c.basisKnown,
                             BillingFields(PriceOrder(c.minutes, c.basis, c.stored, std::string("10,00")))};
    OrderInputs now = c.stored;
    c.change(now);
    const SaveOutcome s = BillForSave(now, &stored, std::string("10,00"), BillingParameters{});
    EXPECT_STREQ(s.refusal ? s.refusal : "", c.refusal ? c.refusal : "");
    if (c.refusal) continue;
    EXPECT_EQ(s.clientTotal, c.clientTotal);
    EXPECT_EQ(s.driverTotal, c.driverTotal);
    if (!c.hours) continue;
    EXPECT_EQ(s.hours, c.hours);
    std::string hora4 = "<none>";
    for (const auto& [f, v] : s.fields)
      if (f == "HORA4") hora4 = v;
    EXPECT_EQ(hora4, c.hours);
  }
}

}  // namespace
}  // namespace tq::issuing
