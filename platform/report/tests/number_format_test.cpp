/*
 * Checks that FormatFloat renders doubles through display masks, with comma decimals and dot
 * grouping, and that ParseDecimal turns text into an optional double or throws.
 */
#include <gtest/gtest.h>

#include "platform/data/table.h"
#include "platform/report/number_format.h"

namespace {

using tq::report::FormatFloat;
using tq::report::ParseDecimal;

// One row of the table: the mask, the value given to it and the exact text expected.
struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

TEST(FormatFloat, MasksOfTheLayoutsAndWriters) {
  // Example: "#,##0.00" with 999.999 rounds to 1000,00 before grouping, giving 1.000,00; "##" with
  // 0 prints nothing, since only "0" forces a digit; ";" starts the negative and zero sections.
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
  // The mask and value in the message name the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(ParseDecimal, ReadsCommaNumbersAndRefusesTheRest) {
  // Blank or all-space text yields no value, not an error.
  EXPECT_EQ(ParseDecimal(""), std::nullopt);
  EXPECT_EQ(ParseDecimal("   "), std::nullopt);
  EXPECT_DOUBLE_EQ(*ParseDecimal("1234,56"), 1234.56);
  EXPECT_DOUBLE_EQ(*ParseDecimal(" -3 "), -3);
  EXPECT_DOUBLE_EQ(*ParseDecimal("0,5"), 0.5);
  EXPECT_DOUBLE_EQ(*ParseDecimal("2.25"), 2.25);
  // A dot or a comma alone reads as the decimal point; a grouping dot beside a comma decimal, as
  // in 1.234,5, is refused.
  for (const char* bad : {"abc", "1,2,3", "12a", "1.234,5", "--1", ","})
    EXPECT_THROW(ParseDecimal(bad), tq::data::ConversionError) << bad;
}

}  // namespace
