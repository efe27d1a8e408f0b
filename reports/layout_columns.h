// The columns of the report layouts' lists: each column's heading and its
// value, the room an amount takes and where every value must end.
#pragma once

#include <vector>

#include "platform/report/layout.h"

namespace tq::reports {

// A font of the report layouts ("Arial").
tq::report::Font LayoutFont(double size, bool bold = false, bool italic = false);

// One column: its heading and its value (a bound field).
struct Col {
  const char* heading;
  double hx;
  const char* field;
  const char* mask;
  tq::report::Align align;  // of the value; x is its left edge, right edge or centre
  double vx;
  double width = 0;  // a fixed box from vx (0: the text sizes itself)
  double room = 0;   // an amount's room (0: from the column's start to its right edge, see Values)
};

inline constexpr tq::report::Align kL = tq::report::Align::Left, kR = tq::report::Align::Right,
                                   kC = tq::report::Align::Center;

// The headings at `y`, each at its column's start, in `size` points.
void Headings(tq::report::Band& t, const std::vector<Col>& cols, double y, double size);

// The values of the columns at `y`, in `size` points; each ends before the
// next column's heading (the last before `end`). An amount (a value with a
// number mask) prints whole within its room, in smaller type when wider: a
// right-aligned one from its column's start (its heading) to its right edge,
// a left-aligned one to the next column's heading or `end`, unless its column
// gives a room (up to the widest value of the column before it: a time, a
// percentage of at most 999,99, an amount's right edge).
void Values(tq::report::Band& d, const std::vector<Col>& cols, double y, double size, double end);

}  // namespace tq::reports
