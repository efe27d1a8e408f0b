// Checks of a laid-out page model as it prints: every text whole and clear
// of every other text of its page.
#pragma once

#include <string>
#include <vector>

#include "platform/report/page_model.h"

namespace tq::testing {

// The smallest type a text may print in, however it shrinks to fit: 4 points.
inline constexpr double kLegiblePoints = 4.0;

// The faults of a page model, each described with its page, element names
// and texts: a text cut at its box, a text printed smaller than
// kLegiblePoints, a column's value that reaches past the next column's
// heading (its `reach`) by more than 0.05 mm, a rich text cut at its box's
// height, and two single-line texts whose printed runs share more than
// 0.05 mm across and more than 0.5 mm down (lines of small print set closer
// than their font's height share the room of their descenders and ascenders,
// never their glyphs).
std::vector<std::string> PrintFaults(const tq::report::PageModel& model);

}  // namespace tq::testing
