// Helpers shared by the slip library's sources (not part of its interface).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

namespace tq::slips::internal {

// "%s" replaced in order by the arguments.
std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

bool AllDigits(std::string_view text);

// Steps of FormatarTexto before cutting and filling: trimmed, upper-cased,
// folded to the allowed ASCII set.
std::string CleanText(std::string_view text);

int DigitValue(char c, std::string_view whole);  // throws SlipConversionError

}  // namespace tq::slips::internal
