// The cash consolidation as one table of periods, through its window and its
// output choice dialog, on each output: the preview's page model, the HTML
// file parsed with xmllint --html, and the ESC/P text against golden files
// derived by hand.
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "finance/consolidation_window.h"
#include "finance/tests/finance_fixture.h"
#include "output/preview/preview_filler.h"
#include "output/writers.h"
#include "platform/data/table.h"
#include "platform/report/render.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "testing/page_checks.h"
#include "testing/locales.h"
#include "testing/today.h"

namespace tq::finance {
namespace {

using tq::output::OutputChoice;
using tq::testing::IsToday;

// Print turns these into the dialog's item index: Preview 0, Port 1, Html 2, TextFile 3.
enum class Out { Preview, Html, TextFile, Port };

// One period to print and what each output must show for it: the entry numbers in listed order,
// and the totals both as the text and HTML write them and as the preview formats them.
struct PeriodCase {
  const char* title;
  const char* from;
  const char* to;
  std::vector<std::string> numbers;  // NumLanc in the order listed
  const char *entries, *exits, *balance;                      // text and HTML
  const char *previewEntries, *previewExits, *previewBalance;  // "R$ #,##0.00"
  // The deletion of entry 5 is never undone within a test, so a case with this set must come after
  // every case that expects entry 5.
  bool withoutEntry5 = false;  // the Part's own case: no payable of 1234,50
};

// March lists entries 1, 5 and 2: 100,00 in, 1234,50 + 30,00 = 1264,50 out, balance 100,00 -
// 1264,50 = -1164,50; without entry 5 the same period gives 30,00 out and 70,00.
const PeriodCase kPeriods[] = {
    {"March, more paid than received", "01/03/2024", "31/03/2024", {"1", "5", "2"}, "100,00", "1264,50", "-1164,50",
     "R$ 100,00", "R$ 1.264,50", "-R$ 1.164,50"},
    {"a payment on the first day", "01/03/2024", "01/03/2024", {"1"}, "100,00", "0,00", "100,00", "R$ 100,00",
     "R$ 0,00", "R$ 100,00"},
    {"the last day of a month and the first of the next", "31/03/2024", "01/04/2024", {"2", "4"}, "20,00", "30,00",
     "-10,00", "R$ 20,00", "R$ 30,00", "-R$ 10,00"},
    {"the Part's case: 100,00 in, 30,00 out", "01/03/2024", "31/03/2024", {"1", "2"}, "100,00", "30,00", "70,00",
     "R$ 100,00", "R$ 30,00", "R$ 70,00", true},
};

// The dialog of the consolidation as the writers see it: a modal window
// whose choice is made by the test.
class FakeDialog : public tq::ui::Form {
 public:
  // Registered under the dialog's name so the consolidation finds this form to show modally; the
  // destructor unregisters it so no later test reaches a deleted form.
  FakeDialog() : tq::ui::Form(QString::fromLatin1(kConsolidationDialog)) {
    tq::core::SetForm(kConsolidationDialog, this);
  }
  ~FakeDialog() override { tq::core::SetForm(kConsolidationDialog, nullptr); }
};

// Read in binary so CR bytes stay and golden files compare byte for byte.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the command's standard output only; if popen fails the result is empty, which the
// callers' checks then report as a mismatch.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Printed columns of an ESC/P line: control bytes take none, the text
// between SO and DC4 (or the line's end) takes two each.
int PrintedColumns(const std::string& line) {
  // Example: ESC 'x', SO, "AB", DC4, "C" counts 2 + 2 + 1 = 5 columns; other control bytes such as
  // SI count none.
  int cols = 0;
  bool wide = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0x1b) {
      ++i;  // ESC and its letter
    } else if (c == 0x0e) {
      wide = true;
    } else if (c == 0x14) {
      wide = false;
    } else if (c >= 0x20) {
      cols += wide ? 2 : 1;
    }
  }
  return cols;
}

