// Errors shared by every layer below the windows.
#pragma once

#include <stdexcept>
#include <string>

namespace tq {

// A text that does not convert to what is asked of it ("32/01/2020" for a
// date, "12a" for a number). The text says what was refused, in Portuguese.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tq
