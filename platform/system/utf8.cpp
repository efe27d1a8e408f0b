/*
 * Decodes UTF-8 one code point at a time and encodes code points back. DecodeUtf8 runs
 * NextCodePoint over the whole text and puts the replacement value in place of each byte that does
 * not start a valid sequence. AppendUtf8 is the reverse step for one code point.
 */
#include "platform/system/utf8.h"

namespace tq::sys {

// Requires i < s.size(). On any failure i moves one byte only, so the next call starts again at
// the byte after a bad lead.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  std::size_t extra;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1; cp = b0 & 0x1F; min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2; cp = b0 & 0x0F; min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3; cp = b0 & 0x07; min = 0x10000;
  } else {
    ++i;
    return false;
  }
  // The lead byte and all its continuation bytes must lie inside s; a sequence cut off at the end
  // is malformed.
  if (i + extra >= s.size()) {
    ++i;
    return false;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms such as C0 80 for 0, which falls below min. It also refuses values past
  // the Unicode range and UTF-16 surrogate halves.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += extra + 1;
  return true;
}

// Uses one to four bytes chosen by the value's range; for example, 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::vector<char32_t> DecodeUtf8(std::string_view s, char32_t bad) {
  std::vector<char32_t> out;
  // There are never more code points than bytes, since each step consumes at least one byte.
  out.reserve(s.size());
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < s.size()) out.push_back(NextCodePoint(s, i, cp) ? cp : bad);
  return out;
}

}  // namespace tq::sys
