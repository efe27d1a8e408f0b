// Stored values not of their field's kind, as another tool or an earlier
// program left them: a name held as a BLOB (of its text, or of bytes no
// text holds), an empty text in an amount. Each is read as what it means
// where it can be, named once where it cannot, and never stored as what the
// clerk neither saw nor typed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "forms/dataset_grid.h"
#include "forms/record_edit_form.h"
#include "issuing/order_window.h"
#include "output/preview/preview_filler.h"
#include "platform/data/stored_number.h"
#include "platform/data/table.h"
#include "platform/report/page_model.h"
#include "platform/system/cp1252.h"
#include "platform/ui/edits.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

// Texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tq::app::test {
namespace {

using namespace tq::testing;

// `field` of the row of `table` whose `keyField` is `key` as the file holds
// it: its type and SQL's quote of it ("text 'ALFA'", "blob X'00'").
std::string InTheFile(const char* table, const char* field, const char* keyField, const std::string& key) {
  tq::data::Query q("Tramelquin2007", std::string("SELECT typeof(") + field + ") || ' ' || quote(" + field +
                                          ") AS V FROM " + table + " WHERE " + keyField + " = :k");
  q.ParamByName("k").SetAsString(key);
  q.Open();
  return q.IsEmpty() ? "<no row>" : q.FieldByName("V").AsString();
}

// Picks the row of `code` in the look-up `lookup` on view, searched by code.
void PickByCode(ProgramRun& run, const char* lookup, const char* code) {
  QWidget* dialog = run.Window(lookup);
  ASSERT_NE(dialog, nullptr) << lookup;
  Check(dialog, "Rbcod");
  run.Pick(lookup, QString::fromLatin1(code));
}

bool Editing(QWidget* w) {
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  return form && form->IsEditing();
}

// A person whose name another tool stored as a BLOB.
struct Person {
  const char* name;
  const char* window;
  const char *table, *keyField, *field;
  const char* input;   // the name's input in the person's window
  const char* lookup;  // the person's look-up
  const char* codeEdit;  // the person's code in the order window
  const char* consult;   // its Consultar there
  const char* inOrder;   // the order's input and field of the name
  const char* orderField;
};
const Person kPersons[] = {
    {"client", "TTramelquin0011_0", "tbclientes", "CODCLI", "RAZAOSOCIAL", "Ed_Razsoc", "TTramelquin0011_1",
     "Edcodcli", "Btn_ConsCli", "Edcliente", "CLIENTE"},
    {"driver", "TTramelquin0012_0", "tbmotociclista", "COD", "NOME", "Ed_Nome", "TTramelquin0012_1", "Edcodmot",
     "Btn_ConsMot", "Edmotoboy", "MOTOBOY"},
};

// A new order of client 000001 and driver 000001 typed in the order window
// (Novo done), its other inputs as an order needs them.
void TypeNewOrder(QWidget* w) {
  TypeAndTab(w, "Edcodcli", "000001");
  TypeAndTab(w, "Eddata", "15052026");
  TypeAndTab(w, "Edcodmot", "000001");
  TypeAndTab(w, "Edhora2", "0800");
  TypeAndTab(w, "Edhora3", "0930");
  TypeAndTab(w, "Edsolicit", "PEDIDO");
  Check(w, "Rbhora2");
}

// A new receipt of client 000001 typed in the receipt window (Novo done).
void TypeNewReceipt(QWidget* w) {
  TypeAndTab(w, "Edcodcli", "000001");
  TypeAndTab(w, "Edvalor", "150,50");
  TypeAndTab(w, "Edref", "ENTREGAS");
  TypeAndTab(w, "Edlocal", "SAO PAULO");
  TypeAndTab(w, "Eddata", "20052026");
}

// The boxes of an outcome but the one a document written to a file shows.
std::vector<QString> Words(const Outcome& o) {
  std::vector<QString> words;
  for (const QString& b : o.boxes)
    if (!b.startsWith(QString::fromUtf8("Arquivo gerado com sucesso."))) words.push_back(b);
  return words;
}

// The document an outcome printed, as text (the text writer's bytes are
// Windows-1252).
std::string Printed(const Outcome& o) { return tq::sys::Cp1252ToUtf8(o.document); }

class StoredKindTest : public SeededProgramSuite {};

// A client's name and a driver's name, and the company's trade name, stored
// as BLOBs of their text (UTF-8, accents too): each window shows the name,
// Alterar and Gravar with nothing typed store it as a text, a new order and
// a new receipt for them store the name, and their documents print it,
// the letterhead with the company's trade name.
TEST_F(StoredKindTest, ANameStoredAsABlobOfItsTextIsThatNameEverywhere) {
  const std::string client = "JOÃO DA SILVA ÇÃO LTDA", driver = "JOSÉ MOTOBOY", company = "TRAMELQUIN EXPRESSO";
  const auto plant = [&] {
    StoreBlobAsIs("tbclientes.db", "RAZAOSOCIAL", client, {{"CODCLI", "000001"}});
    StoreBlobAsIs("tbmotociclista.db", "NOME", driver, {{"COD", "000001"}});
    StoreBlobAsIs("tbempresa.db", "NOMEFAN", company, {});
  };
  for (const Person& p : kPersons) {
    SCOPED_TRACE(p.name);
    ProgramRun run(*seeded_);
    plant();
    const std::string name = p.table == std::string("tbclientes") ? client : driver;
    QWidget* w = run.Show(p.window);
    Click(w, "Btn_Consultar");
    PickByCode(run, p.lookup, "000001");
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    EXPECT_EQ(Shown(w, p.input).toStdString(), name);
    Click(w, "Btn_Alterar");
    ASSERT_TRUE(Editing(w));
    Click(w, "Btn_Gravar");
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    EXPECT_FALSE(Editing(w)) << "not stored";
    EXPECT_EQ(InTheFile(p.table, p.field, p.keyField, "000001"), "text '" + name + "'");
  }
  ProgramRun run(*seeded_);
  plant();
  // A new order, typed and picked.
  QWidget* order = run.Show("TTramelquin0021_0");
  for (const bool picked : {false, true}) {
    SCOPED_TRACE(picked ? "order, the persons picked" : "order, the codes typed");
    run.Boxes().Clear();
    Click(order, "Btn_Novo");
    TypeNewOrder(order);
    if (picked)
      for (const Person& p : kPersons) {
        Click(order, p.consult);
        PickByCode(run, p.lookup, "000001");
      }
    EXPECT_EQ(Shown(order, "Edcliente").toStdString(), client);
    EXPECT_EQ(Shown(order, "Edmotoboy").toStdString(), driver);
    Click(order, "Btn_Gravar");
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    ASSERT_FALSE(Editing(order)) << "not stored";
    const std::string number = Shown(order, "Edcomanda").toStdString();
    EXPECT_EQ(InTheFile("tbordem", "CLIENTE", "COMANDA", number), "text '" + client + "'");
    EXPECT_EQ(InTheFile("tbordem", "MOTOBOY", "COMANDA", number), "text '" + driver + "'");
    Click(order, "Btn_Imprimir");
    const Outcome printed = run.Take(order);
    EXPECT_TRUE(Words(printed).empty()) << Describe(printed);
    EXPECT_NE(Printed(printed).find(client), std::string::npos) << Printed(printed);
    EXPECT_NE(Printed(printed).find(driver), std::string::npos) << Printed(printed);
    EXPECT_EQ(Printed(printed).find("x'"), std::string::npos) << Printed(printed);
  }
  // A new receipt, printed with the company's trade name.
  QWidget* receipt = run.Show("TTramelquin0023_0");
  run.Boxes().Clear();
  Click(receipt, "Btn_Novo");
  TypeNewReceipt(receipt);
  EXPECT_EQ(Shown(receipt, "Edcliente").toStdString(), client);
  Click(receipt, "Btn_Gravar");
  EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
  ASSERT_FALSE(Editing(receipt)) << "not stored";
  const std::string number = Shown(receipt, "Edrecibo").toStdString();
  EXPECT_EQ(InTheFile("tbrecibo", "CLIENTE", "RECIBO", number), "text '" + client + "'");
  Click(receipt, "Btn_Imprimir");
  const Outcome printed = run.Take(receipt);
  EXPECT_TRUE(Words(printed).empty()) << Describe(printed);
  EXPECT_NE(Printed(printed).find(client), std::string::npos) << Printed(printed);
  EXPECT_NE(Printed(printed).find(company), std::string::npos) << "the letterhead: " << Printed(printed);
  EXPECT_EQ(Printed(printed).find("x'"), std::string::npos) << Printed(printed);
}

// The word that names a BLOB of `bytes` no text holds in `field` of the
// record `record` of `table`.
std::string NoTextWord(const std::string& bytes, const std::string& table, const std::string& record,
                       const std::string& field) {
  return tq::data::convert::BlobText(bytes.data(), bytes.size()) + " não é um texto válido (" + table +
         ", registro " + record + ", campo " + field + ").";
}

// A client's or a driver's name stored as a BLOB no text holds (a NUL among
// its bytes, bytes that are no UTF-8): the person's window shows it as
// x'…', named once with its table, record and field; Gravar refuses it with
// the same word until a name is typed over it; a new order or receipt for
// the person, by the code typed or the person picked, takes nothing of it
// (the word said, the name left empty) and stores nothing.
TEST_F(StoredKindTest, ANameNoTextHoldsIsNamedOnceRefusedAtGravarAndNeverCopied) {
  const std::string values[] = {std::string("ALFA\0COMERCIO", 13), "ALFA \xC3(ME"};
  for (const std::string& bytes : values)
    for (const Person& p : kPersons) {
      SCOPED_TRACE(std::string(p.name) + " " + tq::data::convert::BlobText(bytes.data(), bytes.size()));
      ProgramRun run(*seeded_);
      StoreBlobAsIs(std::string(p.table) + ".db", p.field, bytes, {{p.keyField, "000001"}});
      const QString said =
          QString::fromStdString(NoTextWord(bytes, p.table, std::string(p.keyField) + " 000001", p.field));
      const std::string before = InTheFile(p.table, p.field, p.keyField, "000001");
      QWidget* w = run.Show(p.window);
      Click(w, "Btn_Consultar");
      PickByCode(run, p.lookup, "000001");
      EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown";
      EXPECT_EQ(Shown(w, p.input).toStdString(), tq::data::convert::BlobText(bytes.data(), bytes.size()));
      run.Boxes().Clear();
      Click(w, "Btn_Alterar");
      ASSERT_TRUE(Editing(w));
      EXPECT_TRUE(run.Boxes().empty()) << "Alterar said " << run.Boxes().texts().front().toStdString();
      Click(w, "Btn_Gravar");
      EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
      EXPECT_TRUE(Editing(w));
      EXPECT_EQ(InTheFile(p.table, p.field, p.keyField, "000001"), before);
      run.Boxes().Clear();
      TypeAndTab(w, p.input, "NOME CORRIGIDO");
      Click(w, "Btn_Gravar");
      EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
      EXPECT_FALSE(Editing(w));
      EXPECT_EQ(InTheFile(p.table, p.field, p.keyField, "000001"), "text 'NOME CORRIGIDO'");

      // Planted again: no order nor receipt takes it.
      StoreBlobAsIs(std::string(p.table) + ".db", p.field, bytes, {{p.keyField, "000001"}});
      struct Target {
        const char* window;
        const char* table;
        const char* keyField;
        const char *codeEdit, *consult, *nameInput, *nameField;
      };
      std::vector<Target> targets = {
          {"TTramelquin0021_0", "tbordem", "COMANDA", p.codeEdit, p.consult, p.inOrder, p.orderField}};
      if (p.table == std::string("tbclientes"))
        targets.push_back({"TTramelquin0023_0", "tbrecibo", "RECIBO", "Edcodcli", "Btn_ConsCli", "Edcliente", "CLIENTE"});
      for (const Target& t : targets)
        for (const bool picked : {false, true}) {
          SCOPED_TRACE(std::string(t.window) + (picked ? ", picked" : ", typed"));
          QWidget* target = run.Show(t.window);
          if (Editing(target)) Click(target, "Btn_Cancel");
          Click(target, "Btn_Limpar");
          Click(target, "Btn_Novo");
          const std::vector<Row> rows = Rows(t.table, t.keyField);
          run.Boxes().Clear();
          if (picked) {
            Click(target, t.consult);
            PickByCode(run, p.lookup, "000001");
          } else {
            TypeAndTab(target, t.codeEdit, "000001");
          }
          EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said});
          EXPECT_EQ(Shown(target, t.nameInput), QString()) << "the name taken";
          EXPECT_EQ(Shown(target, t.codeEdit), picked ? QString() : QStringLiteral("000001"));
          // Typed, the code stays refused: Gravar says so and stores nothing.
          run.Boxes().Clear();
          Click(target, "Btn_Gravar");
          if (!picked) {
            EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
            EXPECT_TRUE(Rows(t.table, t.keyField) == rows) << "a record was stored";
          }
          for (const Row& r : Rows(t.table, t.keyField))
            EXPECT_NE(r.at(t.nameField), tq::data::convert::BlobText(bytes.data(), bytes.size())) << "copied";
        }
    }
}

