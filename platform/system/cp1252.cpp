/*
 * Converts between UTF-8 and Windows-1252 and counts or cuts UTF-8 by code point. Bytes below 80
 * and from A0 to FF equal their code points, and only 80..9F go through kHigh, which encoding
 * searches linearly. Malformed UTF-8 counts as one character everywhere.
 */
#include "platform/system/cp1252.h"

#include "platform/system/utf8.h"

#include <array>
#include <cstdint>

namespace tq::sys {
namespace {

// Code points of the bytes 80..9F; the undefined ones keep their own number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int EncodeOne(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t k = 0; k < kHigh.size(); ++k)
    if (kHigh[k] == cp) return static_cast<int>(0x80 + k);
  return -1;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    // A malformed sequence yields one replacement byte; the loop relies on NextCodePoint having
    // moved i past it, as otherwise it would not end.
    if (!NextCodePoint(utf8, i, cp)) {
      out += replacement;
      continue;
    }
    const int b = EncodeOne(cp);
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Only a first guess at the size; the string grows as needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0x9F)
      AppendUtf8(out, kHigh[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t n = 0;
  std::size_t i = 0;
  char32_t cp;
  while (i < utf8.size()) {
    NextCodePoint(utf8, i, cp);
    ++n;
  }
  return n;
}

std::string Utf8Left(std::string_view utf8, std::size_t count) {
  std::size_t i = 0;
  char32_t cp;
  // Stops at the end of the text when it has fewer than count characters.
  for (std::size_t n = 0; n < count && i < utf8.size(); ++n) NextCodePoint(utf8, i, cp);
  return std::string(utf8.substr(0, i));
}

}  // namespace tq::sys
