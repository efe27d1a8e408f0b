/*
 * These tests drive the HTML frame through TestDocument, a driver-expenses document built from the
 * frame's calls in page order. They compare a whole file with a golden copy, check the header's
 * line shapes, and parse hostile data with xmllint to show that it stays text. They also check
 * that a failure mid-document leaves the old file in place with no box and no dialog calls, and
 * test blanked times, running totals and Escape directly.
 */
#include <gtest/gtest.h>

#include "output/html/html_output.h"
#include "output/tests/output_testing.h"
#include "platform/system/value_formats.h"
#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/ui/message_box.h"

namespace {

using namespace tq::output;
using tq::values::MoneyText;
using namespace tq::output::html;
using namespace tq::output::testing;

struct ExpenseRow {
  std::string data, numDesp, codDesp, despesa, valor;
};

// The header widths add up to the table width passed to TableStart: 50+120+60+510+80 = 820.
const std::vector<HtmlColumn> kColumns = {{"Data", 50, 50, false},
                                          {"Entrada No.", 120, 120, false},
                                          {"Codigo", 60, 60, false},
                                          {"Despesa", 510, 510, false},
                                          {"Valor", 80, 80, true}};

// A document through the frame, shaped like the driver expenses.
void TestDocument(const OutputChoice& choice, const CompanyRow& company, const std::string& driver,
                  const std::vector<ExpenseRow>& rows, bool failInRows = false) {
  HtmlOutput out;
  out.Open(choice, "<head><title>Despesas do Motoboy</title></head>");
  HtmlCompanyHeader(out, company);
  out.Line("<h1 align=\"center\">DESPESAS DO MOTOBOY</h1>");
  out.Line(kRule);
  out.Line(PeriodLine("01/02/2007", "28/02/2007"));
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">Motoboy : ", driver));
  out.Line(kBlankLine);
  TableStart(out, 820, kColumns);
  RunningTotal total;
  for (const ExpenseRow& r : rows) {
    TableRow(out, kColumns, {r.data, r.numDesp, r.codDesp, r.despesa, MoneyText(r.valor)});
    total.Add(r.valor);
    // The throw follows the first row, before TableEnd and FinishHtmlOutput, so the OutputFile is
    // never committed.
    if (failInRows) throw tq::output::OutputError("disco cheio", 28);
  }
  TableEnd(out);
  out.Line(kBlankLine);
  out.Line(LeftBlock("<div align=\"left\">TOTAL DAS DESPESAS : ", total.Formatted()));
  out.Line(kBlankLine);
  out.Line(kBlankLine);
  out.Line(kRule);
  out.Line("</body>");
  out.Line("</html>");
  FinishHtmlOutput(out, "44_0", choice);
}

// The empty amount of the second row counts as zero, so the total is 10,5 + 2,25 = 12,75.
const std::vector<ExpenseRow> kRows = {{"05/02/2007", "0000000001", "000001", "GASOLINA", "10,5"},
                                       {"06/02/2007", "0000000002", "000002", "ÓLEO", ""},
                                       {"07/02/2007", "0000000003", "000003", "PEDÁGIO", "2,25"}};

// Item 2 of 4 makes FinishHtmlOutput show the file message, and the two callbacks record the order
// in which the dialog is closed and the window shown.
OutputChoice Choice(const std::string& path, std::vector<std::string>* calls) {
  OutputChoice c;
  c.itemIndex = 2;
  c.itemCount = 4;
  c.path = path;
  c.closeDialog = [calls] { calls->push_back("Close"); };
  c.showWindow = [calls] { calls->push_back("Show"); };
  return c;
}

TEST(HtmlFrame, GoldenDocument) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  std::vector<std::string> calls;
  const auto file = f.root() / "Rel04.html";
  // The old file is longer than nothing, so matching the golden copy shows that the file is
  // replaced whole, with no leftover tail.
  WriteBytes(file, "um arquivo anterior, mais longo que nada");
  TestDocument(Choice((f.root() / "Rel04").string(), &calls), FullCompany(), "000001 - JOÃO", kRows);
  EXPECT_EQ(ReadBytes(file), Golden("html/tests/golden/expenses.html"));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text(), "Arquivo gerado com sucesso.\n" + QString::fromStdString(file.string()));
  EXPECT_EQ(boxes.last().caption(), QString::fromUtf8("A T E N Ç Ã O"));
  EXPECT_EQ(boxes.last().icon(), tq::ui::Icon::Information);
  EXPECT_EQ(boxes.last().buttons(), tq::ui::Buttons::Ok);
  EXPECT_EQ(calls, (std::vector<std::string>{"Close", "Show"}));
}

