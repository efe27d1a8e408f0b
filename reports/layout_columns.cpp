/*
 * Places list columns on report bands: each heading as a label at its column's start, and each
 * value as bound text that reaches to the next column's heading.
 */
#include "reports/layout_columns.h"

namespace tq::reports {

tq::report::Font LayoutFont(double size, bool bold, bool italic) {
  tq::report::Font f;
  f.pointSize = size;
  f.bold = bold;
  f.italic = italic;
  return f;
}

void Headings(tq::report::Band& t, const std::vector<Col>& cols, double y, double size) {
  for (const Col& c : cols) t.AddLabel("", c.hx, y, c.heading, LayoutFont(size));
}

void Values(tq::report::Band& d, const std::vector<Col>& cols, double y, double size, double end) {
  for (size_t k = 0; k < cols.size(); ++k) {
    const Col& c = cols[k];
    const double next = k + 1 < cols.size() ? cols[k + 1].hx : end;
    tq::report::Element& e = d.AddDataText(c.field, c.vx, y, c.field, LayoutFont(size), c.align, c.width, c.mask);
    e.reach = next;
    // Only a masked value without a fixed box gets a room; a right-aligned one at hx 10 and vx 40
    // gets 30.
    if (c.mask[0] == '\0' || c.width > 0) continue;
    if (c.room > 0) e.room = c.room;
    else if (c.align == kR) e.room = c.vx - c.hx;
    else if (c.align == kL) e.room = next - c.vx;
  }
}

}  // namespace tq::reports
