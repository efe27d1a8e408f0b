/*
 * Checks the value formats through one table of computed and expected strings, covering money
 * text, the "##" whole number, hour:minute totals and numbers held as text. A second test reads
 * numbers back, including NumberAsText's own output, and expects ConversionError for empty or
 * malformed text.
 */
#include <gtest/gtest.h>

#include "output/value_formats.h"
#include "platform/data/table.h"

namespace {

using namespace tq::output;

// Every example of the value formats, as one table.
TEST(ValueFormats, EveryExample) {
  struct Case {
    std::string got, expected;
  };
  // Every "got" is computed while the array is built, so a throw in any one of them ends the whole
  // test. In HoursMinutesTotal, surplus minutes carry into the hours: 2h + 75min gives 3h15, shown
  // as "003:15". Hours pad to three digits and grow when they need more, so 6000 minutes shows as
  // "100:00".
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
      {NumberAsText(0.0000015), "1,5E-6"},
  };
  // EXPECT_EQ goes on after a mismatch, so a single run reports every failing case.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ValueFormats, NumbersHeldAsTextReadBack) {
  EXPECT_DOUBLE_EQ(ReadNumber("1234,5"), 1234.5);
  EXPECT_DOUBLE_EQ(ReadNumber(NumberAsText(0.0000015)), 0.0000015);
  // NumberAsText keeps 15 significant digits, so the read-back is compared with 0.333333333333333
  // rather than with 1.0/3.
  EXPECT_DOUBLE_EQ(ReadNumber(NumberAsText(1.0 / 3)), 0.333333333333333);
  EXPECT_THROW(ReadNumber(""), tq::data::ConversionError);
  EXPECT_THROW(ReadNumber("12a"), tq::data::ConversionError);
  // Text that is not a number makes MoneyText throw, unlike empty text, which formats as "0,00".
  EXPECT_THROW(MoneyText("R$ 10"), tq::data::ConversionError);
}

}  // namespace
