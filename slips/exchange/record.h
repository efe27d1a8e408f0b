// What the remittance builders (remittance.h) and the return readers
// (returns.h, return_layout.h) share: a line's characters by position and
// the messages' patterns.
#pragma once

#include <string>
#include <string_view>

#include "slips/exchange/exchange.h"
#include "slips/exchange/line.h"
#include "slips/model.h"

namespace tq::slips::exchange::rec {

// The pattern with each "%s" (or "%d") replaced by the next text.
std::string Format(std::string_view pattern, std::string_view a);
std::string Format(std::string_view pattern, std::string_view a, std::string_view b);
std::string Format(std::string_view pattern, std::string_view a, std::string_view b, std::string_view c);

}  // namespace tq::slips::exchange::rec
