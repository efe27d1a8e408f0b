/*
 * Implements the numeric and text rules of the slips: a "%s" message formatter, a cleaner that
 * turns UTF-8 into the uppercase ASCII a code part may carry, modulo 10 and 11 sums and digits,
 * the due-date factor, and the conversions between the 44-digit bar code and its typeable line.
 * The public functions check their input and throw SlipError or SlipConversionError. SomaModulo11,
 * SomaModulo10 and EscreverLinhaDigitavel take raw pointers and check neither length nor digits,
 * so their wrappers check first. The weight, doubled-digit and ASCII folding tables are built at
 * compile time.
 */
#include "slips/check_digits.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "slips/internal.h"
#include "platform/system/utf8.h"

namespace tq::slips {

namespace internal {

// Each "%s" takes the next argument in order. A "%s" with no argument left stays as written, and
// surplus arguments are dropped, so Fmt("a %s b %s", {"x"}) gives "a x b %s". Any other '%' is
// copied as is.
std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto it = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && it != args.end()) {
      out += *it++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// The message quotes the whole text rather than the bad character, so the user can tell which
// field failed.
int DigitValue(char c, std::string_view whole) {
  if (c < '0' || c > '9') throw SlipConversionError(Fmt("\"%s\" não é um número válido.", {whole}));
  return c - '0';
}

}  // namespace internal

using internal::DigitValue;
using internal::Fmt;

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// ASCII small letters and Latin-1 small letters 0xE0-0xFE move 0x20 down to their capitals. 0xF7
// stays, as do all other code points, including those above 0xFF.
char32_t UpperLatin1(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

// A character of the ASCII set a code part may carry (the printable
// characters but '?') stays; an accented capital becomes its letter; anything
// else a blank.
constexpr char Fold(char32_t c) {
  // '?' is left out of the kept range along with the controls and DEL, so it becomes a blank like
  // any unknown character.
  if (c >= 0x20 && c <= 0x7E && c != '?') return static_cast<char>(c);
  if (c >= 0xC0 && c <= 0xC4) return 'A';
  if (c == 0xC7) return 'C';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if (c == 0xD1) return 'N';
  if (c >= 0xD2 && c <= 0xD6) return 'O';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  return ' ';
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// An ASCII character upper-cased and folded, as the formatter leaves it.
constexpr std::array<char, 128> kAsciiLimpo = [] {
  std::array<char, 128> t{};
  // Small letters are raised before folding, so 'a' maps to 'A'. Controls, DEL and '?' map to a
  // blank.
  for (int c = 0; c < 128; ++c) t[c] = Fold(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  return t;
}();

// The top bit survives the OR only if some byte is 0x80 or above, which in UTF-8 is part of a
// multi-byte sequence. An empty text counts as ASCII.
bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// Weights of Modulo11 from the rightmost digit, for the bases the banks use.
template <int Base>
constexpr std::array<std::uint8_t, 64> PesosModulo11() {
  // Weights run 2, 3, ..., Base and then wrap to 2; for Base 9 the first ten are 2 to 9, then 2
  // and 3. The 64 entries cover up to 64 digits.
  std::array<std::uint8_t, 64> w{};
  int weight = 2;
  for (auto& x : w) {
    x = static_cast<std::uint8_t>(weight);
    weight = weight >= Base ? 2 : weight + 1;
  }
  return w;
}
constexpr auto kPesos7 = PesosModulo11<7>();
constexpr auto kPesos9 = PesosModulo11<9>();
constexpr auto kPesos10 = PesosModulo11<10>();

// Modulo10 value of a digit of weight 2: the digits of 2d added.
constexpr std::uint8_t kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
// Modulo10 value of two digits ab of weights 1 and 2, by 10a + b.
constexpr std::array<std::uint8_t, 100> kDobroPar = [] {
  // Example: index 37 gives 3 + kDobro[7] = 3 + 5 = 8, which equals 3·1 plus the digits of 7·2 =
  // 14.
  std::array<std::uint8_t, 100> t{};
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b) t[static_cast<size_t>(10 * a + b)] = static_cast<std::uint8_t>(a + kDobro[b]);
  return t;
}();

// FatorVencimento subtracts this serial, so the base date itself has factor 0.
const std::int32_t kFatorBase = TDateTime::FromYmd(1997, 10, 7).Serial();

}  // namespace

// Multiplies each digit, counted from the right, by weights 2..base in a cycle. For "123" in base
// 9 the sum is 3·2 + 2·3 + 1·4 = 16. Nothing here checks that the bytes are digits.
std::int64_t internal::SomaModulo11(const char* d, std::size_t n, int base) {
  // Only bases 7, 9 and 10 have tables. Any other base, or more than 64 digits, takes the loop
  // below, which yields the same weights.
  const std::uint8_t* pesos = base == 9 ? kPesos9.data() : base == 7 ? kPesos7.data() : base == 10 ? kPesos10.data() : nullptr;
  std::int64_t sum = 0;
  if (pesos && n <= kPesos9.size()) {
    for (std::size_t i = 0; i < n; ++i) sum += (d[n - 1 - i] - '0') * pesos[i];
    return sum;
  }
  int weight = 2;
  for (std::size_t i = n; i-- > 0;) {
    sum += static_cast<std::int64_t>(d[i] - '0') * weight;
    weight = weight >= base ? 2 : weight + 1;
  }
  return sum;
}

// With rightmostDoubled set, the rightmost digit weighs 2: "123" gives pair "23" → 2 + 6 = 8, then
// the lone '1' doubled → 2, for a sum of 10. Without it, the rightmost digit weighs 1 and is added
// first, so every pair still ends on a doubled digit.
int internal::SomaModulo10(const char* d, std::size_t n, bool rightmostDoubled) {
  int sum = 0;
  if (!rightmostDoubled && n > 0) sum += d[--n] - '0';
  for (; n >= 2; n -= 2) sum += kDobroPar[static_cast<size_t>(10 * (d[n - 2] - '0') + (d[n - 1] - '0'))];
  // With an odd count, the leftmost digit is left over; in both modes it falls on weight 2.
  if (n == 1) sum += kDobro[d[0] - '0'];
  return sum;
}

// A sum of 16 leaves remainder 5, giving digit 6. Remainders 0 and 1 would give 11 and 10, which
// are not single digits, so both give 0.
int internal::DigitoModulo11(const char* d, std::size_t n, int base) {
  const int r = static_cast<int>(SomaModulo11(d, n, base) % 11);
  return r <= 1 ? 0 : 11 - r;
}

// ASCII text is trimmed of bytes up to 0x20 and mapped through kAsciiLimpo. Other text is decoded
// first, so the result has one character per code point. Trimming comes before folding, so a '?'
// at either end becomes a blank that stays.
std::string internal::CleanText(std::string_view text) {
  if (IsAscii(text)) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    std::string clean(text.substr(begin, end - begin));
    for (char& c : clean) c = kAsciiLimpo[static_cast<unsigned char>(c)];
    return clean;
  }
  const auto cps = tq::sys::DecodeUtf8(text);
  size_t begin = 0, end = cps.size();
  while (begin < end && cps[begin] <= 0x20) ++begin;
  while (end > begin && cps[end - 1] <= 0x20) --end;
  std::string clean;
  clean.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) clean += Fold(UpperLatin1(cps[i]));
  return clean;
}

