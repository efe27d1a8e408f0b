#include "platform/data/text_order.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace tq::data {
namespace {

// The Latin letters from U+00C0 to U+017F, one character per code point:
// its base letter ('.' for a character that is no letter), its mark and its
// case. Marks: a acute, g grave, c circumflex, t tilde, d diaeresis, r ring,
// z cedilla or comma, b breve, m macron, o ogonek, p dot, v caron, h double
// acute, x a letter of its own (Æ, Ø, ß, Ł ...) sorted after its base.
constexpr char kBase[] =
    "AAAAAAACEEEEIIIIDNOOOOO.OUUUUY.SAAAAAAACEEEEIIIIDNOOOOO.OUUUUY.Y"   // U+00C0
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIIIIIJJKKKLLLLLLL"   // U+0100
    "LLLNNNNNNNNNOOOOOOOORRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";  // U+0140
constexpr char kMark[] =
    "gactdrxzgacdgacdxtgactd.xgacda.xgactdrxzgacdgacdxtgactd.xgacda.d"   // U+00C0
    "mmbbooaaccppvvvvxxmmbbppoovvccbbppzzccxxttmmbboopxxxcczzxaazzvvx"   // U+0100
    "xxxaazzvvxxxmmbbhhxxaazzvvaacczzvvzzvvxxttmmbbrrhhooccccdaappvvx";  // U+0140
constexpr char kCase[] =
    "UUUUUUUUUUUUUUUUUUUUUUUlUUUUUUUlllllllllllllllllllllllllllllllll"   // U+00C0
    "UlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUllUlUlUlU"   // U+0100
    "lUlUlUlUllUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUlUUlUlUll";  // U+0140
constexpr char kMarks[] = "agctdrzbmopvhx";  // in the order they sort

struct Weights {
  uint32_t primary;    // the base letter in capitals, or the code point
  uint8_t secondary;   // 0 unmarked, else the mark's place in kMarks + 1
  uint8_t tertiary;    // 0 lower case (and no letter), 1 upper case
};

// Reads one character at `i` (a malformed byte stands for itself, above
// every code point) and moves `i` past it.
uint32_t Decode(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 1 || n == 0 || i + n > s.size()) {
    ++i;
    return n == 1 ? c : 0x110000u + c;
  }
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont & 0xC0) != 0x80) {
      ++i;
      return 0x110000u + c;
    }
    cp = cp << 6 | (cont & 0x3F);
  }
  i += n;
  return cp;
}

Weights WeightsOf(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return {cp - 32, 0, 0};
  if (cp >= 'A' && cp <= 'Z') return {cp, 0, 1};
  if (cp == 0xAA) return {'A', sizeof kMarks - 1, 0};  // ª
  if (cp == 0xBA) return {'O', sizeof kMarks - 1, 0};  // º
  if (cp >= 0xC0 && cp < 0x180) {
    const size_t k = cp - 0xC0;
    if (kBase[k] != '.') {
      const char* mark = std::strchr(kMarks, kMark[k]);
      return {static_cast<uint32_t>(kBase[k]), static_cast<uint8_t>(mark - kMarks + 1),
              static_cast<uint8_t>(kCase[k] == 'U')};
    }
  }
  return {cp, 0, 0};
}

// Compares one level of the two texts' weights.
template <class Level>
int CompareLevel(std::string_view a, std::string_view b, Level level) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const uint32_t x = level(WeightsOf(Decode(a, i))), y = level(WeightsOf(Decode(b, j)));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int Collate(void*, int na, const void* a, int nb, const void* b) {
  return CompareText(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                     std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (int r = CompareLevel(a, b, [](const Weights& w) -> uint32_t { return w.primary; })) return r;
  if (int r = CompareLevel(a, b, [](const Weights& w) -> uint32_t { return w.secondary; })) return r;
  if (int r = CompareLevel(a, b, [](const Weights& w) -> uint32_t { return w.tertiary; })) return r;
  return a < b ? -1 : 1;
}

void RegisterTextOrder(sqlite3* db) {
  sqlite3_create_collation_v2(db, kTextOrder, SQLITE_UTF8, nullptr, Collate, nullptr);
}

}  // namespace tq::data
