#include <gtest/gtest.h>

#include <QWidget>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "output/tests/output_testing.h"
#include "output/text/record_listing_text.h"
#include "output/text/text_output.h"
#include "platform/data/table.h"
#include "platform/report/layout.h"
#include "platform/ui/message_box.h"
#include "testing/program_tables.h"

namespace {

using namespace tq::output;
using namespace tq::output::text;
using namespace tq::output::testing;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Rows of a listing as field -> value pairs (fields not given are empty).
tq::report::RowsSource Source(const std::vector<std::string>& fields, const std::vector<Fields>& rows) {
  std::vector<std::vector<std::string>> table;
  for (const Fields& r : rows) {
    std::vector<std::string> values(fields.size());
    for (const auto& [name, value] : r)
      for (size_t k = 0; k < fields.size(); ++k)
        if (fields[k] == name) values[k] = value;
    table.push_back(values);
  }
  return tq::report::RowsSource(fields, table);
}

const std::vector<std::string> kClientFields = {
    "CODCLI", "RAZAOSOCIAL", "CNPJ", "INSCREST", "NOMEFAN", "EMAIL", "ENDERECO1", "BAIRRO1", "CIDADE1",
    "UF1", "CEP1", "DDD1", "TELEFONE1_1", "TIPOTEL1_1", "TELEFONE1_2", "TIPOTEL1_2", "CONTATO1",
    "ENDERECO2", "BAIRRO2", "CIDADE2", "UF2", "CEP2", "DDD2", "TELEFONE2_1", "TIPOTEL2_1", "TELEFONE2_2",
    "TIPOTEL2_2", "CONTATO2", "BANCO", "AGENCIA", "CONTAC", "VALOR", "SITUACAO", "DATA"};
const std::vector<std::string> kDriverFields = {
    "COD", "NOME", "CPF", "RG", "CNH", "CATEGORIA", "ENDERECO", "BAIRRO", "CIDADE", "UF", "CEP", "DDD1",
    "TELEFONE1", "TIPOTEL1", "DDD2", "TELEFONE2", "TIPOTEL2", "MARCA", "MODELO", "ANO", "PLACA",
    "DTNASC", "OBSERVACAO", "VALOR", "SALARIO", "SITUACAO", "DATA"};
const std::vector<std::string> kExpenseFields = {"COD", "DESPESA", "DATA"};
const std::vector<std::string> kEntryTypeFields = {"CODIGO", "Descricao", "DATA"};

const Fields kClient1 = {
    {"CODCLI", "000001"}, {"RAZAOSOCIAL", "ALFA COMÉRCIO LTDA"}, {"CNPJ", "11.222.333/0001-81"},
    {"INSCREST", "123.456.789.110"}, {"NOMEFAN", "ALFA"}, {"EMAIL", "contato@alfa.com.br"},
    {"ENDERECO1", "AV PAULISTA, 1000"}, {"BAIRRO1", "BELA VISTA"}, {"CIDADE1", "SÃO PAULO"}, {"UF1", "SP"},
    {"CEP1", "01310-100"}, {"DDD1", "11"}, {"TELEFONE1_1", "3222-1111"}, {"TIPOTEL1_1", "Linha"},
    {"TELEFONE1_2", "9999-0000"}, {"TIPOTEL1_2", "Celular"}, {"CONTATO1", "JOÃO"},
    {"ENDERECO2", "CAIXA POSTAL 12"}, {"BAIRRO2", "CENTRO"}, {"CIDADE2", "SANTOS"}, {"UF2", "SP"},
    {"CEP2", "11010-000"}, {"DDD2", "13"}, {"TELEFONE2_1", "3219-0000"}, {"TIPOTEL2_1", "Fax"},
    {"CONTATO2", "MARIA"}, {"BANCO", "BRADESCO"}, {"AGENCIA", "1234-5"}, {"CONTAC", "12345-6"},
    {"VALOR", "45,5"}, {"SITUACAO", "ATIVO"}, {"DATA", "10/01/2026"}};
// A name of 75 characters (cut to 68), a CNPJ of 30 in its column of 20 (the
// rest of the line moves right and is cut at column 160), no address, no rate.
const Fields kClient2 = {
    {"CODCLI", "000002"},
    {"RAZAOSOCIAL", "EMPRESA DE NOME MUITO COMPRIDO QUE PASSA DO LIMITE DA COLUNA DA LISTAGEM XY"},
    {"CNPJ", "123456789012345678901234567890"}, {"INSCREST", "RG 12.345.678-9 SSP"}, {"SITUACAO", "BLOQUEADO"}};
const Fields kDriver1 = {
    {"COD", "000001"}, {"NOME", "ANA MOTOBOY"}, {"CPF", "123.456.789-09"}, {"RG", "12.345.678-9"},
    {"CNH", "123456789012345"}, {"CATEGORIA", "AB"}, {"ENDERECO", "RUA DAS ROSAS, 10"}, {"BAIRRO", "VILA NOVA"},
    {"CIDADE", "SÃO PAULO"}, {"UF", "SP"}, {"CEP", "02020-000"}, {"DDD1", "11"}, {"TELEFONE1", "5555-1111"},
    {"TIPOTEL1", "Celular"}, {"DDD2", "11"}, {"TELEFONE2", "5555-2222"}, {"TIPOTEL2", "Linha"},
    {"MARCA", "HONDA"}, {"MODELO", "CG 160"}, {"ANO", "2020/2021"}, {"PLACA", "ABC-1234"},
    {"DTNASC", "05/05/1990"}, {"OBSERVACAO", "NOTURNO"}, {"VALOR", "12,5"}, {"SALARIO", "1500"},
    {"SITUACAO", "ATIVO"}, {"DATA", "05/01/2026"}};
// An observation of 40 characters in its column of 30: the rest of its line
// moves right; the situation stands on the line below.
const Fields kDriver2 = {{"COD", "000002"}, {"NOME", "BRUNO"},
                         {"OBSERVACAO", "ENTREGAS SOMENTE NA ZONA SUL DA CIDADE 1"}, {"SITUACAO", "BLOQUEADO"}};
const Fields kExpense1 = {{"COD", "000001"}, {"DESPESA", "GASOLINA"}, {"DATA", "02/01/2026"}};
const Fields kExpense2 = {{"COD", "000002"}, {"DESPESA", "MANUTENCAO PREVENTIVA DA MOTOCICLETA DA FROTA"}};
const Fields kEntryType1 = {{"CODIGO", "1"}, {"Descricao", "ALUGUEL"}, {"DATA", "03/01/2026"}};

struct Ends {
  std::vector<std::string> calls;
  OutputChoice Choice(int item, const std::string& path = {}) {
    OutputChoice c;
    c.itemIndex = item;
    c.itemCount = 3;
    c.path = path;
    c.closeDialog = [this] { calls.push_back("Close"); };
    c.showWindow = [this] { calls.push_back("Show"); };
    return c;
  }
};

const RecordListingTextMember& Member(const std::string& code) {
  const RecordListingTextMember* m = FindRecordListingTextMember(code);
  if (!m) throw std::logic_error("no member " + code);
  return *m;
}

// The four members to a text file: bytes, the completion message, and the
// end (the registration listings keep their dialog; "61_0" closes and shows).
TEST(RecordListingText, GoldenFilesOfTheFourListings) {
  struct Case {
    const char* code;
    const std::vector<std::string>* fields;
    std::vector<Fields> rows;
    const char* golden;
    std::vector<std::string> ends;
  };
  const Case cases[] = {
      {"11_0", &kClientFields, {kClient1, kClient2}, "listing_clients.txt", {}},
      {"12_0", &kDriverFields, {kDriver1, kDriver2}, "listing_drivers.txt", {}},
      {"13_0", &kExpenseFields, {kExpense1, kExpense2}, "listing_expenses.txt", {}},
      {"61_0", &kEntryTypeFields, {kEntryType1}, "listing_entry_types.txt", {"Close", "Show"}},
      {"61_0", &kEntryTypeFields, {}, "listing_entry_types_empty.txt", {"Close", "Show"}},
  };
  for (const auto& c : cases) {
    WriterFixture f;
    tq::ui::MessageBoxRecorder boxes;
    Ends ends;
    auto rows = Source(*c.fields, c.rows);
    int deactivated = 0;
    WriteRecordListingText(Member(c.code), ends.Choice(2, (f.root() / "lista").string()), rows, FullCompany(),
                     [&] { ++deactivated; });
    EXPECT_EQ(ReadBytes(f.root() / "lista.txt"), Golden(std::string("text/tests/golden/") + c.golden)) << c.golden;
    ASSERT_EQ(boxes.count(), 1u) << c.golden;
    EXPECT_EQ(boxes.last().text(), Generated(f.root() / "lista.txt"));
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(ends.calls, c.ends) << c.golden;
    EXPECT_FALSE(std::filesystem::exists(f.portFile()));
  }
}

// Control characters stored in a text (a form feed, an escape, a tab) print
// as '?', as a character without a Windows-1252 byte does: they neither
// eject a page nor reach the printer as codes.
TEST(RecordListingText, ControlCharactersOfStoredTextsPrintVisibly) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  Fields client = kClient1;
  client[1].second = "ALFA\fCOMERCIO\x1b@LTDA\tME";  // RAZAOSOCIAL
  auto rows = Source(kClientFields, {client});
  WriteRecordListingText(Member("11_0"), ends.Choice(1), rows, FullCompany());
  const std::string port = ReadBytes(f.portFile());
  EXPECT_NE(port.find("ALFA?COMERCIO?@LTDA?ME"), std::string::npos) << port;
  EXPECT_EQ(std::count(port.begin(), port.end(), '\x0c'), 1) << "the final form feed alone";
  EXPECT_EQ(port.find("\x1b@"), std::string::npos);
  EXPECT_EQ(port.find('\t'), std::string::npos);
}

