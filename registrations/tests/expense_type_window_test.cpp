// The record-editing state machine, as a table of (state, action) ->
// (toolbar, inputs, fonts, table contents, message boxes), run over the
// expense-type, client and driver windows.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/data/schema.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "core/data_module.h"
#include "registrations/client_window.h"
#include "registrations/driver_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/today.h"
#include "core/data_module.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;
using tq::testing::IsToday;

// How one member window is driven.
struct Member {
  // Identifies the member in the test names and traces.
  const char* name;
  const char* table;
  const char* keyField;
  const char* nameField;
  // Shown when Gravar finds the name empty; the "@required" marker in a case resolves to it.
  const char* requiredMessage;
  const char* deleteQuestion;
  // Checked nowhere in the case table; the per-member Novo test checks the situation directly.
  const char* situationAfterNovo;  // "" when the window has none
  // Function pointers let one case table reach three different window classes through their common
  // RecordEditForm base.
  RecordEditForm* (*form)(RegistrationsTest&);
  QLineEdit* (*code)(RegistrationsTest&);
  QLineEdit* (*nameEdit)(RegistrationsTest&);
  QString (*situation)(RegistrationsTest&);
};

// The expense window has no situation combo, so its accessor returns an empty QString.
const Member kExpense{"expense", "tbdespesa", "COD", "DESPESA", "A despesa deve ser preenchida.",
                      "Deseja excluir esta despesa?", "",
                      [](RegistrationsTest& t) -> RecordEditForm* { return t.expense; },
                      [](RegistrationsTest& t) -> QLineEdit* { return t.expense->Ed_Cod; },
                      [](RegistrationsTest& t) -> QLineEdit* { return t.expense->Ed_Desp; },
                      [](RegistrationsTest&) { return QString(); }};
// The client key field is CODCLI; the other two members use COD.
const Member kClient{"client", "tbclientes", "CODCLI", "RAZAOSOCIAL",
                     "Razão social do cliente deve ser preenchido.", "Deseja excluir este cliente?", "ATIVO",
                     [](RegistrationsTest& t) -> RecordEditForm* { return t.client; },
                     [](RegistrationsTest& t) -> QLineEdit* { return t.client->Ed_Codcli; },
                     [](RegistrationsTest& t) -> QLineEdit* { return t.client->Ed_Razsoc; },
                     [](RegistrationsTest& t) { return t.client->Cb_Situacli->currentText(); }};
const Member kDriver{"driver", "tbmotociclista", "COD", "NOME", "O campo nome deve ser preenchido.",
                     "Deseja excluir este motoboy?", "ATIVO",
                     [](RegistrationsTest& t) -> RecordEditForm* { return t.driver; },
                     [](RegistrationsTest& t) -> QLineEdit* { return t.driver->Ed_Cod; },
                     [](RegistrationsTest& t) -> QLineEdit* { return t.driver->Ed_Nome; },
                     [](RegistrationsTest& t) { return t.driver->Cb_Sit->currentText(); }};

// Rows seeded directly carry this date, so any row whose DATA is not today was not rewritten by
// the window.
constexpr char kSeedDate[] = "01/01/2000";

// Everything a step may use.
struct Ctx {
  RegistrationsTest& t;
  const Member& m;
  RecordEditForm* form() const { return m.form(t); }
  QLineEdit* code() const { return m.code(t); }
  QLineEdit* name() const { return m.nameEdit(t); }
  // Writes a row straight into the member's table, without the window.
  void Seed(const char* code, const char* name) const {
    t.AddRow(m.table, {{m.keyField, code}, {m.nameField, name}, {"DATA", kSeedDate}});
  }
  // What the record picker leaves after a pick: the record on view, browsing.
  void OnView(const char* code, const char* name) const {
    // Only the edits are set and the table is not read, so a case can put on view a code that no
    // row has (as 000002 below).
    this->code()->setText(QString::fromUtf8(code));
    this->name()->setText(QString::fromUtf8(name));
  }
  // Another station deletes / inserts a row meanwhile.
  void OtherStationDeletes(const char* code) const {
    // A separate handle on the key index stands in for another station. The ASSERT returns from
    // this helper only, not from the test.
    tq::data::Table other("Tramelquin2007", m.table);
    other.SetIndexFieldNames(m.keyField);
    other.Open();
    ASSERT_TRUE(other.FindKey({code}));
    other.Delete();
    other.Close();
  }
};

