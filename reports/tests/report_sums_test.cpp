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
  int parts = 1;  // tests its reports run in, each over the set seeded afresh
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

// Orders of November 2026 whose driver's exact pay ends in half a cent
// (BRUNO, 10,00 an hour, from the start 08:00, by the window's billing), and
// a clerk's order stored as its texts: 37 minutes and 15 at 50 %, 50 % and a
// fee of 11,72 (26,595).
constexpr char kHalfCentsFrom[] = "01/11/2026";
constexpr char kHalfCentsTo[] = "30/11/2026";
void HalfCents() {
  const char* const orders[][4] = {{"10:05", "5", "0,00", "01/11/2026"},   {"10:11", "5", "0,00", "05/11/2026"},
                                   {"10:02", "12,5", "0,00", "10/11/2026"}, {"10:14", "12,5", "0,00", "15/11/2026"},
                                   {"10:02", "12,5", "5,00", "20/11/2026"}, {"10:14", "12,5", "5,00", "30/11/2026"}};
  int n = 0;
  for (const auto& o : orders) {
    tq::issuing::OrderInputs in;
    in.clientCode = "000001";
    in.driverCode = "000002";
    in.start = "08:00";
    in.end = o[0];
    in.startChecked = true;
    in.clientValue = "20,00";
    in.driverPercent = o[1];
    in.driverFee = o[2];
    tq::testing::AddBilledOrder(
        {"00000011" + std::to_string(10 + n++), o[3], "ALFA COMERCIO LTDA", "BRUNO SOUZA", "À VISTA", in});
  }
  tq::testing::AddHalfCentOrder("0000112245", "12/11/2026");
}
// The same orders in a file an earlier build of this version made, and in
// the previous version's file.
void HalfCentsInAnEarlierBuildsFile() {
  HalfCents();
  tq::testing::StoreOrdersAs(tq::testing::EarlierOrders::MadeByFeeRewriteBuild);
}
void HalfCentsAsThePreviousVersion() {
  HalfCents();
  tq::testing::StoreOrdersAsThePreviousVersion();
}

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

// The reports of a driver's orders.
std::vector<Report> DriverReports(const char* code, const std::vector<Total>& settlement, const char* sum) {
  std::vector<Report> all = Reports(code, settlement, sum), mine;
  for (Report& r : all)
    if (std::string(r.title).find("client") == std::string::npos && std::string(r.title) != "cash by period")
      mine.push_back(std::move(r));
  return mine;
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
//   The half cents: the drivers' totals 21,88 + 22,93 + 22,88 + 25,13 +
//   27,88 + 30,13 + 26,60 = 177,43 (177,36 a cent short each). Each order's
//   cents to its parts by the largest remainders: the band pay 20,84, 21,84,
//   20,34, 22,34, 20,34, 22,34 and the clerk's 6,17 normal (134,21) and 3,75
//   at 50 %; the fee totals 1,04, 1,09, 2,54, 2,79, 7,54, 7,79 and 16,68
//   (39,47). The previous version stored the six orders' fee totals as the
//   total shown less the band pay (1,0466666666667 for 1,04166666666667):
//   the same totals, each cent going to the fee total (134,15 and 39,53).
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
               "10001589999,00"),
       2},
      {"drivers' pays that end in half a cent", &HalfCents, kHalfCentsFrom, kHalfCentsTo,
       DriverReports("000002", Settlement("134,21", "3,75", "0,00", "0,00", "39,47", "0,00", "177,43"), "177,43")},
      {"the same orders in a file an earlier build made", &HalfCentsInAnEarlierBuildsFile, kHalfCentsFrom,
       kHalfCentsTo,
       DriverReports("000002", Settlement("134,21", "3,75", "0,00", "0,00", "39,47", "0,00", "177,43"), "177,43")},
      {"the same orders in the previous version's file", &HalfCentsAsThePreviousVersion, kHalfCentsFrom,
       kHalfCentsTo,
       DriverReports("000002", Settlement("134,15", "3,75", "0,00", "0,00", "39,53", "0,00", "177,43"), "177,43")},
  };
  return sets;
}

// A part of a data set's reports: the set, and its part (from 1).
struct SumsRun {
  size_t set;
  int part;
};
std::vector<SumsRun> SumsRuns() {
  std::vector<SumsRun> runs;
  for (size_t s = 0; s < DataSets().size(); ++s)
    for (int part = 1; part <= DataSets()[s].parts; ++part) runs.push_back({s, part});
  return runs;
}

// Each data set, or each part of one, in a folder of its own (they run side
// by side): "<set>_<part>".
class ReportSumsTest : public ReportsTest, public ::testing::WithParamInterface<SumsRun> {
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
  const DataSet& d = DataSets()[GetParam().set];
  SCOPED_TRACE(d.title);
  d.seed();
  const size_t n = d.reports.size(), part = static_cast<size_t>(GetParam().part), parts = static_cast<size_t>(d.parts);
  for (size_t k = n * (part - 1) / parts; k < n * part / parts; ++k) {
    const Report& r = d.reports[k];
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

INSTANTIATE_TEST_SUITE_P(DataSets, ReportSumsTest, ::testing::ValuesIn(SumsRuns()),
                         [](const ::testing::TestParamInfo<SumsRun>& info) {
                           return std::to_string(info.param.set) + "_" + std::to_string(info.param.part);
                         });

// Two orders whose driver's totals add up past the largest amount: every
// report of the driver refuses them with the one message, on every output,
// and writes nothing.
TEST_F(ReportsTest, ASumPastTheRangeIsRefusedOnEveryOutput) {
  for (const char* comanda : {"0000300001", "0000300002"})
    tq::testing::AddRow("tbordem", {{"COMANDA", comanda}, {"DATA", "10/11/2026"}, {"CODCLI", "000001"},
                                    {"CLIENTE", "ALFA COMERCIO LTDA"}, {"CODMOT", "000002"},
                                    {"MOTOBOY", "BRUNO SOUZA"}, {"TOTHORN", "002:00"}, {"VALMOT", "0"},
                                    {"TOTVALMOT", "50000000000000000"}, {"TOTTAXAM", "0"}, {"TOTVAL", "1"},
                                    {"PAGAMENTO", "À VISTA"}});
  const std::vector<Report> reports = DriverReports("000002", {}, "");
  for (const Report& r : reports) {
    for (const int item : {3, 2, 0}) {
      SCOPED_TRACE(std::string(r.code) + " " + r.title + ", output " + std::to_string(item));
      tq::forms::ReportWindow* w = Window(r.code);
      w->ClearReportWindow();
      r.setup(w);
      Set(w, "Eddata1", kHalfCentsFrom);
      Set(w, "Eddata2", kHalfCentsTo);
      const auto base = folder->folder().root() / (std::string("past_") + r.code + std::to_string(item));
      previews.clear();
      TakeBoxes();
      Print(r.code, [&](tq::forms::OutputChoiceDialog& dialog) {
        Output(dialog, item, QString::fromStdString(base.string()));
      });
      const std::vector<QString> said = TakeBoxes();
      ASSERT_FALSE(said.empty());
      EXPECT_TRUE(said.front().contains("O valor calculado passa do maior valor que o programa guarda."))
          << said.front().toStdString();
      EXPECT_FALSE(std::filesystem::exists(base.string() + ".txt"));
      EXPECT_FALSE(std::filesystem::exists(base.string() + ".html"));
      EXPECT_TRUE(previews.empty());
    }
  }
}

}  // namespace
}  // namespace tq::reports::testing
