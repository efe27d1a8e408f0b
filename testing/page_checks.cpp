/*
 * Scans each page of a laid-out model for print faults and returns one message per fault.
 * Non-blank single-line texts are measured once per page. Each is then checked for being cut, too
 * small or reaching past the next column's heading, rich texts for being cut in height, and every
 * pair of measured texts for overlap.
 */
#include "testing/page_checks.h"

#include <algorithm>
#include <sstream>

#include "platform/report/render.h"

namespace tq::testing {

using tq::report::MeasureText;
using tq::report::TextExtent;
using tq::report::TextItem;

namespace {

// Falls back to "?" when the item has no element name, so every message still names something.
std::string Named(const TextItem& t) { return (t.element.empty() ? std::string("?") : t.element) + " \"" + t.text + "\""; }

}  // namespace

std::vector<std::string> PrintFaults(const tq::report::PageModel& model) {
  // Tolerances in millimetres; both must be exceeded to count as overlap, e.g. runs [10, 20.03]
  // and [20, 30] share only 0.03 across and pass.
  constexpr double kAcross = 0.05, kDown = 0.5;
  std::vector<std::string> faults;
  for (size_t p = 0; p < model.pages.size(); ++p) {
    std::vector<std::pair<const TextItem*, TextExtent>> texts;
    for (const tq::report::PageItem& item : model.pages[p].items)
      if (const auto* t = std::get_if<TextItem>(&item); t && t->text.find_first_not_of(' ') != std::string::npos)
        texts.emplace_back(t, MeasureText(*t));
    const std::string page = "page " + std::to_string(p + 1) + ": ";
    for (const auto& [t, e] : texts) {
      std::ostringstream s;
      s.precision(4);
      // Only the first fault of a text is reported: a cut text is not also checked for size or
      // reach.
      if (!e.whole) s << page << Named(*t) << " cut at its box";
      else if (e.pointSize < kLegiblePoints) s << page << Named(*t) << " printed in " << e.pointSize << " pt";
      else if (t->reach > 0 && e.right > t->reach + kAcross)
        s << page << Named(*t) << " ends at " << e.right << " mm, past the next column's heading at " << t->reach
          << " mm";
      if (!s.str().empty()) faults.push_back(s.str());
    }
    for (const tq::report::PageItem& item : model.pages[p].items)
      if (const auto* r = std::get_if<tq::report::RichTextItem>(&item); r && !tq::report::RichTextWhole(*r))
        faults.push_back(page + r->element + " \"" + r->text + "\" cut at its box's height");
    // Each unordered pair once, so n texts make n(n-1)/2 comparisons.
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const TextExtent &a = texts[i].second, &b = texts[j].second;
        const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
        const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        if (across > kAcross && down > kDown) {
          std::ostringstream s;
          s.precision(4);
          s << page << Named(*texts[i].first) << " [" << a.left << ", " << a.right << "] and "
            << Named(*texts[j].first) << " [" << b.left << ", " << b.right << "] overlap";
          faults.push_back(s.str());
        }
      }
  }
  return faults;
}

}  // namespace tq::testing