// One digit per button, in the order the comment lists: 1 enabled, 0 disabled.
constexpr char kBrowse[] = "110011111";  // Novo Alterar Gravar Cancelar Excluir Consultar Limpar Imprimir Retornar
// While editing only Gravar and Cancelar are enabled.
constexpr char kEdit[] = "001100000";

struct Expect {
  const char* toolbar;
  // Only the name edit is checked here; the other inputs are checked by the loop in the test body.
  bool nameEditable;  // enabled with the normal font; otherwise disabled and bold
  const char* code;   // text of the code edit
  const char* name;   // text of the name edit
  std::vector<std::pair<std::string, std::string>> rows;  // (key, name) in key order
  std::vector<const char*> boxes;                        // message texts; "@required", "@question" from the member
  // Only this row must carry today's date; every other row keeps kSeedDate.
  const char* written = nullptr;                          // key of the row the window wrote
};

struct Case {
  const char* title;
  void (*arrange)(const Ctx&);
  void (*act)(const Ctx&);
  // Arrange builds the starting state and act is the single action under test; boxes raised by
  // arrange are cleared between the two.
  Expect expect;
};

void Nothing(const Ctx&) {}
void Novo(const Ctx& c) { c.form()->Btn_Novo->click(); }
void Gravar(const Ctx& c) { c.form()->Btn_Gravar->click(); }

