/*
 * Writes record listings (clients, drivers, expenses, entries) as printer text. Each member gives
 * a code, a title, the lines of one record as pieces, the page row counts, an optional source
 * window, the source dataset and its order, and the datasets to close. RecordListingText picks the
 * rows: a data-module table reopened in the member's order when there is no window, or else the
 * window's query as it stands. WriteRecordListingText then writes the company header, title and
 * separator, followed by every record's lines. RegisterRecordListingTextDocuments registers each
 * member under its code as a text document.
 */
#include "output/text/record_listing_text.h"

#include "output/text/text_output.h"
#include "output/window_data.h"
#include "platform/data/table.h"
#include "platform/report/layout.h"
#include "platform/system/cp1252.h"
#include "platform/system/value_formats.h"

namespace tq::output::text {
namespace {

using Kind = RowPiece::Kind;
// T is literal text, F is a field padded to a width and optionally cut, and M is a field written
// as money. A width of 0 leaves the value unpadded.
constexpr RowPiece T(const char* text) { return {Kind::Text, text, 0, 0}; }
constexpr RowPiece F(const char* field, int width = 0, int cut = 0) {
  return {Kind::Field, field, width, cut};
}
constexpr RowPiece M(const char* field, int width) { return {Kind::Money, field, width, 0}; }

// An address block of the client listing: the line "End.: ...", the line
// "CEP : ..." and the contact, for block `n` ("1" administrative, "2" billing).
std::vector<std::vector<RowPiece>> ClientAddress(bool billing) {
  // Both blocks share one layout and differ only in field suffixes: 1 and TELEFONE1_x for the
  // administrative address, 2 and TELEFONE2_x for billing.
  if (!billing)
    return {{T("End.: "), F("ENDERECO1", 60), T(" - Bairro: "), F("BAIRRO1", 30), T(" - Cid.: "),
             F("CIDADE1", 30), T(" - UF: "), F("UF1")},
            {T("CEP : "), F("CEP1", 9), T(" - Telefone1 : ("), F("DDD1", 2), T(") "),
             F("TELEFONE1_1", 9), T(" - Tipo Fone : "), F("TIPOTEL1_1", 7), T(" - Telefone2 : "),
             F("TELEFONE1_2", 9), T(" - Tipo Fone : "), F("TIPOTEL1_2")},
            {T("Contato : "), F("CONTATO1")}};
  return {{T("End.: "), F("ENDERECO2", 60), T(" - Bairro: "), F("BAIRRO2", 30), T(" - Cid.: "),
           F("CIDADE2", 30), T(" - UF: "), F("UF2")},
          {T("CEP : "), F("CEP2", 9), T(" - Telefone1 : ("), F("DDD2", 2), T(") "),
           F("TELEFONE2_1", 9), T(" - Tipo Fone : "), F("TIPOTEL2_1", 7), T(" - Telefone2 : "),
           F("TELEFONE2_2", 9), T(" - Tipo Fone : "), F("TIPOTEL2_2")},
          {T("Contato : "), F("CONTATO2")}};
}

std::vector<RecordListingTextMember> BuildMembers() {
  // RAZAOSOCIAL is cut to 68 characters and then padded to 68, so a long name cannot push the CNPJ
  // further along the line.
  std::vector<std::vector<RowPiece>> client = {
      {T("Cliente : "), F("CODCLI", 6), T(" - "), F("RAZAOSOCIAL", 68, 68), T(" - CNPJ/CPF : "),
       F("CNPJ", 20), T(" - Insc.Est./RG : "), F("INSCREST")},
      {T("Nome fantasia : "), F("NOMEFAN", 60), T(" - e-mail : "), F("EMAIL")},
      // Headings in double strike (kEscG ... kEscH).
      {T("\xFF\x1b" "G" "Endereco Administrativo : " "\xFF\x1b" "H")}};
  for (auto& l : ClientAddress(false)) client.push_back(l);
  // The \xFF before each ESC marks it as a printer code, so the writer passes ESC G and ESC H
  // through instead of printing them as '?'.
  client.push_back({T("\xFF\x1b" "G" "Endereco para Faturamento : " "\xFF\x1b" "H")});
  for (auto& l : ClientAddress(true)) client.push_back(l);
  client.push_back({T("\xFF\x1b" "G" "Informacoes bancarias : " "\xFF\x1b" "H")});
  client.push_back({T("Banco : "), F("BANCO", 20), T(" - Agencia : "), F("AGENCIA", 10),
                    T(" - Conta Corrente : "), F("CONTAC")});
  client.push_back({T("Valor da hora : "), M("VALOR", 10), T(" - Situacao do cliente : "),
                    F("SITUACAO", 10), T(" - Data da ultima alteracao : "), F("DATA")});

  // A driver's first and fifth lines ran past the 160 columns of the printed
  // line: their tails (CNH and category; situation and date of the last
  // change) stand on lines of their own under them, so an observation of
  // the window's 50 characters still leaves the situation on the page.
  std::vector<std::vector<RowPiece>> driver = {
      {T("Motoboy: "), F("COD", 6), T(" - "), F("NOME", 60), T(" - CPF: "), F("CPF", 18),
       T(" - RG: "), F("RG")},
      {T("No. da CNH: "), F("CNH", 15), T(" - Categoria: "), F("CATEGORIA")},
      {T("End.: "), F("ENDERECO", 60), T(" - Bairro: "), F("BAIRRO", 30), T(" - Cid.: "),
       F("CIDADE", 30), T(" - UF: "), F("UF")},
      {T("CEP : "), F("CEP", 9), T(" - Telefone1 : ("), F("DDD1", 2), T(") "), F("TELEFONE1", 9),
       T(" - Tipo Fone : "), F("TIPOTEL1", 7), T(" - Telefone2 : ("), F("DDD2", 2), T(") "),
       F("TELEFONE2", 9), T(" - Tipo Fone : "), F("TIPOTEL2")},
      {T("Marca : "), F("MARCA", 20), T(" - Modelo : "), F("MODELO", 20), T(" - Ano :"),
       F("ANO", 9), T(" - Placa : "), F("PLACA")},
      {T("Dt. Nasc. : "), F("DTNASC", 10), T(" - Observacao : "), F("OBSERVACAO", 30),
       T(" - Valor da hora : "), M("VALOR", 10), T(" - Salario : "), M("SALARIO", 0)},
      {T("Situacao do cliente : "), F("SITUACAO", 10), T(" - Data da ultima alteracao: "), F("DATA")}};

  // The two code-and-description listings differ only in their field names: COD and DESPESA for
  // expenses, CODIGO and Descricao for entries.
  auto codeLine = [](const char* code, const char* description) {
    return std::vector<std::vector<RowPiece>>{{T("Codigo : "), F(code, 6), T(" - "),
                                                   F(description, 45),
                                                   T(" - Data da ultima alteracao : "), F("DATA")}};
  };

  // "13_0" and "61_0" hold no more than a 66-line form: 8 header lines and
  // 28 two-line records, the form feed on line 65; later pages the empty
  // line the form feed leaves, 32 records and the next form feed.
  return {
      {"11_0", "                     L I S T A G E M  D E  C L I E N T E S", client, 3, 4,
       "TTramelquin0011_2", "Query1", "", {"TBCliente", "Query1"}},
      {"12_0", "                L I S T A G E M  D E  M O T O C I C L I S T A S", driver, 7, 8,
       "TTramelquin0012_2", "Query1", "", {"Query1", "TBMotociclista"}},
      {"13_0", "                     L I S T A G E M  D E  D E S P E S A S",
       codeLine("COD", "DESPESA"), 28, 33, "TTramelquin0013_2", "Query1", "", {"Query1", "TBDespesa"}},
      {"61_0", "                  L I S T A G E M  D E  L A N C A M E N T O S",
       codeLine("CODIGO", "Descricao"), 28, 33, "", "TBCadLanc", "Codigo", {"TBCadLanc"}},
  };
}

}  // namespace

// Text pieces are returned as they are. A field is read from the current row, or is empty at Eof,
// so an empty dataset still yields blank columns. A money field passes through MoneyText before
// the cut. The cut counts UTF-8 characters, not bytes, and the result is then padded to its width,
// right-aligned when p.right is set. For example, a 70-character RAZAOSOCIAL with cut 68 and width
// 68 comes out as exactly 68 columns.
std::string RowPieceText(const RowPiece& p, tq::report::DataSource& rows) {
  if (p.kind == Kind::Text) return p.text;
  std::string v = rows.Eof() ? std::string() : rows.FieldText(p.text);
  if (p.kind == Kind::Money) v = tq::values::MoneyText(v);
  if (p.cut > 0 && static_cast<int>(tq::sys::Utf8Length(v)) > p.cut) v = tq::sys::Utf8Left(v, p.cut);
  if (p.width <= 0) return v;
  return p.right ? RightColumn(v, p.width) : LeftColumn(v, p.width);
}

const std::vector<RecordListingTextMember>& RecordListingTextMembers() {
  // The function-local static is built once on first use and lives until the program ends, so the
  // references and pointers handed out, including those captured at registration, stay valid.
  static const std::vector<RecordListingTextMember> members = BuildMembers();
  return members;
}

// Linear search by code; returns nullptr when no member has that code.
const RecordListingTextMember* FindRecordListingTextMember(const std::string& code) {
  for (const auto& m : RecordListingTextMembers())
    if (code == m.code) return &m;
  return nullptr;
}

void WriteRecordListingText(const RecordListingTextMember& member, const OutputChoice& choice,
                      tq::report::DataSource& rows, const CompanyRow& company,
                      const std::function<void()>& deactivate) {
  TextOutput out;
  out.Open(choice);
  // Pages follow the member's own first-page and later-page counts.
  RowCounter pages(member.firstPage, member.nextPage);
  TextCompanyHeader(out, company);
  out.Line(TitleLine(member.title));
  out.Line(SeparatorLine());
  // The second callback writes one record: each of the member's lines begins with kSI and gets its
  // pieces appended, and a separator follows every record.
  TextRows(out, rows, pages, choice.IsPort(), [] {}, [&] {
    for (const auto& pieces : member.lines) {
      std::string line = kSI;
      for (const RowPiece& p : pieces) line += RowPieceText(p, rows);
      out.FittedLine(line);
    }
    out.Line(SeparatorLine());
  });
  FinishTextOutput(out, member.code, choice, deactivate);
}

void RecordListingText(const RecordListingTextMember& member, const OutputChoice& choice) {
  const std::string window = member.sourceWindow;
  // The lambda captures window and member by reference; this is valid because deactivate is only
  // used inside this call.
  auto deactivate = [&] {
    for (const char* name : member.deactivate) {
      if (window.empty()) DataModuleTable(name).Close();
      else CloseWindowDataset(window, name);
    }
  };
  const CompanyRow company = CurrentCompanyRow();
  if (window.empty()) {
    tq::data::Table& table = DataModuleTable(member.source);
    // The table is closed before its index is changed and then reopened, so it is read afresh in
    // sourceOrder from its first row.
    table.Close();
    table.SetIndexFieldNames(member.sourceOrder);
    table.Open();
    tq::report::DatasetSource<tq::data::Table> rows(table);
    WriteRecordListingText(member, choice, rows, company, deactivate);
  } else {
    // The window's query is used as it already stands; it is not reopened or reordered here.
    tq::data::Query& query = WindowQuery(window, member.source);
    tq::report::DatasetSource<tq::data::Query> rows(query);
    WriteRecordListingText(member, choice, rows, company, deactivate);
  }
}

void RegisterRecordListingTextDocuments() {
  for (const RecordListingTextMember& m : RecordListingTextMembers())
    RegisterDocument(kText, m.code, [&m](const OutputChoice& c) { RecordListingText(m, c); });
}

}  // namespace tq::output::text
