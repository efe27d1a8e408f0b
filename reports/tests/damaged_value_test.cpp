// An order of the period holding a value no amount holds (a damaged or
// crafted file: a number past the amounts, a text where a number belongs)
// in an amount the report prints: the print preview names it, its order and
// its field, as the HTML output of the same report does, and never prints it
// as an amount.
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

// A stored value no amount holds: a number, or a text (one that reads as an
// amount where a text is typed) when `text` is set.
struct Damage {
  double number;
  std::string text;
  // As the word quotes it, and the value's own refusal.
  std::string Shown() const { return text.empty() ? tq::values::ShortestNumberText(number) : text; }
  QString Said(const std::string& order, const std::string& field) const {
    const std::string refusal = text.empty() ? " não é um valor válido: passa do maior valor que o programa guarda"
                                             : " não é um valor numérico válido";
    return QString::fromStdString(tq::sys::QuotedValue(Shown(), "'")) +
           QString::fromUtf8(refusal + " (tbordem, registro COMANDA " + order + ", campo " + field + ").");
  }
};
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> all = {{1e17, {}}, {-1e300, {}}, {0, "1,5"}};
  return all;
}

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
  static void Plant(const char* field, const Damage& d) {
    if (d.text.empty()) Plant(field, d.number);
    else tq::testing::StoreTextAsIs("tbordem.db", field, d.text, {});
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

// Named with the order and the field that hold it, the first the report
// reads.
TEST_F(DamagedReportValueTest, ThePreviewNamesAnAmountNoAmountHoldsAsTheHtmlDoes) {
  using T = ReportsTest;
  struct Case {
    const char* name;
    const char* code;
    std::function<void(QWidget*)> setup;
    const char* field;
    const char* order;  // the first the report reads
  };
  const std::vector<Case> cases = {
      {"cash by period, insurance", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); }, "SEGURO", "0000000002"},
      {"cash by period, perimeter fee", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); }, "TAXAPERIM",
       "0000000002"},
      {"cash by client, insurance", "42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); },
       "SEGURO", "0000000002"},
  };
  for (const Damage& d : Damages())
    for (const Case& c : cases) {
      const std::string shown = d.Shown();
      SCOPED_TRACE(std::string(c.name) + " " + shown.substr(0, 20));
      Plant(c.field, d);
      for (int item : {2, 0}) {
        SCOPED_TRACE(item == 0 ? "preview" : "HTML");
        const size_t before = previews.size();
        const std::vector<QString> boxes = Produce(c.code, c.setup, item);
        EXPECT_EQ(boxes, std::vector<QString>{d.Said(c.order, c.field)})
            << "not named once: " << (boxes.empty() ? std::string() : boxes.front().toStdString());
        if (item == 0) {
          EXPECT_EQ(previews.size(), before) << "a preview shown";
          if (previews.size() > before)
            EXPECT_FALSE(PageHolds(previews.back(), shown)) << "printed as an amount";
        }
      }
      Plant(c.field, 0);
    }
}

// The driver's closing sums each order's package, band pay, fees and
// insurance: an order holding a value no amount holds in one of them is
// named, quoting it, with its order and field, on every output, as the
// order window names it.
TEST_F(DamagedReportValueTest, TheDriverClosingNamesTheOrderPartNoAmountHolds) {
  using T = ReportsTest;
  for (const Damage& d : Damages())
    for (const char* field : {"VALMOT", "TOTVALMOT", "TOTTAXAM", "SEGUROM"})
      for (int item : {2, 0}) {
        SCOPED_TRACE(std::string(field) + " " + d.Shown().substr(0, 20) + (item == 0 ? " preview" : " HTML"));
        Plant(field, d);
        const std::vector<QString> boxes = Produce("43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, item);
        EXPECT_EQ(boxes, std::vector<QString>{d.Said("0000000002", field)})
            << (boxes.empty() ? std::string() : boxes.front().toStdString());
        Plant(field, 0);
      }
}

}  // namespace
}  // namespace tq::reports::testing