// Each of the 19 cases runs once for each of the 3 members, giving 57 parameterized tests.
const Case kCases[] = {
    {"Novo on an empty table proposes 000001", Nothing, Novo, {kEdit, true, "000001", "", {}, {}}},
    {"Novo after 000009 proposes 000010",
     [](const Ctx& c) { c.Seed("000009", "NOVE"); }, Novo,
     {kEdit, true, "000010", "", {{"000009", "NOVE"}}, {}}},
    {"Novo after 999999 proposes 1000000 unpadded",
     [](const Ctx& c) { c.Seed("999999", "ULTIMO"); }, Novo,
     {kEdit, true, "1000000", "", {{"999999", "ULTIMO"}}, {}}},
    {"Gravar after Novo without a name is refused and stays editing", Novo, Gravar,
     {kEdit, true, "000001", "", {}, {"@required"}}},
    {"Gravar after Novo stores the row in upper case and clears",
     [](const Ctx& c) {
       Novo(c);
       // The name is typed in lower case; the stored row holds it in capitals.
       c.name()->setText("entrega expressa");
     },
     Gravar, {kBrowse, false, "", "", {{"000001", "ENTREGA EXPRESSA"}}, {}, "000001"}},
    {"A name of blanks is accepted",
     [](const Ctx& c) {
       Novo(c);
       // Unlike the company window, these windows accept a name of blanks; the stored name is
       // empty.
       c.name()->setText("  ");
     },
     Gravar, {kBrowse, false, "", "", {{"000001", ""}}, {}, "000001"}},
    {"Cancelar after Novo writes nothing",
     [](const Ctx& c) {
       Novo(c);
       // Text typed before Cancelar must never reach the table.
       c.name()->setText("X");
     },
     [](const Ctx& c) { c.form()->Btn_Cancel->click(); }, {kBrowse, false, "", "", {}, {}}},
    {"Alterar on an empty window asks to select", Nothing, [](const Ctx& c) { c.form()->Btn_Alterar->click(); },
     {kBrowse, false, "", "", {}, {kMsgSelectToChange}}},
    {"Excluir on an empty window asks to select", Nothing, [](const Ctx& c) { c.form()->Btn_Excluir->click(); },
     {kBrowse, false, "", "", {}, {kMsgSelectToDelete}}},
    {"Alterar on the record on view enters editing",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.OnView("000001", "UM");
     },
     [](const Ctx& c) { c.form()->Btn_Alterar->click(); }, {kEdit, true, "000001", "UM", {{"000001", "UM"}}, {}}},
    {"Alterar then Gravar changes only that row",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.Seed("000002", "DOIS");
       c.OnView("000001", "UM");
       // Alterar runs in arrange, so act is the Gravar alone.
       c.form()->Btn_Alterar->click();
       c.name()->setText("PRIMEIRO");
     },
     Gravar, {kBrowse, false, "", "", {{"000001", "PRIMEIRO"}, {"000002", "DOIS"}}, {}, "000001"}},
    {"Excluir answered No deletes nothing and keeps the record on view",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.OnView("000001", "UM");
       c.t.boxes->QueueAnswer(tq::ui::Answer::No);
     },
     [](const Ctx& c) { c.form()->Btn_Excluir->click(); },
     {kBrowse, false, "000001", "UM", {{"000001", "UM"}}, {"@question"}}},
    {"Excluir answered Yes deletes the row and clears",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.Seed("000002", "DOIS");
       // The row on view, 000002, is deleted and 000001 is left alone.
       c.OnView("000002", "DOIS");
       c.t.boxes->QueueAnswer(tq::ui::Answer::Yes);
     },
     [](const Ctx& c) { c.form()->Btn_Excluir->click(); },
     {kBrowse, false, "", "", {{"000001", "UM"}}, {"@question"}}},
    {"Alterar of a row deleted meanwhile says so and changes nothing",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.Seed("000003", "TRES");
       // Code 000002 is never seeded, so the record on view counts as one deleted meanwhile by
       // another station.
       c.OnView("000002", "DOIS");
     },
     [](const Ctx& c) { c.form()->Btn_Alterar->click(); },
     {kBrowse, false, "000002", "DOIS", {{"000001", "UM"}, {"000003", "TRES"}}, {kMsgRecordGone}}},
    {"Excluir of a row deleted meanwhile deletes no other row",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.Seed("000003", "TRES");
       c.OnView("000002", "DOIS");
       // After Yes the window searches for 000002, finds nothing and reports kMsgRecordGone.
       // Neighbouring rows 000001 and 000003 stay untouched.
       c.t.boxes->QueueAnswer(tq::ui::Answer::Yes);
     },
     [](const Ctx& c) { c.form()->Btn_Excluir->click(); },
     {kBrowse, false, "000002", "DOIS", {{"000001", "UM"}, {"000003", "TRES"}}, {"@question", kMsgRecordGone}}},
    {"Closing the shared tables during Alterar leaves its lock: the row cannot be deleted, Gravar stores",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.OnView("000001", "UM");
       c.form()->Btn_Alterar->click();
       // What readers of the shared tables once did to this window's lock.
       c.t.data->TBDespesa.Close();
       c.t.data->TBClientes.Close();
       c.t.data->TBMotociclista.Close();
       c.name()->setText("NOVO NOME");
       // The deletion fails because the lock from Alterar is still held after the close.
       EXPECT_THROW(c.OtherStationDeletes("000001"), tq::data::EngineError);
     },
     Gravar, {kBrowse, false, "", "", {{"000001", "NOVO NOME"}}, {}, "000001"}},
    {"Gravar of a code stored meanwhile by another station re-proposes, never overwrites",
     [](const Ctx& c) {
       Novo(c);
       c.name()->setText("MINHA");
       // Seeded after Novo, so the proposed 000001 is taken before Gravar runs.
       c.Seed("000001", "DA OUTRA");
     },
     Gravar,
     {kEdit, true, "000002", "MINHA", {{"000001", "DA OUTRA"}},
      {"O código 000001 já foi gravado por outro usuário. Foi proposto o código 000002: grave novamente."}}},
    {"The second Gravar stores under the re-proposed code",
     [](const Ctx& c) {
       Novo(c);
       c.name()->setText("MINHA");
       c.Seed("000001", "DA OUTRA");
       // The first Gravar is refused and re-proposes 000002; its box is cleared so only the second
       // Gravar's boxes count.
       Gravar(c);
       c.t.boxes->Clear();
     },
     Gravar, {kBrowse, false, "", "", {{"000001", "DA OUTRA"}, {"000002", "MINHA"}}, {}, "000002"}},
    {"Limpar clears the record on view",
     [](const Ctx& c) {
       c.Seed("000001", "UM");
       c.OnView("000001", "UM");
     },
     [](const Ctx& c) { c.form()->Btn_Limpar->click(); }, {kBrowse, false, "", "", {{"000001", "UM"}}, {}}},
};