class ConsolidationTest : public FinanceTest {
 public:
  // The dialog and the preview hook exist before the window is shown; the hook stores each page
  // model instead of showing it, and TearDown removes the hook before freeing the dialog.
  void SetUp() override {
    FinanceTest::SetUp();
    dialog = std::make_unique<FakeDialog>();
    tq::output::preview::SetPreviewHook([this](const tq::report::PageModel& m) { pages.push_back(m); });
    consolidation->ShowForm();
  }
  void TearDown() override {
    tq::output::preview::SetPreviewHook({});
    dialog.reset();
    FinanceTest::TearDown();
  }
  // Imprimir with the period; the dialog chooses `out`.
  void Print(const char* from, const char* to, Out out, const std::string& path = {}) {
    consolidation->Eddata1->setText(from);
    consolidation->Eddata2->setText(to);
    // Runs when the consolidation shows its dialog modally: it counts the showing and makes the
    // choice the user would make, then hands it to the writer for that output.
    boxes->OnModalForm([this, out, path](QWidget& form) {
      ++dialogs;
      OutputChoice c;
      c.itemIndex = out == Out::Preview ? 0 : out == Out::Port ? 1 : out == Out::Html ? 2 : 3;
      c.path = path;
      // The writer closes the dialog through this; the reference dynamic_cast throws if the form
      // is not a FormBehaviour.
      c.closeDialog = [&form] { dynamic_cast<tq::ui::FormBehaviour&>(form).Close(); };
      c.showWindow = [this] { consolidation->ShowForm(); };
      // The port and the text file share the ESC/P writer and differ only by item index and path.
      if (out == Out::Preview) tq::output::ImpDeskJet("64_0", c);
      else if (out == Out::Html) tq::output::ImpHtml("64_0", c);
      else tq::output::ImpMatricial("64_0", c);
    });
    // The click checks the dates first; only periods it accepts reach the dialog handler above.
    consolidation->Btn_Imprimir->click();
  }
  // Deletes entry 5 only if it is still there, so a second call does nothing.
  void DeleteEntry5() {
    tq::data::Table t("Tramelquin2007", "tblancamento.DB");
    t.Open();
    if (t.FindKey({"5"})) t.Delete();
  }
  std::unique_ptr<FakeDialog> dialog;
  // Filled by the preview hook; dialogs counts how often the modal dialog was shown.
  std::vector<tq::report::PageModel> pages;
  int dialogs = 0;
};

TEST_F(ConsolidationTest, PeriodsOnThePreview) {
  for (const PeriodCase& c : kPeriods) {
    if (c.withoutEntry5) DeleteEntry5();
    // Cleared for each case so exactly one page model per printing can be asserted.
    pages.clear();
    Print(c.from, c.to, Out::Preview);
    ASSERT_EQ(pages.size(), 1u) << c.title;
    const tq::report::PageModel& m = pages[0];
    std::vector<std::string> numbers;
    // Texts of one component on page 0, in row order; here the entry number of each detail row.
    for (const auto* t : m.Texts(0, "QRDBText2")) numbers.push_back(t->text);
    EXPECT_EQ(numbers, c.numbers) << c.title;
    EXPECT_EQ(m.Texts(0, "QRLData1").at(0)->text, std::string("Período de : ") + c.from + " até " + c.to);
    EXPECT_EQ(m.Texts(0, "QRLFan").at(0)->text, "TRAMELQUIN");
    EXPECT_EQ(m.Texts(0, "QRLFone").at(0)->text, "01310-100 - Telefone : (11) - 3333-4444 / ");
    EXPECT_EQ(m.Texts(0, "QRExpr1").at(0)->text, c.previewEntries) << c.title;
    EXPECT_EQ(m.Texts(0, "QRExpr2").at(0)->text, c.previewExits) << c.title;
    EXPECT_EQ(m.Texts(0, "QRExpr3").at(0)->text, c.previewBalance) << c.title;
    // The datasets are closed, the dialog too, and the window shows today.
    EXPECT_FALSE(consolidation->Query1.Active());
    EXPECT_FALSE(consolidation->TBLancamento.Active());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_THAT(consolidation->Eddata1->text(), IsToday());
  }
  // A row's amounts and date.
  EXPECT_EQ(pages[0].Texts(0, "QRDBText3").at(0)->text, "100,00");
  EXPECT_EQ(pages[0].Texts(0, "QRDBText6").at(1)->text, "30,00");
  EXPECT_EQ(pages[0].Texts(0, "QRDBText4").at(1)->text, "31/03/2024");
  EXPECT_EQ(pages[0].Texts(0, "QRDBText5").at(0)->text, "VENDAS");
}

