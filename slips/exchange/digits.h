// Fast parsing of the digit fields of return records: eight digits a word,
// sixteen with SSE2, dates through a table of years. Private to the
// library (returns.cpp and the reader engine); everyone else converts
// through the functions of returns.h, which give the same results.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slips/exchange/line.h"
#include "slips/text.h"

namespace tq::slips::exchange::rec::digitos {

constexpr std::uint64_t kZeros8 = 0x3030303030303030ULL;

// Whether the eight characters of a word (the first one in its low byte)
// are all decimal digits: each byte's high nibble is 3 before and after
// adding 6.
inline bool Digitos8(std::uint64_t v) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
  return (v & kHigh) == kZeros8 && ((v + 0x0606060606060606ULL) & kHigh) == kZeros8;
}

// The value of the eight digit characters of a word: pairs, quads, then the
// whole.
inline std::uint64_t Valor8(std::uint64_t v) {
  v -= kZeros8;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
}

// The value of a field of 1 to 16 decimal digits and nothing else, the
// common case of a record's numeric field; -1 for any other field.
[[gnu::always_inline]] inline std::int64_t SoDigitos(std::string_view text) {
  const std::size_t n = text.size();
  const char* p = text.data();
  if (n - 1 >= 16) return -1;
  if (n < 8) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned d = static_cast<unsigned char>(p[i]) - static_cast<unsigned>('0');
      if (d > 9) return -1;
      value = value * 10 + d;
    }
    return value;
  }
  // The last eight characters as one word; those before them (up to eight)
  // as another, read from the first character and moved to the top of the
  // word over zeros.
  std::uint64_t tail;
  std::memcpy(&tail, p + n - 8, 8);
  const std::size_t head = n - 8;
  std::uint64_t top = kZeros8;
  if (head > 0) {
    std::memcpy(&top, p, 8);
    if (head < 8) top = (top << (8 * (8 - head))) | (kZeros8 >> (8 * head));
  }
  if (!Digitos8(tail) || !Digitos8(top)) return -1;
  return static_cast<std::int64_t>(Valor8(top) * 100000000 + Valor8(tail));
}

// Days since 30/12/1899 of a valid civil date.
constexpr std::int32_t SerialDe(int year, int month, int day) {
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}
static_assert(SerialDe(1899, 12, 30) == 0 && SerialDe(2008, 3, 15) == 39522);

constexpr bool DataValida(int year, int month, int day) {
  constexpr std::uint8_t kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= kDias[month - 1] + (month == 2 && leap);
}

// The years of a six-digit date (yy: 00 to 69 are 2000 to 2069, 70 to 99
// are 1970 to 1999): the serial day of each month's first day and the days
// of each month.
struct Ano {
  std::array<std::int32_t, 12> inicio;
  std::array<std::uint8_t, 12> dias;
};
inline constexpr std::array<Ano, 100> kAnos6 = [] {
  std::array<Ano, 100> anos{};
  for (int yy = 0; yy < 100; ++yy) {
    const int year = yy + (yy > 69 ? 1900 : 2000);
    for (int m = 1; m <= 12; ++m) {
      anos[static_cast<std::size_t>(yy)].inicio[static_cast<std::size_t>(m - 1)] = SerialDe(year, m, 1);
      int dias = 31;
      while (!DataValida(year, m, dias)) --dias;
      anos[static_cast<std::size_t>(yy)].dias[static_cast<std::size_t>(m - 1)] = static_cast<std::uint8_t>(dias);
    }
  }
  return anos;
}();