// Parameterized over (member, case) pairs; the base fixture provides the windows, the table
// helpers and the box recorder.
class StateMachine : public RegistrationsTest,
                     public ::testing::WithParamInterface<std::tuple<const Member*, const Case*>> {};

TEST_P(StateMachine, Transition) {
  const Member& m = *std::get<0>(GetParam());
  const Case& k = *std::get<1>(GetParam());
  Ctx c{*this, m};
  // The window is shown before arrange, so seeded rows exist only in the table and are not yet on
  // view.
  c.form()->ShowForm();
  k.arrange(c);
  boxes->Clear();
  k.act(c);

  const Expect& e = k.expect;
  std::string toolbar;
  for (QToolButton* b : {c.form()->Btn_Novo, c.form()->Btn_Alterar, c.form()->Btn_Gravar, c.form()->Btn_Cancel,
                         c.form()->Btn_Excluir, c.form()->Btn_Consultar, c.form()->Btn_Limpar, c.form()->Btn_Imprimir,
                         c.form()->Btn_Retornar})
    toolbar += b->isEnabled() ? '1' : '0';
  EXPECT_EQ(toolbar, e.toolbar);
  EXPECT_EQ(c.name()->isEnabled(), e.nameEditable);
  EXPECT_EQ(c.name()->font().bold(), !e.nameEditable);
  EXPECT_FALSE(c.code()->isEnabled());
  EXPECT_TRUE(c.code()->font().bold());
  // Every input of the window: the system's (code, date) always disabled and
  // bold; the others enabled with the normal font only while editing.
  const bool editing = std::string(e.toolbar) == kEdit;
  for (QWidget* w : c.form()->findChildren<QWidget*>()) {
    // A line edit whose parent is a combo is the combo's own editor. It is skipped here and
    // checked through the combo.
    const bool input = (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) ||
                       qobject_cast<QComboBox*>(w) || qobject_cast<QRadioButton*>(w);
    if (!input) continue;
    // The code edit and the date edit belong to the system and stay disabled and bold even while
    // editing.
    const bool typed = editing && w != c.code() && w->objectName() != "Ed_Data";
    EXPECT_EQ(w->isEnabled(), typed) << w->objectName().toStdString();
    EXPECT_EQ(w->font().bold(), !typed) << w->objectName().toStdString();
  }
  EXPECT_EQ(c.code()->text().toStdString(), e.code);
  EXPECT_EQ(c.name()->text().toStdString(), e.name);

  std::vector<std::pair<std::string, std::string>> rows;
  for (auto& r : Rows(m.table, m.keyField)) {
    rows.emplace_back(r[m.keyField], r[m.nameField]);
    // Rows written by the window carry today's date; the others keep theirs.
    const bool written = e.written && r[m.keyField] == e.written;
    if (written) {
      EXPECT_THAT(r["DATA"], IsToday()) << r[m.keyField];
    } else {
      EXPECT_EQ(r["DATA"], kSeedDate) << r[m.keyField];
    }
  }
  EXPECT_EQ(rows, e.rows);

  std::vector<std::string> expected;
  for (const char* b : e.boxes)
    expected.push_back(std::string(b) == "@required" ? m.requiredMessage
                       : std::string(b) == "@question" ? m.deleteQuestion : b);
  std::vector<std::string> got;
  for (const auto& box : boxes->boxes()) {
    got.push_back(box.text().toStdString());
    EXPECT_EQ(box.caption().toStdString(), kAttention);
    // The delete question has a different shape and is checked after the loop.
    if (got.back() != m.deleteQuestion) {
      // Every other box of the pattern: exclamation, OK, second button default.
      EXPECT_EQ(box.icon(), tq::ui::Icon::Exclamation) << got.back();
      EXPECT_EQ(box.buttons(), tq::ui::Buttons::Ok) << got.back();
      // Default button 2 applies to the OK-only boxes as well.
      EXPECT_EQ(box.defaultButton(), 2) << got.back();
    }
  }
  EXPECT_EQ(got, expected);
  // The question is checked only when it is the first box, as every case that shows it expects.
  if (!boxes->empty() && got.front() == m.deleteQuestion) {
    EXPECT_EQ(boxes->boxes().front().icon(), tq::ui::Icon::Question);
    EXPECT_EQ(boxes->boxes().front().buttons(), tq::ui::Buttons::YesNo);
    EXPECT_EQ(boxes->boxes().front().defaultButton(), 2);  // No preselected
  }
}

