// The largest amounts the edits take through every report that prints them,
// on each of the three outputs: each amount, each order's total and each
// total of several orders prints whole (every digit and its cents) as often
// as the report shows it; the text keeps every line within the form's 160
// columns; the preview's texts print whole and clear of one another.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/data_module.h"
#include "platform/report/layout.h"
#include "platform/system/ascii.h"
#include "reports/layout_columns.h"
#include "reports/tests/reports_fixture.h"
#include "testing/page_checks.h"

namespace tq::reports::testing {
namespace {

using tq::report::PageModel;
using Inputs = std::function<void(QWidget*)>;

class WidestAmountsTest : public ReportsTest {
 public:
  void SetUp() override {
    ReportsTest::SetUp();
    tq::testing::SeedWidestAmounts();
  }

  // Prints `code` over July 2026 after `setup` to the dialog's item (3 text
  // file, 2 HTML, 0 preview); returns the file written.
  std::filesystem::path Produce(const std::string& code, const Inputs& setup, int item) {
    tq::forms::ReportWindow* w = Window(code);
    w->ClearReportWindow();
    setup(w);
    Set(w, "Eddata1", tq::testing::kWidestFrom);
    Set(w, "Eddata2", tq::testing::kWidestTo);
    const auto base = folder->folder().root() / ("widest_" + code);
    EXPECT_TRUE(Print(code, [&](tq::forms::OutputChoiceDialog& d) {
      Output(d, item, QString::fromStdString(base.string()));
    })) << code;
    TakeBoxes();
    return base.string() + (item == 3 ? ".txt" : item == 2 ? ".html" : "");
  }
};

// How often `amount` ("##0.00") stands in `text` as a whole amount: no
// digit, sign, comma or point before it, no digit after it.
int Occurrences(const std::string& text, const std::string& amount) {
  int n = 0;
  for (size_t p = text.find(amount); p != std::string::npos; p = text.find(amount, p + 1)) {
    const bool before = p > 0 && (tq::ascii::IsDigit(text[p - 1]) || text[p - 1] == '-' ||
                                  text[p - 1] == ',' || text[p - 1] == '.');
    const size_t end = p + amount.size();
    const bool after = end < text.size() && tq::ascii::IsDigit(text[end]);
    if (!before && !after) ++n;
  }
  return n;
}

// The preview's texts one a line, an amount written "R$ #,##0.00" as "##0.00".
std::string PreviewText(const PageModel& m) {
  std::string all;
  for (const tq::report::Page& page : m.pages)
    for (const tq::report::PageItem& item : page.items)
      if (const auto* t = std::get_if<tq::report::TextItem>(&item)) {
        std::string s = std::regex_replace(t->text, std::regex("R\\$ "), "");
        s = std::regex_replace(s, std::regex("([0-9])\\.(?=[0-9]{3})"), "$1");
        all += s + "\n";
      }
  return all;
}

struct Amount {
  const char* text;  // "##0.00"
  int times;         // how often the report shows it on every output
  int textTimes = -1, htmlTimes = -1;  // where its text or HTML shows it otherwise (-1: `times`)
};

struct Case {
  const char* title;
  const char* code;
  Inputs setup;
  std::vector<Amount> amounts;
};

// The widest orders (tq::testing::SeedWidestAmounts), worked out by hand:
//   901  packages: 9999999999 + fee 9999999999 + insurance 9999999999 = 29999999997 a side
//   902  two hours at 9999999999 = 19999999998; 999,99 % of it = 199997999980,0002;
//        + fee and insurance 9999999999 each = 239997999976,0002 a side (fees 209997999979)
//   both orders: 269997999973; the driver's two expense items 19999999998.
// The driver settlement of 000020: the band pay of 902, 19999999998 (two
// hours normal); the package of 901, 9999999999; fees 9999999999 +
// 209997999979 = 219997999978; insurance 19999999998; expenses 19999999998;
// to receive 269997999973 - 19999999998 = 249997999975.
const std::vector<Case>& Cases() {
  using T = ReportsTest;
  auto driver = [](QWidget* w) { T::Set(w, "Edcodmot", "000020"); };
  auto client = [](QWidget* w) { T::Set(w, "Edcodcli", "000020"); };
  auto nothing = [](QWidget*) {};
  static const std::vector<Case> cases = {
      // Each order's rate or package, insurance and fee (the text shows the
      // rate alone); 902's band value; the orders' totals and their sum.
      {"cash by period", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", 0); },
       {{"9999999999,00", 6, 2}, {"19999999998,00", 1}, {"29999999997,00", 1}, {"239997999976,00", 1},
        {"269997999973,00", 1}}},
      {"cash by client", "42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000020"); T::Choose(w, "Edforma", 2); },
       {{"9999999999,00", 6}, {"19999999998,00", 1}, {"29999999997,00", 1}, {"239997999976,00", 1},
        {"269997999973,00", 1}}},
      // The driver's insurance and fee of each order, 901's package; the
      // orders' driver totals and their sum.
      {"cash by driver", "42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000020"); T::Choose(w, "Edforma", 2); },
       {{"9999999999,00", 5}, {"29999999997,00", 1}, {"239997999976,00", 1}, {"269997999973,00", 1}}},
      // The band value, insurance and expenses; the package; fees; to receive.
      {"driver closing", "43_0", driver,
       {{"19999999998,00", 3}, {"9999999999,00", 1}, {"219997999978,00", 1}, {"249997999975,00", 1}}},
      {"driver expenses", "44_0", driver, {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      // The rows' band pay (902) and package (901), the rate, and the settlement.
      {"driver hours", "45_0", driver,
       {{"9999999999,00", 3}, {"19999999998,00", 4}, {"219997999978,00", 1}, {"249997999975,00", 1}}},
      {"driver hours with the client", "45_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000020"); T::Click(w, "Ed1"); },
       {{"9999999999,00", 3}, {"19999999998,00", 4}, {"219997999978,00", 1}, {"249997999975,00", 1}}},
      // The expense items, their total, the salary and what is left of it.
      {"fixed salary", "47_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000020"); T::Choose(w, "Ed_Ord", 1); },
       {{"9999999999,00", 3}, {"19999999998,00", 1}, {"-9999999999,00", 1}}},
      // Each order's rate and fee total (the preview's column alone: 901's
      // fee, 902's percentage share and fee), its total; the client's and
      // the grand total.
      {"services totals by client", "48_0",
       [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); },
       {{"9999999999,00", 3, 2, 2}, {"209997999979,00", 1, 0, 0}, {"29999999997,00", 1}, {"239997999976,00", 1},
        {"269997999973,00", 2}}},
      // Each order's driver total, fee total (the preview alone) and package;
      // the driver's and the grand total.
      {"services totals by driver", "48_0",
       [](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); },
       {{"29999999997,00", 1}, {"239997999976,00", 1}, {"209997999979,00", 1, 0, 0}, {"9999999999,00", 2, 1, 1},
        {"269997999973,00", 2}}},
      // The invoice's instalments and their totals.
      {"open invoices", "49_01", nothing, {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      {"open invoices of the client", "49_02", client, {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      {"paid invoices", "4a_01", nothing, {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      {"paid invoices of the client", "4a_02", client, {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      {"issued invoices", "4b_01", nothing, {{"9999999999,00", 4}, {"39999999996,00", 1}}},
      {"issued invoices of the client", "4b_02", client, {{"9999999999,00", 4}, {"39999999996,00", 1}}},
      // The cash book's entries still open, due in the period, and their totals.
      {"receivables", "4c_0", [](QWidget* w) { T::Click(w, "Edcomp"); },
       {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      {"payables", "4d_0", [](QWidget* w) { T::Click(w, "Edcomp"); }, {{"9999999999,00", 2}, {"19999999998,00", 1}}},
      // The slips' document values, the largest their edit takes, and their totals.
      {"open slips", "4e_01", nothing, {{"99999999,99", 2}, {"199999999,98", 1}}},
      {"open slips of the client", "4e_02", client, {{"99999999,99", 2}, {"199999999,98", 1}}},
      {"paid slips", "4f_01", nothing, {{"99999999,99", 2}, {"199999999,98", 1}}},
      {"paid slips of the client", "4f_02", client, {{"99999999,99", 2}, {"199999999,98", 1}}},
  };
  return cases;
}

TEST_F(WidestAmountsTest, EveryAmountPrintsWholeOnEveryOutput) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.code) + " " + c.title);
    const std::string text = ReadBytes(Produce(c.code, c.setup, 3));
    const std::string html = ReadBytes(Produce(c.code, c.setup, 2));
    previews.clear();
    Produce(c.code, c.setup, 0);
    ASSERT_EQ(previews.size(), 1u);
    const std::string preview = PreviewText(previews.back());
    for (const Amount& a : c.amounts) {
      EXPECT_EQ(Occurrences(text, a.text), a.textTimes < 0 ? a.times : a.textTimes) << "text " << a.text;
      EXPECT_EQ(Occurrences(html, a.text), a.htmlTimes < 0 ? a.times : a.htmlTimes) << "HTML " << a.text;
      EXPECT_EQ(Occurrences(preview, a.text), a.times) << "preview " << a.text;
    }
    EXPECT_LE(WidestLine(text), 160);
    EXPECT_EQ(tq::testing::PrintFaults(previews.back()), std::vector<std::string>{});
  }
}


// A list's columns keep the widest amount of a column from the next
// column's heading, whatever the next column's value is: a left-aligned
// amount takes its room to the next heading, never to the next value (which
// may stand right of its heading), and prints whole in smaller type.
TEST(ColumnsTest, AnAmountEndsBeforeTheNextColumnsHeading) {
  using tq::report::BandKind;
  struct Case {
    const char* title;
    std::vector<Col> cols;
    double end = 130.0;  // where the form ends
  };
  const Case cases[] = {
      {"a left-aligned value after its heading",
       {{"Valor", 60.0, "Valor", "#,##0.00", kL, 60.0}, {"Parcela", 85.0, "Parcela", "", kL, 87.5}}},
      {"a right-aligned amount",
       {{"Valor", 60.0, "Valor", "#,##0.00", kL, 60.0}, {"Total", 80.0, "Total", "#,##0.00", kR, 110.0}}},
      {"a centred percentage", {{"Valor", 60.0, "Valor", "#,##0.00", kL, 60.0}, {"%", 80.0, "Perc", "##0", kC, 86.0}}},
      {"the form's end", {{"Data", 40.0, "Data", "", kL, 40.0}, {"Valor", 60.0, "Valor", "#,##0.00", kL, 60.0}}, 82.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    tq::report::Layout layout("colunas");
    layout.paper = tq::report::Paper::A4();
    layout.AddBand(BandKind::Title, 6.0);
    Headings(layout.bands().back(), c.cols, 0.5, 10);
    Values(layout.AddBand(BandKind::Detail, 6.0), c.cols, 0.5, 10, c.end);
    tq::report::RowsSource rows({"Data", "Valor", "Parcela", "Total", "Perc"},
                                {{"31/12/2026", "9999999999", "1/4", "9999999999", "999"}});
    layout.data = &rows;
    const PageModel m = layout.Run({"12/12/2026", "10:00:00"});
    EXPECT_EQ(Occurrences(PreviewText(m), "9999999999,00"), c.cols[1].align == kR ? 2 : 1);
    EXPECT_EQ(tq::testing::PrintFaults(m), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tq::reports::testing