TEST_F(ConsolidationTest, PeriodsAsHtml) {
  int n = 0;
  for (const PeriodCase& c : kPeriods) {
    if (c.withoutEntry5) DeleteEntry5();
    // Each case writes its own file, consolidacao1 to consolidacao4, given without extension; the
    // message names the path with ".html" added.
    const std::filesystem::path base = fixture->folder().root() / ("consolidacao" + std::to_string(++n));
    Print(c.from, c.to, Out::Html, base.string());
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{tq::output::FileGeneratedMessage(base.string() + ".html")}) << c.title;
    const std::string file = base.string() + ".html";
    ASSERT_TRUE(std::filesystem::exists(file)) << c.title;
    // Parsed as HTML, in its code page; every cell and every block read back.
    const std::string tds =
        Shell("xmllint --html --encode UTF-8 --xpath '//td' '" + file + "' 2>/dev/null");
    std::vector<std::string> cells;
    // A cell's text may follow a "<!-- @ -->" marker; a cell holding markup other than text would
    // not match and so miscounts.
    static const std::regex kCell("<td[^>]*>(?:<!-- @ -->)?([^<]*)</td>");
    for (std::sregex_iterator it(tds.begin(), tds.end(), kCell), end; it != end; ++it) cells.push_back((*it)[1]);
    // Five cells for the heading row plus five per entry: March's three entries give 20 cells.
    ASSERT_EQ(cells.size(), 5 * (1 + c.numbers.size())) << c.title << "\n" << tds;
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 5),
              (std::vector<std::string>{"No. Lançamento", "Descrição do Lançamento", "Entrada", "Saida", "Pagamento"}));
    // The first cell of each entry row is its number, checked in listed order.
    for (size_t r = 0; r < c.numbers.size(); ++r) EXPECT_EQ(cells[5 * (r + 1)], c.numbers[r]) << c.title;
    // Period and totals are written as block text, the total labels padded to one width.
    const std::string divs = Shell("xmllint --html --encode UTF-8 --xpath '//div/text()' '" + file + "' 2>/dev/null");
    EXPECT_NE(divs.find(std::string("Periodo de ") + c.from + " ate " + c.to), std::string::npos) << divs;
    EXPECT_NE(divs.find(std::string("TOTAL DE ENTRADAS     : ") + c.entries), std::string::npos) << divs;
    EXPECT_NE(divs.find(std::string("TOTAL DE SAÍDAS       : ") + c.exits), std::string::npos) << divs;
    EXPECT_NE(divs.find(std::string("CONSOLIDAÇÃO DO CAIXA : ") + c.balance), std::string::npos) << divs;
    // No stderr redirect here; string() yields the title, which xmllint ends with a newline.
    const std::string title = Shell("xmllint --html --encode UTF-8 --xpath 'string(//title)' '" + file + "'");
    EXPECT_EQ(title, "Consolidação do Caixa\n");
    EXPECT_FALSE(dialog->isVisible());
  }
  // The March file's rows: each entry's type under the description, as the
  // preview and the text show it, for the payables too.
  const std::string file = (fixture->folder().root() / "consolidacao1.html").string();
  const std::string tds = Shell("xmllint --html --encode UTF-8 --xpath '//td' '" + file + "' 2>/dev/null");
  for (const char* description : {"1 - VENDAS", "3 - COMBUSTIVEL", "2 - ALUGUEL"})
    EXPECT_NE(tds.find(std::string("<!-- @ -->") + description + "</td>"), std::string::npos) << description;
  EXPECT_NE(tds.find("<td align=\"right\" width=\"80\"><!-- @ -->1234,50</td>"), std::string::npos);
  const std::string raw = ReadFile(file);
  // The file starts with CRLF line ends and is written in CP1252, so the heading is searched for
  // as CP1252 bytes.
  EXPECT_EQ(raw.substr(0, 8), "<html>\r\n");
  EXPECT_NE(raw.find(tq::sys::Utf8ToCp1252("<h1 align=\"center\">CONSOLIDAÇÃO DO CAIXA</h1>\r\n")), std::string::npos);
}

