// The report documents on each of their outputs, over the shared fixture:
// text files byte for byte against hand-derived golden files, HTML parsed
// with xmllint and read field by field, the print preview's page model and
// its PDF read back with pdftotext; the driver settlement the same on the
// three outputs.
#include <QCheckBox>
#include <QRadioButton>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <sqlite3.h>

#include "core/data_module.h"
#include "core/work_tables.h"
#include "core/order_totals.h"
#include "issuing/billing.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/report/render.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"
#include "reports/tests/reports_fixture.h"
#include "reports/window_reading.h"
#include "reports/window_settlement.h"

namespace tq::reports::testing {
namespace {

using tq::report::PageModel;
using tq::report::TextItem;

class ReportDocumentsTest : public ReportsTest {
 public:
  using Setup = std::function<void(QWidget*)>;

  // Prints `code` after `setup` to the dialog's item `item` (3: text file,
  // 2: HTML file, 0: preview); returns the file written (without reading it).
  std::filesystem::path Produce(const std::string& code, const Setup& setup, int item,
                                const char* from = tq::testing::kReportPeriodFrom,
                                const char* to = tq::testing::kReportPeriodTo) {
    tq::forms::ReportWindow* w = Window(code);
    w->ClearReportWindow();
    setup(w);
    Set(w, "Eddata1", QString::fromLatin1(from));
    Set(w, "Eddata2", QString::fromLatin1(to));
    const auto base = folder->folder().root() / ("doc_" + code);
    const bool shown = Print(code, [&](tq::forms::OutputChoiceDialog& d) {
      Output(d, item, QString::fromStdString(base.string()));
    });
    EXPECT_TRUE(shown) << code;
    TakeBoxes();
    return base.string() + (item == 3 ? ".txt" : item == 2 ? ".html" : "");
  }
};

const std::vector<std::tuple<const char*, const char*, ReportDocumentsTest::Setup>>& TextCases() {
  using T = ReportsTest;
  static const std::vector<std::tuple<const char*, const char*, ReportDocumentsTest::Setup>> cases = {
      {"41_0", "cash_by_period.txt", [](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", 0); }},
      {"42_0", "cash_by_client.txt",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }},
      {"42_0", "cash_by_driver.txt",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 1); T::Choose(w, "Ed_Ord", 0); }},
      {"43_0", "driver_closing.txt", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }},
      {"44_0", "driver_expenses.txt", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }},
      {"45_0", "driver_hours.txt", [](QWidget* w) { T::Set(w, "Edcodmot", "000002"); T::Choose(w, "Ed_Ord", 0); }},
      {"46_0", "order_listing.txt", [](QWidget*) {}},
      {"47_0", "fixed_salary.txt", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); T::Choose(w, "Ed_Ord", 1); }},
      {"48_0", "services_totals.txt",
       [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }},
  };
  return cases;
}

TEST_F(ReportDocumentsTest, TextFilesMatchTheHandDerivedGoldens) {
  for (const auto& [code, golden, setup] : TextCases()) {
    SCOPED_TRACE(golden);
    const auto file = Produce(code, setup, 3);
    EXPECT_EQ(ReadBytes(file), Golden(golden));
    // Every line within the 160 printed columns of the form.
    EXPECT_LE(WidestLine(ReadBytes(file)), 160);
  }
}

