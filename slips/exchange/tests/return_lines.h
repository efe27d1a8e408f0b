// Return lines built field by field for the reader tests.
#pragma once

#include <string>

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

}  // namespace tq::slips::exchange::testing
