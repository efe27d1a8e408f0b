// Helpers shared by the slip library's sources (not part of its interface).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

namespace tq::slips::internal {

// Splits UTF-8 into code points; an invalid byte counts as one code point
// 0xFFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);

// First n characters (code points) of a UTF-8 text.
std::string FirstChars(std::string_view text, size_t n);

// "%s" replaced in order by the arguments.
std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

bool AllDigits(std::string_view text);

// Steps of FormatarTexto before cutting and filling: trimmed, upper-cased,
// folded to the allowed ASCII set.
std::string CleanText(std::string_view text);

int DigitValue(char c, std::string_view whole);  // throws SlipConversionError

}  // namespace tq::slips::internal