// Long lists break their pages: 43 rows on the first page of "44_0" on the
// printer port, and of "45_0" on the port and in a text file alike.
TEST_F(ReportDocumentsTest, TextPagesTheRows) {
  const auto port = folder->folder().root() / "lpt1.prn";
  folder->folder().SetSetting("ports", "LPT1", port.string());
  // 43 more expense items of BRUNO (1,00 each) and 43 more of his orders in
  // the period (2 h at 10,00 each): 44 and 45 rows; he receives 111,00 +
  // 43 x 20,00 less 5,00 + 43 x 1,00.
  for (int k = 0; k < 43; ++k) {
    tq::testing::AddRow("tbentrdesp", {{"NUMDESP", "00000001" + std::to_string(10 + k)}, {"CODMOT", "000002"},
                                       {"CODDESP", "000001"}, {"DESPESA", "GASOLINA"}, {"VALOR", "1"},
                                       {"DATA", "02/03/2026"}});
    tq::issuing::OrderInputs in;
    in.clientCode = "000002";
    in.clientValue = "15,50";
    in.driverCode = "000002";
    in.start = "08:00";
    in.end = "10:00";
    in.startChecked = true;
    tq::testing::AddBilledOrder({"00000001" + std::to_string(10 + k), "02/03/2026", "BETA SERVICOS ME",
                                 "BRUNO SOUZA", "FATURADO", in});
  }
  struct Case {
    const char* code;
    int item;  // 1: the printer port, 3: a text file
    size_t rows;
    const char* total;  // a line after the rows
  };
  const Case cases[] = {{"44_0", 1, 44, "TOTAL DAS DESPESAS     :     48,00"},
                        {"45_0", 1, 45, "TOTAL A RECEBER         :     923,00"},
                        {"45_0", 3, 45, "TOTAL A RECEBER         :     923,00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.item == 1 ? " to the port" : " to a file"));
    std::filesystem::remove(port);
    const auto file = Produce(c.code, [](QWidget* w) { Set(w, "Edcodmot", "000002"); }, c.item);
    const std::string text = ReadBytes(c.item == 1 ? port : file);
    // A row begins with its date: "| dd/mm/yyyy |".
    auto rows = [](const std::string& t) {
      size_t n = 0;
      for (size_t p = t.find("/2026 |"); p != std::string::npos; p = t.find("/2026 |", p + 1)) ++n;
      return n;
    };
    const size_t firstFeed = text.find('\x0c');
    ASSERT_NE(firstFeed, std::string::npos);
    EXPECT_EQ(rows(text.substr(0, firstFeed)), 43u);
    EXPECT_EQ(rows(text), c.rows);
    EXPECT_NE(text.find(c.total), std::string::npos);
  }
}

TEST_F(ReportDocumentsTest, HtmlFilesReadFieldByField) {
  using T = ReportsTest;
  {
    const auto f = Produce("41_0", [](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", 0); }, 2);
    EXPECT_EQ(XPath(f, "//h1"), "FECHAMENTO DO CAIXA POR PERIODO");
    EXPECT_EQ(XPath(f, "//table//tr[2]/td[2]"), "0000000002");
    EXPECT_EQ(XPath(f, "//table//tr[2]/td[3]"), "ALFA COMERCIO L");  // first 15
    EXPECT_EQ(XPath(f, "//table//tr[4]/td[19]"), "8,00");
    EXPECT_EQ(XPath(f, "count(//table//tr)"), "4");
    // Every column of a row: the client's figures, never the driver's
    // (insurance 2,50, fee 4,00, 15 %).
    const char* columns[] = {"01/03/2026", "0000000002", "ALFA COMERCIO L", "PEDRO", "08:00", "08:30", "10:30",
                             "02:00", "002:00", "000:00", "000:00", "40,00", "0,00", "0,00", "3,00", "5,00",
                             "10,00", "20,00", "52,00"};
    for (size_t k = 0; k < std::size(columns); ++k)
      EXPECT_EQ(XPath(f, "//table//tr[2]/td[" + std::to_string(k + 1) + "]"), columns[k]) << k + 1;
    EXPECT_NE(ReadBytes(f).find("TOTAL GERAL DO CAIXA : 91,00</div><br>"), std::string::npos);
  }
  {
    const auto f = Produce("42_0", [](QWidget* w) {
      T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2);
      T::Click(w, "Rbimp"); T::Choose(w, "Ed_Ord", 0);
    }, 2);
    EXPECT_EQ(XPath(f, "//h1"), "FECHAMENTO DO CAIXA POR CLIENTE");
    EXPECT_EQ(XPath(f, "//div[starts-with(., \"Observacao\")]"), "Observacao : ENTREGAR NA PORTARIA");
    EXPECT_NE(ReadBytes(f).find("TOTAL GERAL DE HORAS : 8:15</div><br>"), std::string::npos);
    EXPECT_NE(ReadBytes(f).find("Forma de Pagamento : COMPLETO"), std::string::npos);
  }
  {
    const auto f = Produce("44_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, 2);
    EXPECT_EQ(XPath(f, "//table//tr[2]/td[4]"), "MANUTENCAO");
    EXPECT_EQ(XPath(f, "//table//tr[3]/td[5]"), "7,00");
    EXPECT_NE(ReadBytes(f).find("TOTAL DAS DESPESAS : 19,50"), std::string::npos);
  }
  {
    const auto f = Produce("47_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); T::Choose(w, "Ed_Ord", 1); }, 2);
    const std::string html = ReadBytes(f);
    EXPECT_NE(html.find("SALARIO DO MOTOBOY : 1500,00"), std::string::npos);
    EXPECT_NE(html.find("TOTAL LIQUIDO \xc0 RECEBER : 1480,50"), std::string::npos);  // Windows-1252
  }
  {
    const auto f = Produce("46_0", [](QWidget*) {}, 2);
    EXPECT_EQ(XPath(f, "count(//table//tr)"), "7");
    EXPECT_EQ(XPath(f, "//table//tr[6]/td[3]"), "GAMA BLOQUEADA SA");
    EXPECT_NE(ReadBytes(f).find("Total de Horas : 016:45"), std::string::npos);
  }
  {
    const auto f = Produce("48_0", [](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 2); }, 2);
    const std::string html = ReadBytes(f);
    // Driver mode: each order's driver total (70,00 and 41,00 for BRUNO).
    EXPECT_NE(html.find("Motoboy : 000002 - BRUNO SOUZA"), std::string::npos);
    EXPECT_NE(html.find("SUB-TOTAL POR MOTOBOY : 111,00"), std::string::npos);
    EXPECT_NE(html.find("TOTAL GERAL DOS SERVICOS : 201,30 </div><br>"), std::string::npos);
  }
}

TEST_F(ReportDocumentsTest, HtmlEscapesDataTexts) {
  tq::testing::AddRow("tbentrdesp", {{"NUMDESP", "0000000099"}, {"CODMOT", "000002"}, {"CODDESP", "000001"},
                                     {"DESPESA", "A&B <C> \"D\""}, {"VALOR", "1"}, {"DATA", "02/03/2026"}});
  const auto f = Produce("44_0", [](QWidget* w) { Set(w, "Edcodmot", "000002"); }, 2);
  EXPECT_NE(ReadBytes(f).find("A&amp;B &lt;C&gt; &quot;D&quot;"), std::string::npos);
  EXPECT_EQ(XPath(f, "//table//tr[3]/td[4]"), "A&B <C> \"D\"");
}

TEST_F(ReportDocumentsTest, PreviewPageModelsAndPdf) {
  using T = ReportsTest;
  Produce("41_0", [](QWidget* w) { T::Click(w, "Rbavista"); T::Choose(w, "Ed_Ord", 0); }, 0);
  ASSERT_EQ(previews.size(), 1u);
  {
    const PageModel& m = previews.back();
    EXPECT_NEAR(m.paperWidth, 297.0, 0.01);  // A4 landscape
    EXPECT_EQ(TextOf(m, "QRLData1"), "Período de : 01/03/2026 até 31/03/2026");
    EXPECT_EQ(TextOf(m, "QRLFan"), "TRAMELQUIN");
    const auto totals = ItemsOf(m, "TotVal");
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0]->text, "52,00");
    EXPECT_NEAR(totals[0]->x, 10 + 262.7, 0.01);  // right edge of the column
    EXPECT_EQ(TextOf(m, "QRExpr1"), "R$ 91,00");
    EXPECT_EQ(TextOf(m, "Cliente"), "ALFA COMERCIO LTDA");
    const auto pdf = folder->folder().root() / "cash.pdf";
    tq::report::RenderToPdf(m, pdf.string(), 300);
    const std::string text = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(text.find("FECHAMENTO DO CAIXA POR PERÍODO"), std::string::npos);
    EXPECT_NE(text.find("R$ 91,00"), std::string::npos);
    EXPECT_NE(text.find("GAMA BLOQUEADA SA"), std::string::npos);
  }
  Produce("48_0", [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); }, 0);
  {
    const PageModel& m = previews.back();
    EXPECT_EQ(TextOf(m, "QRLabel2"), "Cliente : ");
    const auto subs = ItemsOf(m, "QRExpr2");
    ASSERT_EQ(subs.size(), 3u);
    // Client mode: the orders' totals per client, the fee totals already in them.
    EXPECT_EQ(subs[0]->text, "214,00");
    EXPECT_EQ(subs[1]->text, "139,50");
    EXPECT_EQ(subs[2]->text, "8,00");
    EXPECT_EQ(TextOf(m, "QRExpr1"), "361,50");
    EXPECT_EQ(ItemsOf(m, "Comanda").size(), 6u);
    const auto pdf = folder->folder().root() / "totals.pdf";
    tq::report::RenderToPdf(m, pdf.string(), 300);
    const std::string text = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(text.find("Relatório Totalizador de Serviços"), std::string::npos);
    EXPECT_NE(text.find("BETA SERVICOS ME"), std::string::npos);
  }
  Produce("42_0", [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 2); }, 0);
  {
    const PageModel& m = previews.back();
    EXPECT_EQ(TextOf(m, "QRLabel1"), "FECHAMENTO DO CAIXA POR MOTORISTA");
    EXPECT_EQ(TextOf(m, "QRLCod"), "Motorista : 000002 - BRUNO SOUZA");
    EXPECT_EQ(TextOf(m, "QRLData1"), "Período de : 01/03/2026 Até 31/03/2026");
    EXPECT_EQ(TextOf(m, "QRExpr1"), "R$ 111,00");  // the driver totals 70,00 and 41,00
    const auto rows = ItemsOf(m, kDriverTotalField);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->text, "41,00") << "package 25, fee 7, insurance 9";
  }
  Produce("47_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, 0);
  {
    const PageModel& m = previews.back();
    EXPECT_EQ(TextOf(m, "QRLCod"), "Motoboy : 000001 - ANA MOTOBOY");
    EXPECT_EQ(TextOf(m, "QRLSal"), "1500,00");
    EXPECT_EQ(TextOf(m, "QRLRec"), "1480,50");
    EXPECT_EQ(TextOf(m, "QRExpr1"), "19,50");
  }
  Produce("46_0", [](QWidget*) {}, 0);
  EXPECT_EQ(TextOf(previews.back(), "QRLTotHor"), "016:45");
  EXPECT_EQ(ItemsOf(previews.back(), "Comanda").size(), 6u);
  Produce("44_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, 0);
  EXPECT_EQ(TextOf(previews.back(), "QRExpr1"), "R$ 19,50");
  EXPECT_EQ(ItemsOf(previews.back(), "Despesa").size(), 2u);
  Produce("49_01", [](QWidget*) {}, 0);
  {
    const PageModel& m = previews.back();
    EXPECT_EQ(ItemsOf(m, "Duplicata").size(), 3u);
    EXPECT_EQ(TextOf(m, "QRExpr1"), "R$ 430,50");
    EXPECT_FALSE(Window("49_01")->query1().Active());
  }
}

// The print preview of every other report: where the page model puts a
// caption and a value (the layouts' positions plus the page margins: 10 mm,
// 9 mm in "42_0", 8 mm at the sides in "45_0"), and the PDF read back.
TEST_F(ReportDocumentsTest, PreviewOfEachReportPlacesItsTextsAndPrints) {
  using T = ReportsTest;
  struct Placed {
    const char* element;
    double x, y;  // mm on the page: left edge, right edge or centre as the element aligns
    const char* text;
  };
  struct Case {
    const char* code;
    Setup setup;
    std::vector<Placed> placed;
    std::vector<const char*> pdf;  // texts pdftotext finds
  };
  const Case cases[] = {
      {"42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2);
                        T::Click(w, "Rbimp"); T::Choose(w, "Ed_Ord", 0); },
       {{"QRLCod", 9.0, 43.9, "Cliente : 000001 - ALFA COMERCIO LTDA"}, {"TotVal", 269.1, 54.5, "52,00"}},
       {"FECHAMENTO DO CAIXA POR CLIENTE", "ENTREGAR NA PORTARIA", "R$ 214,00"}},
      {"43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); },
       {{"QRLTotHor1", 74.0, 50.0, "002:00"}, {"QRLTotRec", 77.7, 94.9, "34,60"}},
       {"FECHAMENTO DO MOTORISTA", "34,60"}},
      {"44_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); },
       {{"QRLCod", 10.0, 43.9, "Motoboy : 000001 - ANA MOTOBOY"}, {"Valor", 179.3, 54.5, "12,50"}},
       {"DESPESAS DO MOTOBOY", "MANUTENCAO", "R$ 19,50"}},
      {"45_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000002"); T::Click(w, "Ed1"); T::Choose(w, "Ed_Ord", 0); },
       {{"Cliente", 23.9, 52.9, "BETA SERVICOS ME"}, {"QRLValHor", 78.6, 64.4, "10,00"},
        {"QRLTotRec", 77.9, 115.7, "106,00"}},
       {"LISTAGEM DAS HORAS DO MOTORISTA", "BRUNO SOUZA", "106,00"}},
      {"46_0", [](QWidget*) {}, {{"QRLTotHor", 199.4, 79.7, "016:45"}}, {"GAMA BLOQUEADA SA", "016:45"}},
      {"47_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); T::Choose(w, "Ed_Ord", 1); },
       {{"QRLSal", 82.0, 72.4, "1500,00"}, {"QRLRec", 82.0, 78.8, "1480,50"}},
       {"PAGAMENTO DO MOTOBOY", "1480,50"}},
      {"48_0", [](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); },
       {{"QRLabel2", 10.3, 45.2, "Motoboy : "}, {"QRExpr2", 200.0, 66.0, "54,10"}},
       {"Val. OS Fixas", "SUB-TOTAL POR MOTOBOY", "CARLOS BLOQUEADO"}},
      {"49_01", [](QWidget*) {}, {{"QRExpr1", 179.9, 66.5, "R$ 430,50"}},
       {"DUPLICATAS EM ABERTO POR", "GAMA BLOQUEADA SA", "R$ 430,50"}},
      {"49_02", [](QWidget* w) { T::Set(w, "Edcodcli", "000001"); },
       {{"QRLCod", 10.0, 43.9, "Cliente : 000001 - ALFA COMERCIO LTDA"}, {"QRExpr1", 203.1, 60.8, "R$ 100,00"}},
       {"DUPLICATAS EM ABERTO POR CLIENTE", "R$ 100,00"}},
      {"4a_01", [](QWidget*) {},
       {{"Dtpag", 10.0, 49.2, "02/03/2026"}, {"QRExpr1", 179.9, 60.6, "R$ 350,50"}},
       {"DUPLICATAS PAGAS POR", "BETA SERVICOS ME", "R$ 350,50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    previews.clear();
    Produce(c.code, c.setup, 0);
    ASSERT_EQ(previews.size(), 1u);
    const PageModel& m = previews.back();
    for (const Placed& p : c.placed) {
      SCOPED_TRACE(p.element);
      const auto items = ItemsOf(m, p.element);
      ASSERT_FALSE(items.empty());
      EXPECT_EQ(items.front()->text, p.text);
      EXPECT_NEAR(items.front()->x, p.x, 0.05);
      EXPECT_NEAR(items.front()->y, p.y, 0.05);
    }
    const auto pdf = folder->folder().root() / (std::string("preview_") + c.code + ".pdf");
    tq::report::RenderToPdf(m, pdf.string(), 300);
    const std::string text = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
    for (const char* t : c.pdf) EXPECT_NE(text.find(t), std::string::npos) << t;
  }
}