// A client whose address (a field the person's code fills after the name)
// holds a BLOB no text holds: the client's code typed into a new order is
// refused with the word, and nothing of the client is put into the order,
// the name neither.
TEST_F(StoredKindTest, APersonFieldNoTextHoldsFillsNothingOfThePerson) {
  ProgramRun run(*seeded_);
  const std::string bytes("RUA\0A", 5);
  StoreBlobAsIs("tbclientes.db", "ENDERECO1", bytes, {{"CODCLI", "000001"}});
  QWidget* w = run.Show("TTramelquin0021_0");
  Click(w, "Btn_Novo");
  run.Boxes().Clear();
  TypeAndTab(w, "Edcodcli", "000001");
  EXPECT_EQ(run.Boxes().texts(),
            std::vector<QString>{QString::fromStdString(NoTextWord(bytes, "tbclientes", "CODCLI 000001", "ENDERECO1"))});
  for (const char* input : {"Edcliente", "Edend", "Edbairro", "Edcid"})
    EXPECT_EQ(Shown(w, input), QString()) << input;
}

// An order, a receipt and an invoice whose own name (the client's name it
// was issued to) holds a BLOB no text holds, and an order whose client's
// address does: the record shows whole, the value as stored (x'…'), named
// once; no document of it prints (the word said once more at Imprimir, as
// for a number no amount holds); Gravar refuses it with the same word,
// storing nothing, until the client's code typed again fills the name (the
// client's address is mended in the client's record). The company's trade
// name stops every document, named with its table, record and field.
TEST_F(StoredKindTest, ARecordHoldingANameNoTextHoldsShowsWholeAndPrintsNothing) {
  const std::string bytes("ALFA\x1B[31m", 8);
  const std::string shown = tq::data::convert::BlobText(bytes.data(), bytes.size());
  struct Record {
    const char* window;
    const char* lookup;
    const char* search;
    const char* table;
    const char *keyField, *key;  // where the BLOB is planted
    const char* record;          // as the word names it
    const char* field;
    const char* input;
    const char* codeEdit;  // the client's code, typed again
    const char* code;
    const char* name;  // the client's name it fills
  } const records[] = {
      {"TTramelquin0021_0", "TTramelquin0021_1", "0000000001", "tbordem", "COMANDA", "0000000001",
       "COMANDA 0000000001", "CLIENTE", "Edcliente", "Edcodcli", "000001", "ALFA COMERCIO LTDA"},
      {"TTramelquin0023_0", "TTramelquin0023_1", "0000000001", "tbrecibo", "RECIBO", "0000000001",
       "RECIBO 0000000001", "CLIENTE", "Edcliente", "Edcodcli", "000001", "ALFA COMERCIO LTDA"},
      {"TTramelquin0051_0", "TTramelquin0051_1", "BETA", "tbdupfat", "CodCli", "000002", "Cont 4", "Cliente",
       "Ednome", "Edcod", "000002", "BETA SERVICOS ME"},
      {"TTramelquin0021_0", "TTramelquin0021_1", "0000000001", "tbclientes", "CODCLI", "000001", "CODCLI 000001",
       "ENDERECO1", "Edend", nullptr, nullptr, nullptr},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(std::string(r.window) + " " + r.field);
    ProgramRun run(*seeded_);
    StoreBlobAsIs(std::string(r.table) + ".db", r.field, bytes, {{r.keyField, r.key}});
    const QString said = QString::fromStdString(NoTextWord(bytes, r.table, r.record, r.field));
    QWidget* w = run.Show(r.window);
    Click(w, "Btn_Consultar");
    run.Pick(r.lookup, QString::fromLatin1(r.search));
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown";
    EXPECT_EQ(Shown(w, r.input).toStdString(), shown);
    run.Boxes().Clear();
    Click(w, "Btn_Imprimir");
    const Outcome printed = run.Take(w);
    EXPECT_EQ(printed.boxes, std::vector<QString>{said}) << "Imprimir";
    EXPECT_EQ(printed.document, "") << "printed";
    run.Boxes().Clear();
    Click(w, "Btn_Alterar");
    PassGate();
    ASSERT_TRUE(Editing(w));
    EXPECT_TRUE(run.Boxes().empty()) << "Alterar said " << run.Boxes().texts().front().toStdString();
    const std::vector<Row> before = Rows(r.table, "");
    Click(w, "Btn_Gravar");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
    EXPECT_TRUE(Rows(r.table, "") == before) << "stored";
    ASSERT_TRUE(Editing(w));
    if (!r.codeEdit) continue;  // mended in the client's own record
    run.Boxes().Clear();
    TypeAndTab(w, r.codeEdit, r.code);
    EXPECT_EQ(Shown(w, r.input).toStdString(), r.name);
    Click(w, "Btn_Gravar");
    if (run.Boxes().texts() == std::vector<QString>{QString::fromUtf8(tq::issuing::kMsgTotalsRecomputed)}) {
      run.Boxes().Clear();
      Click(w, "Btn_Gravar");
    }
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    EXPECT_FALSE(Editing(w)) << "not stored";
    for (const Row& row : Rows(r.table, ""))
      if (row.at(r.keyField) == r.key) EXPECT_EQ(row.at(r.field), r.name);
  }
  ProgramRun run(*seeded_);
  StoreBlobAsIs("tbempresa.db", "NOMEFAN", bytes, {});
  const QString said = QString::fromStdString(
      NoTextWord(bytes, "tbempresa", "RAZAOSOCIAL TRAMELQUIN ENTREGAS LTDA", "NOMEFAN"));
  QWidget* w = run.Show("TTramelquin0023_0");
  Click(w, "Btn_Consultar");
  run.Pick("TTramelquin0023_1", QStringLiteral("0000000001"));
  ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
  Click(w, "Btn_Imprimir");
  const Outcome printed = run.Take(w);
  EXPECT_EQ(printed.boxes, std::vector<QString>{said}) << "Imprimir";
  EXPECT_EQ(printed.document, "") << "printed";
}

