// The service-order billing as plain functions: one table of jobs (times,
// rates, packages, percentages, fees, insurance, the driver side), the save's
// choice of billing, the end-time rule and the totals an order stores.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "issuing/billing.h"
#include "platform/system/errors.h"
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
    {"a minimum of 01:30 bills 90 minutes and shows whole hours only", "01:30", "", "",
     Hourly("10:00", "10:45", "30,00"), {90, 0, 0}, {"001:30", "000:00", "000:00"}, {"45", "0", "0"}, "45", "0",
     "45,00", "01:00"},
    {"blank parameters are the defaults", "  :", "  :", "", Hourly("08:00", "09:00", "30,00"), {120, 0, 0},
     {"002:00", "000:00", "000:00"}, {"60", "0", "0"}, "60", "0", "60,00", "02:00"},
    {"end before the start (no departure) is billed as the minimum", "", "", "",
     Hourly("23:00", "01:00", "30,00"), {0, 0, 120}, {"000:00", "000:00", "002:00"}, {"0", "0", "120"}, "120", "0",
     "120,00", "02:00"},
    {"end before the start with a minimum under an hour shows no negative time", "00:30", "", "",
     Hourly("10:30", "10:00", "30,00"), {30, 0, 0}, {"000:30", "000:00", "000:00"}, {"15", "0", "0"}, "15", "0",
     "15,00", "00:00"},
    {"end cut at 24:00", "", "", "", Hourly("22:00", "24:00", "30,00"), {0, 0, 120},
     {"000:00", "000:00", "002:00"}, {"0", "0", "120"}, "120", "0", "120,00", "02:00"},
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
};

TEST(BillingTest, JobsAsOneTable) {
  for (const Job& j : kJobs) {
    SCOPED_TRACE(j.title);
    const BillingParameters p = ParametersFromTexts(j.minimoh, j.start50, j.start100);
    const BillingOutcome out = ComputeBilling(j.in, p);
    EXPECT_EQ(out.minutes, j.minutes);
    EXPECT_EQ(out.minutes.normal + out.minutes.band50 + out.minutes.band100,
              std::max(MinutesOf(j.in.end) - MinutesOf(j.in.start), p.minimum));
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

TEST(BillingTest, StoredTotalsOfAnOrder) {
  BillingResults bands;
  bands.clientValueNormal = "30";
  bands.clientValue50 = "180";
  bands.clientValue100 = "60";
  bands.driverValueNormal = "20";
  bands.driverValue50 = "120";
  bands.driverValue100 = "40";
  BillingResults packaged = bands;  // a driver package leaves the driver's band values out
  packaged.driverValueNormal = packaged.driverValue50 = packaged.driverValue100 = "0,00";
  struct Case {
    const char* title;
    StoredTotalsInput in;
    StoredTotals expected;
  };
  const Case cases[] = {
      {"driver by the bands: TOTVALMOT is the band pay alone",
       {false, "12,00", "2,00", "5,00", "10", "304,00", "3,00", "5,00", "10", "206,00"},
       {"0,00", "180", "32", "23", "10", "10"}},
      {"no insurance, fee or percentage ('0,00' as the look-up shows it)",
       {false, "12,00", "0,00", "0,00", "0,00", "270,00", "0,00", "0,00", "0,00", "180,00"},
       {"0,00", "180", "0,00", "0,00", "0", "0"}},
      {"driver package: VALMOT the package, TOTVALMOT zero",
       {true, "50,00", "0,00", "0,00", "0", "270,00", "1,00", "4,00", "10", "60,00"},
       {"50,00", "0,00", "0,00", "59", "0", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const StoredTotals t = ComputeStoredTotals(c.in.driverPackage ? packaged : bands, c.in);
    EXPECT_EQ(t.valmot, c.expected.valmot);
    EXPECT_EQ(t.totvalmot, c.expected.totvalmot);
    EXPECT_EQ(t.tottaxa, c.expected.tottaxa);
    EXPECT_EQ(t.tottaxam, c.expected.tottaxam);
    EXPECT_EQ(t.clientPercent, c.expected.clientPercent);
    EXPECT_EQ(t.driverPercent, c.expected.driverPercent);
  }
}

TEST(BillingTest, DriverTotalOfAStoredOrder) {
  // Band pay 180, insurance 3, fees 23: 206, on the first save and after a change alike.
  EXPECT_EQ(StoredDriverTotal(false, "0,00", "180", "3,00", "23"), "206,00");
  EXPECT_EQ(StoredDriverTotal(false, "0,00", "180", "0,00", "0,00"), "180,00");
  // Package 50 with fees: TOTTAXAM holds the package with them.
  EXPECT_EQ(StoredDriverTotal(true, "50,00", "0,00", "1,00", "59"), "60,00");
  EXPECT_EQ(StoredDriverTotal(true, "50,00", "0,00", "0,00", "0,00"), "50,00");
}

}  // namespace
}  // namespace tq::issuing