// The HTML documents not read above, parsed with xmllint and read field by field.
TEST_F(ReportDocumentsTest, HtmlOfTheDriverAndTotalsReportsReadFieldByField) {
  using T = ReportsTest;
  struct Case {
    const char* code;
    Setup setup;
    std::vector<std::pair<const char*, const char*>> fields;  // XPath -> text (spaces normalised)
  };
  const Case cases[] = {
      {"42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 1);
                        T::Choose(w, "Ed_Ord", 0); },
       {{"//h1", "FECHAMENTO DO CAIXA POR MOTORISTA"},
        {"//div[starts-with(., \"Motorista\")]", "Motorista : 000002 - BRUNO SOUZA"},
        {"//div[starts-with(., \"Forma\")]", "Forma de Pagamento : FATURADO"},
        {"count(//table//tr[1]/td)", "15"},
        {"//table//tr[2]/td[12]", "0,00"},
        {"//table//tr[3]/td[12]", "7,00"},
        {"//table//tr[3]/td[14]", "25,00"},
        {"//table//tr[2]/td[15]", "70,00"},
        {"//table//tr[3]/td[15]", "41,00"},
        {"count(//div[contains(., \"HORAS\")])", "0"},
        {"//div[starts-with(., \"TOTAL GERAL DO CAIXA\")]", "TOTAL GERAL DO CAIXA : 111,00"}}},
      {"43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); },
       {{"//h1", "FECHAMENTO DO MOTOBOY"},
        {"//div[starts-with(., \"Motoboy\")]", "Motoboy : 000001 - ANA MOTOBOY"},
        {"//div[starts-with(., \"Total de Horas Normais\")]", "Total de Horas Normais : 002:00 - 24,00"},
        {"//div[starts-with(., \"Valor Total de OS Fixas\")]", "Valor Total de OS Fixas : 20,00"},
        {"//div[starts-with(., \"Taxa Extra\")]", "Taxa Extra Perimetro : 7,60"},
        {"//div[starts-with(., \"Seguro\")]", "Seguro : 2,50"},
        {"//div[starts-with(., \"Total de Despesas\")]", "Total de Despesas : 19,50"},
        {"//div[contains(., \"Receber\")]", "Total \xc3\xa0 Receber : 34,60"}}},
      {"45_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000002"); T::Choose(w, "Ed_Ord", 0); },
       {{"//h1", "LISTAGEM DAS HORAS DO MOTOBOY"},
        {"count(//table//tr)", "3"},
        {"//table//tr[2]/td[2]", "0000000003"},
        {"//table//tr[2]/td[8]", "001:00"},
        {"//table//tr[2]/td[10]", "70,00"},
        {"//table//tr[3]/td[11]", "25,00"},
        {"//div[starts-with(., \"Valor Hora\")]", "Valor Hora do Motoboy : 10,00"},
        {"//div[starts-with(., \"Total de Horas 100%\")]", "Total de Horas 100% : 002:00 - 40,00"},
        {"//div[starts-with(., \"Valor Total de OS Fixas\")]", "Valor Total de OS Fixas : 25,00"},
        {"//div[starts-with(., \"Taxa Extra\")]", "Taxa Extra Perimetro : 7,00"},
        {"//div[starts-with(., \"Seguro\")]", "Seguro : 9,00"},
        {"//div[contains(., \"Receber\")]", "Total \xc3\xa0 Receber : 106,00"}}},
      {"47_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); T::Choose(w, "Ed_Ord", 1); },
       {{"//h1", "LISTAGEM DAS DESPESAS DO MOTOBOY AUTONOMO"},
        {"count(//table//tr[1]/td)", "4"},
        {"//table//tr[2]/td[2]", "000002"},
        {"//table//tr[3]/td[4]", "7,00"},
        {"//div[starts-with(., \"TOTAL DAS DESPESAS\")]", "TOTAL DAS DESPESAS : 19,50"},
        {"//div[starts-with(., \"SALARIO\")]", "SALARIO DO MOTOBOY : 1500,00"},
        {"//div[contains(., \"LIQUIDO\")]", "TOTAL LIQUIDO \xc3\x80 RECEBER : 1480,50"}}},
      {"48_0", [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 2); },
       {{"//h1", "RELATORIO TOTALIZADOR DE SERVI\xc3\x87OS"},
        {"count(//table)", "3"},
        {"(//div[starts-with(., \"Cliente\")])[2]", "Cliente : 000002 - BETA SERVICOS ME"},
        {"(//table)[2]//tr[1]/td[8]", "Valor por Hora"},
        {"(//table)[2]//tr[2]/td[2]", "0000000003"},
        {"(//table)[2]//tr[2]/td[8]", "15,50"},
        {"(//table)[2]//tr[3]/td[9]", "31,00"},
        {"(//div[starts-with(., \"SUB-TOTAL\")])[2]", "SUB-TOTAL POR CLIENTE : 139,50"},
        {"//div[starts-with(., \"TOTAL GERAL\")]", "TOTAL GERAL DOS SERVICOS : 361,50"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto f = Produce(c.code, c.setup, 2);
    for (const auto& [xpath, expected] : c.fields) EXPECT_EQ(XPath(f, xpath), expected) << xpath;
  }
}

