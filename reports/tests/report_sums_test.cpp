// Every total of the reports over orders is the exact sum, to the cent, and
// the same on the preview, the text and the HTML: sums whose terms a double
// or a fifteen-digit text would round away (the widest orders with three of
// a cent; one large order, then a hundred thousand small ones).
#include <QString>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/data_module.h"
#include "platform/system/ascii.h"
#include "reports/tests/reports_fixture.h"

namespace tq::reports::testing {
namespace {

using Inputs = std::function<void(QWidget*)>;

// A total a report prints: how its line starts on the text and the HTML
// (letters in any case, blanks anywhere between them, '_' any one
// character), the preview's element that prints it, and the amount.
struct Total {
  const char* label;
  const char* element;
  const char* amount;  // "##0.00"
};

struct Report {
  const char* title;
  const char* code;
  Inputs setup;
  std::vector<Total> totals;
};

struct DataSet {
  const char* title;
  void (*seed)();
  const char *from, *to;
  std::vector<Report> reports;
};

// The first amount after `label` in `document`, its thousands points taken
// out; "<none>" when the label is not there.
std::string AmountAfter(const std::string& document, const std::string& label) {
  std::string pattern;
  for (const char c : label) {
    if (c == ' ') pattern += "\\s*";
    else if (c == '_') pattern += '.';
    else if (tq::ascii::IsAlnum(c)) pattern += std::string(1, c) + "\\s*";
    else pattern += std::string("\\") + c;
  }
  std::smatch at;
  if (!std::regex_search(document, at, std::regex(pattern, std::regex::icase))) return "<none>";
  std::smatch amount;
  const std::string rest = at.suffix();
  if (!std::regex_search(rest, amount, std::regex("-?[0-9][0-9.]*,[0-9]{2}"))) return "<none>";
  std::string out = amount.str();
  out.erase(std::remove(out.begin(), out.end(), '.'), out.end());
  return out;
}

void Widest() { tq::testing::SeedWidestSums(); }
void ManySmall() { tq::testing::SeedOneLargeThenManySmall(100000); }

// The totals of the reports over a client's or a driver's orders, which
// hold both sides alike.
std::vector<Report> Reports(const char* code, const std::vector<Total>& settlement, const char* sum) {
  using T = ReportsTest;
  const std::string person = code;
  auto driver = [person](QWidget* w) { T::Set(w, "Edcodmot", QString::fromStdString(person)); };
  // The cash closing of the client or the driver (its radio button), every payment kind.
  auto cashOf = [person](const char* radio) -> Inputs {
    return [person, radio](QWidget* w) {
      T::Click(w, radio);
      T::Set(w, "Edcodcli", QString::fromStdString(person));
      T::Choose(w, "Edforma", 2);
    };
  };
  return {
      {"cash by period", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", 0); },
       {{"TOTAL GERAL DO CAIXA", "QRExpr1", sum}}},
      {"cash by client", "42_0", cashOf("Rbcliente"), {{"TOTAL GERAL DO CAIXA", "QRExpr1", sum}}},
      {"cash by driver", "42_0", cashOf("Rbmotoboy"), {{"TOTAL GERAL DO CAIXA", "QRExpr1", sum}}},
      {"driver closing", "43_0", driver, settlement},
      {"driver hours", "45_0", driver, settlement},
      {"services totals by client", "48_0",
       [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); },
       {{"SUB-TOTAL POR CLIENTE", "QRExpr2", sum}, {"TOTAL GERAL DOS SERVICOS", "QRExpr1", sum}}},
      {"services totals by driver", "48_0",
       [](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); },
       {{"SUB-TOTAL POR MOTOBOY", "QRExpr2", sum}, {"TOTAL GERAL DOS SERVICOS", "QRExpr1", sum}}},
  };
}

// The driver settlement's lines.
std::vector<Total> Settlement(const char* normal, const char* half, const char* full, const char* fixed,
                              const char* fees, const char* insurance, const char* toReceive) {
  return {{"TOTAL DE HORAS NORMAIS", "QRLTotHor2", normal}, {"TOTAL DE HORAS 50%", "QRLTotHor4", half},
          {"TOTAL DE HORAS 100%", "QRLTotHor6", full},      {"VALOR TOTAL DE OS FIXAS", "QRLTotMot", fixed},
          {"TAXA EXTRA PERIMETRO", "QRLTotTaxa", fees},      {"SEGURO", "QRLTotSeg", insurance},
          {"TOTAL _ RECEBER", "QRLTotRec", toReceive}};
}

