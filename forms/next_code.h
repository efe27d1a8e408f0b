// Proposal of the next record code: the last code plus one.
#pragma once

#include <functional>
#include <string>

namespace tq::forms {

// "" -> "000001" (width 6); "000009" -> "000010"; a result of `width` or
// more digits is left unpadded ("999999" -> "1000000"). A last code that is
// not a whole number raises tq::data::ConversionError.
std::string NextCode(const std::string& lastCode, int width = 6);

// Next code after `lastCode` that `taken` does not report as used: the plain
// proposal, stepped on while another row already holds it.
std::string NextFreeCode(const std::string& lastCode, const std::function<bool(const std::string&)>& taken,
                         int width = 6);

}  // namespace tq::forms