#if defined(__SSE2__)
// The value of the n digits (9 to 16) that end at `end`, read with the 16
// bytes that end there (those before the field count as zeros); -1 when the
// field holds anything but digits.
alignas(16) inline constexpr unsigned char kMantidos[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
[[gnu::always_inline]] inline std::int64_t Digitos16(const char* end, std::size_t n) {
  const __m128i zeros = _mm_set1_epi8('0');
  const __m128i mantidos = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMantidos + n));
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
  v = _mm_or_si128(_mm_and_si128(v, mantidos), _mm_andnot_si128(mantidos, zeros));
  const __m128i d = _mm_sub_epi8(v, zeros);
  const __m128i fora = _mm_or_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_cmplt_epi8(d, _mm_setzero_si128()));
  if (_mm_movemask_epi8(fora) != 0) return -1;
  // Pairs of digits in 16-bit lanes, then fours in 32-bit lanes, then eights.
  const __m128i dezenas = _mm_mullo_epi16(_mm_and_si128(d, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10));
  const __m128i pares = _mm_add_epi16(dezenas, _mm_srli_epi16(d, 8));
  const __m128i quatros = _mm_madd_epi16(pares, _mm_set1_epi32(0x00010064));
  const __m128i oitos = _mm_madd_epi16(_mm_packs_epi32(quatros, quatros), _mm_set1_epi32(0x00012710));
  const std::uint64_t alto = static_cast<std::uint32_t>(_mm_cvtsi128_si32(oitos));
  const std::uint64_t baixo = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(oitos, 4)));
  return static_cast<std::int64_t>(alto * 100000000 + baixo);
}
#endif

// The value of the field from..to of a record when it is 1 to 16 digits and
// nothing else; -1 otherwise.
[[gnu::always_inline]] inline std::int64_t DigitosDoCampo(const Linha& linha, int from, int to) {
#if defined(__SSE2__)
  const int n = to - from + 1;
  if (n >= 9 && n <= 16 && from >= 1 && to >= 16 && static_cast<std::size_t>(to) <= linha.size())
    return Digitos16(linha.data() + to, static_cast<std::size_t>(n));
#endif
  return SoDigitos(Sub(linha, from, to));
}

// The general forms (returns.cpp): blanks, signs and every refusal.
int ToIntGeral(std::string_view text);
Currency ToAmountGeral(std::string_view text);
TDateTime ToDate6Geral(std::string_view text);

// The conversions of returns.h, with their common field (digits only) read
// here.

// Integer conversion: optional leading blanks, optional sign, digits.
// Anything else raises ExchangeConversionError.
[[gnu::always_inline]] inline int ToInt(std::string_view text) {
  if (text.size() <= 9) {
    if (const std::int64_t v = SoDigitos(text); v >= 0) return static_cast<int>(v);
  }
  return ToIntGeral(text);
}
// An amount field: the number divided by 100.
inline Currency ToAmount(std::string_view text) {
  if (const std::int64_t cents = SoDigitos(text); cents >= 0) return Currency::FromCents(cents);
  return ToAmountGeral(text);
}
// The same of the field from..to of a record: a field of 9 to 16 digits is
// read as the 16 bytes that end with it, when the record has them.
[[gnu::always_inline]] inline Currency ToAmount(const Linha& linha, int from, int to) {
  if (const std::int64_t cents = DigitosDoCampo(linha, from, to); cents >= 0) return Currency::FromCents(cents);
  return ToAmount(Sub(linha, from, to));
}
// ToAmount of the field without the blanks around it.
[[gnu::always_inline]] inline Currency ToAmountTrim(const Linha& linha, int from, int to) {
  // A field of digits only is its own trimmed form.
  if (const std::int64_t cents = DigitosDoCampo(linha, from, to); cents >= 0) return Currency::FromCents(cents);
  return ToAmount(Trim(Sub(linha, from, to)));
}
// Day, month and two-digit year (above 69: 19yy, else 20yy).
inline TDateTime ToDate6(std::string_view text) {
  if (text.size() == 6) {
    std::uint16_t dd, mm, yy;
    std::memcpy(&dd, text.data(), 2);
    std::memcpy(&mm, text.data() + 2, 2);
    std::memcpy(&yy, text.data() + 4, 2);
    const std::uint64_t six = dd | (std::uint64_t{mm} << 16) | (std::uint64_t{yy} << 32) | (0x3030ULL << 48);
    if (Digitos8(six)) {
      const auto two = [](std::uint16_t v) { return (v & 0x0F) * 10 + ((v >> 8) & 0x0F); };
      const int day = two(dd), month = two(mm), yy2 = two(yy);
      if (month >= 1 && month <= 12 && day >= 1) {
        const Ano& ano = kAnos6[static_cast<std::size_t>(yy2)];
        if (day <= ano.dias[month - 1]) return TDateTime::FromSerial(ano.inicio[month - 1] + day - 1);
      }
    }
  }
  return ToDate6Geral(text);
}

}  // namespace tq::slips::exchange::rec::digitos