TEST_F(ConsolidationTest, PeriodsAsTextAgainstHandDerivedFiles) {
  int n = 0;
  for (const PeriodCase& c : kPeriods) {
    if (c.withoutEntry5) DeleteEntry5();
    const std::filesystem::path base = fixture->folder().root() / ("rel" + std::to_string(++n));
    Print(c.from, c.to, Out::TextFile, base.string());
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{tq::output::FileGeneratedMessage(base.string() + ".txt")}) << c.title;
    const std::string text = ReadFile(base.string() + ".txt");
    std::vector<std::string> numbers;
    std::istringstream lines(text);
    std::string line;
    // An entry row starts with SI, a bar, at least four spaces, the number, two spaces and a bar.
    static const std::regex kRow("^\x0f\\|    +([0-9]+)  \\| ");
    while (std::getline(lines, line)) {
      // Lines end in CRLF; the CR is removed so it is neither counted nor matched.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_LE(PrintedColumns(line), 160) << c.title << ": " << line;
      std::smatch m;
      if (std::regex_search(line, m, kRow)) numbers.push_back(m[1]);
    }
    EXPECT_EQ(numbers, c.numbers) << c.title;
    // The balance is right-aligned in ten columns: "-1164,50" has eight characters, so two spaces
    // come before it.
    EXPECT_NE(text.find(std::string("CONSOLIDACAO DO CAIXA   : ") + std::string(10 - std::strlen(c.balance), ' ') +
                        c.balance),
              std::string::npos)
        << c.title;
    EXPECT_FALSE(consolidation->Query1.Active());
  }
  const std::filesystem::path golden = std::filesystem::path(TQ_SOURCE_DIR) / "finance/tests/golden";
  // Only the first and last cases are checked against hand-derived files, byte for byte including
  // control bytes.
  EXPECT_EQ(ReadFile(fixture->folder().root() / "rel1.txt"), ReadFile(golden / "consolidation_march_file.txt"));
  EXPECT_EQ(ReadFile(fixture->folder().root() / "rel4.txt"), ReadFile(golden / "consolidation_part_example.txt"));
}

// The 42 added payables and March's three entries make 45 rows, more than the 43 the port page
// holds, so the golden file carries a page break.
TEST_F(ConsolidationTest, PortPagesAfterFortyThreeRows) {
  for (int i = 0; i < 42; ++i)
    tq::testing::AddRow("tblancamento", {{"Status", "PAGAR"}, {"CodDesp", "3"}, {"DescDesp", "COMBUSTIVEL"},
                                         {"Entrada", "0,00"}, {"Saida", "1,00"}, {"DtVenc", "20/03/2024"},
                                         {"DtPag", "20/03/2024"}, {"Pago", "SIM"}});
  Print("01/03/2024", "31/03/2024", Out::Port);
  EXPECT_TRUE(TakeBoxes().empty()) << "no message for the printer port";
  // ResolvePort gives the file standing for LPT1, read back as printed bytes.
  const std::string printed = ReadFile(tq::sys::ResolvePort("LPT1"));
  const std::filesystem::path golden = std::filesystem::path(TQ_SOURCE_DIR) / "finance/tests/golden";
  EXPECT_EQ(printed, ReadFile(golden / "consolidation_march_port.txt"));
}