// Lines between form feeds on the printer port, the empty line each form
// feed leaves at the top of the next page included.
std::vector<int> PageLines(const std::string& bytes) {
  std::vector<int> pages{0};
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find("\r\n", pos);
    const std::string line = bytes.substr(pos, end - pos);
    ++pages.back();
    if (!line.empty() && line[0] == '\x0c') pages.push_back(1);  // its CR LF starts the next page
    pos = end + 2;
  }
  pages.pop_back();  // what follows the final form feed
  return pages;
}

// On the printer port: 3 clients a page, form feeds after records 3 and 6;
// "13_0" and "61_0" keep a page within a 66-line form (28 rows on the first
// page, 32 on the next), where the same listing in a file has only the final
// form feed.
TEST(RecordListingText, PrinterPortPagesFitTheForm) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  std::vector<Fields> seven;
  for (int i = 1; i <= 7; ++i) {
    Fields r = kClient1;
    r[0].second = std::string(5, '0') + std::to_string(i);
    seven.push_back(r);
  }
  auto clients = Source(kClientFields, seven);
  WriteRecordListingText(Member("11_0"), ends.Choice(1), clients, FullCompany());
  EXPECT_EQ(ReadBytes(f.portFile()), Golden("text/tests/golden/listing_clients_port7.txt"));
  EXPECT_TRUE(boxes.empty());

  for (const char* code : {"13_0", "61_0"}) {
    std::vector<Fields> rows;
    for (int i = 1; i <= 93; ++i)
      rows.push_back({{"COD", std::to_string(i)}, {"CODIGO", std::to_string(i)}, {"DATA", "01/02/2026"}});
    auto source = Source(std::string(code) == "13_0" ? kExpenseFields : kEntryTypeFields, rows);
    WriteRecordListingText(Member(code), ends.Choice(1), source, FullCompany());
    const std::string port = ReadBytes(f.portFile());
    // 8 header lines, 28 records of 2 lines and the form feed: 65 lines;
    // then the empty line, 32 records and the form feed: 66, twice; the 93rd
    // record alone with the final form feed.
    EXPECT_EQ(PageLines(port), (std::vector<int>{65, 66, 66, 4})) << code;
    for (int lines : PageLines(port)) EXPECT_LE(lines, 66) << code;
    source.First();
    WriteRecordListingText(Member(code), ends.Choice(2, (f.root() / "l").string()), source, FullCompany());
    const std::string file = ReadBytes(f.root() / "l.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\x0c'), 1) << code;
  }
}

