/*
 * Tests the password forms. The scrambled form keeps its length and round-trips every byte and
 * wrapped large keys. Argon2id hashes are salted. CheckPassword accepts a right password in either
 * form and asks for a rehash only when a scrambled form matched. It also handles a trailing blank
 * cut from the stored text, cp1252 bytes typed as UTF-8, and empty or broken stored values.
 */
#include "core/passwords.h"

#include <gtest/gtest.h>

#include <string>

namespace tq::core {
namespace {

TEST(ScramblePassword, HandComputedCase) {
  // key 0x1234: 'A'^0x12 = 'S'; key = (0x1234+0x41)*3+5 = 0x3764; 'B'^0x37 = 'u'.
  EXPECT_EQ(ScramblePassword("AB", 0x1234, 3, 5), "Su");
  EXPECT_EQ(UnscramblePassword("Su", 0x1234, 3, 5), "AB");
}

TEST(ScramblePassword, RoundTripKeepsLengthForEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Includes the empty string, all 256 byte values and repeated 0xFF bytes.
  const std::string cases[] = {"", "A", "TRAMELQUIN", "SENHA 123", all, std::string(3, '\xff')};
  for (const std::string& plain : cases) {
    const std::string s = ScramblePassword(plain);
    EXPECT_EQ(s.size(), plain.size());
    EXPECT_EQ(UnscramblePassword(s), plain);
    // Large keys and multipliers must wrap modulo 65536, not overflow.
    EXPECT_EQ(UnscramblePassword(ScramblePassword(plain, 0xFFFF, 0xFFFF, 0xFFFF), 0xFFFF, 0xFFFF,
                                 0xFFFF),
              plain);
  }
  // The default key must actually change the text.
  EXPECT_NE(ScramblePassword("TRAMELQUIN"), "TRAMELQUIN");
}

TEST(HashPassword, SaltedArgon2id) {
  const std::string a = HashPassword("SENHA");
  const std::string b = HashPassword("SENHA");
  EXPECT_TRUE(a.starts_with("$argon2id$")) << a;
  // Two hashes of the same password differ, so each carries its own salt.
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsPasswordHash(a));
  EXPECT_FALSE(IsPasswordHash(ScramblePassword("SENHA")));
}

struct CheckCase {
  const char* name;
  std::string stored;
  std::string typed;
  bool ok;
  bool rehash;
};

TEST(CheckPassword, StoredFormsTable) {
  const std::string hash = HashPassword("ABC123");
  // A password whose scrambled form ends in a blank loses it in a text field.
  std::string trimmedPlain, trimmedStored;
  // Searches XA0 through XZ999 for a password whose scrambled form ends in a blank, then stores it
  // without that blank; the ASSERT requires one to exist.
  for (int c = 'A'; c <= 'Z' && trimmedPlain.empty(); ++c) {
    for (int d = 0; d < 1000; ++d) {
      std::string p = std::string("X") + static_cast<char>(c) + std::to_string(d);
      std::string s = ScramblePassword(p);
      if (s.back() == ' ') {
        trimmedPlain = p;
        trimmedStored = s.substr(0, s.size() - 1);
        break;
      }
    }
  }
  ASSERT_FALSE(trimmedPlain.empty());
  // The scrambled side holds the single byte 0xC3 while the typed text is UTF-8, so the check must
  // match the typed text against its cp1252 bytes.
  const std::string accented = "S\xc3\x83O";  // "SÃO" in UTF-8
  const CheckCase cases[] = {
      {"hash, right", hash, "ABC123", true, false},
      {"hash, wrong", hash, "ABC124", false, false},
      {"hash, empty typed", hash, "", false, false},
      {"hash, other case", hash, "abc123", false, false},
      {"scrambled, right", ScramblePassword("ABC123"), "ABC123", true, true},
      {"scrambled, wrong", ScramblePassword("ABC123"), "ABC12", false, false},
      {"scrambled, cp1252 bytes", ScramblePassword("S\xc3O"), accented, true, true},
      {"scrambled, trailing blank cut", trimmedStored, trimmedPlain, true, true},
      {"empty stored", "", "", false, false},
      {"empty stored, typed", "", "X", false, false},
      {"broken hash", "$argon2id$v=19$garbage", "X", false, false},
  };
  for (const CheckCase& c : cases) {
    // Preset to the opposite of the expected flag, so each case proves CheckPassword writes it.
    bool rehash = !c.rehash;
    EXPECT_EQ(CheckPassword(c.stored, c.typed, &rehash), c.ok) << c.name;
    EXPECT_EQ(rehash, c.rehash) << c.name;
  }
  EXPECT_TRUE(CheckPassword(hash, "ABC123"));  // needsRehash may be omitted
}

}  // namespace
}  // namespace tq::core
