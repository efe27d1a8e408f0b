// How a message quotes a value: tq::sys::QuotedValue.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/error_text.h"

namespace tq::sys {
namespace {

std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Whole up to 80 characters (counted as characters, not bytes), a longer one
// cut there with "…" and its length; a control character named between
// brackets, in a whole value and in a cut one alike, and one past the cut
// not shown.
TEST(QuotedValue, WholeUpTo80CharactersLongerCutWithItsLengthControlsNamed) {
  struct Case {
    const char* what;
    std::string value, mark, quoted;
  };
  const std::string x79 = std::string(79, 'X'), x80 = std::string(80, 'X');
  const Case cases[] = {
      {"empty", "", "\"", "\"\""},
      {"79 characters", x79, "\"", "\"" + x79 + "\""},
      {"80 characters", x80, "\"", "\"" + x80 + "\""},
      {"81 characters", x80 + "Y", "\"", "\"" + x80 + "…\" (81 caracteres)"},
      {"80 characters of two bytes", Times(80, "Ã"), "'", "'" + Times(80, "Ã") + "'"},
      {"81 characters of two bytes", Times(81, "Ã"), "'", "'" + Times(80, "Ã") + "…' (81 caracteres)"},
      {"no mark", x80 + "YZ", "", x80 + "… (82 caracteres)"},
      {"C0 controls", std::string("A\tB\nC\rD\x1b[31mE\x07", 14) + std::string(1, '\0') + "F", "\"",
       "\"A[TAB]B[LF]C[CR]D[ESC][31mE[BEL][NUL]F\""},
      {"DEL and C1", "A\x7F" "B\u0080C\u0085D\u009BE\u009FF\u00A0G", "\"", "\"A[DEL]B[80]C[85]D[9B]E[9F]F\u00A0G\""},
      {"80 characters, a tab among them", "LAVA\tGEM" + std::string(72, 'X'), "\"",
       "\"LAVA[TAB]GEM" + std::string(72, 'X') + "\""},
      {"cut, controls before the cut named", "LAVA\tGEM\x1b\x7F\u0085" + std::string(100, 'X'), "\"",
       "\"LAVA[TAB]GEM[ESC][DEL][85]" + std::string(69, 'X') + "…\" (111 caracteres)"},
      {"cut, a control past the cut left out", x80 + "\t", "\"", "\"" + x80 + "…\" (81 caracteres)"},
      {"cut, a control the last character kept", x79 + "\n" + "Y", "\"", "\"" + x79 + "[LF]…\" (81 caracteres)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QuotedValue(c.value, c.mark), c.quoted);
  }
}

}  // namespace
}  // namespace tq::sys
