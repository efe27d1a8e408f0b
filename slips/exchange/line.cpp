/*
 * Decides per field whether Windows-1252 bytes need converting, and converts only when they do.
 * IsAscii ORs the bytes together and tests each high bit. Linha stores that answer once for the
 * whole line, so its inline field readers skip the test. Text and TextTrim of a plain line test
 * just the field before converting it to UTF-8.
 */
#include "slips/exchange/line.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/system/cp1252.h"

namespace tq::slips::exchange::rec {

namespace {

// With SSE2 and 16 or more bytes, two accumulators take 32 bytes a step; otherwise 8-byte words go
// through memcpy, so no alignment is needed, then single bytes.
bool IsAscii(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::uint64_t high = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (; i + 32 <= n; i += 32) {
      a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
      b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
    }
    // The last 16 bytes, which may overlap bytes already seen.
    a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
    // Covers bytes i..i+15 when 16 to 31 remain: for n=20 the loop is skipped, this loads 0..15
    // and the load above loads 4..19.
    if (i + 16 <= n) b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    return _mm_movemask_epi8(_mm_or_si128(a, b)) == 0;
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    high |= w;
  }
  for (; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
  return (high & 0x8080808080808080ULL) == 0;
}

}  // namespace

Linha::Linha(std::string_view texto) : texto_(texto), ascii_(IsAscii(texto)) {}

CompactText Text(std::string_view line, int from, int to) {
  const std::string_view bytes = Sub(line, from, to);
  // Bytes up to 0x7F are the same in Windows-1252 and UTF-8.
  return IsAscii(bytes) ? CompactText(bytes) : CompactText(tq::sys::Cp1252ToUtf8(bytes));
}

std::string_view Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

CompactText TextTrim(std::string_view line, int from, int to) {
  const std::string_view bytes = Sub(line, from, to);
  if (IsAscii(bytes)) return CompactText(Trim(bytes));
  return CompactText(Trim(tq::sys::Cp1252ToUtf8(bytes)));
}

}  // namespace tq::slips::exchange::rec