// Whatever the values (each field filled to its declared size), no line of
// any listing runs past the 160 columns of the printed line.
TEST(RecordListingText, EveryLineStaysWithin160Columns) {
  WriterFixture f;
  tq::testing::DeclareProgramTables();
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  const std::pair<const char*, const char*> members[] = {
      {"11_0", "tbclientes"}, {"12_0", "tbmotociclista"}, {"13_0", "tbdespesa"}, {"61_0", "tbcadlanc"}};
  for (const auto& [code, table] : members) {
    const tq::data::TableDef* def = tq::data::FindTable(table);
    ASSERT_NE(def, nullptr) << table;
    std::vector<std::string> fields;
    std::vector<std::string> values;
    for (const auto& fd : def->fields) {
      fields.push_back(fd.name);
      const bool number = fd.kind == tq::data::FieldKind::Money || fd.kind == tq::data::FieldKind::Number;
      values.push_back(number ? "123456789012,5" : fd.kind == tq::data::FieldKind::Date ? "31/12/2099"
                                                                                         : std::string(fd.size ? fd.size : 12, 'W'));
    }
    tq::report::RowsSource rows(fields, {values, values});
    CompanyRow company = FullCompany();
    WriteRecordListingText(Member(code), ends.Choice(2, (f.root() / "l").string()), rows, company);
    const std::string bytes = ReadBytes(f.root() / "l.txt");
    size_t pos = 0;
    int lines = 0;
    while (pos < bytes.size()) {
      const size_t end = bytes.find("\r\n", pos);
      const std::string line = bytes.substr(pos, end - pos);
      EXPECT_LE(PrintedColumns(PrinterCodesMarked(line)), 160) << code << ": " << line;
      ++lines;
      pos = end + 2;
    }
    EXPECT_GT(lines, 10) << code;
  }
}