void internal::FormatarTextoEm(std::string_view text, int width, bool leftAligned, char fill, char* out) {
  // The fill is raised to upper case; any fill that is not a digit or ASCII letter becomes a
  // blank.
  fill = IsAsciiAlnum(fill) ? AsciiUpper(fill) : ' ';
  // A width of zero or less writes nothing.
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;

  // The cleaned text: the ASCII text trimmed (folded while copied below), or
  // the cleaned copy of any other text.
  std::string clean;
  const char* src;
  size_t n;
  const bool ascii = IsAscii(text);
  // ASCII text is only trimmed here and is folded while it is copied below, so no temporary string
  // is built.
  if (ascii) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    src = text.data() + begin;
    n = end - begin;
  } else {
    clean = CleanText(text);
    src = clean.data();
    n = clean.size();
  }

  // kept is how much of the text fits, and d is how many fill characters complete the width. "7"
  // right-aligned in width 3 with fill '0' gives kept 1 and d 2, written as "007".
  const size_t kept = std::min(w, n);
  const size_t d = w - kept;
  char* o = out;
  // For right alignment, "12345" in width 3 skips its first two characters and writes "345".
  if (!leftAligned) {
    std::memset(o, fill, d);
    o += d;
    src += n - kept;  // a longer text keeps its last characters
  }
  if (ascii) {
    for (size_t i = 0; i < kept; ++i) o[i] = kAsciiLimpo[static_cast<unsigned char>(src[i])];
  } else {
    std::memcpy(o, src, kept);
  }
  o += kept;
  // Every path writes exactly width bytes, so out must hold at least that many.
  if (leftAligned) std::memset(o, fill, d);
}