// Every report that totals orders, in each of its modes and on each of its
// three outputs: every total printed is the hand sum of its orders' totals
// as the order window shows them, the client's "Valor Total" or the driver's
// total, less the driver's expenses of the period in the settlements. The
// orders are the report fixture's, made by the order window's own billing;
// the same again, with the same stored fee totals, once the file is
// rewritten as each earlier state of the program left it (the package inside
// the fee totals where no rewrite took it out) and opened by this version.
TEST_F(ReportDocumentsTest, EveryTotalIsTheHandSumOfItsOrdersOnEveryOutput) {
  using T = ReportsTest;
  // The orders of the period, worked out by hand (default parameters):
  //   2  ALFA/ANA      08:30-10:30 by the hour: client 40 + 10 % + 5 + 3; driver 24 + 15 % + 4 + 2,50
  //   3  BETA/BRUNO    21:00-01:30 across midnight: 60 min at 50 %, 120 at 100 %, 90 normal;
  //                    client at 15,50: 23,25 + 62 + 23,25; driver at 10: 15 + 40 + 15
  //   4  ALFA/BRUNO    packages: client 100 + 5; driver 25 + 7 + 9
  //   5  BETA/ANA      the two-hour minimum at 15,50; the driver's package of 20 without fee
  //   7  GAMA/CARLOS   by the hour, the client's rate 0: 5 + 3; driver at 9: 18 + 15 % + 4 + 2,50
  //   8  ALFA/DIEGO    2 h 45 at 20 + 2; a fixed-salary driver without rate: 6 + 3
  // and of June:
  //   9  ALFA/EDUARDO  3 h at 20; the driver's package of 0,00 with a fee of 2
  //   10 BETA/FABIO    4 h at 15,50; the driver's 4 h at 12 (his rate 18 since)
  //   11 ALFA/GILBERTO 17:59-18:01, the minimum: 1 min normal and 119 at 50 %;
  //   12               at 20: 0,33 + 59,50; the driver's at 13,33: 0,22 + 39,66 (39,8789...)
  //   13 BETA/HUGO     2 h at 15,50; the driver's package of 30 with insurance of 1
  //   14 ALFA/IVO      the client's package of 100; the driver's 2 h at 1 and a fee of 2,35
  //   15 BETA/IVO      3 h at 15,50; the driver's package of 0,00 and a fee of 1,15
  struct Totals {
    long long client, driver;  // in cents
  };
  const std::map<std::string, Totals> orders = {
      {"0000000002", {5200, 3410}}, {"0000000003", {10850, 7000}}, {"0000000004", {10500, 4100}},
      {"0000000005", {3100, 2000}}, {"0000000007", {800, 2720}},   {"0000000008", {5700, 900}},
      {"0000000009", {6000, 200}},  {"0000000010", {6200, 4800}},  {"0000000011", {5983, 3988}},
      {"0000000012", {5983, 3988}}, {"0000000013", {3100, 3100}}, {"0000000014", {10000, 435}},
      {"0000000015", {4650, 115}}};
  enum Side { Client, Driver };
  struct Group {
    std::vector<const char*> orders;
    long long expenses = 0;  // cents, subtracted
  };
  struct Case {
    const char* title;
    const char* code;
    Setup setup;
    Side side;
    std::vector<Group> groups;  // one total each, then a grand total when the report prints one
    bool grandTotal = false;
    const char* from = tq::testing::kReportPeriodFrom;
    const char* to = tq::testing::kReportPeriodTo;
  };
  constexpr char kJune[] = "01/06/2026", kJuneEnd[] = "30/06/2026";
  auto driver = [](const char* code) { return [code](QWidget* w) { T::Set(w, "Edcodmot", code); }; };
  const Case cases[] = {
      {"cash by period, à vista", "41_0", [](QWidget* w) { T::Click(w, "Rbavista"); }, Client,
       {{{"0000000002", "0000000005", "0000000007"}}}},
      {"cash by period, outros", "41_0", [](QWidget* w) { T::Click(w, "Rboutros"); }, Client,
       {{{"0000000003", "0000000004", "0000000008"}}}},
      {"cash by client, total", "42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 2); },
       Client, {{{"0000000002", "0000000004", "0000000008"}}}},
      {"cash by client, outros", "42_0",
       [](QWidget* w) { T::Click(w, "Rbcliente"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 1); },
       Client, {{{"0000000003"}}}},
      {"cash by driver, total: by the hour across midnight and a package with fee", "42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000002"); T::Choose(w, "Edforma", 2); },
       Driver, {{{"0000000003", "0000000004"}}}},
      {"cash by driver, à vista: by the hour and a package without fee", "42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000001"); T::Choose(w, "Edforma", 0); },
       Driver, {{{"0000000002", "0000000005"}}}},
      {"cash by driver, the fixed-salary driver", "42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000006"); T::Choose(w, "Edforma", 2); },
       Driver, {{{"0000000008"}}}},
      {"driver closing", "43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, Driver,
       {{{"0000000002", "0000000005"}, 1950}}},
      {"driver closing, packages", "43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000002"); }, Driver,
       {{{"0000000003", "0000000004"}, 500}}},
      {"driver closing, fixed salary", "43_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000006"); }, Driver,
       {{{"0000000008"}}}},
      {"driver hours", "45_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000001"); }, Driver,
       {{{"0000000002", "0000000005"}, 1950}}},
      {"driver hours, packages", "45_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000002"); }, Driver,
       {{{"0000000003", "0000000004"}, 500}}},
      {"driver hours, fixed salary", "45_0", [](QWidget* w) { T::Set(w, "Edcodmot", "000006"); }, Driver,
       {{{"0000000008"}}}},
      {"services totals by client", "48_0",
       [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }, Client,
       {{{"0000000002", "0000000004", "0000000008"}}, {{"0000000003", "0000000005"}}, {{"0000000007"}}}, true},
      {"services totals by driver", "48_0",
       [](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }, Driver,
       {{{"0000000002", "0000000005"}},
        {{"0000000003", "0000000004"}},
        {{"0000000007"}},
        {{"0000000008"}}},
       true},
      // June: the driver closing pays the orders' driver totals, never today's rate.
      {"driver closing, a package of 0,00 with a fee", "43_0", driver("000007"), Driver, {{{"0000000009"}}}, false,
       kJune, kJuneEnd},
      {"driver closing, the rate raised since", "43_0", driver("000008"), Driver, {{{"0000000010"}}}, false, kJune,
       kJuneEnd},
      {"driver closing, two orders at an unround rate", "43_0", driver("000009"), Driver,
       {{{"0000000011", "0000000012"}}}, false, kJune, kJuneEnd},
      {"driver closing, a package with insurance", "43_0", driver("000010"), Driver, {{{"0000000013"}}}, false,
       kJune, kJuneEnd},
      {"driver hours, a package of 0,00 with a fee", "45_0", driver("000007"), Driver, {{{"0000000009"}}}, false,
       kJune, kJuneEnd},
      {"driver hours, the rate raised since", "45_0", driver("000008"), Driver, {{{"0000000010"}}}, false, kJune,
       kJuneEnd},
      {"driver hours, two orders at an unround rate", "45_0", driver("000009"), Driver,
       {{{"0000000011", "0000000012"}}}, false, kJune, kJuneEnd},
      {"driver hours, a package with insurance", "45_0", driver("000010"), Driver, {{{"0000000013"}}}, false,
       kJune, kJuneEnd},
      {"driver closing, 4,35 and 1,15 and an expense of 1,15", "43_0", driver("000011"), Driver,
       {{{"0000000014", "0000000015"}, 115}}, false, kJune, kJuneEnd},
      {"driver hours, 4,35 and 1,15 and an expense of 1,15", "45_0", driver("000011"), Driver,
       {{{"0000000014", "0000000015"}, 115}}, false, kJune, kJuneEnd},
      {"cash by driver, a package with insurance", "42_0",
       [](QWidget* w) { T::Click(w, "Rbmotoboy"); T::Set(w, "Edcodcli", "000010"); T::Choose(w, "Edforma", 2); },
       Driver, {{{"0000000013"}}}, false, kJune, kJuneEnd},
      {"cash by period, June, outros", "41_0", [](QWidget* w) { T::Click(w, "Rboutros"); }, Client,
       {{{"0000000009", "0000000013"}}}, false, kJune, kJuneEnd},
      {"services totals by client, June", "48_0",
       [](QWidget* w) { T::Click(w, "Rbcli"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }, Client,
       {{{"0000000009", "0000000011", "0000000012", "0000000014"}}, {{"0000000010", "0000000013", "0000000015"}}},
       true, kJune, kJuneEnd},
      {"services totals by driver, June", "48_0",
       [](QWidget* w) { T::Click(w, "Rbmot"); T::Choose(w, "Edforma", 2); T::Choose(w, "Ed_Ord", 0); }, Driver,
       {{{"0000000009"}}, {{"0000000010"}}, {{"0000000011", "0000000012"}}, {{"0000000013"}},
        {{"0000000014", "0000000015"}}},
       true, kJune, kJuneEnd},
  };
  // Where each output prints its totals: the preview's elements, the text's
  // and the HTML's total lines (the amount is the line's last one).
  struct Place {
    std::vector<const char*> elements;
    std::vector<const char*> lines;
  };
  const std::map<std::string, Place> places = {
      {"41_0", {{"QRExpr1"}, {"TOTAL GERAL DO CAIXA"}}},
      {"42_0", {{"QRExpr1"}, {"D O    C A I X A", "TOTAL GERAL DO CAIXA"}}},
      {"43_0", {{"QRLTotRec"}, {"TOTAL A RECEBER", "Total \xe0 Receber"}}},
      {"45_0", {{"QRLTotRec"}, {"TOTAL A RECEBER", "Total \xe0 Receber"}}},
      {"48_0", {{"QRExpr2", "QRExpr1"}, {"SUB-TOTAL POR", "TOTAL GERAL DOS SERVICOS"}}}};
  auto amount = [](long long cents) { return tq::values::MoneyText(static_cast<double>(cents) / 100); };
  // The amounts of the lines that hold a label, in order.
  auto printed = [](const std::string& document, const std::vector<const char*>& labels) {
    static const std::regex money("-?[0-9]+,[0-9][0-9]");
    std::vector<std::string> found;
    std::istringstream in(document);
    for (std::string line; std::getline(in, line);) {
      bool labelled = false;
      for (const char* l : labels) labelled = labelled || line.find(l) != std::string::npos;
      if (!labelled) continue;
      std::string last;
      for (std::sregex_iterator m(line.begin(), line.end(), money), end; m != end; ++m) last = m->str();
      found.push_back(last);
    }
    return found;
  };
  ASSERT_EQ(tq::testing::FieldOf("tbmotociclista", "COD", "000008", "VALOR"), "18") << "FABIO's rate raised since";
  auto everyTotal = [&] {
    // Each order as stored reads back to these totals, as the order window shows them.
    for (const auto& [comanda, t] : orders) {
      auto field = [&comanda](const char* name) { return tq::testing::FieldOf("tbordem", "COMANDA", comanda, name); };
      EXPECT_EQ(tq::core::OrderClientTotal(field), tq::values::MoneyText(t.client / 100.0)) << comanda;
      EXPECT_EQ(tq::core::OrderDriverTotal(field), tq::values::MoneyText(t.driver / 100.0)) << comanda;
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      std::vector<std::string> expected;
      long long grand = 0;
      for (const Group& g : c.groups) {
        long long sum = -g.expenses;
        for (const char* o : g.orders) sum += c.side == Client ? orders.at(o).client : orders.at(o).driver;
        expected.push_back(amount(sum));
        grand += sum;
      }
      if (c.grandTotal) expected.push_back(amount(grand));
      const Place& place = places.at(c.code);
      // Preview.
      previews.clear();
      Produce(c.code, c.setup, 0, c.from, c.to);
      ASSERT_EQ(previews.size(), 1u);
      std::vector<std::string> preview;
      for (const char* e : place.elements)
        for (const auto* item : ItemsOf(previews.back(), e))
          preview.push_back(item->text.rfind("R$ ", 0) == 0 ? item->text.substr(3) : item->text);
      EXPECT_EQ(preview, expected) << "preview";
      // Text and HTML.
      EXPECT_EQ(printed(ReadBytes(Produce(c.code, c.setup, 3, c.from, c.to)), place.lines), expected) << "text";
      EXPECT_EQ(printed(ReadBytes(Produce(c.code, c.setup, 2, c.from, c.to)), place.lines), expected) << "HTML";
    }
  };
  {
    SCOPED_TRACE("stored by this version");
    everyTotal();
  }
  // The fee totals as this version stored them.
  auto feeTotals = [&] {
    std::map<std::string, std::string> fees;
    for (const auto& [comanda, t] : orders)
      for (const char* field : {"TOTTAXA", "TOTTAXAM"})
        fees[comanda + " " + field] = tq::testing::FieldOf("tbordem", "COMANDA", comanda, field);
    return fees;
  };
  const std::map<std::string, std::string> stored = feeTotals();
  // The previous version's meaning (the package inside the fee totals) as a
  // state of the file left it, read with SQLite before this version opens it.
  auto held = [](const char* comanda, const char* field) {
    const auto file = tq::data::ResolveDatabase("Tramelquin2007") / "tbordem.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    tq::data::RegisterTextOrder(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT ") + field + " FROM tbordem WHERE COMANDA = ?").c_str(), -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, comanda, -1, SQLITE_TRANSIENT);
    const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
  };
  // Each state an earlier build left the file in, opened by this version:
  // the same stored fee totals and the same totals on every output. Where
  // the text-order build billed a side itself, that side is without the
  // package beside orders that still hold it.
  using tq::testing::EarlierOrders;
  struct Earlier {
    EarlierOrders state;
    tq::testing::BilledByTextOrderBuild billed;
    double client4, driver4, driver13;  // the fee totals of 0000000004 and 0000000013 as left
  };
  const Earlier earlier[] = {
      {EarlierOrders::Previous, {}, 105, 32, 30},
      {EarlierOrders::OpenedByTextOrderBuild, {{"0000000004"}, {"0000000013"}}, 5, 32, 0},
      {EarlierOrders::OpenedByFeeRewriteBuild, {}, 5, 7, 0},
      {EarlierOrders::OpenedByBothBuilds, {{}, {"0000000004"}}, 105, 7, 30},
      {EarlierOrders::MadeByTextOrderBuild, {}, 5, 7, 0},
      {EarlierOrders::MadeByTextOrderBuildThenFee, {}, 5, 7, 0},
      {EarlierOrders::MadeByFeeRewriteBuild, {}, 5, 7, 0},
  };
  const tq::testing::SavedOrderFile asStoredFile;
  for (const Earlier& e : earlier) {
    SCOPED_TRACE(tq::testing::Name(e.state));
    asStoredFile.Restore();
    tq::testing::StoreOrdersAs(e.state, e.billed);
    EXPECT_EQ(held("0000000004", "TOTTAXA"), e.client4) << "100 + 5, or 5";
    EXPECT_EQ(held("0000000004", "TOTTAXAM"), e.driver4) << "25 + 7, or 7";
    EXPECT_EQ(held("0000000013", "TOTTAXAM"), e.driver13) << "30, or 0";
    everyTotal();
    EXPECT_EQ(feeTotals(), stored);
  }
}

