#include "slips/exchange/record.h"

#include <initializer_list>

namespace tq::slips::exchange::rec {

namespace {

std::string FormatN(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto it = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
        it != args.end()) {
      out += *it++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

std::string Format(std::string_view pattern, std::string_view a) { return FormatN(pattern, {a}); }
std::string Format(std::string_view pattern, std::string_view a, std::string_view b) {
  return FormatN(pattern, {a, b});
}
std::string Format(std::string_view pattern, std::string_view a, std::string_view b, std::string_view c) {
  return FormatN(pattern, {a, b, c});
}

}  // namespace tq::slips::exchange::rec