std::string FormatarTexto(std::string_view text, int width, bool leftAligned, char fill) {
  // The string starts as width blanks and is then overwritten in place.
  std::string out(width > 0 ? static_cast<size_t>(width) : 0, ' ');
  internal::FormatarTextoEm(text, width, leftAligned, fill, out.data());
  return out;
}

// Every character is checked before the sum, because the sum reads raw bytes.
std::string Modulo10(std::string_view digits) {
  for (char c : digits) DigitValue(c, digits);
  return std::string(1, static_cast<char>('0' + internal::DigitoModulo10(digits.data(), digits.size())));
}

std::string Modulo11(std::string_view digits, int base, bool remainderOnly) {
  for (char c : digits) DigitValue(c, digits);
  // For "123" in base 9 the sum is 16 and the remainder 5, so remainderOnly gives "5" and the
  // normal call gives "6".
  const int r = static_cast<int>(internal::SomaModulo11(digits.data(), digits.size(), base) % 11);
  if (remainderOnly) return std::to_string(r);
  return std::string(1, static_cast<char>('0' + (r <= 1 ? 0 : 11 - r)));
}

// Counts days since the base date. Past 9999 the count wraps within 1000-9999: 10000 gives 1000,
// 18999 gives 9999, and 19000 gives 1000 again.
int internal::FatorVencimento(TDateTime date) {
  if (date.IsEmpty()) throw SlipError("O título não tem data de vencimento.");
  std::int32_t days = date.Serial() - kFatorBase;
  if (days < 0)
    throw SlipError(Fmt("A data de vencimento %s é anterior a 07/10/1997 e não tem fator de vencimento.",
                        {date.Format()}));
  if (days > 9999) days = (days - 1000) % 9000 + 1000;
  return days;
}

// The factor is written in decimal without zero fill, so a factor of 5 is "5".
std::string CalcularFatorVencimento(TDateTime date) { return std::to_string(internal::FatorVencimento(date)); }

// Modulo11 gives "0" for remainders 0 and 1 and "1" for remainder 10. Turning "0" into "1"
// therefore makes all three cases give "1".
std::string DigitoGeralCodigoBarra(std::string_view codigo43) {
  const std::string dv = Modulo11(codigo43, 9, false);
  return dv == "0" ? "1" : dv;
}

// Modulo10 digit of ten digits: the last eight weigh 1, 2, 1, 2, ... from
// their first (odd bytes doubled), and of the two before them the second is
// doubled.
static int DigitoModulo10De10(const char* d) {
  // The two 8-byte loads read bytes 0-7 and 2-9, so both stay within the ten digits.
  return internal::DigitoDaSomaModulo10(internal::SomaModulo10Palavras(
      internal::Load8(d + 2), ~0ull, 0xFF00FF00FF00FF00ull, internal::Load8(d), 0xFFFFull, 0xFF00ull));
}

