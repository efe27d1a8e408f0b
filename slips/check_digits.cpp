#include "slips/check_digits.h"

#include "slips/internal.h"
#include "platform/system/utf8.h"

namespace tq::slips {

namespace internal {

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

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int DigitValue(char c, std::string_view whole) {
  if (c < '0' || c > '9') throw SlipConversionError(Fmt("\"%s\" não é um número válido.", {whole}));
  return c - '0';
}

}  // namespace internal

using internal::DigitValue;
using internal::Fmt;

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char32_t UpperLatin1(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

// The ASCII set a code part may carry: the printable characters but '?'.
bool Allowed(char32_t c) { return c >= 0x20 && c <= 0x7E && c != '?'; }

char Fold(char32_t c) {
  if (Allowed(c)) return static_cast<char>(c);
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

const std::int32_t kFatorBase = TDateTime::FromYmd(1997, 10, 7).Serial();

}  // namespace

std::string internal::CleanText(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    std::string clean(text.substr(begin, end - begin));
    for (char& c : clean) c = Fold(UpperLatin1(static_cast<unsigned char>(c)));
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

std::string FormatarTexto(std::string_view text, int width, bool leftAligned, char fill) {
  if (!IsAsciiAlnum(fill)) fill = ' ';
  const std::string clean = internal::CleanText(text);

  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  const size_t n = clean.size();
  const size_t d = w > n ? w - n : 0;
  std::string out;
  out.reserve(w);
  if (leftAligned) {
    out.append(clean, 0, std::min(w, n));
    out.append(d, fill);
  } else {
    out.append(d, fill);
    out.append(clean, n > w ? n - w : 0, std::string::npos);
  }
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string Modulo10(std::string_view digits) {
  int sum = 0;
  int weight = 2;
  for (size_t i = digits.size(); i-- > 0;) {
    const int p = DigitValue(digits[i], digits) * weight;
    sum += p / 10 + p % 10;
    weight = weight == 2 ? 1 : 2;
  }
  const int r = 10 - sum % 10;
  return std::string(1, static_cast<char>('0' + (r == 10 ? 0 : r)));
}

std::string Modulo11(std::string_view digits, int base, bool remainderOnly) {
  std::int64_t sum = 0;
  int weight = 2;
  for (size_t i = digits.size(); i-- > 0;) {
    sum += static_cast<std::int64_t>(DigitValue(digits[i], digits)) * weight;
    weight = weight >= base ? 2 : weight + 1;
  }
  const int r = static_cast<int>(sum % 11);
  if (remainderOnly) return std::to_string(r);
  return std::string(1, static_cast<char>('0' + (r <= 1 ? 0 : 11 - r)));
}

std::string CalcularFatorVencimento(TDateTime date) {
  if (date.IsEmpty()) throw SlipError("O título não tem data de vencimento.");
  std::int32_t days = date.Serial() - kFatorBase;
  if (days < 0)
    throw SlipError(Fmt("A data de vencimento %s é anterior a 07/10/1997 e não tem fator de vencimento.",
                        {date.Format()}));
  if (days > 9999) days = (days - 1000) % 9000 + 1000;
  return std::to_string(days);
}

std::string DigitoGeralCodigoBarra(std::string_view codigo43) {
  const std::string dv = Modulo11(codigo43, 9, false);
  return dv == "0" ? "1" : dv;
}

std::string LinhaDigitavel(std::string_view c) {
  if (c.size() != 44 || !internal::AllDigits(c))
    throw SlipError(Fmt("Código de barras inválido: \"%s\" (são 44 dígitos).", {c}));
  auto group = [](std::string_view digits, size_t head) {
    std::string g(digits);
    g += Modulo10(digits);
    return g.substr(0, head) + "." + g.substr(head);
  };
  std::string g1 = std::string(c.substr(0, 4)) + std::string(c.substr(19, 5));
  return group(g1, 5) + " " + group(c.substr(24, 10), 5) + " " + group(c.substr(34, 10), 5) + " " +
         std::string(c.substr(4, 1)) + " " + std::string(c.substr(5, 14));
}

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
  std::string code = d.substr(0, 4) + d.substr(32, 1) + d.substr(33, 14) + d.substr(4, 5) + d.substr(10, 10) +
                     d.substr(21, 10);
  if (DigitoGeralCodigoBarra(code.substr(0, 4) + code.substr(5))[0] != code[4])
    throw SlipError("Linha digitável inválida: o dígito geral do código de barras não confere.");
  return code;
}

}  // namespace tq::slips