// A record on view whose stored value another station turns into one no
// reading holds (a number no amount holds in the receipt's value, a name no
// text holds in an order's or a receipt's client) before Imprimir: the
// reload under Imprimir shows it and names it, once, and nothing prints.
TEST_F(StoredKindTest, ImprimirNamesAValueTheReloadFoundOnce) {
  const std::string bytes("ALFA\0ME", 7);
  struct Case {
    const char* name;
    const char* window;
    const char* lookup;
    const char* record;  // the record on view
    const char* table;
    const char* keyField;
    const char* key;
    const char* field;
    bool blob;  // else the text "1,5"
  } const cases[] = {
      {"receipt's value", "TTramelquin0023_0", "TTramelquin0023_1", "0000000001", "tbrecibo", "RECIBO", "0000000001",
       "VALOR", false},
      {"receipt's client", "TTramelquin0023_0", "TTramelquin0023_1", "0000000001", "tbrecibo", "RECIBO",
       "0000000001", "CLIENTE", true},
      {"order's client", "TTramelquin0021_0", "TTramelquin0021_1", "0000000001", "tbordem", "COMANDA", "0000000001",
       "CLIENTE", true},
      {"order's client's address", "TTramelquin0021_0", "TTramelquin0021_1", "0000000001", "tbclientes", "CODCLI",
       "000001", "ENDERECO1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.window);
    Click(w, "Btn_Consultar");
    run.Pick(c.lookup, QString::fromLatin1(c.record));
    ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
    const std::string record = std::string(c.keyField) + " " + c.key;
    if (c.blob) StoreBlobAsIs(std::string(c.table) + ".db", c.field, bytes, {{c.keyField, c.key}});
    else StoreTextAsIs(std::string(c.table) + ".db", c.field, "1,5", {{c.keyField, c.key}});
    const QString said = QString::fromStdString(
        c.blob ? NoTextWord(bytes, c.table, record, c.field)
               : "'1,5' não é um valor numérico válido (" + std::string(c.table) + ", registro " + record +
                     ", campo " + c.field + ").");
    Click(w, "Btn_Imprimir");
    const Outcome printed = run.Take(w);
    EXPECT_EQ(printed.boxes, std::vector<QString>{said}) << "Imprimir";
    EXPECT_EQ(printed.document, "") << "printed";
  }
}

// What a run of `act` over a fresh copy of the data, with `field` of the
// rows of `table` where `where` holds planted as `literal` ('' or NULL),
// leaves: the boxes, every table, the window's controls, the document, and
// the previews shown.
struct Ran {
  Outcome outcome;
  int previews = 0;
};
Ran RunWith(const SeededData& seeded, const char* table, const char* field, const char* literal,
            const std::vector<std::pair<std::string, std::string>>& where, const char* window,
            const std::function<void(ProgramRun&, QWidget*)>& act) {
  Ran ran;
  tq::output::preview::SetPreviewHook([&ran](const tq::report::PageModel&) { ++ran.previews; });
  struct Unhook {
    ~Unhook() { tq::output::preview::SetPreviewHook({}); }
  } unhook;
  ProgramRun run(seeded);
  if (std::string(literal) == "''") {
    StoreTextAsIs(std::string(table) + ".db", field, "", where);
  } else {
    tq::data::Query q("Tramelquin2007", std::string("UPDATE ") + table + " SET " + field + " = NULL WHERE " +
                                            where.front().first + " = :k");
    q.ParamByName("k").SetAsString(where.front().second);
    q.ExecSQL();
  }
  QWidget* w = run.Show(window);
  act(run, w);
  ran.outcome = run.Take(w);
  return ran;
}

// A slip holding an empty text in an amount its window shows (the document
// value, the discounts, the fine, the amount charged, the expenses, the
// abatement, the interest), the same slip holding NULL there: printed,
// changed (Alterar and Gravar with nothing typed) and settled in "Baixar
// Boletos Emitidos", each leaves the same boxes, rows, controls and
// document as with NULL, and does what it does.
TEST_F(StoredKindTest, ASlipHoldingAnEmptyTextInAnAmountActsAsWithNone) {
  const char* const fields[] = {"ValorDoc", "Desconto2", "Mora", "ValorCob",
                                "Despesas", "Abatimento", "Desconto1", "Juros"};
  const auto pick = [](ProgramRun& run, QWidget* w) {
    Click(w, "Btn_Consultar");
    run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
  };
  struct Action {
    const char* name;
    const char* window;
    std::function<void(ProgramRun&, QWidget*)> act;
  } const actions[] = {
      {"printed", "TTramelquin0071_0",
       [&](ProgramRun& run, QWidget* w) {
         pick(run, w);
         Click(w, "Btn_Imprimir");
       }},
      {"changed", "TTramelquin0071_0",
       [&](ProgramRun& run, QWidget* w) {
         pick(run, w);
         Click(w, "Btn_Alterar");
         Click(w, "Btn_Gravar");
       }},
      {"settled", "TTramelquin0072_0",
       [&](ProgramRun& run, QWidget* w) {
         pick(run, w);
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Ed_ValC", "150,00");
         Click(w, "Btn_Gravar");
       }},
  };
  for (const char* field : fields)
    for (const Action& a : actions) {
      SCOPED_TRACE(std::string(field) + ", " + a.name);
      const Ran none = RunWith(*seeded_, "tbboleto", field, "NULL", {{"NumDoc", "20261"}}, a.window, a.act);
      const Ran empty = RunWith(*seeded_, "tbboleto", field, "''", {{"NumDoc", "20261"}}, a.window, a.act);
      EXPECT_TRUE(empty.outcome == none.outcome) << Difference(empty.outcome, none.outcome);
      EXPECT_EQ(empty.previews, none.previews);
      const Row slip = [&] {
        for (const Row& r : none.outcome.tables.at("tbboleto"))
          if (r.at("NumDoc") == "20261") return r;
        return Row{};
      }();
      if (a.name == std::string("printed")) {
        EXPECT_EQ(none.previews, std::string(field) == "ValorDoc" ? 0 : 1) << Describe(none.outcome);
      } else if (a.name == std::string("changed")) {
        EXPECT_TRUE(Words(none.outcome).empty() || std::string(field) == "ValorDoc") << Describe(none.outcome);
      } else {
        EXPECT_EQ(slip.at("ValorCob"), "150") << Describe(none.outcome);
      }
    }
}

// An invoice's instalment whose value holds an empty text is settled as the
// same instalment holding NULL is.
TEST_F(StoredKindTest, AnInstalmentHoldingAnEmptyTextIsSettledAsWithNone) {
  const auto settle = [](ProgramRun&, QWidget* w) {
    TypeAndTab(w, "Edcodcli", "1");
    auto* grid = w->findChild<tq::forms::DatasetGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->RowCount(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QApplication::processEvents();
    Click(w, "Btn_ConfPag");
  };
  const Ran none =
      RunWith(*seeded_, "tbdupfat", "Valor", "NULL", {{"CodCli", "000001"}}, "TTramelquin0053_0", settle);
  const Ran empty = RunWith(*seeded_, "tbdupfat", "Valor", "''", {{"CodCli", "000001"}}, "TTramelquin0053_0", settle);
  EXPECT_TRUE(empty.outcome == none.outcome) << Difference(empty.outcome, none.outcome);
  size_t settled = 0;
  for (const Row& r : none.outcome.tables.at("tbdupfat")) settled += r.at("Status") == "PG";
  EXPECT_GT(settled, 0u) << Describe(none.outcome);
}

// An hourly order whose driver's record is gone (a code no driver has),
// holding a driver's value no amount holds: the driver's value edit shows
// it as stored, named once with its record and field; choosing the basis
// again says nothing; Gravar refuses it with the same word, storing
// nothing, until a driver whose rate reads is typed.
TEST_F(StoredKindTest, AnOrderOfAGoneDriverHoldingAValueNoAmountHoldsIsNamedAsStored) {
  ProgramRun run(*seeded_);
  StoreTextAsIs("tbordem.db", "CODMOT", "000099", {{"COMANDA", "0000000001"}});
  StoreTextAsIs("tbordem.db", "VALMOT", "12abc", {{"COMANDA", "0000000001"}});
  const QString said = QString::fromUtf8(
      "'12abc' não é um valor numérico válido (tbordem, registro COMANDA 0000000001, campo VALMOT).");
  QWidget* w = run.Show("TTramelquin0021_0");
  Click(w, "Btn_Consultar");
  run.Pick("TTramelquin0021_1", QStringLiteral("0000000001"));
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "shown";
  EXPECT_EQ(Shown(w, "Edvalmot"), QStringLiteral("12abc")) << "as stored";
  run.Boxes().Clear();
  Click(w, "Btn_Alterar");
  PassGate();
  ASSERT_TRUE(Editing(w));
  Click(w, "Rbhora2");
  EXPECT_TRUE(run.Boxes().empty()) << "the basis said " << run.Boxes().texts().front().toStdString();
  const std::vector<Row> orders = Rows("tbordem", "COMANDA");
  Click(w, "Btn_Gravar");
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{said}) << "Gravar";
  EXPECT_TRUE(Rows("tbordem", "COMANDA") == orders) << "stored";
  EXPECT_EQ(Shown(w, "Edvalmot"), QStringLiteral("12abc"));
  run.Boxes().Clear();
  TypeAndTab(w, "Edcodmot", "000002");
  EXPECT_EQ(Shown(w, "Edvalmot"), QStringLiteral("10,00")) << "the driver's rate";
  Click(w, "Btn_Gravar");
  if (run.Boxes().texts() == std::vector<QString>{QString::fromUtf8(tq::issuing::kMsgTotalsRecomputed)}) {
    run.Boxes().Clear();
    Click(w, "Btn_Gravar");
  }
  EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().texts().front().toStdString();
  EXPECT_FALSE(Editing(w)) << "not stored";
  EXPECT_EQ(InTheFile("tbordem", "CODMOT", "COMANDA", "0000000001"), "text '000002'");
}

}  // namespace
}  // namespace tq::app::test