TEST(HtmlFrame, CompanyHeaderVariants) {
  struct Case {
    std::string site, email;
    std::vector<std::string> lines;
  };
  // The head line comes from FullCompany's CEP, DDD and two phone fields.
  const std::string head = "01000-000 Telefone : (11) 1234-5678 / 8765-4321";
  const Case cases[] = {
      {"www.x.com.br", "", {head + " Site : www.x.com.br <br>"}},
      {"", "a@x.com.br", {head + " e-mail : a@x.com.br <br>"}},
      {"www.x.com.br", "a@x.com.br", {head + " Site : www.x.com.br - e-mail : a@x.com.br <br>"}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    WriterFixture f;
    CompanyRow company = FullCompany();
    company.site = c.site;
    company.email = c.email;
    HtmlOutput out;
    OutputChoice choice;
    choice.path = (f.root() / "h").string();
    out.Open(choice, "<head><title>T</title></head>");
    HtmlCompanyHeader(out, company);
    out.Close();
    // The expected bytes are Windows-1252, as produced by Line's conversion, with CR LF after each
    // line.
    std::string expected = "<html>\r\n<head><title>T</title></head>\r\n<body>\r\nMOTO EXPRESS <br>\r\n"
                           "RUA A, 10 - CENTRO - S\xC3O PAULO - SP <br>\r\n";
    for (const auto& l : c.lines) expected += l + "\r\n";
    EXPECT_EQ(ReadBytes(f.root() / "h.html"), expected) << c.site << "|" << c.email;
  }
  // A company table without rows.
  WriterFixture f;
  HtmlOutput out;
  OutputChoice choice;
  choice.path = (f.root() / "h").string();
  out.Open(choice, "<head><title>T</title></head>");
  // An empty CompanyRow has no site or e-mail, so only the two separator lines are written.
  HtmlCompanyHeader(out, CompanyRow{});
  out.Close();
  EXPECT_EQ(ReadBytes(f.root() / "h.html"),
            "<html>\r\n<head><title>T</title></head>\r\n<body>\r\n <br>\r\n -  -  -  <br>\r\n");
}

TEST(HtmlFrame, HostileDataReadsBackAsText) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  std::vector<std::string> calls;
  const std::string hostileName = "<script>alert(\"x\")</script> & Filhos <b>Ltda</b> \"Cia\"";
  const std::string hostileDesp = "</td></tr><tr><td>injetado & <img src=x onerror=alert(1)>";
  CompanyRow company = FullCompany();
  company.nomeFan = "<script>document.write('x')</script>";
  company.site = "\"><script>alert(2)</script>";
  TestDocument(Choice((f.root() / "x").string(), &calls), company, hostileName,
               {{"05/02/2007", "1", "2", hostileDesp, "1"}});
  const std::string file = (f.root() / "x.html").string();
  // xmllint parses the file as HTML and prints the XPath result; one trailing newline is trimmed
  // before comparing.
  auto xpath = [&](const std::string& expr) {
    int status = 0;
    std::string out = RunCommand("xmllint --html --xpath '" + expr +
                                           "' '" + file + "' 2>/dev/null",
                                       &status);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;  // xmllint prints UTF-8
  };
  EXPECT_EQ(xpath("count(//script)"), "0");
  EXPECT_EQ(xpath("count(//img)"), "0");
  EXPECT_EQ(xpath("count(//b)"), "0");
  // Five header cells plus one data row of five cells give ten, so the escaped
  // "</td></tr><tr><td>" opened no cell.
  EXPECT_EQ(xpath("count(//td)"), "10");  // 5 headers + 5 cells, no injected cell
  // The fourth cell of the data row reads back the hostile text character for character.
  EXPECT_EQ(xpath("string(//tr[2]/td[4])"), hostileDesp);
  const std::string body = xpath("string(//body)");
  EXPECT_NE(body.find("Motoboy : " + hostileName), std::string::npos) << body;
  EXPECT_NE(body.find(company.nomeFan), std::string::npos) << body;
  EXPECT_NE(body.find("Site : " + company.site), std::string::npos) << body;
}

TEST(HtmlFrame, AFailureLeavesTheOldFileAndTheDialogOpen) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  std::vector<std::string> calls;
  const auto file = f.root() / "Rel04.html";
  WriteBytes(file, "anterior");
  EXPECT_THROW(TestDocument(Choice((f.root() / "Rel04").string(), &calls), FullCompany(), "x", kRows, true),
               OutputError);
  // The old file keeps its bytes, and no file whose name contains ".Rel04.html." is left in the
  // folder.
  EXPECT_EQ(ReadBytes(file), "anterior");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(calls.empty());
  for (const auto& n : FilesIn(f.root())) EXPECT_EQ(n.find(".Rel04.html."), std::string::npos) << n;
  // A path whose folder does not exist.
  EXPECT_THROW(TestDocument(Choice((f.root() / "nao" / "Rel04").string(), &calls), FullCompany(), "x", kRows),
               OutputError);
  EXPECT_TRUE(boxes.empty());
}

TEST(HtmlFrame, CellsAndTotals) {
  EXPECT_EQ(BlankedTime(":  "), "");
  EXPECT_EQ(BlankedTime("  :"), "  :");
  EXPECT_EQ(BlankedTime("01:30"), "01:30");
  RunningTotal t;
  EXPECT_EQ(t.Formatted(), "0,00");
  // The empty middle value adds zero: 10,5 + 0 + 2,25 = 12,75.
  for (const char* v : {"10,5", "", "2,25"}) t.Add(v);
  EXPECT_EQ(t.text(), "12,75");
  EXPECT_EQ(t.Formatted(), "12,75");
  EXPECT_THROW(t.Add("abc"), tq::data::ConversionError);
  // The single quote is the one character left as it is.
  EXPECT_EQ(Escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
}

}  // namespace
