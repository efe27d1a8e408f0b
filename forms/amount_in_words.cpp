/*
 * Turns whole numbers and centavo amounts into Portuguese words. GroupWords writes one group of
 * three digits. CardinalWords splits a number into up to four such groups and joins them with
 * scale words. AmountInWordsCents adds real/reais and centavos, then capitalises the result.
 * AmountInWords parses a money text before the same steps, and UpperWords gives a capitals form of
 * such words.
 */
#include "forms/amount_in_words.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/money.h"

namespace tq::forms {
namespace {

constexpr const char* kUnits[] = {"",     "um",   "dois", "três", "quatro",
                                  "cinco", "seis", "sete", "oito", "nove"};
constexpr const char* kTeens[] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                  "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr const char* kTens[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                 "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr const char* kHundreds[] = {"",           "cento",      "duzentos",   "trezentos", "quatrocentos",
                                     "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999.
std::string GroupWords(int v) {
  // One hundred alone is "cem"; a hundred with a remainder uses "cento", so 145 gives "cento e
  // quarenta e cinco".
  if (v == 100) return "cem";
  std::string out;
  const int h = v / 100, r = v % 100;
  if (h) out = kHundreds[h];
  if (r) {
    if (!out.empty()) out += " e ";
    if (r < 10) {
      out += kUnits[r];
    } else if (r < 20) {
      out += kTeens[r - 10];
    } else {
      out += kTens[r / 10];
      if (r % 10) out += std::string(" e ") + kUnits[r % 10];
    }
  }
  return out;
}

struct Scale {
  const char* one;    // the group of exactly one
  const char* many;   // after the words of any other group
};
// Indexed by group position: 0 units, 1 thousands, 2 millions, 3 billions; the form for a group of
// one has its "um" built in.
constexpr Scale kScales[] = {{"", ""}, {"mil", "mil"}, {"um milhão", "milhões"}, {"um bilhão", "bilhões"}};
constexpr const char* kHumScales[] = {"", "hum mil", "hum milhão", "hum bilhão"};

}  // namespace

std::string CardinalWords(long long value, bool hum) {
  if (value < 0 || value > 999'999'999'999LL) throw std::out_of_range("Número fora do alcance: " + std::to_string(value));
  if (value == 0) return "zero";
  // Groups are filled lowest first: 1 200 030 gives 30, 200, 1, 0.
  int groups[4];
  long long rest = value;
  for (int& g : groups) {
    g = static_cast<int>(rest % 1000);
    rest /= 1000;
  }
  // The value is non-zero by now, so the search below stops inside the array.
  int last = 0;  // the lowest group that is not zero
  while (groups[last] == 0) ++last;
  std::string out;
  for (int s = 3; s >= 0; --s) {
    const int g = groups[s];
    if (g == 0) continue;
    std::string words;
    if (s == 0) {
      words = GroupWords(g);
    } else if (g == 1) {
      words = hum ? kHumScales[s] : kScales[s].one;
    } else {
      words = GroupWords(g) + " " + kScales[s].many;
    }
    // Only the lowest non-zero group may take " e ": 1 200 030 gives "um milhão", then " duzentos
    // mil", then " e trinta", since 30 is below one hundred.
    if (!out.empty()) out += s == last && (g < 100 || g % 100 == 0) ? " e " : " ";
    out += words;
  }
  return out;
}

namespace {

// Every word capitalised but the joiners "e" and "de".
std::string Capitalised(const std::string& words) {
  std::string out;
  size_t i = 0;
  while (i < words.size()) {
    size_t j = words.find(' ', i);
    if (j == std::string::npos) j = words.size();
    std::string w = words.substr(i, j - i);
    // Only a leading ASCII letter is raised; every word the tables and this file produce begins
    // with one.
    if (w != "e" && w != "de" && !w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
    if (!out.empty()) out += ' ';
    out += w;
    i = j + 1;
  }
  return out;
}

}  // namespace

std::string AmountInWordsCents(long long cents) {
  if (cents < 0) throw std::out_of_range("Valor negativo não tem extenso.");
  if (cents > kMaxCentsInWords) throw std::out_of_range("Valor grande demais para o extenso.");
  const long long reais = cents / 100;
  const int centavos = static_cast<int>(cents % 100);
  std::string out;
  if (reais > 0) {
    out = CardinalWords(reais, true);
    if (reais == 1) {
      out += " real";
    } else {
      // "um milhão de reais", "dois milhões de reais"
      if (reais % 1'000'000 == 0) out += " de";
      out += " reais";
    }
  }
  if (centavos > 0) {
    if (!out.empty()) out += " e ";
    out += CardinalWords(centavos) + (centavos == 1 ? " centavo" : " centavos");
  }
  // Zero reais and zero centavos leave the text empty, and Capitalised keeps it empty.
  return Capitalised(out);
}

std::string AmountInWords(const std::string& amountText) {
  const std::optional<tq::values::Money> value = tq::values::Money::Parse(amountText);
  if (!value) return {};
  // The limits are checked again here so that a bad amount throws the conversion error naming the
  // text, rather than out_of_range.
  if (value->Cents() < 0) throw tq::ConversionError("Valor negativo não tem extenso: " + amountText);
  if (value->Cents() > kMaxCentsInWords)
    throw tq::ConversionError("Valor grande demais para o extenso: " + amountText);
  return AmountInWordsCents(value->Cents());
}

std::string UpperWords(const std::string& words) {
  std::string out = words;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // Latin-1 small letters à..þ (U+00E0..U+00FE, not ÷) to their capitals.
      const auto n = static_cast<unsigned char>(out[i + 1]);
      // In UTF-8, "ê" is C3 AA and becomes C3 8A, which is "Ê".
      if (n >= 0xA0 && n <= 0xBE && n != 0xB7) out[i + 1] = static_cast<char>(n - 0x20);
      ++i;
    }
  }
  return out;
}

}  // namespace tq::forms
