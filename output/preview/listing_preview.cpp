/*
 * Describes the four record listings as data and turns any of them into a cached report layout and
 * a preview. BuildMembers fills the member table. ListingLayout builds each member's layout on
 * first use and keeps it by code. ListingPreview binds that layout to the rows of the member's
 * table or query for one preview run. The company header, logo and preview window come from
 * PreviewWithCompanyHeader, whose default label and image names the title band reuses.
 */
#include "output/preview/listing_preview.h"

#include <algorithm>
#include <map>
#include <memory>

#include "output/preview/preview_filler.h"
#include "output/window_data.h"
#include "platform/data/table.h"

namespace tq::output::preview {
namespace {

using tq::report::Align;
using tq::report::BandKind;
using tq::report::Font;
using tq::report::Layout;
using tq::report::SystemDataKind;

// Caption cell: plain text with no binding, so AddLines emits a label for it.
ListingCell C(const char* caption, double x) { return {caption, x}; }
// Bound cell; an empty name makes AddLines name the element after the field.
ListingCell F(const char* field, double x, bool bold = false, const char* name = "") {
  return {field, x, true, bold, name};
}
// A money field: two decimals, as every money column shows it.
ListingCell M(const char* field, double x) { return {field, x, true, false, "", "##0.00"}; }

// The rows of an address block of the client listing (block "1" or "2").
std::vector<ListingLine> ClientAddressRows(double yPhone, double yContact, bool billing) {
  // Picks the block "2" field name for the billing address and the block "1" name otherwise, so
  // both blocks share one set of positions.
  auto f = [billing](const char* one, const char* two) { return billing ? two : one; };
  return {{yPhone,
           {C("CEP:", 0.3), F(f("Cep1", "Cep2"), 8.7), C("Cidade:", 27.8), F(f("Cidade1", "Cidade2"), 40.2),
            C("UF:", 106.1), F(f("Uf1", "Uf2"), 112.4), C("Telefone:", 120.9), F(f("Ddd1", "Ddd2"), 135.2),
            C("-", 141.0), F(f("Telefone1_1", "Telefone2_1"), 143.1), C("Tipo tel.:", 161.7),
            F(f("Tipotel1_1", "Tipotel2_1"), 175.2)}},
          {yContact,
           {C("Telefone:", 0.3), F(f("Telefone1_2", "Telefone2_2"), 14.6), C("Tipo tel.:", 34.1),
            F(f("Tipotel1_2", "Tipotel2_2"), 48.4), C("Contato:", 70.1), F(f("Contato1", "Contato2"), 84.1)}}};
}

std::vector<ListingPreviewMember> BuildMembers() {
  // All five company labels start at 40.4 mm, 2 mm right of the logo, which ends at 38.4 mm.
  const std::vector<double> companyX(5, 40.4);
  std::vector<ListingLine> client = {
      {1.6, {C("Código:", 0.3), F("Codcli", 12.7), C("Razão social:", 25.7), F("Razaosocial", 46.3),
             C("C.N.P.J.:", 148.4), F("Cnpj", 161.9)}},
      {6.3, {C("Inscrição estadual:", 0.3), F("Inscrest", 28.8), C("Nome fantasia:", 59.5), F("Nomefan", 82.8)}},
      {11.4, {C("e-mail :", 0.3), F("Email", 12.4)}},
      {16.1, {C("Endereço administrativo:", 0.3), F("Endereco1", 37.3)}}};
  for (auto& l : ClientAddressRows(20.9, 25.7, false)) client.push_back(l);
  client.push_back({30.7, {C("Endereço faturamento:", 0.3), F("Endereco2", 34.4)}});
  for (auto& l : ClientAddressRows(35.7, 40.7, true)) client.push_back(l);
  client.push_back({45.5, {C("Banco:", 0.3), F("Banco", 11.4), C("Agência:", 63.8), F("Agencia", 77.5)}});
  client.push_back({50.3, {C("Conta corrente:", 0.3), F("Contac", 23.5), C("Situação:", 48.9), F("Situacao", 63.5),
                           C("Data da última alteração:", 137.3), F("Data", 174.6)}});

  const std::vector<ListingLine> driver = {
      {1.3, {C("Código:", 0.3), F("Cod", 13.0), C("Nome :", 25.7), F("Nome", 38.1), C("CPF :", 151.3),
             F("Cpf", 161.7)}},
      {6.1, {C("R.G. :", 0.3), F("Rg", 10.6), C("CNH :", 60.3), F("Cnh", 70.9), C("Categoria da CNH :", 131.5),
             F("Categoria", 162.2)}},
      {11.1, {C("Endereço :", 0.3), F("Endereco", 18.3)}},
      {15.9, {C("Bairro :", 0.3), F("Bairro", 12.4), C("Cidade:", 78.6), F("Cidade", 91.3), C("UF:", 156.9),
              F("Uf", 163.8), C("CEP:", 171.7), F("Cep", 181.0)}},
      {20.6, {C("Telefone 1 :", 0.3), F("Ddd1", 19.3), C("-", 25.1), F("Telefone1", 26.7), C("Tipo tel.:", 45.2),
              F("Tipotel1", 59.5), C("Telefone 2 :", 80.7), F("Ddd2", 99.5), C("-", 105.3), F("Telefone2", 106.9),
              C("Tipo tel.:", 125.4), F("Tipotel2", 139.7)}},
      {25.4, {C("Marca :", 0.3), F("Marca", 13.5), C("Modelo :", 59.5), F("Modelo", 74.1), C("Ano :", 120.9),
              F("Ano", 131.2), C("Placa :", 154.8), F("Placa", 167.2)}},
      {30.2, {C("Observação :", 0.3), F("Observacao", 21.4), C("Valor hora:", 116.7), M("Valor", 135.7),
              C("Salário:", 159.0), M("Salario", 171.7)}},
      {35.2, {C("Situação:", 0.3), F("Situacao", 15.9), C("Data Nascimento :", 51.1), F("DtNasc", 81.5),
              C("Data da última alteração:", 133.1), F("Data", 172.5)}}};

  // Values are positional and must follow the member struct's field order. Clients have no
  // headings; rules at 0.2 and 54.6 mm frame each record inside the 54.8 mm detail band, and rows
  // come from Query1 because sourceOrder is empty.
  ListingPreviewMember clients{"11_0", "TTramelquin0011_3", "QRCliente", "Listagem de clientes",
                               30.2, "Lista de Clientes", 69.8, 20.9, 20, companyX, {}, {},
                               54.8, 9, client, {0.2, 54.6},
                               4.2, 8, 141.6, "", 0, "", 193.6, true,
                               "TTramelquin0011_2", "Query1", ""};
  ListingPreviewMember drivers{"12_0", "TTramelquin0012_3", "QRMotoboy", "Listagem dos motoristas",
                               32.5, "Listagem dos Motoristas", 61.9, 23.0, 20, companyX, {}, {},
                               40.0, 10, driver, {0.2, 39.8},
                               4.2, 8, 141.6, "", 0, "", 193.6, true,
                               "TTramelquin0012_2", "Query1", ""};
  // Expenses show column headings with a rule at 37.0 mm, one detail line per row, and a "Página
  // nº:" caption before the page number.
  ListingPreviewMember expenses{"13_0", "TTramelquin0013_3", "QRDespesa", "Listagem de despesas",
                                38.9, "Lista de Despesas", 66.1, 23.0, 20, companyX,
                                {{33.1, {C("Código :", 0.3), C("Despesa :", 15.1), C("Data :", 175.4)}}}, {37.0},
                                6.1, 10, {{0.5, {F("Cod", 0.3), F("Despesa", 15.1), F("Data", 175.4)}}}, {5.6},
                                5.6, 10, 139.4, "Página nº:", 172.0, "", 188.9, false,
                                "TTramelquin0013_2", "Query1", ""};
  // Cash-entry types name every element explicitly and read the TBCadLanc table, which is opened
  // ordered by Descricao when the window left it closed.
  ListingPreviewMember entryTypes{
      "61_0", "TTramelquin0061_3", "QRCadLanc", "Listagem do cadastro de lançamentos",
      35.45, "Listagem do Cadastro de Lançamentos", 33.9, 21.7, 18, {40.5, 40.5, 40.2, 40.2, 40.2},
      {{30.2, {{"Código", 0, false, false, "QRLabel2"}, {"Descrição", 20.6, false, false, "QRLabel4"},
               {"Data da última alteração", 156.6, false, false, "QRLabel5"}}}},
      {34.9},
      5.82, 10,
      {{0.5, {F("Codigo", 0, false, "QRDBText2"), F("Descricao", 20.6, true, "QRDBText1"),
              F("Data", 167.5, false, "QRDBText3")}}},
      {4.8},
      4.23, 8, 141.6, "", 0, "Página Nº. : ", 195.9, true,
      "TTramelquin0061_0", "TBCadLanc", "Descricao"};
  return {clients, drivers, expenses, entryTypes};
}

// A field keeps to its column: up to the next text of its line (or the
// band's edge), in smaller type when its value is longer.
void AddLines(tq::report::Band& band, const std::vector<ListingLine>& lines, double size, double bandWidth) {
  constexpr double kGap = 1.0;  // mm left free before the next text
  for (const ListingLine& line : lines)
    for (const ListingCell& c : line.cells) {
      Font font;
      font.pointSize = size;
      font.bold = c.bold;
      if (c.field) {
        // Starting from the band edge plus the gap means a field with nothing after it gets
        // exactly bandWidth - x.
        double next = bandWidth + kGap;
        for (const ListingCell& other : line.cells)
          if (other.x > c.x) next = std::min(next, other.x);
        band.AddDataText(*c.name ? c.name : c.text, c.x, line.y, c.text, font, Align::Left, next - kGap - c.x, c.mask)
            .shrinkToFit = true;
      } else {
        band.AddLabel(c.name, c.x, line.y, c.text, font);
      }
    }
}

std::unique_ptr<Layout> BuildLayout(const ListingPreviewMember& m) {
  auto layout = std::make_unique<Layout>(m.layout);
  layout->title = m.reportTitle;
  layout->paper = tq::report::Paper::Letter();
  layout->margins = {};  // 10 mm on every side
  const double width = layout->BandWidth();

  // The image name and the five label names match LoadLogo's default image and HeaderLabels'
  // defaults, which is how the logo and company lines reach them; renaming one here leaves it
  // blank.
  tq::report::Band& title = layout->AddBand(BandKind::Title, m.titleBand);
  title.AddImage("QRImage1", 0, 2.1, 38.4, 17.2);
  const char* names[] = {"QRLFan", "QRLEnd", "QRLBair", "QRLFone", "QRLSite"};
  const double ys[] = {0, 4.2, 8.5, 12.7, 16.9};
  Font company;
  company.pointSize = 9;
  company.bold = company.italic = true;
  // Captions start empty; LayoutCompanyHeader fills them at each preview.
  for (int k = 0; k < 5; ++k) title.AddLabel(names[k], m.companyX[static_cast<size_t>(k)], ys[k], "", company);
  Font big;
  big.pointSize = m.titleSize;
  big.bold = true;
  title.AddLabel("QRLabel1", m.titleX, m.titleY, m.title, big);
  AddLines(title, m.headings, 10, width);
  for (double y : m.headingRules) title.AddLine(0, width, y);

  tq::report::Band& detail = layout->AddBand(BandKind::Detail, m.detailBand);
  AddLines(detail, m.detail, m.detailSize, width);
  for (double y : m.detailRules) detail.AddLine(0, width, y);

  tq::report::Band& footer = layout->AddBand(BandKind::PageFooter, m.footerBand);
  Font small;
  small.pointSize = m.footerSize;
  footer.AddSystemData("QRSysData1", m.dateTimeX, 0, SystemDataKind::DateTime, "", small);
  if (*m.pageCaption) footer.AddLabel("", m.pageCaptionX, 0, m.pageCaption, small);
  // Clients, drivers and cash-entry types right-align the number at their pageX; expenses place it
  // left-aligned at 188.9 mm, after the caption at 172.0 mm.
  footer.AddSystemData("QRSysData2", m.pageX, 0, SystemDataKind::PageNumber, m.pagePrefix, small,
                       m.pageRight ? Align::Right : Align::Left);
  return layout;
}

}  // namespace

const std::vector<ListingPreviewMember>& ListingPreviewMembers() {
  // Built once on the first call and never changed afterwards, so member addresses stay valid for
  // the program's life; the registered closures rely on that.
  static const std::vector<ListingPreviewMember> members = BuildMembers();
  return members;
}

const ListingPreviewMember* FindListingPreviewMember(const std::string& code) {
  for (const auto& m : ListingPreviewMembers())
    if (code == m.code) return &m;
  return nullptr;
}

Layout& ListingLayout(const ListingPreviewMember& member) {
  // Keyed by member code and never cleared, so a layout keeps the captions and pictures of its
  // last preview until the next one overwrites them.
  static std::map<std::string, std::unique_ptr<Layout>> layouts;
  auto& slot = layouts[member.code];
  if (!slot) slot = BuildLayout(member);
  return *slot;
}

void ListingPreview(const ListingPreviewMember& m, const OutputChoice& choice) {
  Layout& layout = ListingLayout(m);
  // Clears the layout's data pointer on every way out, including an exception, because the cached
  // layout outlives the local row source it points to.
  struct Unbind {
    Layout& l;
    ~Unbind() { l.data = nullptr; }
  } unbind{layout};
  if (*m.sourceOrder) {
    // A table object of the window, read as the window left it.
    tq::data::Table& table = WindowTable(m.sourceWindow, m.source);
    const bool wasClosed = !table.Active();
    // Only a table that this call opened gets the index order and is closed again; an already open
    // table keeps its order and state.
    if (wasClosed) {
      table.SetIndexFieldNames(m.sourceOrder);
      table.Open();
    }
    tq::report::DatasetSource<tq::data::Table> rows(table);
    layout.data = &rows;
    // The close runs as FinishPreview's deactivate step, after the preview window returns.
    PreviewWithCompanyHeader(layout, m.code, choice, [&] {
      if (wasClosed) table.Close();
    });
  } else {
    tq::report::DatasetSource<tq::data::Query> rows(WindowQuery(m.sourceWindow, m.source));
    layout.data = &rows;
    // No deactivate step: the query is neither opened nor closed here.
    PreviewWithCompanyHeader(layout, m.code, choice);
  }
}

void RegisterListingPreviewDocuments() {
  for (const ListingPreviewMember& m : ListingPreviewMembers())
    RegisterDocument(kPreview, m.code, [&m](const OutputChoice& c) { ListingPreview(m, c); });
}

}  // namespace tq::output::preview