// "TOTAL GERAL DE HORAS" counts the hours billed: an order whose client
// package was switched off with no basis chosen bills nothing and keeps no
// hours, on every output.
// The services totals' preview reads a code's rows as it lays them out:
// over pages, each code heads its rows, every row of the work table under its
// code in the order it was added, once, with a subtotal after each code.
TEST_F(ReportDocumentsTest, ServicesTotalsPreviewPrintsEveryRowOfTheWorkTablesUnderItsCode) {
  AddAugustOrders();
  for (const char* mode : {"Rbcli", "Rbmot"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> codes, rows;
    previews.clear();
    Produce("48_0",
            [&](QWidget* w) {
              Click(w, mode);
              Choose(w, "Edforma", 2);
              Choose(w, "Ed_Ord", 2);
            },
            0, kAugust, kAugustEnd);
    // The work tables stay as the fill left them.
    tq::data::Query header(tq::core::WorkTableDatabaseName(), "SELECT Codigo FROM tbrelatorio8_1 ORDER BY Codigo");
    for (header.Open(); !header.Eof(); header.Next()) codes.push_back(header.FieldByName("Codigo").AsString());
    tq::data::Query detail(tq::core::WorkTableDatabaseName(),
                           "SELECT Comanda FROM tbrelatorio8_2 ORDER BY Codigo, Cont");
    for (detail.Open(); !detail.Eof(); detail.Next()) rows.push_back(detail.FieldByName("Comanda").AsString());
    ASSERT_EQ(rows.size(), 100u);
    ASSERT_EQ(previews.size(), 1u);
    const PageModel& m = previews[0];
    std::vector<std::string> printedCodes, printedRows;
    size_t subtotals = 0;
    bool continued = false;  // a page goes on with the rows of a code the page before began
    for (size_t p = 0; p < m.pages.size(); ++p) {
      bool headed = false;
      for (const TextItem* t : m.Texts(static_cast<int>(p))) {
        if (t->element == "Codigo") printedCodes.push_back(t->text), headed = true;
        if (t->element == "Comanda") printedRows.push_back(t->text), continued = continued || (p > 0 && !headed);
        if (t->element == "QRExpr2") ++subtotals;
      }
    }
    EXPECT_TRUE(continued);
    EXPECT_EQ(printedCodes, codes);
    EXPECT_EQ(printedRows, rows);
    EXPECT_EQ(subtotals, codes.size());
  }
}

// Codes that hold letters, as an older edition's table imported with other
// codes brings them (stored straight into the orders): on every output of
// the services totals, in both modes, each code heads its own orders once,
// in the office's order of texts, with the subtotal of those orders once. A
// code whose letters differ only in case or accent from another's is a code
// of its own; every order's amount differs, so an order under another code
// changes two subtotals.
TEST_F(ReportDocumentsTest, ServicesTotalsPrintEveryOrderUnderItsOwnCode) {
  // The codes in the order the report prints them.
  const std::vector<std::string> codes = {"000001", "a00001", "A00002", "B00001", "b00002",
                                          "\xc3\x89" "00001", "e00003", "Z00001", "z00002"};
  const size_t n = codes.size();
  // Order j (0..2) of the code i: client codes[i], driver codes[(i + j) % n],
  // dated 0(j + 1)/09/2026, packages on both sides in whole reais.
  auto comanda = [](size_t i, size_t j) { return "0000000" + std::to_string(601 + 3 * i + j); };
  auto clientValue = [](size_t i, size_t j) { return static_cast<int>(10 * (i + 1) + j + 1); };
  auto driverValue = [](size_t i, size_t j) { return static_cast<int>(7 * (i + 1) + 2 * (j + 1)); };
  auto money = [](int reais) { return std::to_string(reais) + ",00"; };
  // Inserted from the last code to the first, so neither the file's order
  // nor the byte order of the codes is the printed one.
  for (size_t i = n; i-- > 0;)
    for (size_t j = 0; j < 3; ++j) {
      tq::issuing::OrderInputs in;
      in.clientCode = codes[i];
      in.driverCode = codes[(i + j) % n];
      in.start = "08:00";
      in.end = "09:00";
      in.startChecked = true;
      in.clientPackage = in.driverPackage = true;
      in.clientValue = money(clientValue(i, j));
      in.driverValue = money(driverValue(i, j));
      tq::testing::AddBilledOrder({comanda(i, j), "0" + std::to_string(j + 1) + "/09/2026", "CLIENTE " + codes[i],
                                   "MOTOBOY " + in.driverCode, j % 2 ? "FATURADO" : "\xc3\x80 VISTA", in});
    }
  // A code as printed: its head's code, its orders and its subtotals.
  struct Printed {
    std::string code;
    std::vector<std::string> orders, subtotals;
  };
  auto show = [](const std::vector<Printed>& printed) {
    std::string s;
    for (const Printed& p : printed) {
      s += p.code + ":";
      for (const auto& o : p.orders) s += " " + o;
      for (const auto& t : p.subtotals) s += " [" + t + "]";
      s += "\n";
    }
    return s;
  };
  // Orders or subtotals before any head fall under "<none>".
  auto under = [](std::vector<Printed>& printed) -> Printed& {
    if (printed.empty()) printed.push_back({"<none>"});
    return printed.back();
  };
  // The text and HTML files (Windows-1252), line by line.
  auto fromLines = [&under](const std::string& document) {
    static const std::regex head("(Cliente|Motoboy) : (\\S+) - "), order("00000006[0-9][0-9]"),
        amount("[0-9.]+,[0-9][0-9]");
    std::vector<Printed> printed;
    std::istringstream in(document);
    for (std::string raw; std::getline(in, raw);) {
      const std::string line = QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
      std::smatch m;
      if (std::regex_search(line, m, head)) {
        printed.push_back({m[2].str()});
      } else if (line.find("SUB-TOTAL POR") != std::string::npos) {
        std::string last;
        for (std::sregex_iterator a(line.begin(), line.end(), amount), end; a != end; ++a) last = a->str();
        under(printed).subtotals.push_back(last);
      } else if (std::regex_search(line, m, order)) {
        under(printed).orders.push_back(m.str());
      }
    }
    return printed;
  };
  for (const bool client : {true, false}) {
    SCOPED_TRACE(client ? "client" : "driver");
    std::vector<Printed> expected;
    for (size_t k = 0; k < n; ++k) {
      Printed p{codes[k]};
      int sum = 0;
      for (size_t j = 0; j < 3; ++j) {
        const size_t i = client ? k : (k + n - j) % n;  // the order j whose client or driver is codes[k]
        p.orders.push_back(comanda(i, j));
        sum += client ? clientValue(i, j) : driverValue(i, j);
      }
      p.subtotals.push_back(money(sum));
      expected.push_back(p);
    }
    const Setup setup = [client](QWidget* w) {
      Click(w, client ? "Rbcli" : "Rbmot");
      Choose(w, "Edforma", 2);
      Choose(w, "Ed_Ord", 2);
    };
    previews.clear();
    Produce("48_0", setup, 0, "01/09/2026", "30/09/2026");
    ASSERT_EQ(previews.size(), 1u);
    std::vector<Printed> preview;
    const PageModel& m = previews[0];
    for (size_t p = 0; p < m.pages.size(); ++p)
      for (const TextItem* t : m.Texts(static_cast<int>(p))) {
        if (t->element == "Codigo") preview.push_back({t->text});
        if (t->element == "Comanda") under(preview).orders.push_back(t->text);
        if (t->element == "QRExpr2")
          under(preview).subtotals.push_back(t->text.rfind("R$ ", 0) == 0 ? t->text.substr(3) : t->text);
      }
    EXPECT_EQ(show(preview), show(expected)) << "preview";
    EXPECT_EQ(show(fromLines(ReadBytes(Produce("48_0", setup, 3, "01/09/2026", "30/09/2026")))), show(expected))
        << "text";
    EXPECT_EQ(show(fromLines(ReadBytes(Produce("48_0", setup, 2, "01/09/2026", "30/09/2026")))), show(expected))
        << "HTML";
  }
}

TEST_F(ReportDocumentsTest, TheTotalHoursCountOnlyTheHoursBilled) {
  // May 2026: 08:00-10:30 by the hour (2:30); 10:00-11:00 on the client's
  // package from the start (the two-hour minimum), the package then switched
  // off with no basis chosen (the departure blank).
  const tq::issuing::OrderInputs hourly{.start = "08:00", .end = "10:30", .startChecked = true,
                                        .clientCode = "000001", .driverCode = "000001", .clientValue = "20,00"};
  tq::testing::AddBilledOrder({"0000000501", "05/05/2026", "ALFA COMERCIO LTDA", "ANA MOTOBOY", "FATURADO", hourly});
  const tq::issuing::OrderInputs package{.start = "10:00", .end = "11:00", .clientCode = "000001",
                                         .driverCode = "000001", .clientPackage = true, .clientValue = "100,00"};
  tq::issuing::OrderInputs switchedOff = package;
  switchedOff.clientPackage = false;
  switchedOff.clientValue = "20,00";
  tq::testing::AddChangedOrder({"0000000502", "06/05/2026", "ALFA COMERCIO LTDA", "ANA MOTOBOY", "FATURADO", package},
                               switchedOff);
  auto stored = [](const char* name) { return tq::testing::FieldOf("tbordem", "COMANDA", "0000000502", name); };
  ASSERT_EQ(tq::core::OrderClientTotal(stored), "0,00") << "nothing billed by the hour";
  EXPECT_EQ(stored("HORA4"), "") << "no hours billed";
  auto setup = [](QWidget* w) {
    Click(w, "Rbcliente");
    Set(w, "Edcodcli", "000001");
    Choose(w, "Edforma", 2);
  };
  const std::string text = ReadBytes(Produce("42_0", setup, 3, "01/05/2026", "31/05/2026"));
  EXPECT_NE(text.find("TOTAL GERAL DE HORAS   :2:30"), std::string::npos) << text;
  const std::string html = ReadBytes(Produce("42_0", setup, 2, "01/05/2026", "31/05/2026"));
  EXPECT_NE(html.find("TOTAL GERAL DE HORAS : 2:30</div>"), std::string::npos) << html;
  previews.clear();
  Produce("42_0", setup, 0, "01/05/2026", "31/05/2026");
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(TextOf(previews.back(), "QRLHor"), "TOTAL GERAL DE HORAS : 2:30");
}

// The settlement of a driver on the three outputs of "43_0" and "45_0".
TEST_F(ReportDocumentsTest, DriverSettlementIsTheSameOnTheThreeOutputs) {
  struct Expected {
    const char* code;
    const char* driver;
    const char* normal;  // time and value
    const char* normalValue;
    const char* full;    // the 100 % band's value
    const char* toReceive;
    const char* half = "000:00";  // time and value
    const char* halfValue = "0,00";
    const char* from = tq::testing::kReportPeriodFrom;
    const char* to = tq::testing::kReportPeriodTo;
  };
  // June's orders of GILBERTO at 13,33: the bands add up to the orders' 79,76.
  // IVO's: the band times of the order he is paid by the hour for (its
  // client on a package), never those of his package of 0,00 (its client
  // paid by the hour); 4,35 + 1,15 - 1,15 to the cent.
  const Expected cases[] = {
      {"43_0", "000001", "002:00", "24,00", "0,00", "34,60", "000:00", "0,00"},
      {"45_0", "000002", "001:30", "15,00", "40,00", "106,00", "001:00", "15,00"},
      {"43_0", "000009", "000:02", "0,44", "0,00", "79,76", "003:58", "79,32", "01/06/2026", "30/06/2026"},
      {"45_0", "000009", "000:02", "0,44", "0,00", "79,76", "003:58", "79,32", "01/06/2026", "30/06/2026"},
      {"43_0", "000011", "002:00", "2,00", "0,00", "4,35", "000:00", "0,00", "01/06/2026", "30/06/2026"},
      {"45_0", "000011", "002:00", "2,00", "0,00", "4,35", "000:00", "0,00", "01/06/2026", "30/06/2026"}};
  for (const Expected& e : cases) {
    SCOPED_TRACE(std::string(e.code) + " " + e.driver);
    auto setup = [&](QWidget* w) { Set(w, "Edcodmot", QString::fromLatin1(e.driver)); };
    const std::string text = ReadBytes(Produce(e.code, setup, 3, e.from, e.to));
    const std::string html = ReadBytes(Produce(e.code, setup, 2, e.from, e.to));
    Produce(e.code, setup, 0, e.from, e.to);
    const PageModel& m = previews.back();
    for (const auto& [time, amount] : {std::pair{e.normal, e.normalValue}, std::pair{e.half, e.halfValue}}) {
      const std::string value =
          std::string(time) + " - " + std::string(10 - std::string(amount).size(), ' ') + amount;
      EXPECT_NE(text.find(value), std::string::npos) << value;
      EXPECT_NE(html.find(std::string(time) + " - " + amount + "</div>"), std::string::npos) << value;
    }
    EXPECT_EQ(TextOf(m, "QRLTotHor1"), e.normal);
    EXPECT_EQ(TextOf(m, "QRLTotHor2"), e.normalValue);
    EXPECT_EQ(TextOf(m, "QRLTotHor3"), e.half);
    EXPECT_EQ(TextOf(m, "QRLTotHor4"), e.halfValue);
    EXPECT_EQ(TextOf(m, "QRLTotHor6"), e.full);
    EXPECT_NE(html.find(std::string("Total \xe0 Receber         : ") + e.toReceive), std::string::npos);
    EXPECT_NE(text.find(std::string(10 - std::string(e.toReceive).size(), ' ') + e.toReceive), std::string::npos);
    EXPECT_EQ(TextOf(m, "QRLTotRec"), e.toReceive);
  }
}

}  // namespace
}  // namespace tq::reports::testing
