/*
 * Tests the conversion between UTF-8 and Windows-1252 bytes, plus the helpers that count and cut
 * UTF-8 by character.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/system/cp1252.h"

namespace {

using tq::sys::Cp1252ToUtf8;
using tq::sys::Utf8Left;
using tq::sys::Utf8Length;
using tq::sys::Utf8ToCp1252;

struct Case {
  const char* utf8;
  std::string bytes;
};

TEST(Cp1252, EncodesPortugueseAndHighRange) {
  // Each case is checked in both directions, so the cases hold only characters cp1252 can
  // represent; for example "ç" is the single byte 0xE7.
  const Case cases[] = {
      {"", ""},
      {"ABC 123", "ABC 123"},
      {"Ordem de Serviço", "Ordem de Servi\xE7o"},
      {"CONSOLIDAÇÃO", "CONSOLIDA\xC7\xC3O"},
      {"Total à Receber", "Total \xE0 Receber"},
      {"Página Nº. : ", "P\xE1gina N\xBA. : "},
      {"1ª via", "1\xAA via"},
      {"€ “x” – — … ™ Œ œ Ÿ", "\x80 \x93x\x94 \x96 \x97 \x85 \x99 \x8C \x9C \x9F"},
      {"ÿ ü Ä", "\xFF \xFC \xC4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
  }
}

// A valid character that cp1252 lacks becomes one '?', as in the emoji case. Malformed input
// becomes one replacement per bad byte: two for the overlong form, three for the surrogate. The
// optional second argument sets the replacement character.
TEST(Cp1252, ReplacesWhatItCannotHold) {
  EXPECT_EQ(Utf8ToCp1252("a\xE2\x82\xAC" "b"), "a\x80" "b");    // euro sign is held
  EXPECT_EQ(Utf8ToCp1252("日本"), "??");                        // CJK is not
  EXPECT_EQ(Utf8ToCp1252("x\xF0\x9F\x98\x80y"), "x?y");         // emoji
  EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");                  // malformed lead byte
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                       // truncated sequence
  EXPECT_EQ(Utf8ToCp1252("a\xC3(b"), "a?(b");                   // bad continuation
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");                    // overlong form
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");               // surrogate
  EXPECT_EQ(Utf8ToCp1252("a\xE2\x82", '_'), "a__");
}

// This passes only if every byte value, including those cp1252 leaves unassigned, decodes to
// something that encodes back to the same byte.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, CountsAndCutsCharacters) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("ação"), 4u);
  // A stray invalid byte counts as one character, so "a", 0xFF, "b" counts as 3.
  EXPECT_EQ(Utf8Length("a\xFF" "b"), 3u);
  EXPECT_EQ(Utf8Left("ação", 2), "aç");
  EXPECT_EQ(Utf8Left("ação", 10), "ação");
  EXPECT_EQ(Utf8Left("ação", 0), "");
}

}  // namespace