std::string CaseName(const ::testing::TestParamInfo<StateMachine::ParamType>& info) {
  // Test names join the member name and the case's index in kCases, found by pointer difference,
  // as in "client_4".
  return std::string(std::get<0>(info.param)->name) + "_" + std::to_string(std::get<1>(info.param) - kCases);
}

const Member* kMembers[] = {&kExpense, &kClient, &kDriver};
// Pointers into kCases, so CaseName can recover each case's index.
std::vector<const Case*> AllCases() {
  std::vector<const Case*> v;
  for (const Case& k : kCases) v.push_back(&k);
  return v;
}

// Combine forms every member with every case.
INSTANTIATE_TEST_SUITE_P(Members, StateMachine,
                         ::testing::Combine(::testing::ValuesIn(kMembers), ::testing::ValuesIn(AllCases())),
                         CaseName);

// Member differences beyond the table.
TEST_F(RegistrationsTest, NovoSetsSituationAndFocusPerMember) {
  client->ShowForm();
  client->Btn_Novo->click();
  EXPECT_EQ(client->Cb_Situacli->currentText(), "ATIVO");
  // The state combo turns into a pick list on Novo; Cancelar restores the typeable style, as
  // checked below.
  EXPECT_FALSE(client->Cb_Est1->isEditable()) << "UF combos take the list style after Novo";
  EXPECT_TRUE(client->Cb_Situacli->isEditable());
  // After Novo, focus goes to the CNPJ edit for a client and to the name edit for the other two
  // members.
  EXPECT_EQ(client->focusWidget(), client->Ed_Cnpj);
  EXPECT_EQ(client->Ed_Valor->text(), "0,00");
  client->Btn_Cancel->click();
  EXPECT_TRUE(client->Cb_Est1->isEditable()) << "ClearForm puts the combos back to the editable style";

  driver->ShowForm();
  driver->Btn_Novo->click();
  EXPECT_EQ(driver->Cb_Sit->currentText(), "ATIVO");
  EXPECT_FALSE(driver->Cb_Est->isEditable());
  EXPECT_EQ(driver->focusWidget(), driver->Ed_Nome);

  expense->ShowForm();
  expense->Btn_Novo->click();
  EXPECT_EQ(expense->focusWidget(), expense->Ed_Desp);
  EXPECT_THAT(expense->Ed_Data->text(), IsToday());
}

// After 999999 the proposal has seven digits: stored whole when the key field
// holds it, refused (never cut onto another key) when it does not.
TEST_F(RegistrationsTest, SevenDigitCodeIsStoredWholeOrRefused) {
  AddRow("tbdespesa", {{"COD", "999999"}, {"DESPESA", "ULTIMA"}});
  // 100000 is what a seven-digit 1000000 cut to six characters would become. If the key were cut,
  // the window would overwrite this row.
  AddRow("tbdespesa", {{"COD", "100000"}, {"DESPESA", "CEM MIL"}});
  expense->ShowForm();
  expense->Btn_Novo->click();
  ASSERT_EQ(expense->Ed_Cod->text(), "1000000");
  expense->Ed_Desp->setText("NOVA");
  expense->Btn_Gravar->click();
  // The branch follows the schema's field size, so the test holds for either width of COD.
  const int size = tq::data::FindTable("tbdespesa")->Field("COD")->size;
  if (size >= 7) {
    EXPECT_TRUE(boxes->empty());
    EXPECT_EQ(FieldOf("tbdespesa", "COD", "1000000", "DESPESA"), "NOVA");
  } else {
    ASSERT_EQ(boxes->count(), 1u);
    EXPECT_EQ(boxes->last().text(),
              QString::fromUtf8(kMsgCodeTooLong).arg("1000000").arg(size));
    // The refusal leaves the window editing, so Gravar stays enabled.
    EXPECT_TRUE(expense->Btn_Gravar->isEnabled());
  }
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "100000", "DESPESA"), "CEM MIL");
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "999999", "DESPESA"), "ULTIMA");
}