// Writes 54 characters from 44 digits without any checks. Group 1 goes to 0-11, groups 2 and 3 to
// 12-24 and 25-37, the general digit to 38, a blank to 39, and factor and amount to 40-53.
void internal::EscreverLinhaDigitavel(const char* s, char* o) {
  // Group 1: digits 1-4 and 20-24 with their check digit, "AAAAA.AAAAD".
  // Digits 20-24 are bytes 3 to 7 of the word at digit 17 (bytes 3, 5 and 7
  // doubled); digits 1-4 are bytes 0 to 3 of the first word (0 and 2
  // doubled).
  const int soma1 = SomaModulo10Palavras(Load8(s + 16), 0xFFFFFFFFFF000000ull, 0xFF00FF00FF000000ull, Load8(s),
                                         0xFFFFFFFFull, 0x00FF00FFull);
  std::memcpy(o, s, 4);
  o[4] = s[19];
  o[5] = '.';
  std::memcpy(o + 6, s + 20, 4);
  o[10] = static_cast<char>('0' + DigitoDaSomaModulo10(soma1));
  o[11] = ' ';
  // Groups 2 and 3: digits 25-34 and 35-44 with theirs, "BBBBB.BBBBBD".
  for (int g = 0; g < 2; ++g) {
    // Group 2 reads s[24..33] and group 3 reads s[34..43]. Each output group is 13 characters,
    // including its trailing blank.
    const char* in = s + 24 + 10 * g;
    char* out = o + 12 + 13 * g;
    std::memcpy(out, in, 5);
    out[5] = '.';
    std::memcpy(out + 6, in + 5, 5);
    out[11] = static_cast<char>('0' + DigitoModulo10De10(in));
    out[12] = ' ';
  }
  // Group 4: the general check digit; group 5: factor and amount.
  o[38] = s[4];
  o[39] = ' ';
  // Bar code places 6-19 hold the four-digit factor and the ten-digit amount, which are copied as
  // one run.
  std::memcpy(o + 40, s + 5, 14);
}

void LinhaDigitavel(std::string_view c, LinhaDigitavelTexto& linha) {
  // Length and digits are checked here because EscreverLinhaDigitavel checks neither.
  if (c.size() != 44 || !internal::AllDigits(c))
    throw SlipError(Fmt("Código de barras inválido: \"%s\" (são 44 dígitos).", {c}));
  internal::EscreverLinhaDigitavel(c.data(), linha.data());
}

std::string LinhaDigitavel(std::string_view c) {
  LinhaDigitavelTexto linha;
  LinhaDigitavel(c, linha);
  return std::string(linha.data(), linha.size());
}

// Reverses EscreverLinhaDigitavel. Blanks and full stops are dropped wherever they appear, any
// other non-digit throws, and exactly 47 digits must remain.
std::string CodigoBarraDaLinhaDigitavel(std::string_view linha) {
  std::string d;
  for (char c : linha) {
    if (c == ' ' || c == '.') continue;
    if (c < '0' || c > '9')
      throw SlipError(Fmt("Linha digitável inválida: \"%s\" (só dígitos, pontos e espaços).", {linha}));
    d += c;
  }
  if (d.size() != 47) throw SlipError(Fmt("Linha digitável inválida: \"%s\" (são 47 dígitos).", {linha}));
  const std::string_view v(d);
  const struct {
    std::string_view body;
    char dv;
    const char* nome;
  } campos[] = {{v.substr(0, 9), d[9], "1"}, {v.substr(10, 10), d[20], "2"}, {v.substr(21, 10), d[31], "3"}};
  for (const auto& campo : campos)
    if (Modulo10(campo.body)[0] != campo.dv)
      throw SlipError(Fmt("Linha digitável inválida: o dígito do campo %s não confere.", {campo.nome}));
  // Rebuilds the 44 places in bar code order: 4 + 1 + 14 + 5 + 10 + 10 digits.
  std::string code = d.substr(0, 4) + d.substr(32, 1) + d.substr(33, 14) + d.substr(4, 5) + d.substr(10, 10) +
                     d.substr(21, 10);
  // The general digit is recomputed over the code without its fifth place and compared with the
  // one in the line.
  if (DigitoGeralCodigoBarra(code.substr(0, 4) + code.substr(5))[0] != code[4])
    throw SlipError("Linha digitável inválida: o dígito geral do código de barras não confere.");
  return code;
}

}  // namespace tq::slips
