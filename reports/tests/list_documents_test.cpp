// The invoice, account and slip lists on each of their outputs, over the
// shared fixture: text files byte for byte against golden files derived by
// hand from the text Parts' columns, and no line past the form's 160
// columns; the printer port's pages; HTML parsed with xmllint; the preview's
// page model (positions in millimetres) and its PDF read back with pdftotext.
#include <cmath>
#include <cstdio>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data_module.h"
#include "platform/report/render.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "reports/tests/reports_fixture.h"

namespace tq::reports::testing {
namespace {

using tq::output::testing::Generated;
using tq::report::PageModel;
using tq::report::TextItem;
using Inputs = std::function<void(QWidget*)>;

// Collects the text of every item ItemsOf finds under `name`, in the order ItemsOf returns them,
// so a whole column can be compared row by row against a vector of expected strings.
std::vector<std::string> TextsOf(const PageModel& m, const std::string& name) {
  std::vector<std::string> v;
  for (const TextItem* t : ItemsOf(m, name)) v.push_back(t->text);
  return v;
}

// Each helper returns the inputs a window needs before printing. Client types a client code into
// Edcodcli, All clicks Edcomp, and Nothing leaves the cleared window as it is. Client captures the
// `code` pointer by value, so it relies on the string literal outliving the lambda.
Inputs Client(const char* code) { return [code](QWidget* w) { ReportsTest::Set(w, "Edcodcli", code); }; }
Inputs All() { return [](QWidget* w) { ReportsTest::Click(w, "Edcomp"); }; }
Inputs Nothing() { return [](QWidget*) {}; }

// Each document, the inputs of its window and its golden text file.
struct Document {
  // The report code that Window, Print and the file names are keyed by, for example "4c_0".
  const char* code;
  Inputs inputs;
  // File name handed to Golden(); the text output must equal it byte for byte.
  const char* golden;
};

// Built once, on the first call. Its order is the order every loop over the documents runs in, and
// Doc searches it.
const std::vector<Document>& Documents() {
  static const std::vector<Document> docs = {
      {"49_01", Nothing(), "open_invoices.txt"},
      {"49_02", Client("000001"), "open_invoices_of_client.txt"},
      {"4a_01", Nothing(), "paid_invoices.txt"},
      {"4a_02", Client("000002"), "paid_invoices_of_client.txt"},
      {"4b_01", Nothing(), "issued_invoices.txt"},
      {"4b_02", Client("000001"), "issued_invoices_of_client.txt"},
      {"4c_0", All(), "receivables.txt"},
      {"4d_0", All(), "payables.txt"},
      {"4e_01", Nothing(), "open_slips.txt"},
      {"4e_02", Client("000001"), "open_slips_of_client.txt"},
      {"4f_01", Nothing(), "paid_slips.txt"},
      {"4f_02", Client("000002"), "paid_slips_of_client.txt"},
  };
  return docs;
}

// Linear search by code. An unknown code throws std::invalid_argument carrying that code, so a
// wrong code in a test fails loudly instead of printing with some default inputs.
const Document& Doc(const std::string& code) {
  for (const Document& d : Documents())
    if (code == d.code) return d;
  // Reached only when no entry matches; the thrown message is the code that was asked for.
  throw std::invalid_argument(code);
}

class ListDocumentsTest : public ReportsTest {
 public:
  // Prints `code` over March 2026 to the dialog's item (3 text file, 2 HTML,
  // 1 printer port, 0 preview); returns the file written.
  std::filesystem::path Produce(const std::string& code, const Inputs& inputs, int item) {
    // Clearing the window before applying the inputs keeps a previous case's client code, checkbox
    // or dates from leaking into this run.
    tq::forms::ReportWindow* w = Window(code);
    w->ClearReportWindow();
    inputs(w);
    // Every document in this file is printed over the same fixed period, so goldens and totals
    // depend only on the fixture rows plus whatever a test adds.
    Set(w, "Eddata1", "01/03/2026");
    Set(w, "Eddata2", "31/03/2026");
    // Base path without extension. The dialog receives it as typed, and the writer appends the
    // extension for file outputs.
    const auto base = folder->folder().root() / ("doc_" + code);
    // Print's result must be true. The callback picks the output item and types the base path into
    // the dialog.
    EXPECT_TRUE(Print(code, [&](tq::forms::OutputChoiceDialog& d) {
      Output(d, item, QString::fromStdString(base.string()));
    })) << code;
    // Mirrors the writer's naming: item 3 gives base.txt, item 2 gives base.html, items 1 and 0
    // return the bare base. For example, code "49_01" with item 2 yields root/doc_49_01.html.
    return base.string() + (item == 3 ? ".txt" : item == 2 ? ".html" : "");
  }
  // Uses the document's own inputs; throws through Doc for a code missing from Documents().
  std::filesystem::path Produce(const std::string& code, int item) { return Produce(code, Doc(code).inputs, item); }
};

TEST_F(ListDocumentsTest, TextFilesMatchTheHandDerivedGoldens) {
  for (const Document& d : Documents()) {
    SCOPED_TRACE(d.golden);
    // Item 3 is the text file output.
    const auto file = Produce(d.code, d.inputs, 3);
    const std::string text = ReadBytes(file);
    EXPECT_EQ(text, Golden(d.golden));
    // 160 columns is the width of the form, so no line may pass it.
    EXPECT_LE(WidestLine(text), 160);
    // The only message box allowed is the one announcing the generated file.
    EXPECT_EQ(TakeBoxes(), std::vector<QString>({Generated(file)}));
    // The text writer leaves the window's table object and Query1 closed.
    EXPECT_FALSE(Window(d.code)->query1().Active());
    EXPECT_FALSE(Window(d.code)->table().Active());
  }
}

TEST_F(ListDocumentsTest, NoTextLinePassesTheFormsEdge) {
  // The longest texts the tables hold: an 80-character name, a 25-character
  // nosso número, amounts of eleven characters and more, instalments "99/99".
  const std::string name80(80, 'N');
  // One invoice row filled to the longest values the columns hold. Instalment, dates and status
  // are chosen so it falls inside the period and shows up in the open, paid and issued lists.
  tq::testing::AddRow("tbdupfat", {{"Duplicata", "ABCDEFGHIJ"}, {"CodCli", "000001"}, {"Cliente", name80},
                                   {"Parcela", "99/99"}, {"Valor", "12345678,9"}, {"DtEmissao", "02/03/2026"},
                                   {"DtVenc", "02/03/2026"}, {"Status", "NAO"}, {"DtPag", "02/03/2026"}});
  // A receivable and a payable entry with an 80-character description or a 40-character expense
  // text and twelve-character amounts.
  tq::testing::AddRow("tblancamento", {{"Status", "RECEBER"}, {"Descricao", name80}, {"CodDesp", "1"},
                                       {"Entrada", "123456789,12"}, {"DtVenc", "02/03/2026"}, {"Pago", "NAO"}});
  tq::testing::AddRow("tblancamento", {{"Status", "PAGAR"}, {"DescDesp", std::string(40, 'D')}, {"CodDesp", "1"},
                                       {"Saida", "123456789,12"}, {"DtVenc", "02/03/2026"}, {"Pago", "NAO"}});
  // One open and one paid slip. NumDoc takes the largest 32-bit signed integer and one below it.
  // Only the paid one gets a payment date, so each appears in exactly one of the open and paid
  // lists.
  for (const char* status : {"NAO", "SIM"})
    tq::testing::AddRow("tbboleto", {{"NumDoc", status == std::string("NAO") ? "2147483647" : "2147483646"},
                                     {"NossNum", std::string(25, '9')}, {"CodCli", "000001"}, {"Cliente", name80},
                                     {"Vencimento", "02/03/2026"}, {"Protestar", "02/03/2026"},
                                     {"ValorDoc", "123456789,12"}, {"Status", status},
                                     {"Pagamento", status == std::string("SIM") ? "02/03/2026" : ""}});
  for (const Document& d : Documents()) {
    SCOPED_TRACE(d.code);
    const std::string text = ReadBytes(Produce(d.code, d.inputs, 3));
    EXPECT_LE(WidestLine(text), 160);
    // The name of the rows by period is cut at its 60 columns.
    if (d.code == std::string("4b_01") || d.code == std::string("4f_01")) {
      // The 80 N's must appear as exactly 60 followed by a space and never as 61 in a row, so the
      // name is cut at 60 rather than wrapped or overflowing.
      EXPECT_NE(text.find(std::string(60, 'N') + " "), std::string::npos);
      EXPECT_EQ(text.find(std::string(61, 'N')), std::string::npos);
    }
  }
}

TEST_F(ListDocumentsTest, ThePrinterPortPagesTheRows) {
  // Pointing the LPT1 port setting at a file in the test folder lets the printer output be read
  // back as bytes.
  const auto port = folder->folder().root() / "lpt1.prn";
  folder->folder().SetSetting("ports", "LPT1", port.string());
  // 96 open slips in the period (93 more than the fixture's three).
  for (int k = 0; k < 93; ++k)
    tq::testing::AddRow("tbboleto", {{"NumDoc", std::to_string(30000 + k)}, {"NossNum", std::to_string(30000 + k)},
                                     {"CodCli", "000002"}, {"Cliente", "BETA SERVICOS ME"},
                                     {"Vencimento", "02/03/2026"}, {"ValorDoc", "1"}, {"Status", "NAO"}});
  struct PortCase {
    // The report printed to the port.
    const char* code;
    Inputs inputs;
    std::vector<int> rowsPerPage;        // row lines between form feeds
    std::vector<bool> columnHeaders;     // the column header on each page
  };
  // Expected page layouts for the 96 open slips, one case by period and one by client.
  const PortCase cases[] = {
      // By period, F 45 and N 52: 45 rows, then 51 a page; page 2 without the
      // column header; the 96th row's form feed leaves the separator and the
      // total alone on page 3.
      {"4e_01", Nothing(), {45, 51, 0}, {true, false, false}},
      // By client, F 43 and N 50: 43, then 49 (client 000002 has 94 of them).
      {"4e_02", Client("000002"), {43, 49, 2}, {true, false, true}},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Item 1 is the printer port; Produce's returned path has no extension for it and is not used.
    Produce(c.code, c.inputs, 1);
    TakeBoxes();  // no message for the port
    const std::string text = ReadBytes(port);
    std::vector<std::string> pages;
    size_t start = 0;
    // Splits the port output at each form feed. Only text followed by a form feed becomes a page,
    // so the expected counts cover pages up to and including the last form feed.
    for (size_t p = text.find('\x0c'); p != std::string::npos; p = text.find('\x0c', start)) {
      pages.push_back(text.substr(start, p - start));
      start = p + 1;
    }
    // Exactly two bytes follow the last form feed.
    EXPECT_EQ(start, text.size() - 2);  // the last form feed ends the text
    ASSERT_EQ(pages.size(), c.rowsPerPage.size());
    for (size_t k = 0; k < pages.size(); ++k) {
      SCOPED_TRACE(k + 1);
      size_t rows = 0;
      // A row line is counted each time this byte sequence occurs: CR LF, byte 0x0F, a bar and
      // three spaces. Searching again from p + 1 counts each occurrence once.
      for (size_t p = pages[k].find("\r\n\x0f|   "); p != std::string::npos; p = pages[k].find("\r\n\x0f|   ", p + 1))
        ++rows;
      EXPECT_EQ(static_cast<int>(rows), c.rowsPerPage[k]);
      // The column header is present only on the pages the case marks true.
      EXPECT_EQ(pages[k].find("| No. Documento") != std::string::npos, c.columnHeaders[k]);
    }
    // The list's total must land on the final page.
    EXPECT_NE(pages.back().find("TOTAL DE BOLETOS EM ABERTO"), std::string::npos);
  }
}

TEST_F(ListDocumentsTest, DefaultPathsGetTheirFolderWhenTheFileIsWritten) {
  // The receivables report's default path: C:\Tramelquin2007\Relatorios\Rel15,
  // in a folder nothing made before.
  const auto reports = folder->folder().driveC() / "Tramelquin2007" / "Relatorios";
  std::filesystem::remove_all(reports);
  // Text output first, then HTML. Each expects the same default path with its own extension added.
  for (const auto& [item, file] : {std::pair{3, "Rel15.txt"}, std::pair{2, "Rel15.html"}}) {
    SCOPED_TRACE(file);
    tq::forms::ReportWindow* w = Window("4c_0");
    w->ClearReportWindow();
    All()(w);
    Set(w, "Eddata1", "01/03/2026");
    Set(w, "Eddata2", "31/03/2026");
    QString path;
    // The structured binding `item` is copied through an init-capture because structured bindings
    // cannot be captured directly before C++20.
    EXPECT_TRUE(Print("4c_0", [&, item = item](tq::forms::OutputChoiceDialog& d) {
      d.Edtip->SetItemIndex(item);  // its click puts the default path back
      // Read after the index change, when the default path has been put back, so this is the path
      // the writer receives.
      path = d.Edcam->text();
      d.Btn_ImprimirClick();
    }));
    // The default path carries no extension; the writer adds .txt or .html.
    EXPECT_EQ(path, "C:\\Tramelquin2007\\Relatorios\\Rel15");
    EXPECT_EQ(TakeBoxes(), std::vector<QString>({Generated(reports / file)}));
    // 245,50 is the receivables total of the fixture over March 2026, the same figure the HTML
    // check expects.
    EXPECT_NE(ReadBytes(reports / file).find("245,50"), std::string::npos);
  }
}

TEST_F(ListDocumentsTest, HtmlFilesReadFieldByField) {
  struct HtmlCase {
    const char* code;
    const char* title;
    const char* heading;
    // Data rows only; the header row adds one.
    int rows;  // data rows
    std::vector<std::pair<const char*, const char*>> cells;  // XPath -> text
    const char* total;
  };
  // Each case fixes title, heading, row count, some cells by XPath and the total line, all
  // compared exactly against the output.
  const HtmlCase cases[] = {
      {"49_01", "Relatorio de Duplicatas/Faturas em Aberto por Período",
       "RELATORIO DE DUPLICATAS/FATURAS WM ABERTO POR PERIODO", 3,
       {{"//table//tr[1]/td[1]", "Vencimento"}, {"//table//tr[2]/td[3]", "GAMA BLOQUEADA SA"},
        {"//table//tr[4]/td[4]", "250,50"}, {"//table//tr[4]/td[5]", "2/2"}},
       "TOTAL DE DUPLICATAS EM ABERTO : 430,50"},
      {"49_02", "Relatorio de Duplicatas/Faturas em Aberto por Cliene",
       "RELATORIO DE DUPLICATAS/FATURAS EM ABERTO POR CLIENTE", 1,
       {{"//div[starts-with(., \"Cliente\")]", "Cliente : 000001 - ALFA COMERCIO LTDA"},
        {"//table//tr[2]/td[3]", "100,00"}, {"count(//table//tr[1]/td)", "4"}},
       "TOTAL DE DUPLICATAS EM ABERTO : 100,00"},
      {"4a_01", "Relatorio de Duplicatas/Faturas Pagas por Periodo", "RELATORIO DE DUPLICATAS/FATURAS PAGAS POR PERIODO",
       2, {{"//table//tr[1]/td[1]", "Pagamento"}, {"//table//tr[2]/td[1]", "02/03/2026"}},
       "TOTAL DE DUPLICATAS PAGAS : 350,50"},
      {"4a_02", "Relatorio de Duplicatas/Faturas Pagas por Cliente", "RELATORIO DE DUPLICATAS/FATURAS PAGAS POR CLIENE",
       1, {{"//table//tr[2]/td[2]", "0000000011"}}, "TOTAL DE DUPLICATAS PAGAS : 250,50"},
      {"4b_01", "Relatorio de Duplicatas/Faturas Emitidas por Periodo",
       "RELATORIO DE DUPLICATAS/FATURAS EMITIDAS POR PERIODO", 4,
       {{"//table//tr[1]/td[1]", "Emissão"},
        {"//table//tr[2]/td[3]", "COMPANHIA PAULISTA DE ENTREGAS RAPIDAS E LOGISTICA INTEGRADA LTDA"},
        {"//table//tr[2]/td[5]", "10/12"}},
       "TOTAL DE DUPLICATAS EMITIDAS : 1395,25"},
      // Its title says by client, its heading by period.
      {"4b_02", "Relatorio de Duplicatas/Faturas Emitidas por Cliente",
       "RELATORIO DE DUPLICATAS/FATURAS EMITIDAS POR PERIODO", 2, {{"//table//tr[3]/td[4]", "2/2"}},
       "TOTAL DE DUPLICATAS EMITIDAS : 120,00"},
      {"4c_0", "Relatorio de Contas à Receber", "RELATORIO DE CONTAS À RECEBER", 3,
       {{"//table//tr[1]/td[3]", "Total à Receber"}, {"//table//tr[2]/td[2]", "ALFA COMERCIO LTDA"},
        {"//table//tr[4]/td[3]", "45,50"}, {"//table//tr[4]/td[5]", ""}},
       "TOTAL GERAL À RECEBER : 245,50"},
      {"4d_0", "Relatorio de Contas à Pagar", "RELATORIO DE CONTAS À PAGAR", 2,
       {{"//table//tr[2]/td[2]", "ALUGUEL"}, {"//table//tr[3]/td[3]", "200,40"}},
       "TOTAL GERAL À PAGAR : 1700,40"},
      {"4e_01", "Relatorio de Boletos em Aberto por Período", "RELATORIO DE BOLETOS EM ABERTO POR PERIODO", 3,
       {{"//table//tr[1]/td[3]", "Sacado"}, {"//table//tr[3]/td[2]", "20274-4"}, {"//table//tr[2]/td[5]", "10/03/2026"},
        {"//table//tr[3]/td[6]", "1234,56"}},
       "TOTAL DE BOLETOS EM ABERTO : 1465,06"},
      {"4e_02", "Relatorio de Boletos em Aberto por Cliente", "RELATORIO DE BOLETOS EM ABERTO POR CLIENTE", 1,
       {{"count(//table//tr[1]/td)", "5"}}, "TOTAL DE BOLETOS EM ABERTO : 150,00"},
      // The paid lists show the due and protest dates; the payment date is no column.
      {"4f_01", "Relatorio de Boletos Pagos por Período", "RELATORIO DE BOLETOS PAGOS POR PERIODO", 3,
       {{"//table//tr[1]/td[5]", "Protesto"}, {"//table//tr[2]/td[4]", "15/03/2026"}, {"//table//tr[2]/td[5]", ""}},
       "TOTAL DE BOLETOS PAGOS: 339,99"},
      {"4f_02", "Relatorio de Boletos Pagos por Cliente", "RELATORIO DE BOLETOS PAGOS POR CLIENTE", 1,
       {{"//table//tr[2]/td[5]", "99,99"}}, "TOTAL DE BOLETOS PAGOS : 99,99"},
  };
  for (const HtmlCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Item 2 writes the HTML file; the returned path ends in .html.
    const auto f = Produce(c.code, 2);
    EXPECT_EQ(TakeBoxes(), std::vector<QString>({Generated(f)}));
    EXPECT_EQ(XPath(f, "//title"), c.title);
    EXPECT_EQ(XPath(f, "//h1"), c.heading);
    EXPECT_EQ(XPath(f, "//div[@align=\"center\"]"), "Periodo de 01/03/2026 ate 31/03/2026");
    // The first table row holds the column names, so the expected row count is the data rows plus
    // one. For 49_01 that is three rows plus the header, giving 4.
    EXPECT_EQ(XPath(f, "count(//table//tr)"), std::to_string(c.rows + 1));
    // Each XPath result is compared with its text, and a failure names the expression.
    for (const auto& [expr, text] : c.cells) EXPECT_EQ(XPath(f, expr), text) << expr;
    EXPECT_EQ(XPath(f, std::string("//div[starts-with(., \"TOTAL\")]")), c.total);
    // The HTML writer leaves Query1 open; the windows that clear themselves
    // after the dialog close it.
    const bool keeps = c.code == std::string("4c_0") || c.code == std::string("4d_0");
    EXPECT_EQ(Window(c.code)->query1().Active(), keeps);
  }
}

TEST_F(ListDocumentsTest, HtmlEscapesDataTexts) {
  // A slip whose payer and nosso número hold markup characters (&, quotes, angle brackets), open
  // and inside the period so 4e_01 lists it.
  tq::testing::AddRow("tbboleto", {{"NumDoc", "40000"}, {"NossNum", "<b>40000</b>"}, {"CodCli", "000001"},
                                   {"Cliente", "A&B \"C\" <script>"}, {"Vencimento", "02/03/2026"},
                                   {"ValorDoc", "1"}, {"Status", "NAO"}});
  const auto f = Produce("4e_01", 2);
  const std::string html = ReadBytes(f);
  // The raw characters must appear only in their entity form, and no literal <script> may reach
  // the file.
  EXPECT_NE(html.find("A&amp;B &quot;C&quot; &lt;script&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  // Parsed back by xmllint, the cells give the stored texts unchanged, so escaping loses nothing.
  EXPECT_EQ(XPath(f, "//table//tr[3]/td[3]"), "A&B \"C\" <script>");
  EXPECT_EQ(XPath(f, "//table//tr[3]/td[2]"), "<b>40000</b>");
}

TEST_F(ListDocumentsTest, PreviewPageModelsAndPdf) {
  struct PreviewCase {
    const char* code;
    const char* title;   // QRLabel1
    const char* person;  // QRLCod ("" none)
    const char* valueField;
    std::vector<std::string> values;  // the value column, row by row
    double valueRight;                // mm from the paper's left edge
    const char* total;                // QRExpr1
    double totalRight;
    std::vector<std::string> pdf;     // read back from the PDF
  };
  const PreviewCase cases[] = {
      {"49_01", "DUPLICATAS EM ABERTO POR PERÍODO", "", "Valor", {"80,00", "100,00", "250,50"}, 10 + 169.6, "R$ 430,50",
       10 + 169.9, {"DUPLICATAS EM ABERTO POR PERÍODO", "TOTAL DE DUPLICATAS EM ABERTO :", "R$ 430,50"}},
      {"49_02", "DUPLICATAS EM ABERTO POR CLIENTE", "Cliente : 000001 - ALFA COMERCIO LTDA", "Valor", {"100,00"},
       10 + 78.6, "R$ 100,00", 10 + 193.1, {"Cliente : 000001 - ALFA COMERCIO LTDA"}},
      {"4a_01", "DUPLICATAS PAGAS POR PERÍODO", "", "Valor", {"250,50", "100,00"}, 10 + 169.6, "R$ 350,50", 10 + 169.9,
       {"Data Pag."}},
      {"4a_02", "DUPLICATAS PAGAS POR CLIENTE", "Cliente : 000002 - BETA SERVICOS ME", "Valor", {"250,50"}, 10 + 78.6,
       "R$ 250,50", 10 + 193.1, {"TOTAL DE DUPLICATAS PAGAS :", "R$ 250,50"}},
      {"4b_01", "DUPLICATAS EMITIDAS POR PERÍODO", "", "Valor", {"1200,00", "60,00", "60,00", "75,25"}, 10 + 169.6,
       "R$ 1.395,25", 10 + 169.9, {"Data Emis.", "10/12"}},
      {"4b_02", "DUPLICATAS EMITIDAS POR CLIENTE", "Cliente : 000001 - ALFA COMERCIO LTDA", "Valor", {"60,00", "60,00"},
       10 + 84.9, "R$ 120,00", 10 + 193.1, {"Data Emissão", "TOTAL DE DUPLICATAS EMITIDAS :"}},
      {"4c_0", "Relatório de Contas à Receber", "", "Entrada", {"120,00", "80,00", "45,50"}, 9 + 134.7, "245,50",
       9 + 193.4, {"Descrição do Lançamento", "ALFA COMERCIO LTDA", "TOTAL GERAL À RECEBER"}},
      {"4d_0", "Relatório de Contas à Pagar", "", "Saida", {"1.500,00", "200,40"}, 9 + 134.7, "1.700,40", 9 + 193.4,
       {"Total à Pagar", "COMBUSTIVEL", "1.700,40"}},
      {"4e_01", "BOLETOS EM ABERTO POR PERÍODO", "", "ValorDoc", {"150,00", "1.234,56", "80,50"}, 10 + 194.5,
       "1.465,06", 10 + 194.5, {"Nosso Número", "Protesto", "TOTAL DE BOLETOS EM ABERTO :"}},
      {"4e_02", "BOLETOS EM ABERTO POR PERÍODO", "Cliente : 000001 - ALFA COMERCIO LTDA", "ValorDoc", {"150,00"},
       10 + 105.0, "150,00", 10 + 105.0, {"BOLETOS EM ABERTO POR PERÍODO", "20271-1"}},
      {"4f_01", "BOLETOS PAGOS POR PERÍODO", "", "ValorDoc", {"40,00", "200,00", "99,99"}, 10 + 194.5, "339,99",
       10 + 194.5, {"Pagamento", "TOTAL DE BOLETOS PAGOS :", "339,99"}},
      {"4f_02", "BOLETOS PAGOS POR PERÍODO", "Cliente : 000002 - BETA SERVICOS ME", "ValorDoc", {"99,99"}, 10 + 105.0,
       "99,99", 10 + 105.0, {"TOTAL DE BOLETOS PAGOS :", "99,99"}},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Emptied before each case so the single expected preview is the one just produced.
    previews.clear();
    Produce(c.code, 0);
    // Exactly one preview per print.
    ASSERT_EQ(previews.size(), 1u);
    const PageModel& m = previews.back();
    EXPECT_NEAR(m.paperWidth, 215.9, 0.01);  // US Letter, portrait
    EXPECT_NEAR(m.paperHeight, 279.4, 0.01);
    EXPECT_EQ(TextOf(m, "QRLabel1"), c.title);
    EXPECT_EQ(TextOf(m, "QRLData1"), "Período de : 01/03/2026 até 31/03/2026");
    EXPECT_EQ(TextOf(m, "QRLFan"), "TRAMELQUIN");
    // Every list except 4c_0 says "Telefones"; the receivables layout says "Telefone".
    EXPECT_EQ(TextOf(m, "QRLFone"), std::string("01310-100 - Telefone") + (c.code == std::string("4c_0") ? "" : "s") +
                                        " : (11) - 3333-4444 / ");
    // Only the by-client lists carry QRLCod. An empty `person` means the item must be absent, not
    // just blank.
    if (*c.person) EXPECT_EQ(TextOf(m, "QRLCod"), c.person);
    else EXPECT_TRUE(ItemsOf(m, "QRLCod").empty());
    EXPECT_EQ(TextsOf(m, c.valueField), c.values);
    // Every value in the column stands at the same x. The expected value is written as an offset
    // plus a position, for example 10 + 169.6 = 179.6 mm. The offset is 9 for 4c_0 and 4d_0 and 10
    // for the other lists.
    for (const TextItem* t : ItemsOf(m, c.valueField)) EXPECT_NEAR(t->x, c.valueRight, 0.01);
    EXPECT_EQ(TextOf(m, "QRExpr1"), c.total);
    EXPECT_NEAR(ItemsOf(m, "QRExpr1").front()->x, c.totalRight, 0.01);
    // The preview closes the window's table object and Query1.
    EXPECT_FALSE(Window(c.code)->query1().Active());
    // The page model is rendered to PDF and read back, so the PDF checks exercise the renderer
    // rather than the model alone.
    const auto pdf = folder->folder().root() / (std::string(c.code) + ".pdf");
    tq::report::RenderToPdf(m, pdf.string(), 300);
    // pdftotext with -layout keeps the line arrangement, and "-" sends the text to standard
    // output, which RunCommand returns. The path is single-quoted for the shell.
    const std::string text = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
    for (const std::string& expected : c.pdf) EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST_F(ListDocumentsTest, PreviewColumnsStandWhereTheLayoutsPutThem) {
  // Receivables print the client's name under "Descrição do Lançamento",
  // payables the entry type; an open entry has no payment date.
  Produce("4c_0", 0);
  {
    const PageModel& m = previews.back();
    // Receivables fill Descricao with the client names of their three entries.
    EXPECT_EQ(TextsOf(m, "Descricao"),
              std::vector<std::string>({"ALFA COMERCIO LTDA", "ALFA COMERCIO LTDA", "BETA SERVICOS ME"}));
    const auto numbers = ItemsOf(m, "NumLanc");
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0]->align, tq::report::Align::Center);
    // The entry number is centred at 9 + 8.5 mm.
    EXPECT_NEAR(numbers[0]->x, 9 + 8.5, 0.01);
    EXPECT_NEAR(numbers[0]->y, 10 + 41.3 + 0.5, 0.01);  // the first detail band under the 41.3 mm title band
    // All three receivable entries are open, so each payment date is an empty text, yet the item
    // is still laid out.
    EXPECT_EQ(TextsOf(m, "DtPag"), std::vector<std::string>({"", "", ""}));
    EXPECT_NEAR(ItemsOf(m, "DtPag")[0]->x, 9 + 180.8, 0.01);
  }
  Produce("4d_0", 0);
  EXPECT_EQ(TextsOf(previews.back(), "DescDesp"), std::vector<std::string>({"ALUGUEL", "COMBUSTIVEL"}));
  // Payables place the payment date at 174.9 mm, left-aligned, whereas receivables use 180.8 mm.
  EXPECT_NEAR(ItemsOf(previews.back(), "DtPag")[0]->x, 9 + 174.9, 0.01);
  EXPECT_EQ(ItemsOf(previews.back(), "DtPag")[0]->align, tq::report::Align::Left);
  // The payer's name of the slips by period stands in its 87.0 mm box, cut at it.
  Produce("4e_01", 0);
  {
    const PageModel& m = previews.back();
    // Three payers for the fixture's three open slips; the second holds the longest name.
    const auto payers = ItemsOf(m, "Cliente");
    ASSERT_EQ(payers.size(), 3u);
    EXPECT_NEAR(payers[1]->x, 10 + 56.6, 0.01);
    EXPECT_NEAR(payers[1]->width, 87.0, 0.01);
    // The item keeps the whole name, and its 87.0 mm width is what cuts it on the page.
    EXPECT_EQ(payers[1]->text, "COMPANHIA PAULISTA DE ENTREGAS RAPIDAS E LOGISTICA INTEGRADA LTDA");
    EXPECT_EQ(TextsOf(m, "Protestar"), std::vector<std::string>({"10/03/2026", "30/03/2026", ""}));
  }
  // The slips by client leave the payer out of the rows and are boxed in
  // the left 106.4 mm of the band; their total label stands left-aligned.
  Produce("4f_02", 0);
  {
    const PageModel& m = previews.back();
    // Vertical rules are lines whose x1 and x2 agree within 1e-9. Their x, taken from the 10 mm
    // offset, is rounded to 0.1 mm so float noise cannot split one position into two set entries.
    // For example, 30.9000001 becomes 20.9.
    std::set<double> verticals;
    double widest = 0;
    for (const auto& item : m.pages[0].items)
      if (const auto* l = std::get_if<tq::report::LineItem>(&item)) {
        if (std::abs(l->x1 - l->x2) < 1e-9) verticals.insert(std::round((l->x1 - 10) * 10) / 10);
        else widest = std::max(widest, l->x2 - 10);
      }
    // Six rules from 0 to 106.1 mm frame the columns, and the horizontal lines reach 106.4 mm, so
    // nothing is drawn beyond the left part of the band.
    EXPECT_EQ(verticals, std::set<double>({0, 20.9, 55.3, 72.2, 89.2, 106.1}));
    EXPECT_NEAR(widest, 106.4, 0.01);
    // The total label is found by its text; if several items match, the last one is kept.
    const TextItem* label = nullptr;
    for (const auto& item : m.pages[0].items)
      if (const auto* t = std::get_if<TextItem>(&item))
        if (t->text == "TOTAL DE BOLETOS PAGOS :") label = t;
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->x, 10 + 29.6, 0.01);
    EXPECT_EQ(label->align, tq::report::Align::Left);
  }
  // With the payer left out, no Cliente item is drawn, and the only paid slip of client 000002
  // shows its payment date.
  EXPECT_TRUE(ItemsOf(previews.back(), "Cliente").empty());
  EXPECT_EQ(TextsOf(previews.back(), "Pagamento"), std::vector<std::string>({"31/03/2026"}));
  // The invoices by client leave the client out of the rows.
  Produce("4b_02", 0);
  EXPECT_TRUE(ItemsOf(previews.back(), "Cliente").empty());
  // The two instalments of client 000001 stand at 97.9 mm, where the layout moves the column once
  // the client is left out.
  EXPECT_EQ(TextsOf(previews.back(), "Parcela"), std::vector<std::string>({"1/2", "2/2"}));
  EXPECT_NEAR(ItemsOf(previews.back(), "Parcela")[0]->x, 10 + 97.9, 0.01);
}

}  // namespace
}  // namespace tq::reports::testing
