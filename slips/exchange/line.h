// A line of a bank file and its characters by position: Sub for the
// builders and readers alike; Linha, the record of a return file as its
// readers take it, with its fields as UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

#include "slips/model.h"

namespace tq::slips::exchange::rec {

// Characters from..to (1-based, inclusive) of a line; the part beyond the
// line's end is left out, as the platform's copy function does.
inline std::string_view Sub(std::string_view line, int from, int to) {
  if (from < 1) from = 1;
  if (to < from) return {};
  const std::size_t start = static_cast<std::size_t>(from - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(to - from + 1));
}

// A record of a return file as its readers take it: the line, and whether
// all its bytes are ASCII (then no field of it needs converting from
// Windows-1252).
class Linha {
public:
  explicit Linha(std::string_view texto);
  operator std::string_view() const { return texto_; }
  const char* data() const { return texto_.data(); }
  std::size_t size() const { return texto_.size(); }
  char operator[](std::size_t i) const { return texto_[i]; }
  bool Ascii() const { return ascii_; }

private:
  std::string_view texto_;
  bool ascii_;
};

// Sub of a record: a field within the line (the usual case) in one check.
[[gnu::always_inline]] inline std::string_view Sub(const Linha& line, int from, int to) {
  if (from >= 1 && to >= from && static_cast<std::size_t>(to) <= line.size())
    return {line.data() + (from - 1), static_cast<std::size_t>(to - from + 1)};
  return Sub(std::string_view(line), from, to);
}

// The same characters as UTF-8 text.
CompactText Text(std::string_view line, int from, int to);
[[gnu::always_inline]] inline CompactText Text(const Linha& line, int from, int to) {
  return line.Ascii() ? CompactText(Sub(line, from, to)) : Text(std::string_view(line), from, to);
}
// The same, without the blanks and control characters around it.
std::string_view Trim(std::string_view text);
CompactText TextTrim(std::string_view line, int from, int to);
[[gnu::always_inline]] inline CompactText TextTrim(const Linha& line, int from, int to) {
  return line.Ascii() ? CompactText(Trim(Sub(line, from, to))) : TextTrim(std::string_view(line), from, to);
}

}  // namespace tq::slips::exchange::rec
