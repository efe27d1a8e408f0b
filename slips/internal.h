// Helpers shared by the slip library's sources (not part of its interface).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "slips/model.h"

namespace tq::slips {
class BankModule;
}

namespace tq::slips::internal {

// "%s" replaced in order by the arguments.
std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

// Steps of FormatarTexto before cutting and filling: trimmed, upper-cased,
// folded to the allowed ASCII set.
std::string CleanText(std::string_view text);

// FormatarTexto written into out (width characters, width >= 0); allocates
// nothing for an ASCII text.
void FormatarTextoEm(std::string_view text, int width, bool leftAligned, char fill, char* out);

int DigitValue(char c, std::string_view whole);  // throws SlipConversionError

// Check-digit arithmetic over n characters known to be decimal digits.
// Weighted sum of Modulo11: weights 2..base from the rightmost digit.
std::int64_t SomaModulo11(const char* digits, std::size_t n, int base);
// Modulo10 sum (weights 2, 1, 2, ... from the right, digits of products
// added) of n digits whose rightmost digit has weight 2, or 1 when it does
// not come first in the weighing; and the Modulo10 digit of such a sum.
int SomaModulo10(const char* digits, std::size_t n, bool rightmostDoubled = true);
inline int DigitoDaSomaModulo10(int sum) {
  const int r = sum % 10;
  return r == 0 ? 0 : 10 - r;
}
// Modulo10 and the check form of Modulo11, as numbers 0..9.
inline int DigitoModulo10(const char* digits, std::size_t n) {
  return DigitoDaSomaModulo10(SomaModulo10(digits, n));
}
int DigitoModulo11(const char* digits, std::size_t n, int base);

// The due-date factor as a number (0..9999); throws as CalcularFatorVencimento.
int FatorVencimento(TDateTime date);

// The typeable line of a 44-digit code known to be valid.
void EscreverLinhaDigitavel(const char* codigo, char* linha);

// The module registered under a three-character code, or nullptr.
const BankModule* ModuloDoCodigo(std::string_view codigo);

// ---------------------------------------------------------------------------
// Eight characters at a time (the digit sums below read the bytes of a word
// in text order, so they need a little-endian machine).

static_assert(std::endian::native == std::endian::little, "the digit sums read words little-endian");

inline std::uint64_t Load8(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Nonzero when one of the eight characters of a word is not a decimal
// digit: a digit is 0x30..0x3F and stays so when 6 is added.
inline std::uint64_t NaoDigitos8(std::uint64_t x) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kZeros = 0x3030303030303030ull;
  return ((x & kHigh) ^ kZeros) | (((x + 0x0606060606060606ull) & kHigh) ^ kZeros);
}

inline bool AllDigits(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] < '0' || p[i] > '9') return false;
    return true;
  }
  // Whole words, the last one ending at the last character.
  std::uint64_t erros = NaoDigitos8(Load8(p + n - 8));
  for (std::size_t i = 0; i + 8 <= n; i += 8) erros |= NaoDigitos8(Load8(p + i));
  return erros == 0;
}

// The weighted sum of N (8 or more) digit characters with fixed weights (0
// to 10) by place, two multiplications per eight digits: the even and the
// odd bytes of a word go into 16-bit lanes, and one multiplication by the
// lanes' weights in reverse order adds their four products into the top
// lane. The last word ends at the last digit; its bytes already counted
// weigh nothing.
template <std::size_t N>
class SomaPonderada {
  static_assert(N >= 8);

public:
  constexpr explicit SomaPonderada(const std::array<std::uint8_t, N>& pesos) {
    for (std::size_t c = 0; c < kWords; ++c)
      for (std::size_t k = 0; k < 8; ++k) {
        const std::size_t place = Inicio(c) + k;
        const std::uint64_t peso = place >= 8 * c ? pesos[place] : 0;
        (k % 2 == 0 ? pares_ : impares_)[c] |= peso << (16 * (3 - k / 2));
      }
  }

