/*
 * Checks the record-listing preview members by document code. Each member's layout receives the
 * company header and a row source, and is run with a fixed date and time. The resulting page model
 * is checked for the text, position in millimetres, font, page breaks and footer. Some cases
 * render the model to PDF and read it back with pdftotext to prove long values and large amounts
 * fit their columns. The last test registers the documents and runs ImpDeskJet against fake
 * windows found by class name. Member, RunLayout, Placement and Has are shared by the tests;
 * positions are compared after rounding to 0.01 mm.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <regex>
#include <tuple>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "output/preview/record_listing_preview.h"
#include "output/preview/preview_filler.h"
#include "output/tests/output_testing.h"
#include "platform/data/table.h"
#include "platform/report/render.h"
#include "testing/page_checks.h"
#include "testing/program_tables.h"
#include "testing/locales.h"

namespace {

using namespace tq::output;
using namespace tq::output::preview;
using namespace tq::output::testing;
using tq::report::PageModel;
using tq::report::TextItem;

// Layout measures as the layouts give them (mm); the paper's margins are 10 mm.
constexpr double kLeft = 10, kTop = 10;

// A mistyped or unregistered code throws logic_error, so the test fails with the code named
// instead of dereferencing null.
const RecordListingPreviewMember& Member(const std::string& code) {
  const RecordListingPreviewMember* m = FindRecordListingPreviewMember(code);
  if (!m) throw std::logic_error("no member " + code);
  return *m;
}

// RecordListingLayout returns the member's own layout by reference, so each call rewrites its
// header captions and its data pointer. The fixed date and time make the footer text predictable.
PageModel RunLayout(const std::string& code, tq::report::DataSource& rows) {
  tq::report::Layout& layout = RecordListingLayout(Member(code));
  LayoutCompanyHeader(layout, FullCompany(), code);
  layout.data = &rows;
  tq::report::RunOptions at;
  at.date = "01/02/2026";
  at.time = "10:30:00";
  PageModel model = layout.Run(at);
  // The data pointer is cleared because `rows` belongs to the caller and would dangle in the
  // shared layout once the caller returns.
  layout.data = nullptr;
  return model;
}

// The texts of a page as (text, x, y), rounded to 0.01 mm.
using Placed = std::tuple<std::string, double, double>;
// Rounds to two decimals so computed sums such as 10 + 30.2 + 54.8 × 3 = 204.6 match the layout's
// values despite floating-point error.
double R(double v) { return std::round(v * 100) / 100; }
std::vector<Placed> Placement(const PageModel& m, int page) {
  std::vector<Placed> out;
  for (const TextItem* t : m.Texts(page)) out.emplace_back(t->text, R(t->x), R(t->y));
  return out;
}
// Both sides are already rounded, so the 0.01 tolerance only absorbs the last rounding step.
bool Has(const std::vector<Placed>& texts, const std::string& text, double x, double y) {
  for (const auto& [t, tx, ty] : texts)
    if (t == text && std::abs(tx - x) < 0.01 && std::abs(ty - y) < 0.01) return true;
  return false;
}

// The field names are in the same order as the values in each row built by Clients; the two are
// matched by index.
const std::vector<std::string> kClientFields = {
    "Codcli", "Razaosocial", "Cnpj", "Inscrest", "Nomefan", "Email", "Endereco1", "Cep1", "Cidade1", "Uf1",
    "Ddd1", "Telefone1_1", "Tipotel1_1", "Telefone1_2", "Tipotel1_2", "Contato1", "Endereco2", "Cep2",
    "Cidade2", "Uf2", "Ddd2", "Telefone2_1", "Tipotel2_1", "Telefone2_2", "Tipotel2_2", "Contato2", "Banco",
    "Agencia", "Contac", "Situacao", "Data"};

// `count` clients; `field` of the first one set to `value` when given.
tq::report::RowsSource Clients(int count, const std::string& field = {}, const std::string& value = {}) {
  // Client i gets code "00000" followed by i and name "CLIENTE i"; the other fields are the same
  // for every row.
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= count; ++i)
    rows.push_back({"00000" + std::to_string(i), "CLIENTE " + std::to_string(i), "11.222.333/0001-81",
                    "ISENTO", "FANTASIA", "a@b.com", "RUA A", "01000-000", "SÃO PAULO", "SP", "11", "3222-1111",
                    "Linha", "9999-0000", "Celular", "JOÃO", "AV B", "02000-000", "SANTOS", "RJ", "13", "3219-0000",
                    "Fax", "8888-0000", "Linha", "MARIA", "BRADESCO", "1234", "12345-6", "ATIVO", "10/01/2026"});
  // Only the first row is changed. A field name not in the list, or a count of zero, leaves the
  // rows as built.
  for (size_t k = 0; k < kClientFields.size(); ++k)
    if (kClientFields[k] == field && !rows.empty()) rows[0][k] = value;
  return tq::report::RowsSource(kClientFields, rows);
}

// The client listing on Letter paper: the company header and the title in the
// title band, one 54.8 mm block per client with every caption and field at
// its place, four blocks a page, the page footer.
TEST(RecordListingPreview, ClientListingPageModel) {
  // Five clients at four blocks a page give two pages.
  auto rows = Clients(5);
  const PageModel m = RunLayout("11_0", rows);
  EXPECT_EQ(m.title, "Listagem de clientes");
  // Letter size in millimetres.
  EXPECT_DOUBLE_EQ(m.paperWidth, 215.9);
  EXPECT_DOUBLE_EQ(m.paperHeight, 279.4);
  ASSERT_EQ(m.pages.size(), 2u);
  const auto p1 = Placement(m, 0);
  EXPECT_TRUE(Has(p1, "Lista de Clientes", kLeft + 69.8, kTop + 20.9));
  const TextItem* title = m.Texts(0, "QRLabel1").at(0);
  EXPECT_EQ(title->font.pointSize, 20);
  EXPECT_TRUE(title->font.bold);
  const std::pair<const char*, std::vector<double>> company[] = {
      {"MOTO EXPRESS", {0}}, {"RUA A, 10", {4.2}}, {"CENTRO - SÃO PAULO - SP", {8.5}},
      {"01000-000 - Telefone : (11) - 1234-5678 / 8765-4321", {12.7}},
      {"Site : www.x.com.br - e-mail : a@x.com.br", {16.9}}};
  // The five header lines sit at x 40.4 and the same y offsets as in the filler test, shifted by
  // the 10 mm margins.
  for (const auto& [text, y] : company) EXPECT_TRUE(Has(p1, text, kLeft + 40.4, kTop + y[0])) << text;
  EXPECT_TRUE(m.Texts(0, "QRLFan").at(0)->font.italic);

  // One block: (text, x, y) within the band.
  const std::vector<Placed> block = {
      {"Código:", 0.3, 1.6}, {"00000%", 12.7, 1.6}, {"Razão social:", 25.7, 1.6}, {"CLIENTE %", 46.3, 1.6},
      {"C.N.P.J.:", 148.4, 1.6}, {"11.222.333/0001-81", 161.9, 1.6},
      {"Inscrição estadual:", 0.3, 6.3}, {"ISENTO", 28.8, 6.3}, {"Nome fantasia:", 59.5, 6.3}, {"FANTASIA", 82.8, 6.3},
      {"e-mail :", 0.3, 11.4}, {"a@b.com", 12.4, 11.4},
      {"Endereço administrativo:", 0.3, 16.1}, {"RUA A", 37.3, 16.1},
      {"CEP:", 0.3, 20.9}, {"01000-000", 8.7, 20.9}, {"Cidade:", 27.8, 20.9}, {"SÃO PAULO", 40.2, 20.9},
      {"UF:", 106.1, 20.9}, {"SP", 112.4, 20.9}, {"Telefone:", 120.9, 20.9}, {"11", 135.2, 20.9},
      {"-", 141.0, 20.9}, {"3222-1111", 143.1, 20.9}, {"Tipo tel.:", 161.7, 20.9}, {"Linha", 175.2, 20.9},
      {"Telefone:", 0.3, 25.7}, {"9999-0000", 14.6, 25.7}, {"Tipo tel.:", 34.1, 25.7}, {"Celular", 48.4, 25.7},
      {"Contato:", 70.1, 25.7}, {"JOÃO", 84.1, 25.7},
      {"Endereço faturamento:", 0.3, 30.7}, {"AV B", 34.4, 30.7},
      {"CEP:", 0.3, 35.7}, {"02000-000", 8.7, 35.7}, {"Cidade:", 27.8, 35.7}, {"SANTOS", 40.2, 35.7},
      {"UF:", 106.1, 35.7}, {"RJ", 112.4, 35.7}, {"Telefone:", 120.9, 35.7}, {"13", 135.2, 35.7},
      {"-", 141.0, 35.7}, {"3219-0000", 143.1, 35.7}, {"Tipo tel.:", 161.7, 35.7}, {"Fax", 175.2, 35.7},
      {"Telefone:", 0.3, 40.7}, {"8888-0000", 14.6, 40.7}, {"Tipo tel.:", 34.1, 40.7}, {"Linha", 48.4, 40.7},
      {"Contato:", 70.1, 40.7}, {"MARIA", 84.1, 40.7},
      {"Banco:", 0.3, 45.5}, {"BRADESCO", 11.4, 45.5}, {"Agência:", 63.8, 45.5}, {"1234", 77.5, 45.5},
      {"Conta corrente:", 0.3, 50.3}, {"12345-6", 23.5, 50.3}, {"Situação:", 48.9, 50.3}, {"ATIVO", 63.5, 50.3},
      {"Data da última alteração:", 137.3, 50.3}, {"10/01/2026", 174.6, 50.3}};
  auto expectBlock = [&](const std::vector<Placed>& page, int client, double top) {
    // The loop variable is a copy, so replacing the % marker leaves `block` unchanged for the next
    // client.
    for (auto [text, x, y] : block) {
      const size_t mark = text.find('%');
      if (mark != std::string::npos) text.replace(mark, 1, std::to_string(client));
      EXPECT_TRUE(Has(page, text, R(kLeft + x), R(top + y))) << "client " << client << ": " << text;
    }
  };
  // Block k starts below the top margin and the 30.2 mm title band. The fourth block starts at 10
  // + 30.2 + 164.4 = 204.6 mm and ends at 259.4. A fifth would end at 314.2, past the footer at
  // 265.2, so it moves to page 2.
  for (int k = 0; k < 4; ++k) expectBlock(p1, k + 1, kTop + 30.2 + 54.8 * k);
  const auto p2 = Placement(m, 1);
  // Page 2 has no title band, so the fifth client's block starts right at the top margin.
  expectBlock(p2, 5, kTop);
  EXPECT_EQ(m.Texts(0, "Codcli").size(), 4u);
  EXPECT_EQ(m.Texts(1, "Codcli").size(), 1u);
  EXPECT_TRUE(m.Texts(1, "QRLabel1").empty());  // the title band only on the first page
  EXPECT_EQ(m.Texts(0, "Codcli")[0]->font.pointSize, 9);
  // Footer: date and time at 141.6 mm, the page number ending at 193.6 mm.
  const double footer = 279.4 - 10 - 4.2;
  EXPECT_TRUE(Has(p2, "01/02/2026 10:30:00", kLeft + 141.6, R(footer)));
  const TextItem* page = m.Texts(1, "QRSysData2").at(0);
  EXPECT_EQ(page->text, "2");
  // The page number is right-aligned, so its x is its right edge, 10 + 193.6 = 203.6 mm.
  EXPECT_DOUBLE_EQ(R(page->x), kLeft + 193.6);
  EXPECT_EQ(page->align, tq::report::Align::Right);
}

// The other three members: title, column headings, the first detail line,
// rows per page and the page footer.
TEST(RecordListingPreview, DriverExpenseAndEntryTypeLayouts) {
  // detailTop and footerTop are the offset of the first detail block below the top margin and the
  // footer band's height above the bottom margin. perPage lists the detail blocks expected on each
  // page.
  struct Case {
    const char* code;
    std::vector<std::string> fields;
    std::vector<std::string> row;  // one row; repeated
    int rows;
    std::vector<size_t> perPage;
    std::vector<Placed> titleBand;  // (text, x, y) in the title band
    std::vector<Placed> firstRow;   // (text, x, y) of the first detail block
    double detailTop;
    std::vector<Placed> footer;     // (text, x, y) in the footer band
    double footerTop;
  };
  // With "12_0", 12 rows split 5, 6, 1 because the title band takes room on page 1 only; the
  // amounts "12" and "1500" print with a decimal comma and two decimals. "13_0" and "61_0" put
  // their column headings in the title band.
  const Case cases[] = {
      {"12_0",
       {"Cod", "Nome", "Cpf", "Data", "Rg", "Cnh", "Categoria", "Endereco", "Bairro", "Cidade", "Uf", "Cep", "Ddd1",
        "Telefone1", "Tipotel1", "Ddd2", "Telefone2", "Tipotel2", "Marca", "Modelo", "Ano", "Placa", "Observacao",
        "Valor", "Salario", "Situacao", "DtNasc"},
       {"000007", "ANA", "123.456.789-09", "05/01/2026", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "", "", "", "", "", "12", "1500", "", ""},
       12, {5, 6, 1},
       {{"Listagem dos Motoristas", 61.9, 23.0}},
       {{"Código:", 0.3, 1.3}, {"000007", 13.0, 1.3}, {"Nome :", 25.7, 1.3}, {"ANA", 38.1, 1.3},
        {"CPF :", 151.3, 1.3}, {"123.456.789-09", 161.7, 1.3}, {"Marca :", 0.3, 25.4},
        {"12,00", 135.7, 30.2}, {"1500,00", 171.7, 30.2},  // the rate and the salary with two decimals
        {"Data da última alteração:", 133.1, 35.2}, {"05/01/2026", 172.5, 35.2}},
       32.5, {{"01/02/2026 10:30:00", 141.6, 0}}, 4.2},
      {"13_0", {"Cod", "Despesa", "Data"}, {"000001", "GASOLINA", "02/01/2026"}, 40, {35, 5},
       {{"Lista de Despesas", 66.1, 23.0}, {"Código :", 0.3, 33.1}, {"Despesa :", 15.1, 33.1}, {"Data :", 175.4, 33.1}},
       {{"000001", 0.3, 0.5}, {"GASOLINA", 15.1, 0.5}, {"02/01/2026", 175.4, 0.5}},
       38.9, {{"01/02/2026 10:30:00", 139.4, 0}, {"Página nº:", 172.0, 0}, {"1", 188.9, 0}}, 5.6},
      {"61_0", {"Codigo", "Descricao", "Data"}, {"1", "ALUGUEL", "03/01/2026"}, 2, {2},
       {{"Listagem do Cadastro de Lançamentos", 33.9, 21.7}, {"Código", 0, 30.2}, {"Descrição", 20.6, 30.2},
        {"Data da última alteração", 156.6, 30.2}},
       {{"1", 0, 0.5}, {"ALUGUEL", 20.6, 0.5}, {"03/01/2026", 167.5, 0.5}},
       35.45, {{"01/02/2026 10:30:00", 141.6, 0}}, 4.23},
  };
  for (const auto& c : cases) {
    // One row repeated c.rows times.
    tq::report::RowsSource rows(c.fields, std::vector<std::vector<std::string>>(size_t(c.rows), c.row));
    const PageModel m = RunLayout(c.code, rows);
    ASSERT_EQ(m.pages.size(), c.perPage.size()) << c.code;
    const auto p1 = Placement(m, 0);
    for (const auto& [t, x, y] : c.titleBand) EXPECT_TRUE(Has(p1, t, R(kLeft + x), R(kTop + y))) << c.code << " " << t;
    for (const auto& [t, x, y] : c.firstRow)
      EXPECT_TRUE(Has(p1, t, R(kLeft + x), R(kTop + c.detailTop + y))) << c.code << " " << t;
    const double footerTop = 279.4 - 10 - c.footerTop;
    for (const auto& [t, x, y] : c.footer) EXPECT_TRUE(Has(p1, t, R(kLeft + x), R(footerTop + y))) << c.code << " " << t;
    const std::string key = c.fields[0];
    // Rows per page are counted through the first field's data text. "61_0" names that text
    // QRDBText2 rather than after its field.
    for (size_t p = 0; p < c.perPage.size(); ++p)
      EXPECT_EQ(m.Texts(static_cast<int>(p), key == "Codigo" ? "QRDBText2" : key).size(), c.perPage[p])
          << c.code << " page " << p + 1;
  }
  // "61_0" names its labels and uses " - Telefones : (" in its company line;
  // its page number is joined to its caption and ends at the right margin.
  tq::report::RowsSource one({"Codigo", "Descricao", "Data"}, {{"1", "ALUGUEL", ""}});
  const PageModel m = RunLayout("61_0", one);
  EXPECT_EQ(m.Texts(0, "QRLFone").at(0)->text, "01000-000 - Telefones : (11) - 1234-5678 / 8765-4321");
  EXPECT_TRUE(m.Texts(0, "QRDBText1").at(0)->font.bold);
  EXPECT_EQ(m.Texts(0, "QRSysData2").at(0)->text, "Página Nº. : 1");
  // The right edge falls on the right margin: 215.9 − 10 = 205.9 mm.
  EXPECT_DOUBLE_EQ(R(m.Texts(0, "QRSysData2").at(0)->x), R(215.9 - 10));
}

// The client listing written to PDF and read back with pdftotext.
TEST(RecordListingPreview, ClientListingAsPdf) {
  WriterFixture f;
  auto rows = Clients(5);
  const PageModel m = RunLayout("11_0", rows);
  const std::string pdf = (f.root() / "clientes.pdf").string();
  // Renders the same model checked above, so this test covers only what reaches the PDF.
  tq::report::RenderToPdf(m, pdf, 300);
  int status = 0;
  // -layout keeps the page layout in the text output and writes it to stdout; a non-zero status
  // means pdftotext failed.
  const std::string text = RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  for (const char* expected : {"Lista de Clientes", "MOTO EXPRESS", "Razão social:", "CLIENTE 1", "CLIENTE 4",
                               "CLIENTE 5", "Data da última alteração:", "10/01/2026", "Endereço faturamento:",
                               "01/02/2026 10:30:00"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // Two pages: the fifth client on the second, after a form feed.
  const size_t feed = text.find('\f');
  ASSERT_NE(feed, std::string::npos);
  EXPECT_LT(text.find("CLIENTE 4"), feed);
  EXPECT_GT(text.find("CLIENTE 5"), feed);
}

// Words of a PDF page as pdftotext reads them: text and left and right edges (mm).
struct PdfWord {
  std::string text;
  double xMin, xMax;
};
// pdftotext -bbox writes each word of page 1 with its box in points. The regex takes xMin, xMax
// and the text, and 25.4 / 72 converts points to millimetres.
std::vector<PdfWord> FirstPageWords(const std::string& pdf) {
  int status = 0;
  const std::string xml = RunCommand("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null", &status);
  EXPECT_EQ(status, 0);
  std::vector<PdfWord> words;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  const double mm = 25.4 / 72.0;
  for (std::sregex_iterator it(xml.begin(), xml.end(), word), end; it != end; ++it)
    words.push_back({(*it)[3], tq::testing::PointNumber((*it)[1]) * mm, tq::testing::PointNumber((*it)[2]) * mm});
  return words;
}

// A long value keeps to its column on the page: all of it printed, in
// smaller type, ending before the next caption of its line or the margin.
TEST(ListingPreview, LongValuesKeepToTheirColumn) {
  const std::string longName = "TRANSPORTADORA E DISTRIBUIDORA DE ENCOMENDAS EXPRESSAS DO INTERIOR PAULISTA LTDA";
  const std::vector<std::string> driverFields = {
      "Cod", "Nome", "Cpf", "Data", "Rg", "Cnh", "Categoria", "Endereco", "Bairro", "Cidade", "Uf", "Cep", "Ddd1",
      "Telefone1", "Tipotel1", "Ddd2", "Telefone2", "Tipotel2", "Marca", "Modelo", "Ano", "Placa", "Observacao",
      "Valor", "Salario", "Situacao", "DtNasc"};
  std::vector<std::string> driver(driverFields.size());
  driver[1] = longName;
  driver[2] = "123.456.789-09";
  struct Case {
    const char* code;
    const char* field;
    const char* nextCaption;  // nullptr: the last text of its line
  };
  const Case cases[] = {{"11_0", "Razaosocial", "C.N.P.J.:"}, {"11_0", "Nomefan", nullptr}, {"12_0", "Nome", "CPF"}};
  WriterFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.field);
    tq::report::RowsSource clients = Clients(1, c.field, longName);
    tq::report::RowsSource drivers(driverFields, {driver});
    // The cast gives both branches of the conditional the same DataSource& type.
    tq::report::DataSource& source = std::string(c.code) == "11_0" ? static_cast<tq::report::DataSource&>(clients)
                                                                    : drivers;
    const PageModel m = RunLayout(c.code, source);
    const std::string pdf = (f.root() / (std::string(c.code) + c.field + ".pdf")).string();
    tq::report::RenderToPdf(m, pdf, 300);
    const std::vector<PdfWord> words = FirstPageWords(pdf);
    // The name's own words, in order, then its last word just after them.
    const std::vector<std::string> own = {"TRANSPORTADORA", "DISTRIBUIDORA", "ENCOMENDAS", "EXPRESSAS", "INTERIOR",
                                          "PAULISTA"};
    std::vector<std::string> printed;
    double nameEnd = 0, nameStart = 1e9;
    // Only the long words of the name are matched; nameStart and nameEnd span all of them.
    for (const PdfWord& w : words)
      if (std::find(own.begin(), own.end(), w.text) != own.end()) {
        printed.push_back(w.text);
        nameEnd = std::max(nameEnd, w.xMax);
        nameStart = std::min(nameStart, w.xMin);
      }
    EXPECT_EQ(printed, own);
    bool last = false;
    // "LTDA" counts only if it starts right of the other words and within 5 mm of them, so the
    // name's last word is told apart from any other "LTDA" on the page.
    for (const PdfWord& w : words)
      if (w.text == "LTDA" && w.xMin > nameEnd && w.xMin - nameEnd < 5) {
        last = true;
        nameEnd = w.xMax;
      }
    EXPECT_TRUE(last) << "the value is printed whole";
    double limit = 215.9 - 10;
    if (c.nextCaption)
      for (const PdfWord& w : words)
        if (w.text == c.nextCaption && w.xMin > nameStart) limit = std::min(limit, w.xMin);
    EXPECT_LT(nameEnd, limit);
  }
}

// The largest rate and salary their edits take print whole in their columns,
// clear of every other text.
TEST(ListingPreview, TheLargestAmountsPrintWhole) {
  const std::vector<std::string> fields = {
      "Cod", "Nome", "Cpf", "Data", "Rg", "Cnh", "Categoria", "Endereco", "Bairro", "Cidade", "Uf", "Cep", "Ddd1",
      "Telefone1", "Tipotel1", "Ddd2", "Telefone2", "Tipotel2", "Marca", "Modelo", "Ano", "Placa", "Observacao",
      "Valor", "Salario", "Situacao", "DtNasc"};
  std::vector<std::string> driver(fields.size());
  driver[0] = "000020";
  driver[1] = "VALOR MAXIMO MOTOBOY";
  driver[3] = "01/07/2026";
  // A 50-character observation fills its column too, so the overlap check covers a crowded block.
  driver[22] = std::string(50, 'O');
  // Ten nines, printed as "9999999999,00" with a decimal comma and two decimals, must appear whole
  // for both the rate and the salary.
  driver[23] = driver[24] = "9999999999";
  driver[25] = "ATIVO";
  tq::report::RowsSource drivers(fields, {driver});
  const PageModel m = RunLayout("12_0", drivers);
  int whole = 0;
  for (const TextItem* t : m.Texts(0))
    if (t->text == "9999999999,00") ++whole;
  EXPECT_EQ(whole, 2);
  // PrintFaults must report nothing for the page model.
  EXPECT_EQ(tq::testing::PrintFaults(m), std::vector<std::string>{});
}

// A window with a query or a table object, found by class name.
class FakeWindow : public QWidget, public tq::core::FormTables {
 public:
  FakeWindow(const char* table, const char* file, const std::string& sql)
      : name_(table), table_("Tramelquin2007", file), query_("Tramelquin2007", sql) {}
  tq::data::Table* FormTable(const std::string& name) override { return name == name_ ? &table_ : nullptr; }
  tq::data::Query* FormQuery(const std::string& name) override { return name == "Query1" ? &query_ : nullptr; }
  std::string name_;
  tq::data::Table table_;
  tq::data::Query query_;
};

// Through ImpDeskJet: the client listing previews the dialog's Query1 and
// leaves the dialog open; the entry-type listing previews the window's own
// table (opened for it when closed, in description order), then closes its
// dialog and shows the window.
TEST(RecordListingPreview, DocumentsThroughTheEntryPoint) {
  WriterFixture f;
  tq::testing::DeclareProgramTables();
  tq::core::TDataModule1 dm;
  tq::core::TDataModule1* previous = tq::core::DataModule1;
  tq::core::DataModule1 = &dm;
  // The documents are registered against the local data module set just above.
  RegisterRecordListingPreviewDocuments();
  auto add = [](const char* table, const std::vector<std::pair<const char*, const char*>>& row) {
    tq::data::Table t("Tramelquin2007", table);
    t.Open();
    t.Insert();
    for (const auto& [k, v] : row) t.FieldByName(k).SetAsString(v);
    t.Post();
  };
  add("tbempresa.db", {{"RAZAOSOCIAL", "MOTO EXPRESS LTDA"}, {"NOMEFAN", "MOTO EXPRESS"}});
  // Clients and entry types are inserted out of order, so the expected ALFA, BETA and ALUGUEL,
  // ZELADORIA show the query's ORDER BY and the description order were used.
  add("tbclientes.db", {{"CODCLI", "000002"}, {"RAZAOSOCIAL", "BETA"}});
  add("tbclientes.db", {{"CODCLI", "000001"}, {"RAZAOSOCIAL", "ALFA"}});
  add("tbcadlanc.db", {{"Descricao", "ZELADORIA"}});
  add("tbcadlanc.db", {{"Descricao", "ALUGUEL"}});

  std::vector<PageModel> shown;
  SetPreviewHook([&](const PageModel& m) { shown.push_back(m); });
  std::vector<std::string> calls;
  OutputChoice choice;
  choice.itemIndex = 0;
  choice.closeDialog = [&] { calls.push_back("Close"); };
  choice.showWindow = [&] { calls.push_back("Show"); };

  FakeWindow dialog("TBCliente", "tbclientes.db", "Select * from TBClientes Order By RazaoSocial");
  // The dialog is found by this class name; the registration is cleared before the test returns
  // because `dialog` is a local.
  tq::core::SetForm("TTramelquin0011_2", &dialog);
  // The query is open before the call and must still be open after it.
  dialog.query_.Open();
  ImpDeskJet("11_0", choice);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(dialog.query_.Active());  // the preview leaves the query open

  FakeWindow window("TBCadLanc", "tbcadlanc.db", "Select * from tbcadlanc");
  tq::core::SetForm("TTramelquin0061_0", &window);
  // The window's table starts closed; the preview opens it for the listing and leaves it closed
  // again.
  ImpDeskJet("61_0", choice);
  EXPECT_FALSE(window.table_.Active());
  EXPECT_EQ(calls, (std::vector<std::string>{"Close", "Show"}));
  SetPreviewHook({});
  tq::core::SetForm("TTramelquin0011_2", nullptr);
  tq::core::SetForm("TTramelquin0061_0", nullptr);
  // The global data module is restored before the assertions so a failure cannot leave it pointing
  // at the local `dm`.
  tq::core::DataModule1 = previous;

  ASSERT_EQ(shown.size(), 2u);
  std::vector<std::string> names, types;
  for (const TextItem* t : shown[0].Texts(0, "Razaosocial")) names.push_back(t->text);
  for (const TextItem* t : shown[1].Texts(0, "QRDBText1")) types.push_back(t->text);
  EXPECT_EQ(names, (std::vector<std::string>{"ALFA", "BETA"}));
  EXPECT_EQ(types, (std::vector<std::string>{"ALUGUEL", "ZELADORIA"}));
  EXPECT_EQ(shown[0].Texts(0, "QRLFan").at(0)->text, "MOTO EXPRESS");
}

}  // namespace
