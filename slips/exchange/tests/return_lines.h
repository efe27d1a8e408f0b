// Return lines built field by field for the reader tests.
#pragma once

#include <string>
#include <vector>

namespace tq::slips::exchange::testing {

class Linha {
public:
  explicit Linha(int length) : length_(static_cast<std::size_t>(length)), text_(length_, ' ') {}
  // Writes text at the 1-based position; the line keeps its length.
  Linha& Put(int pos, const std::string& text) {
    text_.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
    text_.resize(length_);
    return *this;
  }
  operator std::string() const { return text_; }

private:
  std::size_t length_;
  std::string text_;
};

// A return's lines numbered as a bank numbers them, where a test left the
// number blank: the sequence number of each line of 400 characters
// (positions 395-400); in a file of 240 characters, the number of each
// detail record (kind "3") in its lote (9-13) and the count of the file's
// records in its trailer (kind "9", 24-29). Lines of other lengths are left
// as they are.
inline std::vector<std::string> Numeradas(std::vector<std::string> linhas) {
  auto blank = [](const std::string& l, std::size_t from, std::size_t n) {
    return l.compare(from - 1, n, std::string(n, ' ')) == 0;
  };
  auto digits = [](std::size_t value, std::size_t n) {
    std::string s = std::to_string(value);
    return std::string(n > s.size() ? n - s.size() : 0, '0') + s;
  };
  const bool cnab240 = !linhas.empty() && linhas.front().size() == 240;
  std::size_t noLote = 0;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::string& l = linhas[i];
    if (!cnab240) {
      if (l.size() == 400 && blank(l, 395, 6)) l.replace(394, 6, digits(i + 1, 6));
      continue;
    }
    if (l.size() != 240) continue;
    if (l[7] == '1') noLote = 0;
    if (l[7] == '3' && blank(l, 9, 5)) l.replace(8, 5, digits(++noLote, 5));
    else if (l[7] == '3') ++noLote;
    if (l[7] == '9' && blank(l, 24, 6)) l.replace(23, 6, digits(linhas.size(), 6));
  }
  return linhas;
}

}  // namespace tq::slips::exchange::testing
