// An order of the period holding a value no amount holds (a damaged or
// crafted file: a number past the amounts, a text or a BLOB where a number
// belongs, whatever its bytes spell)
// in an amount the report prints: the print preview names it, its order and
// its field, as the HTML output of the same report does, and never prints it
// as an amount.
#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/data_module.h"
#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/system/error_text.h"
#include "platform/system/money.h"
#include "reports/tests/reports_fixture.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString().substr(0, 90) << '"'; }

namespace tq::reports::testing {
namespace {

using tq::report::PageModel;

// A stored value no amount holds: a number, or a text (one that reads as an
// amount where a text is typed) when `text` is set, or a BLOB of the bytes
// `blob` when that is set (shown as `text`).
struct Damage {
  double number;
  std::string text;
  std::string blob = {};
  // As the word quotes it, and the value's own refusal.
  std::string Shown() const { return text.empty() ? tq::values::ShortestNumberText(number) : text; }
  QString Said(const std::string& order, const std::string& field) const {
    const std::string refusal = text.empty() ? " não é um valor válido: passa do maior valor que o programa guarda"
                                             : " não é um valor numérico válido";
    return QString::fromStdString(blob.empty() ? tq::sys::QuotedValue(Shown(), "'") : Shown()) +
           QString::fromUtf8(refusal + " (tbordem, registro COMANDA " + order + ", campo " + field + ").");
  }
};
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> all = {
      {1e17, {}}, {-1e300, {}}, {0, "1,5"}, {0, "x'3135'", "15"}, {0, "x'310035'", std::string("1\0" "5", 3)}};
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
    if (!d.blob.empty()) tq::testing::StoreBlobAsIs("tbordem.db", field, d.blob, {});
    else if (d.text.empty()) Plant(field, d.number);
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

// An order's percentage no amount holds (a number past the amounts, an
// infinity, a text where the number belongs) in a report that prints one:
// every output of it (the print preview, the HTML and the text file) names
// it, its order and its field, once, in the word every other reading gives
// it, and writes or shows nothing; never printed as a percentage.
TEST_F(DamagedReportValueTest, EveryOutputNamesAPercentageNoAmountHolds) {
  using T = ReportsTest;
  struct Case {
    const char* name;
    const char* code;
    std::function<void(QWidget*)> setup;
    const char* field;
    const char* order;  // the first the report reads
  };
  const std::vector<Case> cases = {
      {"cash by period", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); }, "PORCTAXA", "0000000002"},
      {"cash by client", "42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); },
       "PORCTAXA", "0000000002"},
      {"cash by driver", "42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 1); },
       "PORCTAXAM", "0000000003"},
  };
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::vector<Damage> damages = {{1e17, {}},   {-1e300, {}},    {inf, {}},        {-inf, {}},
                                       {0, "NaN"},   {0, "Infinity"}, {0, "inf"},       {0, "1,5"},
                                       {0, "x'3630'", "60"}};
  for (const Damage& d : damages)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + d.Shown().substr(0, 20));
      Plant(c.field, d);
      for (int item : {0, 2, 3}) {
        SCOPED_TRACE(item == 0 ? "preview" : item == 2 ? "HTML" : "text");
        const size_t before = previews.size();
        const auto file = folder->folder().root() / ("doc_" + std::string(c.code) + "_" + std::to_string(item) +
                                                     (item == 2 ? ".html" : ".txt"));
        std::filesystem::remove(file);
        const std::vector<QString> boxes = Produce(c.code, c.setup, item);
        std::string said;
        for (const QString& box : boxes) said += box.toStdString() + "\n";
        EXPECT_EQ(said, d.Said(c.order, c.field).toStdString() + "\n") << "not named once";
        EXPECT_EQ(previews.size(), before) << "a preview shown";
        EXPECT_FALSE(std::filesystem::exists(file)) << "written";
      }
      Plant(c.field, 0);
    }
}

// The client's name the orders keep stored as a BLOB by another tool: a BLOB
// of its text (accents too) is printed as that name on every output; a BLOB
// no text holds is named once with its order and field, and nothing is
// printed or written.
TEST_F(DamagedReportValueTest, AReportPrintsANameStoredAsABlobOfItsTextAndNamesOneNoTextHolds) {
  using T = ReportsTest;
  const auto setup = [](QWidget* w) { T::Click(w, "Rbavista"); };
  const std::string name = "JOÃO ÇÃO";
  tq::testing::StoreBlobAsIs("tbordem.db", "CLIENTE", name, {});
  for (int item : {0, 2, 3}) {
    SCOPED_TRACE(item == 0 ? "preview" : item == 2 ? "HTML" : "text");
    const size_t before = previews.size();
    const auto file = folder->folder().root() / ("doc_41_0_" + std::to_string(item) + (item == 2 ? ".html" : ".txt"));
    std::filesystem::remove(file);
    const std::vector<QString> boxes = Produce("41_0", setup, item);
    if (item == 0) {
      ASSERT_EQ(previews.size(), before + 1) << "no preview";
      EXPECT_TRUE(PageHolds(previews.back(), name)) << "the name";
      EXPECT_FALSE(PageHolds(previews.back(), "x'"));
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << "not written";
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = tq::sys::Cp1252ToUtf8(written);
    EXPECT_NE(text.find(name), std::string::npos) << text.substr(0, 3000);
    EXPECT_EQ(text.find("x'"), std::string::npos);
  }
  const std::string bytes("JOAO\0SILVA", 10);
  tq::testing::StoreBlobAsIs("tbordem.db", "CLIENTE", bytes, {});
  const QString said = QString::fromUtf8("x'4A4F414F0053494C5641' não é um texto válido (tbordem, registro COMANDA "
                                         "0000000002, campo CLIENTE).");
  for (int item : {0, 2, 3}) {
    SCOPED_TRACE(item == 0 ? "preview" : item == 2 ? "HTML" : "text");
    const size_t before = previews.size();
    const auto file = folder->folder().root() / ("doc_41_0_" + std::to_string(item) + (item == 2 ? ".html" : ".txt"));
    std::filesystem::remove(file);
    EXPECT_EQ(Produce("41_0", setup, item), std::vector<QString>{said}) << "not named once";
    EXPECT_EQ(previews.size(), before) << "a preview shown";
    EXPECT_FALSE(std::filesystem::exists(file)) << "written";
  }
}

}  // namespace
}  // namespace tq::reports::testing
