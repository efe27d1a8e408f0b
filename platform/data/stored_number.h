// Numbers in the form the table files keep them, read and written the same
// under every locale of the C library.
#pragma once

#include <string>

namespace tq::data::convert {

// The shortest text with a decimal point that reads back as the same number
// (as SQLite's REAL gives it).
std::string StoredNumberText(double value);
// Reads such a text (or SQLite's own text of a number); throws
// ConversionError for a text that is not one.
double StoredNumber(const std::string& stored);

}  // namespace tq::data::convert
