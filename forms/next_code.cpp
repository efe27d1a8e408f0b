/*
 * Proposes record codes: the last code is read as a whole number, one is added and the result
 * zero-padded to the width; NextFreeCode keeps stepping past codes the caller's check reports as
 * used.
 */
#include "forms/next_code.h"

#include "platform/data/table.h"
#include "platform/system/error_text.h"

namespace tq::forms {
namespace {

std::string Pad(long long value, int width) {
  std::string s = std::to_string(value);
  // Only shorter texts are padded: 10 at width 6 gives "000010", while 1000000 stays seven digits.
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

long long ParseCode(const std::string& text) {
  // The platform's integer conversion: leading blanks, sign, digits.
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos)
    throw tq::data::ConversionError(tq::sys::QuotedValue(text, "'") + " não é um número inteiro válido.");
  size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i >= text.size())
    throw tq::data::ConversionError(tq::sys::QuotedValue(text, "'") + " não é um número inteiro válido.");
  // Trailing blanks are refused, and at most 18 digits pass, so std::stoll below cannot overflow.
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9' || k - i > 17)
      throw tq::data::ConversionError(tq::sys::QuotedValue(text, "'") + " não é um número inteiro válido.");
  return std::stoll(text.substr(start));
}

}  // namespace

std::string NextCode(const std::string& lastCode, int width) {
  if (lastCode.empty()) return Pad(1, width);
  return Pad(ParseCode(lastCode) + 1, width);
}

std::string NextFreeCode(const std::string& lastCode, const std::function<bool(const std::string&)>& taken,
                         int width) {
  // With an empty `taken` the plain proposal stands.
  std::string code = NextCode(lastCode, width);
  while (taken && taken(code)) code = NextCode(code, width);
  return code;
}

}  // namespace tq::forms
