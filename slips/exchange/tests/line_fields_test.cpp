// Fields read through a whole detail record (rec::Linha) give what the same
// field read on its own gives, and code-table texts are looked up once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slips/exchange/returns.h"

namespace tq::slips::exchange::testing {
namespace {

using namespace rec;

// Turns a SlipError into "erro: " plus its message, so two readings compare equal only when both
// succeed alike or both fail with the same text. Other exception types propagate and fail the
// test.
template <typename F>
std::string Resultado(F&& f) {
  try {
    return f();
  } catch (const SlipError& e) {
    return std::string("erro: ") + e.what();
  }
}

// Amounts at the start of a record (fewer than 16 bytes before them), in its
// middle and at its end, of every kind of content.
TEST(LineFields, AmountsReadAsTheFieldAlone) {
  // Contents cover an overlong field, blanks, signs, an inner blank, a letter, a non-ASCII byte,
  // an all-blank field and short fields.
  const std::vector<std::string> campos = {"0000000123456", "9999999999999", "000000000", "123456789012345",
                                           "1234567890123456", "   0000012345", "-000000000150", "+0000000150",
                                           "00000000001 3", "000000000000A", "0000000\xC9" "00001", "          ",
                                           "12345678", "1"};
  for (const std::string& campo : campos) {
    // Offsets of 0, 2 and 40 bytes place the field before and past the first 16 bytes of the
    // record.
    for (const std::size_t antes : {std::size_t{0}, std::size_t{2}, std::size_t{40}}) {
      // Non-blank digits on both sides, so a reader that strays outside the field bounds changes
      // its result.
      const std::string linha = std::string(antes, '7') + campo + "99";
      const Linha l(linha);
      // Positions are 1-based and inclusive: with 2 bytes before a 13-byte field, it spans 3 to
      // 15.
      const int de = static_cast<int>(antes) + 1;
      const int ate = de + static_cast<int>(campo.size()) - 1;
      EXPECT_EQ(Resultado([&] { return ToAmount(l, de, ate).Format(); }),
                Resultado([&] { return ToAmount(Sub(linha, de, ate)).Format(); }))
          << campo << " após " << antes;
      // The trimmed reading must match trimming the substring first and then converting.
      EXPECT_EQ(Resultado([&] { return ToAmountTrim(l, de, ate).Format(); }),
                Resultado([&] { return ToAmount(Trim(Sub(linha, de, ate))).Format(); }))
          << campo << " após " << antes;
    }
  }
}

TEST(LineFields, TextsOfAsciiAndOfWindows1252Records) {
  // The two records differ in one byte only, so ASCII and non-ASCII content are checked over the
  // same ranges.
  for (const std::string linha : {std::string("  JOSE DA SILVA   00123"), std::string("  JOS\xC9 DA SILVA   00123")}) {
    const Linha l(linha);
    // Ranges 18-30 and 30-40 run past the 23-byte line, so out-of-range ends must behave as they
    // do for a plain string view.
    for (const auto& [de, ate] : {std::pair{1, 17}, std::pair{3, 6}, std::pair{18, 30}, std::pair{30, 40}}) {
      EXPECT_EQ(Text(l, de, ate), Text(std::string_view(linha), de, ate)) << linha << " " << de;
      EXPECT_EQ(TextTrim(l, de, ate), TextTrim(std::string_view(linha), de, ate)) << linha << " " << de;
    }
  }
  // The test expects the non-ASCII byte of the record to come out as "É".
  EXPECT_EQ(Text(Linha("  JOS\xC9 DA SILVA"), 3, 6), "JOSÉ");
  EXPECT_EQ(TextTrim(Linha("  JOSE DA SILVA  "), 1, 17), "JOSE DA SILVA");
}

TEST(LineFields, ZerosOfADateField) {
  const struct {
    const char* campo;
    bool zeros;
  } casos[] = {{"000000", true},   {"000100", false}, {"      ", true},   {"00000000", true},
               {"00000001", false}, {"0", true},       {"1", false},       {"00 000", false}};
  for (const auto& c : casos) EXPECT_EQ(AllZeros(c.campo), c.zeros) << c.campo;
}

TEST(LineFields, CodeTableTextsAreLookedUpOncePerField) {
  std::vector<std::string> pedidos;
  // Records every field the table function is asked for, so the test can count calls.
  TextosPorCampo textos([&](std::string_view campo) {
    pedidos.emplace_back(campo);
    // The throw passes through TextosPorCampo, and the expected list shows a refused field is
    // asked for again on each use.
    if (campo == "XX") throw ExchangeConversionError("'XX' não é um valor inteiro válido");
    return "texto de " + std::string(campo);
  });
  const std::string longo(30, 'L');
  // Three rounds: only the first should reach the function for fields it can keep.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(textos("06"), "texto de 06");
    EXPECT_EQ(textos("6"), "texto de 6");
    // 22 bytes, within the 24 that are kept, so it is asked for once, like the shorter fields.
    EXPECT_EQ(textos("0612345678901234567890"), "texto de 0612345678901234567890");
    // The empty field is also looked up only once.
    EXPECT_EQ(textos(""), "texto de ");
    EXPECT_EQ(textos(longo), "texto de " + longo);
    EXPECT_THROW(textos("XX"), ExchangeConversionError);
  }
  // Each field once; the one longer than 24 bytes and the refused one each
  // time.
  EXPECT_EQ(pedidos, (std::vector<std::string>{"06", "6", "0612345678901234567890", "", longo, "XX", longo, "XX",
                                               longo, "XX"}));
}

}  // namespace
}  // namespace tq::slips::exchange::testing