// Worked out by hand (tq::testing::SeedWidestSums, SeedOneLargeThenManySmall):
//   the widest orders: each 3098138683023,52; 8 x 3098138683023,52 + 3 x 0,01
//   = 24785109464188,19, client and driver alike. The driver's band pay of
//   each, 279833333305,35, shared by the weighted minutes (1079 x 1, 240 x
//   1,5, 120 x 2: 1079, 360 and 240 of 1679) is 179833333315,35,
//   59999999999,94 and 39999999999,96 (the cents of each order to its parts
//   by the largest remainders; here none is left): eight times 1438666666522,80,
//   479999999952,00 and 319999999968,00; the fee total 2808305349719,17
//   (999,99 % of the band pay plus the fee), eight times 22466442797753,36;
//   the insurance 8 x 9999999999,00 = 79999999992,00; the packages 0,03.
//   One large order, then many small: 9999999999,00 + 100000 x 15,90 =
//   10001589999,00, all of it packages.
const std::vector<DataSet>& DataSets() {
  static const std::vector<DataSet> sets = {
      {"the widest orders and three of a cent", &Widest, tq::testing::kWidestSumsFrom, tq::testing::kWidestSumsTo,
       Reports("000030",
               Settlement("1438666666522,80", "479999999952,00", "319999999968,00", "0,03", "22466442797753,36",
                          "79999999992,00", "24785109464188,19"),
               "24785109464188,19")},
      {"one large order, then a hundred thousand small ones", &ManySmall, tq::testing::kManySmallFrom,
       tq::testing::kManySmallTo,
       Reports("000040",
               Settlement("0,00", "0,00", "0,00", "10001589999,00", "0,00", "0,00", "10001589999,00"),
               "10001589999,00")},
  };
  return sets;
}

// Each data set in a folder of its own (they run side by side).
class ReportSumsTest : public ReportsTest, public ::testing::WithParamInterface<size_t> {
 public:
  // Prints `code` over the period after `setup` to the dialog's item (3 text
  // file, 2 HTML, 0 preview); returns the file written.
  std::filesystem::path Produce(const Report& r, const DataSet& d, int item) {
    tq::forms::ReportWindow* w = Window(r.code);
    w->ClearReportWindow();
    r.setup(w);
    Set(w, "Eddata1", d.from);
    Set(w, "Eddata2", d.to);
    const auto base = folder->folder().root() / (std::string("sums_") + r.code);
    EXPECT_TRUE(Print(r.code, [&](tq::forms::OutputChoiceDialog& dialog) {
      Output(dialog, item, QString::fromStdString(base.string()));
    })) << r.code;
    TakeBoxes();
    return base.string() + (item == 3 ? ".txt" : item == 2 ? ".html" : "");
  }
};

TEST_P(ReportSumsTest, EveryTotalIsTheExactSumOnEveryOutput) {
  const DataSet& d = DataSets()[GetParam()];
  SCOPED_TRACE(d.title);
  d.seed();
  for (const Report& r : d.reports) {
    SCOPED_TRACE(std::string(r.code) + " " + r.title);
    const std::string text = ReadBytes(Produce(r, d, 3));
    const std::string html = ReadBytes(Produce(r, d, 2));
    previews.clear();
    Produce(r, d, 0);
    ASSERT_EQ(previews.size(), 1u);
    for (const Total& t : r.totals) {
      SCOPED_TRACE(t.label);
      EXPECT_EQ(AmountAfter(text, t.label), t.amount) << "text";
      EXPECT_EQ(AmountAfter(html, t.label), t.amount) << "HTML";
      EXPECT_EQ(AmountAfter(" " + TextOf(previews.back(), t.element), ""), t.amount)
          << "preview " << TextOf(previews.back(), t.element);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DataSets, ReportSumsTest, ::testing::Range<size_t>(0, DataSets().size()));

}  // namespace
}  // namespace tq::reports::testing
