#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/page_model.h"
#include "platform/report/render.h"
#include "testing/page_checks.h"

namespace {

using namespace tq::report;

TextItem Text(const char* element, const char* text, double x, double pointSize, double room = 0, double reach = 0) {
  TextItem t;
  t.element = element;
  t.text = text;
  t.x = x;
  t.y = 20;
  t.font.pointSize = pointSize;
  t.room = room;
  t.reach = reach;
  return t;
}

// The page checks find what a reader of the page would: a text cut, one
// too small to read, a column's value run into the next column, two texts
// on each other; a text that prints whole, legible and in its place passes.
TEST(PageChecks, FindTheTextsAReaderCouldNotRead) {
  const char* amount = "9.999.999.999,00";  // about 30 mm in 10 pt
  TextItem boxed = Text("Caixa", amount, 10, 10);
  boxed.width = 12;
  struct Case {
    const char* title;
    std::vector<TextItem> texts;
    std::vector<std::string> faults;  // a part of each fault, in order
  };
  const Case cases[] = {
      {"an amount wider than its room, in smaller type within it",
       {Text("Valor", amount, 60, 10, 20, 85)}, {}},
      {"an amount in its own size, before the next heading", {Text("Valor", amount, 60, 10, 40, 95)}, {}},
      {"an amount whose room leaves it too small to read",
       {Text("Valor", amount, 60, 10, 8, 70)}, {"Valor \"9.999.999.999,00\" printed in "}},
      {"a text set below the floor", {Text("Nota", "nota", 10, 3.5)}, {"Nota \"nota\" printed in 3.5 pt"}},
      {"a text set at the floor", {Text("Nota", "nota", 10, 4)}, {}},
      {"a value past the next column's heading",
       {Text("Valor", amount, 60, 10, 0, 80)}, {"Valor \"9.999.999.999,00\" ends at "}},
      {"a text cut at its box", {boxed}, {"Caixa \"9.999.999.999,00\" cut at its box"}},
      {"two texts on each other", {Text("A", amount, 10, 10), Text("B", amount, 30, 10)}, {"] overlap"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PageModel m;
    m.pages.emplace_back();
    for (const TextItem& t : c.texts) m.pages.back().items.emplace_back(t);
    const std::vector<std::string> faults = tq::testing::PrintFaults(m);
    EXPECT_EQ(faults.size(), c.faults.size()) << ::testing::PrintToString(faults);
    for (size_t i = 0; i < std::min(faults.size(), c.faults.size()); ++i)
      EXPECT_NE(faults[i].find(c.faults[i]), std::string::npos) << faults[i];
    // A text in its room prints whole within it, and legibly.
    for (const TextItem& t : c.texts)
      if (t.room > 0 && c.faults.empty()) {
        const TextExtent e = MeasureText(t);
        EXPECT_LE(e.right - e.left, t.room + 0.01);
        EXPECT_GE(e.pointSize, tq::testing::kLegiblePoints);
      }
  }
}

}  // namespace
