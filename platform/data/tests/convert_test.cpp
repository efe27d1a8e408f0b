// Text conversions of the fields: dates with two-digit years and leap days,
// money texts with a full stop.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/data/stored_number.h"
#include "platform/data/table.h"

namespace {

using namespace tq::data::convert;

TEST(Convert, DatesAsTheWindowsTypeThem) {
  struct Case {
    const char* text;
    const char* iso;  // nullptr: refused
  };
  const Case cases[] = {
      {"01/01/49", "2049-01-01"},  // two-digit years: 1950..2049
      {"01/01/50", "1950-01-01"},
      {"31/12/99", "1999-12-31"},
      {"29/02/2000", "2000-02-29"},  // divisible by 400: a leap year
      {"29/02/1900", nullptr},       // divisible by 100 only: not one
      {"29/02/2024", "2024-02-29"},
      {"29/02/2025", nullptr},
      {"", ""},
      {"  /  /    ", ""},
      // The ten characters the windows write, read at once, as every other form.
      {"01/01/0001", "0001-01-01"},
      {"31/12/9999", "9999-12-31"},
      {"00/01/2026", nullptr},
      {"01/00/2026", nullptr},
      {"31/04/2026", nullptr},
      {"01/13/2026", nullptr},
      {"01/01/0000", nullptr},
      {"1/01/2026", "2026-01-01"},
      {" 1/01/2026", "2026-01-01"},
      {"01-01-2026", nullptr},
  };
  for (const Case& c : cases) {
    if (c.iso)
      EXPECT_EQ(DateToIso(c.text), c.iso) << c.text;
    else
      EXPECT_THROW(DateToIso(c.text), tq::data::ConversionError) << c.text;
  }
}

TEST(Convert, MoneyTextsReadOneWay) {
  EXPECT_DOUBLE_EQ(*ParseNumber("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(*ParseNumber("1.234,56"), 1234.56);
  EXPECT_EQ(ParseNumber(""), std::nullopt);
  // A full stop is a thousands mark between groups of three, never a decimal mark.
  EXPECT_THROW(ParseNumber("12.5"), tq::data::ConversionError);
}

// A stored number shows as its shortest digits, never in exponent form: the
// text every window, grid, report and message gives it, so one stored
// number is quoted one way.
TEST(Convert, ANumberShowsAsItsShortestDigits) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {1234.5, "1234,5"},
      {2, "2"},
      {0, "0"},
      {-0.0, "0"},
      {1e-7, "0,0000001"},
      {-0.57, "-0,57"},
      {1e17, "100000000000000000"},
      {1844674407370955.2, "1844674407370955,2"},
      {-1e300, "-1" + std::string(300, '0')},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.text.substr(0, 20);
}

// A number as a table holds it: the whole text or nothing, so a damaged
// value is named, never read as the number it begins with.
TEST(Convert, AStoredNumberIsReadWholeOrRefused) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::string tiny = "0." + std::string(400, '0') + "1", huge = "1" + std::string(400, '0');
  const struct {
    std::string stored;
    std::optional<double> value;  // nullopt: refused
  } cases[] = {
      {"12.5", 12.5},
      {" +12.5 ", 12.5},
      {"-1e+300", -1e300},
      // An infinity as this layer writes it, a number past the doubles'
      // range; the words the C++ reading also takes are texts.
      {StoredNumberText(inf), inf},
      {StoredNumberText(-inf), -inf},
      {"inf", std::nullopt},
      {"-Inf", std::nullopt},
      {"INF", std::nullopt},
      {"Infinity", std::nullopt},
      {"-infinity", std::nullopt},
      {"NaN", std::nullopt},
      {"nan(1)", std::nullopt},
      {"1e400", inf},
      {"-1e400", -inf},
      {"123.4e999", inf},
      {"1e-400", 0.0},
      {"-2.5e-999", 0.0},
      // Past the range without an exponent: its digits say which.
      {tiny, 0.0},
      {"-" + tiny, 0.0},
      {" " + tiny + " ", 0.0},
      {huge, inf},
      {"-" + huge, -inf},
      {huge + ".5", inf},
      {"0" + huge, inf},
      {std::string(400, '0') + "." + std::string(400, '0') + "1", 0.0},
      {tiny + "x", std::nullopt},
      {"12abc", std::nullopt},
      {"1,5", std::nullopt},
      {"12.5 x", std::nullopt},
      {"1e400x", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string shown = c.stored.substr(0, 24);
    if (c.value)
      EXPECT_EQ(StoredNumber(c.stored), *c.value) << shown;
    else
      EXPECT_THROW(StoredNumber(c.stored), tq::data::ConversionError) << shown;
  }
}

}  // namespace