// The driver window takes an observation of 50 characters: the driver's
// situation (ATIVO, BLOQUEADO) still prints whole, within the 160 columns.
TEST(RecordListingText, DriverSituationPrintsWithAnObservationOfFullLength) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  const std::string observation(50, 'O');
  auto rows = Source(kDriverFields, {{{"COD", "000003"}, {"NOME", "CARLOS"}, {"OBSERVACAO", observation},
                                      {"VALOR", "1234,56"}, {"SALARIO", "12345,67"}, {"SITUACAO", "BLOQUEADO"},
                                      {"DATA", "07/01/2026"}}});
  WriteRecordListingText(Member("12_0"), ends.Choice(2, (f.root() / "l").string()), rows, FullCompany());
  const std::string bytes = ReadBytes(f.root() / "l.txt");
  EXPECT_NE(bytes.find(observation), std::string::npos);
  EXPECT_NE(bytes.find("Situacao do cliente : BLOQUEADO"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Data da ultima alteracao: 07/01/2026"), std::string::npos);
  for (size_t pos = 0, end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    EXPECT_LE(PrintedColumns(PrinterCodesMarked(bytes.substr(pos, end - pos))), 160);
}

// The largest rate and salary their edits take print whole, within the form.
TEST(RecordListingText, TheLargestAmountsPrintWhole) {
  WriterFixture f;
  tq::ui::MessageBoxRecorder boxes;
  Ends ends;
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"11_0", {"Valor da hora : 9999999999,00 - Situacao do cliente : ATIVO"}},
      {"12_0", {"Valor da hora : 9999999999,00 - Salario : 9999999999,00"}}};
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE(code);
    const bool client = std::string(code) == "11_0";
    auto rows = client ? Source(kClientFields, {{{"CODCLI", "000020"}, {"RAZAOSOCIAL", "VALOR MAXIMO"},
                                                 {"VALOR", "9999999999"}, {"SITUACAO", "ATIVO"}}})
                       : Source(kDriverFields, {{{"COD", "000020"}, {"NOME", "VALOR MAXIMO"},
                                                 {"OBSERVACAO", std::string(50, 'O')}, {"VALOR", "9999999999"},
                                                 {"SALARIO", "9999999999"}, {"SITUACAO", "ATIVO"}}});
    WriteRecordListingText(Member(code), ends.Choice(2, (f.root() / "l").string()), rows, FullCompany());
    const std::string bytes = ReadBytes(f.root() / "l.txt");
    for (const std::string& e : expected) EXPECT_NE(bytes.find(e), std::string::npos) << bytes;
    for (size_t pos = 0, end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
      EXPECT_LE(PrintedColumns(PrinterCodesMarked(bytes.substr(pos, end - pos))), 160);
  }
}