// A last code that is not a number (a row brought by the import): Novo reports
// the conversion error and proposes nothing: the window is as it was, with
// no new record to store, and no row without a code is stored.
TEST_F(RegistrationsTest, GravarWithoutACodeStoresNothing) {
  AddRow("tbdespesa", {{"COD", "ABC"}, {"DESPESA", "IMPORTADA"}});
  expense->ShowForm();
  expense->Btn_Novo->click();
  ASSERT_EQ(boxes->count(), 1u);
  // The conversion failure comes as an error-kind box rather than the pattern's exclamation box.
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  EXPECT_TRUE(expense->Ed_Cod->text().isEmpty());
  EXPECT_FALSE(expense->Btn_Gravar->isEnabled()) << "Novo refused partway left a record to store";
  EXPECT_TRUE(expense->Btn_Novo->isEnabled());
  EXPECT_FALSE(expense->Ed_Desp->isEnabled());
  boxes->Clear();
  // Gravar is disabled here, so this click does nothing and raises no box.
  expense->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty());
  auto rows = Rows("tbdespesa", "COD");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["COD"], "ABC");
}

// The code Gravar proposes again, in place of one another station stored
// meanwhile, is the program's as Novo's is, not typing: with the name typed
// taken back, a stored record picked in the window's own look-up ends the
// insert without asking and is shown for viewing.
TEST_F(RegistrationsTest, ACodeProposedAgainAtGravarIsNoTyping) {
  for (const Member* m : {&kExpense, &kClient, &kDriver}) {
    SCOPED_TRACE(m->name);
    Ctx c{*this, *m};
    c.form()->ShowForm();
    Novo(c);
    // Each member's table starts empty, so Novo proposes 000001.
    ASSERT_EQ(c.code()->text(), "000001");
    c.name()->setText("MINHA");
    c.Seed("000001", "DA OUTRA");
    Gravar(c);
    ASSERT_EQ(boxes->count(), 1u) << "the code proposed again";
    ASSERT_EQ(c.code()->text(), "000002");
    boxes->Clear();
    // HoldsTyping reports the typed name; the re-proposed code does not count as typing.
    EXPECT_TRUE(c.form()->HoldsTyping()) << "the name typed";
    c.name()->clear();
    // With the name cleared, only program-filled inputs remain, so the window holds no typing.
    EXPECT_FALSE(c.form()->HoldsTyping());
    tq::data::Table row("Tramelquin2007", m->table);
    row.SetIndexFieldNames(m->keyField);
    row.Open();
    ASSERT_TRUE(row.FindKey({"000001"}));
    // Picking the stored 000001 ends the insert without asking, since nothing typed would be lost.
    EXPECT_TRUE(c.form()->ShowPickedRecord(row));
    EXPECT_TRUE(boxes->empty()) << boxes->last().text().toStdString();
    EXPECT_FALSE(c.form()->IsEditing());
    EXPECT_EQ(c.code()->text(), "000001");
    EXPECT_EQ(c.name()->text(), "DA OUTRA");
    EXPECT_EQ(Rows(m->table, m->keyField).size(), 1u) << "nothing stored";
  }
}

// Unlike the company window, Retornar here also clears the edits and brings back the empty
// browsing state.
TEST_F(RegistrationsTest, RetornarHidesAndClears) {
  expense->ShowForm();
  AddRow("tbdespesa", {{"COD", "000001"}, {"DESPESA", "UM"}});
  expense->Ed_Cod->setText("000001");
  expense->Ed_Desp->setText("UM");
  expense->Btn_Retornar->click();
  EXPECT_FALSE(expense->isVisible());
  EXPECT_TRUE(expense->Ed_Cod->text().isEmpty());
  EXPECT_TRUE(expense->Btn_Novo->isEnabled());
}

}  // namespace
}  // namespace tq::registrations