// The largest amounts the amount edits take (ten digits), paid in June: on
// the page no text runs into another (pdftotext's word boxes), the sign and
// every digit of each total printed; the text stays within its line; the
// three outputs give the same totals.
TEST_F(ConsolidationTest, LargestAmountsStayWholeAndClearOfTheirLabels) {
  // Adds one paid row whose due date and payment date are both the given day.
  auto paid = [](const char* status, const char* type, const char* name, const char* in, const char* out,
                 const char* day) {
    tq::testing::AddRow("tblancamento", {{"Status", status}, {"CodDesp", type}, {"DescDesp", name}, {"Entrada", in},
                                         {"Saida", out}, {"DtVenc", day}, {"DtPag", day}, {"Pago", "SIM"}});
  };
  // Totals: 9999999999 in, 2 × 9999999999 = 19999999998 out, balance 9999999999 - 19999999998 =
  // -9999999999.
  paid("RECEBER", "1", "VENDAS", "9999999999", "0,00", "01/06/2024");
  paid("PAGAR", "2", "ALUGUEL", "0,00", "9999999999", "02/06/2024");
  paid("PAGAR", "3", "COMBUSTIVEL", "0,00", "9999999999", "03/06/2024");
  Print("01/06/2024", "30/06/2024", Out::Preview);
  ASSERT_EQ(pages.size(), 1u);
  const tq::report::PageModel& m = pages[0];
  EXPECT_EQ(m.Texts(0, "QRExpr1").at(0)->text, "R$ 9.999.999.999,00");
  EXPECT_EQ(m.Texts(0, "QRExpr2").at(0)->text, "R$ 19.999.999.998,00");
  EXPECT_EQ(m.Texts(0, "QRExpr3").at(0)->text, "-R$ 9.999.999.999,00");
  EXPECT_EQ(tq::testing::PrintFaults(m), std::vector<std::string>{});
  const auto pdf = fixture->folder().root() / "largest.pdf";
  tq::report::RenderToPdf(m, pdf.string(), 300);
  // Words with their boxes, line by line (one line: one top edge).
  struct Word {
    double xMin, xMax;
    std::string text;
  };
  // Words are grouped by their top edge rounded to half a point, so words of one printed line
  // share a key.
  std::map<long, std::vector<Word>> lines;
  const std::string boxes = Shell("pdftotext -bbox '" + pdf.string() + "' -");
  static const std::regex kWord(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), kWord), end; it != end; ++it)
    lines[std::lround(tq::testing::PointNumber((*it)[2]) * 2)].push_back(
        {tq::testing::PointNumber((*it)[1]), tq::testing::PointNumber((*it)[3]), (*it)[4]});
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> totals;
  for (auto& [top, words] : lines) {
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    std::string line;
    for (size_t k = 0; k < words.size(); ++k) {
      line += (k ? " " : "") + words[k].text;
      // 215.9 mm is 8.5 in, so 8.5 × 72 = 612 points is the page's right edge.
      EXPECT_LE(words[k].xMax, 215.9 / 25.4 * 72) << words[k].text;
      if (k + 1 < words.size())
        EXPECT_LT(words[k].xMax, words[k + 1].xMin) << words[k].text << " runs into " << words[k + 1].text;
    }
    // Only the total lines hold "R$"; pdftotext joins words with single spaces, so the labels'
    // padding does not show.
    if (line.find("R$") != std::string::npos) totals.push_back(line);
  }
  EXPECT_EQ(totals, (std::vector<std::string>{"TOTAL DE ENTRADAS : R$ 9.999.999.999,00",
                                              "TOTAL DE SAÍDAS : R$ 19.999.999.998,00",
                                              "CONSOLIDAÇÃO DO CAIXA : -R$ 9.999.999.999,00"}));

  const std::filesystem::path base = fixture->folder().root() / "largest";
  Print("01/06/2024", "30/06/2024", Out::TextFile, base.string());
  const std::string text = ReadFile(base.string() + ".txt");
  std::istringstream rows(text);
  for (std::string line; std::getline(rows, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(PrintedColumns(line), 160) << line;
  }
  // The text file writes plain digits without thousands separators, for instance 9999999999,00.
  EXPECT_NE(text.find("9999999999,00"), std::string::npos);
  EXPECT_NE(text.find("TOTAL GERAL DE SAIDAS   : 19999999998,00"), std::string::npos);
  EXPECT_NE(text.find("CONSOLIDACAO DO CAIXA   : -9999999999,00"), std::string::npos);
  Print("01/06/2024", "30/06/2024", Out::Html, base.string());
  // The HTML is written in CP1252 and is converted before searching for accented labels.
  const std::string html = tq::sys::Cp1252ToUtf8(ReadFile(base.string() + ".html"));
  EXPECT_NE(html.find("CONSOLIDAÇÃO DO CAIXA : -9999999999,00"), std::string::npos);
  EXPECT_NE(html.find("TOTAL DE SAÍDAS       : 19999999998,00"), std::string::npos);
}

TEST_F(ConsolidationTest, RefusedPeriodsShowNoDialog) {
  // An April period with no entries, a reversed period and a day with none are each refused with
  // the same message and both edits reset to today.
  for (auto [from, to] : {std::pair{"02/04/2024", "30/04/2024"}, std::pair{"31/03/2024", "01/03/2024"},
                          std::pair{"10/03/2024", "10/03/2024"}}) {
    Print(from, to, Out::Preview);
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Não houve nenhuma entrada e saída neste período."}) << from;
    EXPECT_THAT(consolidation->Eddata1->text(), IsToday());
    EXPECT_THAT(consolidation->Eddata2->text(), IsToday());
  }
  // An empty De date gets its own message and no dialog.
  consolidation->Eddata1->clear();
  consolidation->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Data inválidas."});
  // A date no stored date could be is said, naming it, and kept to mend.
  for (const char* year : {"0101", "1899", "2101"})
    for (bool first : {true, false}) {
      const QString bad = QStringLiteral("13/12/") + QLatin1String(year);
      SCOPED_TRACE(bad.toStdString() + (first ? " in De" : " in Até"));
      Print(first ? bad.toLatin1().constData() : "01/03/2024", first ? "31/03/2024" : bad.toLatin1().constData(),
            Out::Preview);
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{"'" + bad + QString::fromUtf8("' não é uma data válida.")});
      tq::ui::MaskEdit* edit = first ? consolidation->Eddata1 : consolidation->Eddata2;
      EXPECT_EQ(edit->text(), bad);
      EXPECT_EQ(consolidation->focusWidget(), edit);
    }
  // No refused period reached the dialog or produced a page.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(pages.empty());
}

}  // namespace
}  // namespace tq::finance