// A line laid within the form keeps every character: blanks give way first,
// then the line goes on on lines of its own.
TEST(TextFrame, FitLinesKeepsEveryCharacterWithinThePrintedColumns) {
  struct Case {
    std::string line;
    int columns;
    int printed;
    std::vector<std::string> fitted;
  };
  const std::string si = kSI, g = kEscG, h = kEscH, so = kSO, dc4 = kDC4;
  const Case cases[] = {
      {si + "abc", 3, 3, {si + "abc"}},
      {si + "abc", 2, 3, {si + "ab", si + "c"}},
      // Double strike and double width end on the line and start the next again.
      {si + g + "abc" + h, 2, 3, {si + g + "ab" + h, si + g + "c" + h}},
      {si + g + so + "ABCD" + dc4 + h, 5, 8, {si + g + so + "AB" + dc4 + h, si + g + so + "CD" + dc4 + h}},
      {"SÃO", 2, 3, {"SÃ", si + "O"}},
      {kEscA3 + std::string("xy"), 9, 2, {kEscA3 + std::string("xy")}},
      {kFF, 160, 0, {kFF}},
      {std::string(170, '-'), 160, 170, {std::string(160, '-'), si + std::string(10, '-')}},
      // A control character of a stored text is no printer code: it prints as one '?'.
      {si + "A\x0c" "B\x1b" "GC", 4, 6, {si + "A\x0c" "B\x1b", si + "GC"}},
      // Runs of blanks give way, the longest first, down to one blank
      // between two words and none beside a bar or at an end.
      {si + "ab    cd", 5, 8, {si + "ab cd"}},
      {si + "ab  cd    ef", 9, 12, {si + "ab  cd ef"}},
      {si + "| 1,00 |   2,00 |", 13, 17, {si + "| 1,00 |2,00|"}},
      {"   ab  ", 2, 7, {"ab"}},
      // Then a break at the last blank within the form, or after the last
      // bar: the bar starts the next line again, a row of a table flush right.
      {si + "abc def", 5, 7, {si + "abc", si + "def"}},
      {si + "|aaa|bbb|", 6, 9, {si + "|aaa|", si + " |bbb|"}},
      {si + g + so + "TOTAL 12345678" + dc4 + h, 20, 28,
       {si + g + so + "TOTAL" + dc4 + h, si + g + so + "12345678" + dc4 + h}},
      // A row of a table in double width: the rest flush with the form's
      // edge, its lead of blanks in double width too.
      {si + g + so + "|ABCDEFGHIJ|KLM|" + dc4 + h, 20, 32,
       {si + g + so + "|ABCDEFGHI" + dc4 + h, si + g + so + "    J|KLM|" + dc4 + h}},
      // On a form ten double-width characters wide: a rest that fills the
      // form, one that is a character short of it, one of a character, one
      // that goes on to a third line, and a double-width rest ending in
      // narrow type, a column short of the edge (no half blank).
      {si + g + so + "|ABCDEFGHIJ|KLMNOPQ|" + dc4 + h, 20, 40,
       {si + g + so + "|ABCDEFGHI" + dc4 + h, si + g + so + "J|KLMNOPQ|" + dc4 + h}},
      {si + g + so + "|ABCDEFGHIJ|KLMNOP|" + dc4 + h, 20, 38,
       {si + g + so + "|ABCDEFGHI" + dc4 + h, si + g + so + " J|KLMNOP|" + dc4 + h}},
      {si + so + "|ABCDEFGHIJ|" + dc4, 20, 24, {si + so + "|ABCDEFGHI" + dc4, si + so + "        J|" + dc4}},
      {si + so + "|ABCDEFGHIJKLMNOPQRSTU|" + dc4, 20, 46,
       {si + so + "|ABCDEFGHI" + dc4, si + so + "JKLMNOPQRS" + dc4, si + so + "       TU|" + dc4}},
      {si + g + so + "|ABCDEFGHIJ" + dc4 + "KL|" + h, 20, 25,
       {si + g + so + "|ABCDEFGHI" + dc4 + h, si + g + so + "       J" + dc4 + "KL|" + h}},
      // The same in narrow type on a form of ten: a rest that fills it.
      {si + "|abcd|efghijkl|", 10, 15, {si + "|abcd|", si + "|efghijkl|"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintedColumns(c.line), c.printed) << c.line;
    EXPECT_EQ(FitLines(c.line, c.columns), c.fitted) << c.line;
  }
}

// A window with the listing's query and table object, found by class name.
class FakeDialog : public QWidget, public tq::core::FormTables {
 public:
  FakeDialog(const char* table, const char* tableName, const std::string& sql)
      : name_(table), table_("Tramelquin2007", tableName), query_("Tramelquin2007", sql) {}
  tq::data::Table* FormTable(const std::string& name) override { return name == name_ ? &table_ : nullptr; }
  tq::data::Query* FormQuery(const std::string& name) override { return name == "Query1" ? &query_ : nullptr; }
  std::string name_;
  tq::data::Table table_;
  tq::data::Query query_;
};

// Through the writer's entry point: the rows of the dialog's Query1 or of
// the data module's TBCadLanc, the company row of the data module, the
// datasets inactive at the end.
TEST(RecordListingText, DocumentsThroughTheEntryPoint) {
  WriterFixture f;
  tq::testing::DeclareProgramTables();
  tq::ui::MessageBoxRecorder boxes;
  tq::core::TDataModule1 dm;
  tq::core::TDataModule1* previous = tq::core::DataModule1;
  tq::core::DataModule1 = &dm;
  auto add = [](const char* table, const Fields& row) {
    tq::data::Table t("Tramelquin2007", table);
    t.Open();
    t.Insert();
    for (const auto& [k, v] : row) t.FieldByName(k).SetAsString(v);
    t.Post();
  };
  add("tbempresa.db", {{"RAZAOSOCIAL", "MOTO EXPRESS ENTREGAS LTDA"}, {"NOMEFAN", "MOTO EXPRESS"},
                       {"ENDERECO1", "RUA A, 10"}, {"BAIRRO1", "CENTRO"}, {"CIDADE1", "SÃO PAULO"}, {"UF1", "SP"},
                       {"CEP1", "01000-000"}, {"DDD1", "11"}, {"TELEFONE1_1", "1234-5678"},
                       {"TELEFONE1_2", "8765-4321"}, {"SITE", "www.x.com.br"}, {"EMAIL", "a@x.com.br"}});
  add("tbdespesa.db", kExpense2);
  add("tbdespesa.db", kExpense1);
  add("tbcadlanc.db", {{"Descricao", "ALUGUEL"}, {"DATA", "03/01/2026"}});

  RegisterRecordListingTextDocuments();  // other tests of this program put stand-ins in their place
  FakeDialog dialog("TBDespesa", "tbdespesa.db", "Select * from TBDespesa Order By Cod");
  tq::core::SetForm("TTramelquin0013_2", &dialog);
  dialog.table_.Open();
  dialog.query_.Open();
  Ends ends;
  ImpMatricial("13_0", ends.Choice(2, (f.root() / "desp").string()));
  EXPECT_EQ(ReadBytes(f.root() / "desp.txt"), Golden("text/tests/golden/listing_expenses.txt"));
  EXPECT_FALSE(dialog.query_.Active());
  EXPECT_FALSE(dialog.table_.Active());
  EXPECT_TRUE(ends.calls.empty());

  // "61_0" reads the data module's table afresh in code order.
  dm.TBCadLanc.SetIndexFieldNames("Descricao");
  dm.TBCadLanc.Open();
  ImpMatricial("61_0", ends.Choice(2, (f.root() / "lanc").string()));
  EXPECT_EQ(ReadBytes(f.root() / "lanc.txt"), Golden("text/tests/golden/listing_entry_types.txt"));
  EXPECT_FALSE(dm.TBCadLanc.Active());
  EXPECT_EQ(ends.calls, (std::vector<std::string>{"Close", "Show"}));

  // A dialog that does not exist: an engine error, no file, no message.
  tq::core::SetForm("TTramelquin0013_2", nullptr);
  boxes.Clear();
  EXPECT_THROW(ImpMatricial("13_0", ends.Choice(2, (f.root() / "nada").string())), tq::data::EngineError);
  EXPECT_FALSE(std::filesystem::exists(f.root() / "nada.txt"));
  EXPECT_TRUE(boxes.empty());
  tq::core::DataModule1 = previous;
}

}  // namespace
