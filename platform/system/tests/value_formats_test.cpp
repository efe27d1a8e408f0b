/*
 * Checks the comma-decimal number texts table by table. The tables cover masks applied to doubles,
 * decimal text read back with full stops as thousands marks, and the money, whole-number,
 * hour-total and number-as-text writers. They also read the writers' output back. Malformed input
 * is expected to throw ConversionError, while blank input gives nullopt, zero or an error
 * depending on the reader.
 */
#include <gtest/gtest.h>

#include "platform/system/errors.h"
#include "platform/system/value_formats.h"

namespace {

using namespace tq::values;

// One mask, the double it formats and the exact text FormatFloat must return.
struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

TEST(FormatFloat, MasksOfTheLayoutsAndWriters) {
  // Rounding works on 15 significant digits: 1.005 prints as 1.00500000000000, so it rounds up to
  // 1,01, and 999.995 carries through every 9 to 1000,00. Group marks come every three digits
  // whatever the mask shows, so #,#0.00 gives 1.234,50, and ## prints nothing for zero.
  const MaskCase cases[] = {
      {"##0.00", 1234.567, "1234,57"},
      {"##0.00", 0.5, "0,50"},
      {"##0.00", 12.5, "12,50"},
      {"##0.00", -3, "-3,00"},
      {"##0.00", 0, "0,00"},
      {"##0.00", 1234.5, "1234,50"},
      {"##0.00", 0.125, "0,13"},     // half away from zero
      {"##0.00", 1.005, "1,01"},     // on the 15-digit decimal form
      {"##0.00", -0.004, "0,00"},    // no "-0,00"
      {"##0.00", 2.675, "2,68"},
      {"##0.00", 999.995, "1000,00"},
      {"#,##0.00", 1234.5, "1.234,50"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", 999.999, "1.000,00"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"#,#0.00", 1234.5, "1.234,50"},
      {"R$ #,##0.00", 1234.5, "R$ 1.234,50"},
      {"R$ #,##0.00", 0, "R$ 0,00"},
      {"##0", 15, "15"},
      {"##0", 14.5, "15"},
      {"##0", 0, "0"},
      {"##", 0, ""},
      {"##", 7, "7"},
      {"##", 12, "12"},
      {"000", 5, "005"},
      {"000", 1000, "1000"},
      {"00", 7, "07"},
      {"0.##", 2.5, "2,5"},
      {"0.##", 2, "2"},
      {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
      {"0.00;-0.00;'zero'", 0, "zero"},
  };
  // The mask and value go into the failure message so a failing row can be found.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(ParseDecimal, ReadsCommaNumbersAndRefusesTheRest) {
  // Blank text is no number but not an error; only malformed text throws.
  EXPECT_EQ(ParseDecimal(""), std::nullopt);
  EXPECT_EQ(ParseDecimal("   "), std::nullopt);
  EXPECT_DOUBLE_EQ(*ParseDecimal("1234,56"), 1234.56);
  EXPECT_DOUBLE_EQ(*ParseDecimal(" -3 "), -3);
  EXPECT_DOUBLE_EQ(*ParseDecimal("0,5"), 0.5);
  // A full stop is a thousands mark between groups of three, nothing else.
  EXPECT_DOUBLE_EQ(*ParseDecimal("1.234,5"), 1234.5);
  // 1.234 has a full three-digit group, so it reads as 1234 and not as a fraction.
  EXPECT_DOUBLE_EQ(*ParseDecimal("1.234"), 1234);
  EXPECT_DOUBLE_EQ(*ParseDecimal("-12.345.678,9"), -12345678.9);
  EXPECT_DOUBLE_EQ(*ParseDecimal("+0,25"), 0.25);
  // 2.25 and 12.5 have a group shorter than three digits, 1.2345 a longer one, and .123 has no
  // leading group. Exponents, currency signs and inner spaces are refused too.
  for (const char* bad : {"abc", "1,2,3", "12a", "--1", ",", "2.25", "12.5", "1.23", "1234.567", ".123",
                          "1..234", "1.234.", "1.2345", "1e5", "1E15", "- 1", "R$ 10"})
    EXPECT_THROW(ParseDecimal(bad), tq::ConversionError) << bad;
}

// Every example of the value formats, as one table.
TEST(ValueFormats, EveryWriterExample) {
  struct Case {
    std::string got, expected;
  };
  // HoursMinutesTotal folds extra minutes into hours: 2 h 130 min is 250 min, written 004:10, and
  // the hour field widens past three digits for 1000. NumberAsText keeps 15 significant digits
  // with no exponent, so 0.1 + 0.2 becomes 0,3 and 1e15 gets its sixteenth digit as a padding
  // zero.
  const Case cases[] = {
      // money format
      {MoneyText(""), "0,00"},
      {MoneyText("0"), "0,00"},
      {MoneyText("1234,567"), "1234,57"},
      {MoneyText("0,5"), "0,50"},
      {MoneyText("12,5"), "12,50"},
      {MoneyText("-3"), "-3,00"},
      {MoneyText(12.5), "12,50"},
      {MoneyText(-3.0), "-3,00"},
      // "##"
      {WholeText(0), ""},
      {WholeText(7), "7"},
      {WholeText(12), "12"},
      // HoursMinutesTotal
      {HoursMinutesTotal(0, 0), "000:00"},
      {HoursMinutesTotal(0, 59), "000:59"},
      {HoursMinutesTotal(2, 75), "003:15"},
      {HoursMinutesTotal(2, 130), "004:10"},
      {HoursMinutesTotal(25, 125), "027:05"},
      {HoursMinutesTotal(1000, 5), "1000:05"},
      {HoursMinutesTotal(0, 6000), "100:00"},
      // numbers held as text
      {NumberAsText(1234.5), "1234,5"},
      {NumberAsText(2), "2"},
      {NumberAsText(0), "0"},
      {NumberAsText(0.1 + 0.2), "0,3"},
      {NumberAsText(-3.25), "-3,25"},
      {NumberAsText(10.5 + 0 + 2.25), "12,75"},
      {NumberAsText(1.0 / 3), "0,333333333333333"},
      {NumberAsText(0.0000015), "0,0000015"},  // never exponent form
      {NumberAsText(1e15), "1000000000000000"},
      {NumberAsText(-2.5e16), "-25000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Time totals read back into minutes (the stored band times, the driver
// settlement's sums).
TEST(ValueFormats, TimeTotalsReadBack) {
  // 0 and blank text both mean no time.
  EXPECT_EQ(TimeTotalMinutes("0"), 0);
  EXPECT_EQ(TimeTotalMinutes(""), 0);
  EXPECT_EQ(TimeTotalMinutes("05:30"), 330);
  EXPECT_EQ(TimeTotalMinutes("002:30"), 150);
  EXPECT_EQ(TimeTotalMinutes("120:15"), 7215);
  EXPECT_EQ(TimeTotalMinutes("1000:05"), 60005);
  // 25 h 125 min, written as 027:05, reads back as the same 1625 minutes.
  EXPECT_EQ(TimeTotalMinutes(HoursMinutesTotal(25, 125)), 25 * 60 + 125);
  EXPECT_THROW(TimeTotalMinutes("ab:cd"), tq::ConversionError);
  // Spaces are trimmed first, leaving a lone colon with both parts empty.
  EXPECT_THROW(TimeTotalMinutes("  :  "), tq::ConversionError);
  EXPECT_THROW(TimeTotalMinutes("2h30"), tq::ConversionError);
}

TEST(ValueFormats, NumbersHeldAsTextReadBack) {
  EXPECT_DOUBLE_EQ(ReadNumber("1234,5"), 1234.5);
  // NumberAsText output reads back through ReadNumber to the same value, up to its 15 digits.
  EXPECT_DOUBLE_EQ(ReadNumber(NumberAsText(0.0000015)), 0.0000015);
  EXPECT_DOUBLE_EQ(ReadNumber(NumberAsText(1.0 / 3)), 0.333333333333333);
  // Unlike ParseDecimal, ReadNumber turns blank text into an error.
  EXPECT_THROW(ReadNumber(""), tq::ConversionError);
  EXPECT_THROW(ReadNumber("12a"), tq::ConversionError);
  // Money text is read without a currency prefix.
  EXPECT_THROW(MoneyText("R$ 10"), tq::ConversionError);
}

// The money rule of the edits and the record picker.
TEST(ValueFormats, MoneyRuleFormatsAsTheEditsShowMoney) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Blank text counts as zero, and surrounding spaces and a missing whole part are accepted. Extra
  // decimals are rounded, so 2,675 becomes 2,68 and 21,6666666666667 becomes 21,67.
  for (const Case& c : {Case{"", "0,00"}, Case{"12,5", "12,50"}, Case{"1234,5", "1234,50"}, Case{"7", "7,00"},
                        Case{"0", "0,00"}, Case{"2,675", "2,68"}, Case{"21,6666666666667", "21,67"},
                        Case{"-3,1", "-3,10"}, Case{" 12,5 ", "12,50"}, Case{",5", "0,50"},
                        Case{"1000000", "1000000,00"}})
    EXPECT_EQ(MoneyText(c.in), c.out) << c.in;
  // A full stop with fewer than three digits after it, a second comma or an inner space makes the
  // text invalid.
  for (const char* bad : {",", "1.5", "12.5", "12,5,0", "abc", "1 2"})
    EXPECT_THROW(MoneyText(bad), tq::ConversionError) << bad;
}

}  // namespace
