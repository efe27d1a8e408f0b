/*
 * Table-driven checks for the slip helpers: fixed-width text formatting, the modulo 10 and modulo
 * 11 check digits, the due-date factor, the 44-digit bar code with its general digit and typeable
 * line in both directions, and the Interleaved 2 of 5 element string and picture. Each table
 * streams its input into the failure message, so a failing case names itself. Several tests share
 * the reference code 00191100000000100000000000000000000000000000, and its first typeable field
 * relies on the Modulo10 case 001900000.
 */
#include <gtest/gtest.h>

#include "slips/check_digits.h"

namespace tq::slips {
namespace {

// Right-aligned text that is too long keeps its end ("123456" to "3456") and left-aligned text
// keeps its start. The fill goes on the side away from the alignment, and letters come out
// upper-cased with accents folded.
TEST(FormatarTexto, Cases) {
  struct Case {
    const char* text;
    int width;
    bool left;
    char fill;
    const char* out;
  } cases[] = {
      {"São Paulo", 12, true, ' ', "SAO PAULO   "},
      {"12", 5, false, '0', "00012"},
      {"123456", 4, false, '0', "3456"},
      {"a?b", 5, true, '*', "A B  "},       // '?' and a '*' fill become blanks
      {"ab", 4, true, 'x', "ABXX"},         // a letter fill comes out upper-cased
      {"  \t12 \n", 4, false, '0', "0012"}, // trimmed of blanks and control characters
      {"çãéíõü", 6, true, ' ', "CAEIOU"},   // small accented letters fold too
      {"ÅÆØÝ", 4, true, ' ', "    "},       // no base letter: blanks
      {"€x", 2, true, ' ', " X"},           // outside the set: blank
      {"abcdef", 3, true, ' ', "ABC"},      // left-aligned keeps the start
      {"", 3, false, '0', "000"},
      {"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 31, true, ' ', "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatarTexto(c.text, c.width, c.left, c.fill), c.out) << c.text;
}

// Digits are weighted 2, 1, 2, ... from the right, and two-digit products add their digits. The
// result is 10 minus the sum's last digit, with 10 becoming 0. For 001900000 the 9 weighs 1 and
// the 1 weighs 2, so the sum is 11 and the digit is 9.
TEST(CheckDigits, Modulo10) {
  struct Case {
    const char* digits;
    const char* dv;
  } cases[] = {
      {"001900000", "9"},  // group 1 of the bar code of bank 001 below
      {"0000000000", "0"}, // sum multiple of 10
      {"00571234511012345678", "8"}, {"005712345", "7"}, {"7", "5"}, {"9", "1"},  // 9*2=18 -> 1+8
  };
  for (const auto& c : cases) EXPECT_EQ(Modulo10(c.digits), c.dv) << c.digits;
}

// Weights run 2, 3, ... up to base from the rightmost digit and then restart at 2. With the
// remainder flag the sum mod 11 is returned; without it, 11 minus that, with 10 and 11 turned into
// 0. So 001 gives remainder 2 and digit 9, and 104 gives 12, remainder 1 and digit 0.
TEST(CheckDigits, Modulo11) {
  struct Case {
    const char* digits;
    int base;
    bool remainder;
    const char* out;
  } cases[] = {
      {"001", 9, false, "9"},
      {"104", 9, false, "0"},   // remainder 1 gives 0
      {"000", 9, false, "0"},   // remainder 0 gives 0
      {"5", 9, true, "10"},     // remainder form may be two characters
      {"5", 9, false, "1"},
      {"111111111", 9, true, "2"},    // weights 2..9 then 2 again: 46
      {"11", 2, true, "4"},           // a base below 3 keeps every weight at 2
      {"1111111111", 10, true, "1"},  // weights 2..10 then 2: 56
      {"0000002025", 7, false, "7"},  // 10+6+0+10 = 26, remainder 4
  };
  for (const auto& c : cases) EXPECT_EQ(Modulo11(c.digits, c.base, c.remainder), c.out) << c.digits;
}

TEST(CheckDigits, NonDigitsRaiseAClearError) {
  // The full-width digit one is refused as well, so only ASCII digits count.
  for (const char* bad : {"12A", "1 2", "-5", "１"}) {
    EXPECT_THROW(Modulo10(bad), SlipConversionError) << bad;
    EXPECT_THROW(Modulo11(bad, 9, false), SlipConversionError) << bad;
  }
  // The exact message is checked only if the call throws; the loop above already requires that it
  // does.
  try {
    Modulo11("12A", 9, false);
  } catch (const SlipError& e) {
    EXPECT_STREQ(e.what(), "\"12A\" não é um número válido.");
  }
}

// The factor counts days from 1997-10-07 (factor 0) and, after 9999, restarts at 1000, a cycle of
// 9000 days. So 2025-02-22 is 1000, and 2026-01-15, 327 days later, is 1327. Dates before the base
// and the empty date throw.
TEST(DueDateFactor, AroundBaseDateAndRestarts) {
  struct Case {
    int y, m, d;
    const char* fator;
  } cases[] = {
      {1997, 10, 7, "0"},   {1997, 10, 8, "1"},     {2000, 7, 3, "1000"},  {2025, 2, 21, "9999"},
      {2025, 2, 22, "1000"}, {2025, 2, 23, "1001"}, {2026, 1, 15, "1327"}, {2049, 10, 13, "9999"},
      {2049, 10, 14, "1000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CalcularFatorVencimento(TDateTime::FromYmd(c.y, c.m, c.d)), c.fator) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_THROW(CalcularFatorVencimento(TDateTime::FromYmd(1997, 10, 6)), SlipError);
  EXPECT_THROW(CalcularFatorVencimento(TDateTime()), SlipError);
}

TEST(BarCode, GeneralCheckDigitRemaindersGiveOne) {
  // 43 digits whose modulo 11 check form is 0 must give 1.
  EXPECT_EQ(DigitoGeralCodigoBarra("0019100000000100000000000000000000000000000"), "1");
  // With all zeros the weighted sum is 0, which the general digit also turns into 1.
  EXPECT_EQ(DigitoGeralCodigoBarra(std::string(43, '0')), "1");
}

// The reference code splits into bank 001, currency 9, general digit 1, factor 1000, value
// 0000010000 and a free field of 25 zeros. The line opens with 0019, the first five free digits
// and digit 9, then two ten-digit free groups with their digits, then the general digit, and ends
// with factor plus value.
TEST(BarCode, TypeableLineOfTheReferenceCode) {
  EXPECT_EQ(LinhaDigitavel("00191100000000100000000000000000000000000000"),
            "00190.00009 00000.000000 00000.000000 1 10000000010000");
  EXPECT_THROW(LinhaDigitavel("0019110000000010000000000000000000000000000"), SlipError);   // 43 digits
  EXPECT_THROW(LinhaDigitavel("001911000000001000000000000000000000000000000"), SlipError); // 45 digits
  EXPECT_THROW(LinhaDigitavel("0019110000000010000000000000000000000000000X"), SlipError);
}

// A slip of Banco do Brasil as published (nosso número 05009401448): its
// general check digit 3 and field digits 5, 9 and 4.
TEST(BarCode, PublishedExampleOfBancoDoBrasil) {
  const std::string code = "00193373700000001000500940144816060680935031";
  const std::string line = "00190.50095 40144.816069 06809.350314 3 37370000000100";
  // The general digit is computed over the 43 digits left after removing position 5, where the
  // digit itself sits.
  EXPECT_EQ(DigitoGeralCodigoBarra(code.substr(0, 4) + code.substr(5)), "3");
  EXPECT_EQ(LinhaDigitavel(code), line);
  // Converting the line back must give the original code.
  EXPECT_EQ(CodigoBarraDaLinhaDigitavel(line), code);
}

TEST(BarCode, TypeableLineBackToTheCodeChecksEveryDigit) {
  const std::string line = "00190.00009 00000.000000 00000.000000 1 10000000010000";
  EXPECT_EQ(CodigoBarraDaLinhaDigitavel(line), "00191100000000100000000000000000000000000000");
  // The same 47 digits without dots and spaces are accepted too.
  EXPECT_EQ(CodigoBarraDaLinhaDigitavel("0019000009" "00000000000" "00000000000" "1" "10000000010000"),
            "00191100000000100000000000000000000000000000");
  struct Bad {
    const char* line;
    const char* why;
  } bad[] = {
      {"00190.00008 00000.000000 00000.000000 1 10000000010000", "campo 1"},
      {"00190.00009 00000.000001 00000.000000 1 10000000010000", "campo 2"},
      {"00190.00009 00000.000000 00000.000001 1 10000000010000", "campo 3"},
      {"00190.00009 00000.000000 00000.000000 2 10000000010000", "dígito geral"},
      {"00190.00009 00000.000000 00000.000000 1 1000000001000", "47"},
      {"00190-00009 00000.000000 00000.000000 1 10000000010000", "dígitos"},
  };
  // Each bad line differs from the good one in one place, and the error text must name the check
  // that failed. ADD_FAILURE runs only when nothing was thrown.
  for (const auto& b : bad) {
    try {
      CodigoBarraDaLinhaDigitavel(b.line);
      ADD_FAILURE() << b.line;
    } catch (const SlipError& e) {
      EXPECT_NE(std::string(e.what()).find(b.why), std::string::npos) << e.what();
    }
  }
}

// The string holds one character per element, '1' for wide and '0' for narrow. It starts with
// 0000, then gives each digit pair as ten elements alternating a bar of the first digit and a
// space of the second, and ends with 100.
TEST(BarCode, InterleavedPattern) {
  TqbCobCodBar empty;
  EXPECT_EQ(empty.GetBarras(), "0000100");
  TqbCobCodBar pair{"12"};
  // 1 = 10001 (bars), 2 = 01001 (spaces): 1 0, 0 1, 0 0, 0 0, 1 1
  EXPECT_EQ(pair.GetBarras(), "0000" "1001000011" "100");
  TqbCobCodBar odd{"5"};  // a leading 0 digit: 00110 / 10100
  EXPECT_EQ(odd.GetBarras(), "0000" "0100111000" "100");
  // A non-digit gives the text Erro instead of throwing.
  TqbCobCodBar bad{"12a4"};
  EXPECT_EQ(bad.GetBarras(), "Erro");
  TqbCobCodBar full{"00191100000000100000000000000000000000000000"};
  // 4 start + 22 pairs of 10 + 3 stop = 227 elements.
  EXPECT_EQ(full.GetBarras().size(), 227u);
}

TEST(BarCode, Picture) {
  TqbCobCodBar code{"00191100000000100000000000000000000000000000"};
  const BarImage img = code.GetImagem();
  // Narrow elements are 1 pixel and wide ones 3. The 44 digits hold 88 wide and 132 narrow
  // elements, the start adds 4 narrow, and the stop 1 wide and 2 narrow, so the width is 89*3 +
  // 138 = 405.
  EXPECT_EQ(img.Width, 405);
  EXPECT_EQ(img.Height, 50);
  // start pattern: four narrow elements bar, space, bar, space
  EXPECT_TRUE(img.Black(0, 0));
  EXPECT_FALSE(img.Black(1, 0));
  EXPECT_TRUE(img.Black(2, 49));
  EXPECT_FALSE(img.Black(3, 25));
  // stop pattern "100": a wide bar, a narrow space, a narrow bar at the end
  EXPECT_TRUE(img.Black(404, 10));
  EXPECT_FALSE(img.Black(403, 10));
  EXPECT_TRUE(img.Black(400, 10) && img.Black(401, 10) && img.Black(402, 10));

  // An invalid code still yields a non-empty picture with some black pixels, stored as 1 in
  // Pixels.
  TqbCobCodBar bad{"x"};
  const BarImage err = bad.GetImagem();
  EXPECT_GT(err.Width, 0);
  EXPECT_GT(err.Height, 0);
  EXPECT_NE(std::count(err.Pixels.begin(), err.Pixels.end(), 1), 0);
}

}  // namespace
}  // namespace tq::slips