  // digits: N characters known to be decimal digits.
  int operator()(const char* digits) const {
    std::uint64_t erros = 0;
    return Soma(digits, erros);
  }
  // The sum of N characters, or -1 when one of them is not a decimal digit.
  int SomaSeDigitos(const char* digits) const {
    std::uint64_t erros = 0;
    const int sum = Soma(digits, erros);
    return erros == 0 ? sum : -1;
  }

private:
  static constexpr std::size_t kWords = (N + 7) / 8;
  static constexpr std::size_t Inicio(std::size_t c) { return c + 1 < kWords ? 8 * c : N - 8; }

  int Soma(const char* digits, std::uint64_t& erros) const {
    constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull, kZeros = 0x3030303030303030ull;
    std::uint64_t total = 0;
    for (std::size_t c = 0; c < kWords; ++c) {
      const std::uint64_t word = Load8(digits + Inicio(c));
      erros |= NaoDigitos8(word);
      const std::uint64_t x = word - kZeros;
      total += ((x & kLanes) * pares_[c]) >> 48;
      total += (((x >> 8) & kLanes) * impares_[c]) >> 48;
    }
    return static_cast<int>(total);
  }

  std::array<std::uint64_t, kWords> pares_{};
  std::array<std::uint64_t, kWords> impares_{};
};

// "00" to "99".
inline constexpr std::array<char, 200> kPares = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Writes the last `width` decimal digits of a value, zero-filled.
inline void EscreverNumero(std::uint64_t value, char* out, int width) {
  while (width >= 2) {
    const std::uint64_t q = value / 100;
    std::memcpy(out + width - 2, &kPares[2 * (value - q * 100)], 2);
    value = q;
    width -= 2;
  }
  if (width == 1) out[0] = static_cast<char>('0' + value % 10);
}

// Four digits of a value below 10000.
inline void Escrever4(std::uint32_t value, char* out) {
  const std::uint32_t hi = value / 100;
  std::memcpy(out, &kPares[2 * hi], 2);
  std::memcpy(out + 2, &kPares[2 * (value - hi * 100)], 2);
}

// Ten digits of a value below 10^10, in three short chains.
inline void Escrever10(std::uint64_t value, char* out) {
  const auto top = static_cast<std::uint32_t>(value / 100000000);
  const auto low = static_cast<std::uint32_t>(value - std::uint64_t{top} * 100000000);
  const std::uint32_t mid = low / 10000;
  std::memcpy(out, &kPares[2 * top], 2);
  Escrever4(mid, out + 2);
  Escrever4(low - mid * 10000, out + 6);
}

// The Modulo10 sum of the digit characters that two words keep (`manter`:
// 0xFF bytes), the bytes marked in `dobrar` weighing 2 (a product above 9
// counts as the product minus 9) and the others 1. At most 14 digits in all,
// so that the bytes added up stay below 256.
inline int SomaModulo10Palavras(std::uint64_t a, std::uint64_t manterA, std::uint64_t dobrarA, std::uint64_t b,
                                std::uint64_t manterB, std::uint64_t dobrarB) {
  constexpr std::uint64_t kUns = 0x0101010101010101ull, kZeros = 0x3030303030303030ull;
  const std::uint64_t xa = (a & manterA) - (kZeros & manterA);
  const std::uint64_t xb = (b & manterB) - (kZeros & manterB);
  const std::uint64_t da = xa & dobrarA;
  const std::uint64_t db = xb & dobrarB;
  // Doubled digits of 5 or more, whose doubles lose 9.
  constexpr std::uint64_t kCinco = 0x7B7B7B7B7B7B7B7Bull, kAlto = 0x8080808080808080ull;
  const std::uint64_t cinco = (((da + kCinco) & kAlto) >> 7) + (((db + kCinco) & kAlto) >> 7);
  return static_cast<int>(((xa + da + xb + db) * kUns) >> 56) - 9 * static_cast<int>((cinco * kUns) >> 56);
}

}  // namespace tq::slips::internal
