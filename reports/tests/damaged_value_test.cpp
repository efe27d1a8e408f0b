// An order of the period holding a stored number no amount holds (a damaged
// or crafted file) in an amount the report prints: the print preview names
// it, as the HTML output of the same report does, and never prints it as an
// amount without a word.
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "core/data_module.h"
#include "platform/data/table.h"
#include "platform/system/error_text.h"
#include "platform/system/money.h"
#include "reports/tests/reports_fixture.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString().substr(0, 90) << '"'; }

namespace tq::reports::testing {
namespace {

using tq::report::PageModel;

class DamagedReportValueTest : public ReportsTest {
 public:
  // Every order's `field` set to `value`.
  static void Plant(const char* field, double value) {
    tq::data::Table t("Tramelquin2007", "tbordem.db");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      t.Edit();
      t.FieldByName(field).SetAsFloat(value);
      t.Post();
    }
  }
  // The boxes of Imprimir of `code` to the dialog's `item` (0: preview,
  // 2: HTML file).
  std::vector<QString> Produce(const std::string& code, const std::function<void(QWidget*)>& setup, int item) {
    tq::forms::ReportWindow* w = Window(code);
    w->ClearReportWindow();
    setup(w);
    Set(w, "Eddata1", QString::fromLatin1(tq::testing::kReportPeriodFrom));
    Set(w, "Eddata2", QString::fromLatin1(tq::testing::kReportPeriodTo));
    TakeBoxes();
    const auto base = folder->folder().root() / ("doc_" + code + "_" + std::to_string(item));
    Print(code, [&](tq::forms::OutputChoiceDialog& d) { Output(d, item, QString::fromStdString(base.string())); });
    return TakeBoxes();
  }
};

bool PageHolds(const PageModel& m, const std::string& text) {
  for (const auto& page : m.pages)
    for (const auto& item : page.items)
      if (const auto* t = std::get_if<tq::report::TextItem>(&item); t && t->text.find(text) != std::string::npos)
        return true;
  return false;
}

TEST_F(DamagedReportValueTest, ThePreviewNamesAnAmountNoAmountHoldsAsTheHtmlDoes) {
  using T = ReportsTest;
  struct Case {
    const char* name;
    const char* code;
    std::function<void(QWidget*)> setup;
    const char* field;
  };
  const std::vector<Case> cases = {
      {"cash by period, insurance", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); }, "SEGURO"},
      {"cash by period, perimeter fee", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); }, "TAXAPERIM"},
      {"cash by client, insurance", "42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); },
       "SEGURO"},
  };
  for (double value : {1e17, -1e300})
    for (const Case& c : cases) {
      const std::string digits = tq::values::ShortestNumberText(value);
      SCOPED_TRACE(std::string(c.name) + " " + digits.substr(0, 20));
      const QString said = QString::fromStdString(tq::sys::QuotedValue(digits, "'")) +
                           QString::fromUtf8(" não é um valor válido: passa do maior valor que o programa guarda.");
      Plant(c.field, value);
      for (int item : {2, 0}) {
        SCOPED_TRACE(item == 0 ? "preview" : "HTML");
        const size_t before = previews.size();
        const std::vector<QString> boxes = Produce(c.code, c.setup, item);
        EXPECT_EQ(boxes, std::vector<QString>{said}) << "not named once";
        if (item == 0) {
          EXPECT_EQ(previews.size(), before) << "a preview shown";
          if (previews.size() > before)
            EXPECT_FALSE(PageHolds(previews.back(), digits)) << "printed as an amount";
        }
      }
      Plant(c.field, 0);
    }
}

// The driver's closing sums each order's package, band pay, fees and
// insurance: an order holding a number no amount holds in one of them is
// named, quoting it, on every output, as the order window names it.
TEST_F(DamagedReportValueTest, TheDriverClosingNamesTheOrderPartNoAmountHolds) {
  using T = ReportsTest;
  for (const char* field : {"VALMOT", "TOTVALMOT", "TOTTAXAM", "SEGUROM"})
    for (int item : {2, 0}) {
      SCOPED_TRACE(std::string(field) + (item == 0 ? " preview" : " HTML"));
      const std::string digits = tq::values::ShortestNumberText(1e17);
      const QString said = QString::fromStdString(tq::sys::QuotedValue(digits, "'")) +
                           QString::fromUtf8(" não é um valor válido: passa do maior valor que o programa guarda.");
      Plant(field, 1e17);
      EXPECT_EQ(Produce("43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, item),
                std::vector<QString>{said});
      Plant(field, 0);
    }
}

}  // namespace
}  // namespace tq::reports::testing
