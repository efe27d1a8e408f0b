// The company window: the record-editing pattern on a single-row table with a
// typed key, the bank table, the number check and re-activation while editing.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/number_input.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "registrations/bank_table.h"
#include "registrations/company_window.h"
#include "registrations/password_gates.h"
#include "registrations/tests/gate_test_support.h"
#include "registrations/tests/lookup_test_support.h"
#include "registrations/tests/other_process.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/today.h"
#include "testing/fixture.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;
using tq::testing::IsToday;

constexpr char kRequired[] = "Razão social da empresa deve ser preenchido.";

constexpr char kParametersPassword[] = "SEGREDO";

// Fixture for the company window: it builds the window and finds the password gate. The gate is
// looked up in the form registry by class name, not created here.
class CompanyTest : public GateTestBase {
 public:
  // The password is stored before any test presses a button. Novo, Alterar and Excluir all pass
  // through the gate, and the gate compares the typed text against this stored value.
  void SetUp() override {
    GateTestBase::SetUp();
    StorePassword(kParametersPassword);
    // The new window is handed to Keep together with Tramelquin00Emp_0; every test then reaches it
    // through w.
    w = Keep(new TTramelquin00Emp_0, Tramelquin00Emp_0);
    // The ASSERT ends SetUp when the registry has no gate form, so Through never dereferences a
    // null gate.
    gate = dynamic_cast<TTramelquin00Emp_1*>(tq::core::FindForm("TTramelquin00Emp_1"));
    ASSERT_NE(gate, nullptr);
  }
  // Runs the base fixture's re-activation on this window. The reactivation test relies on it to
  // tell editing, where the typing is kept, from browsing, where the stored row is reloaded.
  void Reactivate() { RegistrationsTest::Reactivate(w); }
  // Presses a button and, when it shows the gate, types the parameters
  // password there.
  void Through(QToolButton* button, const char* password = kParametersPassword) {
    // Cancelar, Gravar and the buttons refused before the gate leave it hidden, so Through stops
    // after the click. A wrong password leaves the gate open for the caller to close.
    button->click();
    if (!gate->isVisible()) return;
    gate->Edsenha->setText(QString::fromUtf8(password));
    gate->Btn_Confirmar->click();
  }
  // Toolbar as a word: each of Novo, Alterar, Gravar, Cancelar, Excluir,
  // Consultar, Limpar, Imprimir, Retornar is its letter when enabled, '-' when not.
  std::string Toolbar() const {
    // Each enabled button adds its letter and each disabled one adds '-'. With only Novo, Excluir,
    // Limpar and Retornar enabled the word is "N---E-L-R".
    std::string s;
    const std::pair<QToolButton*, char> buttons[] = {
        {w->Btn_Novo, 'N'},     {w->Btn_Alterar, 'A'}, {w->Btn_Gravar, 'G'},
        {w->Btn_Cancel, 'C'},   {w->Btn_Excluir, 'E'}, {w->Btn_Consultar, 'Q'},
        {w->Btn_Limpar, 'L'},   {w->Btn_Imprimir, 'I'}, {w->Btn_Retornar, 'R'}};
    for (auto [b, c] : buttons) s += b->isEnabled() ? c : '-';
    return s;
  }
  // Each returned Row is read by upper-case field name, as in r["RAZAOSOCIAL"]. The whole table is
  // re-read on every call, so it reflects writes by the window and by other handles alike.
  std::vector<Row> Companies() { return Rows("tbempresa", "RazaoSocial"); }
  // Writes a complete row straight into the table, without the window. Later tests rely on its
  // values: a CNPJ the check accepts, bank code 237 with its table name, and a fixed date that
  // tells it apart from rows the window writes.
  void StoreCompany(const char* name) {
    AddRow("tbempresa", {{"RAZAOSOCIAL", name}, {"CNPJ", "11.222.333/0001-81"}, {"CODBANCO", "237"},
                         {"BANCO", "Banco Bradesco S.A."}, {"CEP1", "01310-100"}, {"DATA", "02/01/2026"}});
  }

  TTramelquin00Emp_0* w = nullptr;
  TTramelquin00Emp_1* gate = nullptr;
};

// Empty table, browsing: Novo is on, Alterar is off.
constexpr char kBrowseEmpty[] = "N---E-L-R";
// With the company stored, Novo turns off because the table holds a single company, and Alterar
// turns on.
constexpr char kBrowseLoaded[] = "-A--E-L-R";
// While editing only Gravar and Cancelar respond, so no other action can start until the edit
// ends.
constexpr char kEditing[] = "--GC-----";

// The state machine as a sequence of (action) -> (toolbar, company on view,
// stored names, message).
TEST_F(CompanyTest, StateMachineFromAnEmptyTable) {
  // One transition of the table below. Steps run in order on one window, so each step starts from
  // the state the previous one left.
  struct Step {
    const char* action;
    std::function<void(CompanyTest&)> act;
    const char* toolbar;
    const char* onView;  // Ed_Razsoc
    std::vector<std::string> stored;
    const char* box;  // nullptr: none
  };
  // The steps depend on their order: the Excluir steps need the company stored by "a name,
  // Gravar", and Alterar needs it on view.
  const std::vector<Step> steps = {
      {"first show", [](CompanyTest& t) { t.w->ShowForm(); }, kBrowseEmpty, "", {}, nullptr},
      {"Alterar without a company", [](CompanyTest& t) { t.w->Btn_AlterarClick(); }, kBrowseEmpty, "", {},
       kMsgSelectToChange},
      {"Excluir without a company", [](CompanyTest& t) { t.w->Btn_Excluir->click(); }, kBrowseEmpty, "", {},
       kMsgSelectToDelete},
      {"Novo", [](CompanyTest& t) { t.Through(t.w->Btn_Novo); }, kEditing, "", {}, nullptr},
      {"Gravar with every input empty", [](CompanyTest& t) { t.w->Btn_Gravar->click(); }, kEditing, "", {},
       kMsgAllBlank},
      {"Gravar with only the postal code",
       [](CompanyTest& t) {
         // The postal code alone is enough to pass the all-blank check. The refusal comes from the
         // missing name instead, and the typed code stays in the edit.
         t.w->Ed_Cep1->setText("01310-100");
         t.w->Btn_Gravar->click();
       },
       kEditing, "", {}, kRequired},
      {"Cancelar", [](CompanyTest& t) { t.w->Btn_Cancel->click(); }, kBrowseEmpty, "", {}, nullptr},
      {"Novo, a name of blanks, Gravar",
       [](CompanyTest& t) {
         // A name made only of blanks counts as missing. Gravar refuses it with kRequired and
         // keeps the three blanks on view.
         t.Through(t.w->Btn_Novo);
         t.w->Ed_Razsoc->setText("   ");
         t.w->Btn_Gravar->click();
       },
       kEditing, "   ", {}, kRequired},
      {"a name, Gravar",
       [](CompanyTest& t) {
         // After the store, Novo turns off (kBrowseLoaded): the single company now exists.
         t.w->Ed_Razsoc->setText("minha empresa");
         t.w->Btn_Gravar->click();
       },
       kBrowseLoaded, "minha empresa", {"minha empresa"}, nullptr},
      {"Alterar", [](CompanyTest& t) { t.Through(t.w->Btn_Alterar); }, kEditing, "minha empresa", {"minha empresa"},
       nullptr},
      {"Cancelar reloads", [](CompanyTest& t) { t.w->Btn_Cancel->click(); }, kBrowseLoaded, "minha empresa",
       {"minha empresa"}, nullptr},
      {"Limpar reloads", [](CompanyTest& t) { t.w->Btn_Limpar->click(); }, kBrowseLoaded, "minha empresa",
       {"minha empresa"}, nullptr},
      {"Excluir, answer No",
       [](CompanyTest& t) {
         // The queued answer is what the next question box returns. No keeps the row and leaves
         // the window browsing it.
         t.boxes->QueueAnswer(tq::ui::Answer::No);
         // The gate comes first, and the question appears only after the right password.
         t.Through(t.w->Btn_Excluir);
       },
       kBrowseLoaded, "minha empresa", {"minha empresa"}, "Deseja excluir este item?"},
      {"Excluir, answer Yes",
       [](CompanyTest& t) {
         // Yes deletes the only row, which brings back the empty toolbar and makes Novo available
         // again.
         t.boxes->QueueAnswer(tq::ui::Answer::Yes);
         t.Through(t.w->Btn_Excluir);
       },
       kBrowseEmpty, "", {}, "Deseja excluir este item?"},
  };
  for (const Step& s : steps) {
    // Boxes are cleared before each action, so a count of 1 means the box came from this step
    // alone.
    boxes->Clear();
    s.act(*this);
    // The trace is set after the action, so it labels only the checks below.
    SCOPED_TRACE(s.action);
    EXPECT_EQ(Toolbar(), s.toolbar);
    EXPECT_EQ(w->Ed_Razsoc->text(), QString::fromUtf8(s.onView));
    std::vector<std::string> stored;
    for (auto& r : Companies()) stored.push_back(r["RAZAOSOCIAL"]);
    EXPECT_EQ(stored, s.stored);
    if (s.box) {
      // As an ASSERT, a wrong box count ends the whole test and the remaining steps do not run.
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(s.box));
      EXPECT_EQ(boxes->last().caption(), kAttention);
    } else {
      // On failure, streams the text of the unexpected box.
      EXPECT_TRUE(boxes->empty()) << boxes->last().text().toStdString();
    }
    // Rule kept in every state: the shared TBEmpresa table may be open only while editing, never
    // left active while browsing.
    EXPECT_FALSE(data->TBEmpresa.Active() && !w->IsEditing()) << "closed while browsing";
  }
}

TEST_F(CompanyTest, NovoPreparesTheInputsWithoutProposingAnything) {
  w->ShowForm();
  // At first show the species edit already holds "R$" and the date holds today, before any Novo.
  EXPECT_EQ(w->Ed_Esp->text(), "R$");
  EXPECT_THAT(w->Ed_Data->text(), IsToday());
  EXPECT_FALSE(w->Ed_Razsoc->isEnabled());
  EXPECT_TRUE(w->Ed_Razsoc->font().bold());
  // The bank code combo starts typeable; Novo changes that below.
  EXPECT_TRUE(w->Ed_CodB->isEditable()) << "typeable at first show";

  Through(w->Btn_Novo);
  // Novo proposes no name: the table has a single row with a typed key, so nothing is numbered.
  EXPECT_TRUE(w->Ed_Razsoc->text().isEmpty());
  EXPECT_TRUE(w->Ed_Razsoc->isEnabled());
  EXPECT_FALSE(w->Ed_Razsoc->font().bold());
  EXPECT_TRUE(w->Rb_Cnpj->isEnabled());
  // The bank name and the date are filled by the program, so after Novo they stay disabled and
  // bold while the other inputs open.
  for (QWidget* system : {static_cast<QWidget*>(w->Ed_Banco), static_cast<QWidget*>(w->Ed_Data)}) {
    EXPECT_FALSE(system->isEnabled()) << system->objectName().toStdString();
    EXPECT_TRUE(system->font().bold());
  }
  // After Novo these combos accept only a pick from their list, with no free text.
  for (QComboBox* c : {w->Ed_CodB, w->Cb_Est1, w->Cb_Est2, w->Cb_Tipofone1_1, w->Cb_Tipofone2_2})
    EXPECT_FALSE(c->isEditable()) << c->objectName().toStdString() << " is a pick-only list";
  // The edit shows the blank CNPJ mask, ending in two blanks, while neither radio button is
  // checked.
  EXPECT_EQ(w->Ed_Cnpj->text(), "  .   .   /    -  ");
  EXPECT_FALSE(w->Rb_Cnpj->isChecked());
  EXPECT_FALSE(w->Rb_Cpf->isChecked());
  // Novo opens the shared table; the browsing invariant above allows this only while editing.
  EXPECT_TRUE(data->TBEmpresa.Active());
}

// Gravar after Novo with only the name stores the blank masks as they show,
// "R$" and today's date; every input goes to its field, in the window's order.
TEST_F(CompanyTest, GravarWritesEveryInputToItsField) {
  // With only the name typed, every other input goes to its field exactly as shown.
  w->ShowForm();
  Through(w->Btn_Novo);
  w->Ed_Razsoc->setText("SO O NOME");
  w->Btn_Gravar->click();
  auto rows = Companies();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["ESPECIE"], "R$");
  // The postal code is stored as its blank mask text, not as an empty field.
  EXPECT_EQ(rows[0]["CEP1"], "     -");
  EXPECT_EQ(rows[0]["CEP2"], "     -");
  EXPECT_EQ(rows[0]["CNPJ"], "  .   .   /    -") << "the blank CNPJ mask, without trailing blanks";
  EXPECT_THAT(rows[0]["DATA"], IsToday());

  // The second half changes the stored company through Alterar, so it tests the update path rather
  // than the insert.
  Through(w->Btn_Alterar);
  struct Input {
    QWidget* control;
    const char* field;
    const char* typed;
    const char* stored;
  };
  // Typed and stored texts differ in two ways. The postal code mask adds the hyphen ("01310100"
  // becomes "01310-100"). The place of payment and the payee are stored in capitals.
  const Input inputs[] = {
      {w->Ed_Razsoc, "RAZAOSOCIAL", "Tramelquin Entregas Ltda", "Tramelquin Entregas Ltda"},
      {w->Ed_Inscest, "INSCREST", "123.456.789.110", "123.456.789.110"},
      {w->Ed_Nomefan, "NOMEFAN", "Tramelquin", "Tramelquin"},
      {w->Ed_Site, "SITE", "www.tramelquin.com.br", "www.tramelquin.com.br"},
      {w->Ed_Email, "EMAIL", "contato@tramelquin.com.br", "contato@tramelquin.com.br"},
      {w->Ed_End1, "ENDERECO1", "Rua das Flores, 100", "Rua das Flores, 100"},
      {w->Ed_Bairro1, "BAIRRO1", "Centro", "Centro"},
      {w->Ed_Cep1, "CEP1", "01310100", "01310-100"},
      {w->Ed_Cid1, "CIDADE1", "São Paulo", "São Paulo"},
      {w->Cb_Est1, "UF1", "SP", "SP"},
      {w->Ed_Ddd1, "DDD1", "11", "11"},
      {w->Ed_Tel1_1, "TELEFONE1_1", "3333-4444", "3333-4444"},
      {w->Cb_Tipofone1_1, "TIPOTEL1_1", "Linha", "Linha"},
      {w->Ed_Tel1_2, "TELEFONE1_2", "99999-8888", "99999-8888"},
      {w->Cb_Tipofone1_2, "TIPOTEL1_2", "Celular", "Celular"},
      {w->Ed_Contato1, "CONTATO1", "Maria", "Maria"},
      {w->Ed_End2, "ENDERECO2", "Av. Logística, 5", "Av. Logística, 5"},
      {w->Ed_Bairro2, "BAIRRO2", "Distrito", "Distrito"},
      {w->Ed_Cep2, "CEP2", "06000000", "06000-000"},
      {w->Ed_Cid2, "CIDADE2", "Osasco", "Osasco"},
      {w->Cb_Est2, "UF2", "SP", "SP"},
      {w->Ed_Ddd2, "DDD2", "11", "11"},
      {w->Ed_Tel2_1, "TELEFONE2_1", "3000-1000", "3000-1000"},
      {w->Cb_Tipofone2_1, "TIPOTEL2_1", "Fax", "Fax"},
      {w->Ed_Tel2_2, "TELEFONE2_2", "3000-2000", "3000-2000"},
      {w->Cb_Tipofone2_2, "TIPOTEL2_2", "Linha", "Linha"},
      {w->Ed_Contato2, "CONTATO2", "Jose", "Jose"},
      {w->Ed_CodB, "CODBANCO", "237", "237"},
      {w->Ed_Agencia, "AGENCIA", "1234", "1234"},
      {w->Ed_DigA, "DIGITOA", "5", "5"},
      {w->Ed_CCor, "CONTAC", "0012345", "0012345"},
      {w->Ed_DigC, "DIGITOC", "6", "6"},
      {w->Ed_Loc, "LOCALPAG", "Pagável em qualquer banco", "PAGÁVEL EM QUALQUER BANCO"},
      {w->Ed_Ced, "CEDENTE", "Tramelquin", "TRAMELQUIN"},
      {w->Ed_Cart, "CARTEIRA", "09", "09"},
      {w->Ed_Esp, "ESPECIE", "R$", "R$"},
  };
  // One helper writes the typed text into each control, whether it is a line edit or a combo.
  for (const Input& in : inputs) tq::ui::SetControlText(in.control, QString::fromUtf8(in.typed));
  // The combo's exit check runs directly, as leaving the combo would. Code 237 then fills the bank
  // name that is checked below.
  w->Ed_CodBExit();
  w->Btn_Gravar->click();
  rows = Companies();
  // Alterar rewrites the one row, so the row count stays 1.
  ASSERT_EQ(rows.size(), 1u) << "the company is changed, not added";
  for (const Input& in : inputs) EXPECT_EQ(rows[0][in.field], in.stored) << in.field;
  EXPECT_EQ(rows[0]["BANCO"], "Banco Bradesco S.A.");
  // The CNPJ was not typed, so the blank mask stored by the first Gravar is written back
  // unchanged.
  EXPECT_EQ(rows[0]["CNPJ"], "  .   .   /    -");
  EXPECT_EQ(Toolbar(), kBrowseLoaded);
  // After Gravar the window reloads the stored row, which is why the payee shows in the capitals
  // the store produced.
  EXPECT_EQ(w->Ed_Ced->text(), "TRAMELQUIN") << "the stored company on view again";
  // Only the state registration, the place of payment and the payee are
  // held in capitals; the other texts are shown and stored as typed.
  EXPECT_EQ(w->Ed_Razsoc->text(), "Tramelquin Entregas Ltda");
  EXPECT_EQ(w->Ed_Contato2->text(), "Jose");
}

// Activating the window again while a change is being typed keeps
// the typing and the lock; while browsing it shows what is stored.
TEST_F(CompanyTest, ReactivationWhileEditingKeepsTheTypingAndTheLock) {
  // The company is stored directly, so ShowForm loads it and Alterar has a row to lock.
  StoreCompany("EMPRESA ANTIGA");
  w->ShowForm();
  ASSERT_EQ(w->Ed_Razsoc->text(), "EMPRESA ANTIGA");
  Through(w->Btn_Alterar);
  w->Ed_Razsoc->setText("EMPRESA NOVA");
  w->Ed_Nomefan->setText("NOVA");

  // Reactivating while editing must not reload from the table. A reload would replace the typed
  // name with the stored one.
  Reactivate();
  EXPECT_EQ(w->Ed_Razsoc->text(), "EMPRESA NOVA");
  EXPECT_EQ(w->Ed_Nomefan->text(), "NOVA");
  EXPECT_EQ(Toolbar(), kEditing);
  EXPECT_TRUE(w->Ed_Razsoc->isEnabled());
  // OtherProcess::Try attempts the row from another process. "busy" means the lock taken by
  // Alterar survived the re-activation.
  EXPECT_EQ(OtherProcess::Try("tbempresa", "RAZAOSOCIAL", "EMPRESA ANTIGA"), "busy") << "still locked";

  w->Btn_Gravar->click();
  auto rows = Companies();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["RAZAOSOCIAL"], "EMPRESA NOVA");
  EXPECT_EQ(rows[0]["NOMEFAN"], "NOVA");
  EXPECT_EQ(rows[0]["CNPJ"], "11.222.333/0001-81") << "an untouched number is written back as loaded";
  // After Gravar the lock is released: the other process now gets "ok" on the renamed row.
  EXPECT_EQ(OtherProcess::Try("tbempresa", "RAZAOSOCIAL", "EMPRESA NOVA"), "ok");
  EXPECT_TRUE(boxes->empty());

  // Browsing: another station's change shows at the next activation.
  tq::data::Table t("Tramelquin2007", "tbempresa");
  // A separate table handle stands in for another station. It opens, edits, posts and closes
  // before the next re-activation.
  t.Open();
  t.First();
  t.Edit();
  t.FieldByName("NOMEFAN").SetAsString("DE OUTRA ESTACAO");
  t.Post();
  t.Close();
  // While browsing, re-activation re-reads the table, so the other station's name appears and the
  // toolbar is still kBrowseLoaded.
  Reactivate();
  EXPECT_EQ(w->Ed_Nomefan->text(), "DE OUTRA ESTACAO");
  EXPECT_EQ(Toolbar(), kBrowseLoaded);
}

TEST_F(CompanyTest, AlterarOfTheCompanyAnotherStationEditsShowsTheLockMessage) {
  StoreCompany("EMPRESA");
  w->ShowForm();
  // The other process holds the row lock before Alterar, so Alterar fails after the gate, shows
  // kMsgLocked and stays browsing.
  OtherProcess other;
  other.Hold("tbempresa", "RAZAOSOCIAL", "EMPRESA");
  Through(w->Btn_Alterar);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), kMsgLocked);
  EXPECT_EQ(Toolbar(), kBrowseLoaded);
  // Once the lock is released, the same Alterar succeeds with no box, which shows the refusal came
  // only from the lock.
  other.Release();
  boxes->Clear();
  Through(w->Btn_Alterar);
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(Toolbar(), kEditing);
}

// Writes act only on the row on view; an insert never overwrites.
TEST_F(CompanyTest, GravarNeverTouchesAnotherStationsRow) {
  // Another station cannot delete the record this one edits, whatever
  // closes the shared table meanwhile; Gravar stores the typing.
  StoreCompany("EMPRESA");
  w->ShowForm();
  Through(w->Btn_Alterar);
  w->Ed_Nomefan->setText("DIGITADO");
  // Closing the window's shared table in the middle of an edit must not drop the row lock taken by
  // Alterar.
  data->TBEmpresa.Close();
  {
    tq::data::Table t("Tramelquin2007", "tbempresa");
    t.Open();
    t.First();
    // A deletion from another handle fails with EngineError while the lock is held.
    EXPECT_THROW(t.Delete(), tq::data::EngineError);
  }
  // Gravar still stores the typing after the table was closed under it.
  w->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty());
  auto rows = Companies();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["RAZAOSOCIAL"], "EMPRESA");
  EXPECT_EQ(rows[0]["NOMEFAN"], "DIGITADO");

  // Stored by another station between Novo and Gravar.
  w->Btn_Cancel->click();
  // Excluir with Yes empties the table; Novo is available only when no company exists.
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  Through(w->Btn_Excluir);
  ASSERT_TRUE(Companies().empty());
  Through(w->Btn_Novo);
  w->Ed_Razsoc->setText("MINHA");
  // A row lands after Novo but before Gravar, just as a second station storing at the same time
  // would.
  StoreCompany("DA OUTRA ESTACAO");
  boxes->Clear();
  // Gravar sees the row stored meanwhile and refuses with kMsgRecordStoredMeanwhile, so the table
  // never gets a second company and the other station's row is never overwritten.
  w->Btn_Gravar->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), kMsgRecordStoredMeanwhile);
  rows = Companies();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["RAZAOSOCIAL"], "DA OUTRA ESTACAO");
  // Cancelar reloads from the table, which shows the other station's company.
  w->Btn_Cancel->click();
  EXPECT_EQ(w->Ed_Razsoc->text(), "DA OUTRA ESTACAO");
}

TEST_F(CompanyTest, NumberCheckFollowsTheRadioButtonChecked) {
  struct Case {
    // Picks which radio button a case checks; nullptr leaves both unchecked.
    QRadioButton* (*radio)(TTramelquin00Emp_0*);  // nullptr: none checked
    const char* typed;
    const char* message;                           // nullptr: accepted
    // The mask the edit is reset to after a refusal: CNPJ shape for a CNPJ, CPF shape for a CPF.
    const char* blank;                             // the emptied edit
  };
  auto cnpj = [](TTramelquin00Emp_0* c) { return c->Rb_Cnpj; };
  auto cpf = [](TTramelquin00Emp_0* c) { return c->Rb_Cpf; };
  // Here "11222333000181" is an accepted CNPJ and "52998224725" an accepted CPF; changing their
  // last digit makes the check refuse them.
  const Case cases[] = {
      {cnpj, "11222333000181", nullptr, nullptr},
      {cnpj, "11222333000182", kMsgBadCnpj, "  .   .   /    -  "},
      {cnpj, "", kMsgBadCnpj, "  .   .   /    -  "},  // the blank mask a radio choice left
      {cpf, "52998224725", nullptr, nullptr},
      {cpf, "52998224724", kMsgBadCpf, "   .   .   -  "},
      // Novo's mask, no radio: the digits choose the CNPJ and are checked as one.
      {nullptr, "11222333000181", nullptr, nullptr},
      {nullptr, "11222333000182", kMsgBadCnpj, "  .   .   /    -  "},
  };
  // The loop presses Cancelar before each Novo. On the first pass the window is browsing, so
  // Cancelar is disabled, and click() on a disabled Qt button does nothing.
  w->ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    w->Btn_Cancel->click();
    Through(w->Btn_Novo);
    // The radio button is set before typing, so the edit already has the chosen shape when the
    // digits arrive.
    if (c.radio) c.radio(w)->setChecked(true);
    w->Ed_Cnpj->setText(c.typed);
    // The text is captured after setText, since the mask may already have formatted the digits. An
    // accepted number must leave that text untouched.
    const QString before = w->Ed_Cnpj->text();
    boxes->Clear();
    // The exit check is called directly rather than by moving focus.
    w->Ed_CnpjExit();
    if (c.message) {
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(c.message));
      // The refusals show the question icon but offer only an OK button.
      EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
      EXPECT_EQ(boxes->last().buttons(), tq::ui::Buttons::Ok);
      EXPECT_EQ(w->Ed_Cnpj->text(), c.blank);
    } else {
      EXPECT_TRUE(boxes->empty());
      EXPECT_EQ(w->Ed_Cnpj->text(), before);
    }
  }
  // An invalid number put into the edit by any route is refused by Gravar
  // as leaving the edit would refuse it: nothing is stored.
  w->Btn_Cancel->click();
  // A snapshot taken before the attempt; the refused Gravar must leave the table equal to it.
  const auto stored = Companies();
  Through(w->Btn_Novo);
  w->Ed_Razsoc->setText("EMPRESA");
  w->Ed_Cnpj->setText("11222333000182");
  boxes->Clear();
  w->Btn_Gravar->click();
  // Exactly one box: the same message the exit check gives, and no other.
  EXPECT_EQ(boxes->texts(), std::vector<QString>{QString::fromUtf8(kMsgBadCnpj)});
  EXPECT_EQ(Companies(), stored);
  // After the refusal the window is still editing, so the number can be corrected and Gravar
  // pressed again.
  EXPECT_TRUE(w->Btn_Gravar->isEnabled());
  w->Ed_Cnpj->setText("11222333000181");
  boxes->Clear();
  w->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty());
  // The accepted digits are stored with the mask's punctuation.
  EXPECT_EQ(Companies().at(0)["CNPJ"], "11.222.333/0001-81");
}

TEST_F(CompanyTest, BankTableHasTwentyTwoCodesTheComboTwentyOne) {
  // The table has 22 codes. Code "038" is the one the combo leaves out, which gives 21 combo
  // entries.
  const std::pair<const char*, const char*> table[] = {
      {"001", "Banco do Brasil"},        {"021", "Banestes S.A."},         {"033", "Banespa"},
      {"038", "Banestado"},              {"104", "Caixa Economica Federal"}, {"151", "Banco Nossa Caixa S.A."},
      {"237", "Banco Bradesco S.A."},    {"244", "Banco Cidade S.A."},      {"275", "Banco Real S.A."},
      {"291", "Banco Bcn S.A."},         {"320", "Banco Ind. e Com. S.A."}, {"341", "Banco Itáu S.A."},
      {"347", "Banco Sudameris"},        {"353", "Banco Santander"},        {"356", "Banco ABN AMRO S.A."},
      {"389", "Banco Merc. do Brasil"},  {"394", "Banco BMC S.A."},         {"399", "HSBC Bank Brasil"},
      {"409", "Unibanco"},               {"422", "Banco Safra S.A."},       {"479", "Bank Boston"},
      {"745", "Banco Citibank S.A."}};
  std::vector<std::string> listed;
  for (auto [code, name] : table) {
    // value_or turns an empty lookup into a readable mismatch instead of a failed dereference.
    EXPECT_EQ(CompanyBankName(code).value_or("<none>"), name) << code;
    // The combo codes must match the table in the same order, minus "038".
    if (std::string(code) != "038") listed.push_back(code);
  }
  EXPECT_EQ(CompanyBankComboCodes(), listed);
  // The lookup matches exact strings only: no zero padding, trimming or numeric comparison. So
  // "1", "01", " 001" and "237 " are all unknown.
  for (const char* unknown : {"999", "1", "01", "0010", " 001", "237 "})
    EXPECT_FALSE(CompanyBankName(unknown)) << unknown;
  ASSERT_EQ(w->Ed_CodB->count(), 21);
  EXPECT_EQ(w->Ed_CodB->itemText(0), "001");
  // findText returns -1 because "038" is not among the combo's items.
  EXPECT_EQ(w->Ed_CodB->findText("038"), -1);
}

TEST_F(CompanyTest, BankCodeExitFillsTheNameOrRefusesTheCode) {
  StoreCompany("EMPRESA");
  w->ShowForm();
  Through(w->Btn_Alterar);
  // After Alterar of a loaded record the combo stays typeable, unlike after Novo, so codes outside
  // the list can be typed.
  ASSERT_TRUE(w->Ed_CodB->isEditable()) << "a loaded record keeps the combo typeable";
  // "038" is not in the combo list but the bank table knows it, so the exit check accepts it and
  // fills the name.
  w->Ed_CodB->setEditText("038");
  w->Ed_CodBExit();
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(w->Ed_Banco->text(), "Banestado");

  // An unknown code brings kMsgUnknownBank and leaves the previous bank name in place.
  w->Ed_CodB->setEditText("999");
  w->Ed_CodBExit();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), kMsgUnknownBank);
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
  EXPECT_EQ(w->Ed_Banco->text(), "Banestado") << "the name stays";

  boxes->Clear();
  // An empty code passes silently and also keeps the name.
  w->Ed_CodB->setEditText("");
  w->Ed_CodBExit();
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(w->Ed_Banco->text(), "Banestado");

  // Leaving the combo runs the check.
  w->Ed_CodB->setEditText("001");
  // Qt sends focus events only to widgets in the active window, so the window is made active
  // before focus is moved.
  QApplication::setActiveWindow(w);
  w->Ed_CodB->setFocus(Qt::OtherFocusReason);
  // Moving focus away from the combo is what runs its exit check here.
  w->Ed_Agencia->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w->Ed_Banco->text(), "Banco do Brasil");

  w->Btn_Gravar->click();
  // Gravar stores the code together with the name its exit check filled in.
  EXPECT_EQ(Companies().at(0)["BANCO"], "Banco do Brasil");
  EXPECT_EQ(Companies().at(0)["CODBANCO"], "001");
}

// Every change of the company goes through the parameters password, also
// with nobody logged in: Novo, Alterar and Excluir each act only after the
// right password at the gate; a wrong one, or the gate left with Retornar,
// changes nothing and lets the lock go.
TEST_F(CompanyTest, ChangesPassThroughTheParametersPassword) {
  // The test runs with no user logged in, to show the gate is required even then.
  ASSERT_EQ(tq::core::CurrentUser(), "");
  enum class AtGate { Right, Wrong, Retornar };
  struct Case {
    const char* name;
    bool stored;  // a company on view
    // A pointer to member, so every case presses its button on the current w.
    QToolButton* TTramelquin00Emp_0::*button;
    AtGate atGate;
    const char* toolbar;
    std::vector<std::string> companies;
    const char* lock;  // the other process's try on the company, or nullptr
  };
  const Case cases[] = {
      {"Novo, right", false, &TTramelquin00Emp_0::Btn_Novo, AtGate::Right, kEditing, {}, nullptr},
      {"Novo, wrong", false, &TTramelquin00Emp_0::Btn_Novo, AtGate::Wrong, kBrowseEmpty, {}, nullptr},
      {"Novo, Retornar", false, &TTramelquin00Emp_0::Btn_Novo, AtGate::Retornar, kBrowseEmpty, {}, nullptr},
      {"Alterar, right", true, &TTramelquin00Emp_0::Btn_Alterar, AtGate::Right, kEditing, {"EMPRESA"}, "busy"},
      {"Alterar, wrong", true, &TTramelquin00Emp_0::Btn_Alterar, AtGate::Wrong, kBrowseLoaded, {"EMPRESA"}, "ok"},
      {"Alterar, Retornar", true, &TTramelquin00Emp_0::Btn_Alterar, AtGate::Retornar, kBrowseLoaded, {"EMPRESA"},
       "ok"},
      {"Excluir, right", true, &TTramelquin00Emp_0::Btn_Excluir, AtGate::Right, kBrowseEmpty, {}, nullptr},
      {"Excluir, wrong", true, &TTramelquin00Emp_0::Btn_Excluir, AtGate::Wrong, kBrowseLoaded, {"EMPRESA"}, "ok"},
      {"Excluir, Retornar", true, &TTramelquin00Emp_0::Btn_Excluir, AtGate::Retornar, kBrowseLoaded, {"EMPRESA"},
       "ok"},
  };
  // Each case starts from a known table. Editing from the previous case is cancelled to release
  // its lock, the table is emptied through its own handle, and Limpar makes the window show the
  // fresh contents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (w->IsEditing()) w->Btn_Cancel->click();
    tq::data::Table t("Tramelquin2007", "tbempresa");
    t.Open();
    t.EmptyTable();
    t.Close();
    if (c.stored) StoreCompany("EMPRESA");
    w->Btn_Limpar->click();
    boxes->Clear();
    (w->*c.button)->click();
    // Every one of the three buttons must raise the gate.
    ASSERT_TRUE(gate->isVisible());
    EXPECT_EQ(Toolbar(), c.stored ? kBrowseLoaded : kBrowseEmpty) << "nothing before the password";
    if (c.atGate == AtGate::Retornar) {
      gate->Btn_Retornar->click();
    } else {
      // The queued Yes answers Excluir's question once the right password is typed.
      boxes->QueueAnswer(tq::ui::Answer::Yes);  // Excluir's question
      gate->Edsenha->setText(c.atGate == AtGate::Right ? kParametersPassword : "ERRADA");
      gate->Btn_Confirmar->click();
    }
    // A wrong password keeps the gate open; the test then closes it with Retornar so the next case
    // starts clean.
    EXPECT_EQ(gate->isVisible(), c.atGate == AtGate::Wrong) << "a wrong password keeps the gate";
    if (gate->isVisible()) gate->Btn_Retornar->click();
    EXPECT_EQ(Toolbar(), c.toolbar);
    std::vector<std::string> names;
    for (auto& r : Companies()) names.push_back(r["RAZAOSOCIAL"]);
    EXPECT_EQ(names, c.companies);
    // After the right password Alterar holds the row lock ("busy"). After a wrong password or
    // Retornar the other process gets "ok".
    if (c.lock) EXPECT_EQ(OtherProcess::Try("tbempresa", "RAZAOSOCIAL", "EMPRESA"), c.lock);
  }
  // The table has three Wrong cases (Novo, Alterar and Excluir), so the count is reached on the
  // last of them.
  EXPECT_EQ(ended, 1) << "the third wrong password at this gate ends the program";
}

// A bank code that the bank table refuses is not stored, also when Gravar
// is pressed with the code still in the combo (its exit check not run); a
// code the table knows stores its own bank name.
TEST_F(CompanyTest, GravarStoresOnlyABankCodeTheBankTableKnows) {
  struct Case {
    const char* name;
    bool novo;
    const char* code;
    const char* box;  // nullptr: stored
    const char* storedCode;
    const char* storedBank;
  };
  // With an unknown code or an empty code, Alterar keeps the stored 237 and its bank name. With
  // "038" both the code and the name change.
  const Case cases[] = {
      {"Alterar, unknown code", false, "999", kMsgUnknownBank, "237", "Banco Bradesco S.A."},
      {"Alterar, code only typed", false, "038", nullptr, "038", "Banestado"},
      {"Alterar, no code", false, "", nullptr, "", "Banco Bradesco S.A."},
      {"Novo, unknown code", true, "999", kMsgUnknownBank, nullptr, nullptr},
      {"Novo, code only typed", true, "341", nullptr, "341", "Banco Itáu S.A."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tq::data::Table t("Tramelquin2007", "tbempresa");
    t.Open();
    t.EmptyTable();
    t.Close();
    if (!c.novo) StoreCompany("EMPRESA");
    w->Btn_Limpar->click();
    Through(c.novo ? w->Btn_Novo : w->Btn_Alterar);
    ASSERT_TRUE(w->IsEditing());
    if (c.novo) w->Ed_Razsoc->setText("EMPRESA");
    // Forcing the combo typeable lets even Novo's pick-only combo take any code. Gravar is then
    // pressed without the exit check having run.
    w->Ed_CodB->setEditable(true);
    w->Ed_CodB->setEditText(QString::fromUtf8(c.code));
    boxes->Clear();
    w->Btn_Gravar->click();
    // Rows are read before any Cancelar, so they show what this Gravar alone did.
    const auto rows = Companies();
    if (c.box) {
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(c.box));
      EXPECT_TRUE(w->IsEditing()) << "the typing is kept";
      // Cancelar ends the refused edit so the next case starts from browsing.
      w->Btn_Cancel->click();
    } else {
      EXPECT_TRUE(boxes->empty()) << boxes->last().text().toStdString();
      EXPECT_FALSE(w->IsEditing());
    }
    // A case with no stored code is Novo refused: the table must stay empty.
    if (!c.storedCode) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("CODBANCO"), c.storedCode);
    EXPECT_EQ(rows[0].at("BANCO"), c.storedBank);
  }
}

TEST_F(CompanyTest, EnterInTheFirstContactCopiesTheAdministrativeAddress) {
  w->ShowForm();
  Through(w->Btn_Novo);
  w->Ed_End1->setText("rua a, 10");
  w->Ed_Bairro1->setText("centro");
  w->Ed_Cid1->setText("santos");
  w->Cb_Est1->setCurrentIndex(w->Cb_Est1->findText("SP"));
  w->Cb_Tipofone1_1->setCurrentIndex(w->Cb_Tipofone1_1->findText("Fax"));
  w->Ed_Cep1->setText("11010-000");
  w->Ed_Ddd1->setText("13");
  w->Ed_Tel1_1->setText("32221111");
  w->Ed_Contato1->setText("maria");
  // The second address already holds text. The copy must replace it, including phone 2_2, which
  // becomes empty because phone 1_2 was empty.
  w->Ed_End2->setText("OUTRA RUA");
  w->Ed_Tel2_2->setText("5555");
  // PressEnter sends Enter to the first contact edit, which starts the copy.
  PressEnter(w->Ed_Contato1);
  EXPECT_EQ(w->Ed_End2->text(), "rua a, 10");
  EXPECT_EQ(w->Ed_Bairro2->text(), "centro");
  EXPECT_EQ(w->Ed_Cid2->text(), "santos");
  EXPECT_EQ(w->Cb_Est2->currentText(), "SP");
  // After Novo the state combo of the second address is pick-only; after the copy it is typeable
  // again.
  EXPECT_TRUE(w->Cb_Est2->isEditable());
  EXPECT_EQ(w->Cb_Tipofone2_1->currentText(), "Fax");
  EXPECT_EQ(w->Ed_Cep2->text(), "11010-000");
  EXPECT_EQ(w->Ed_Tel2_1->text(), "32221111");
  EXPECT_EQ(w->Ed_Tel2_2->text(), "") << "the empty phone is copied too";
  EXPECT_EQ(w->Ed_Contato2->text(), "maria");
}

TEST_F(CompanyTest, RetornarHidesKeepingTheCompanyOnView) {
  StoreCompany("EMPRESA");
  w->ShowForm();
  w->Btn_Retornar->click();
  EXPECT_FALSE(w->isVisible());
  // Retornar closes the shared table along with hiding, but leaves the inputs filled.
  EXPECT_FALSE(data->TBEmpresa.Active());
  EXPECT_EQ(w->Ed_Razsoc->text(), "EMPRESA");
  Reactivate();
  EXPECT_EQ(Toolbar(), kBrowseLoaded);
  // The window has no close box, so Retornar is the way out.
  EXPECT_FALSE(w->hasCloseBox());
  EXPECT_EQ(w->windowTitle(), "Dados da Empresa");
  EXPECT_EQ(w->Btn_Novo->toolTip(), QString::fromUtf8("Inclusão de dados"));
}

// The fixture's company is one the window loads and can change.
TEST_F(CompanyTest, FixtureCompanyLoads) {
  // Seeds the full registrations fixture, whose company uses bank code 237.
  tq::testing::SeedRegistrations();
  w->ShowForm();
  EXPECT_EQ(w->Ed_Razsoc->text(), "TRAMELQUIN ENTREGAS LTDA");
  EXPECT_EQ(w->Ed_Banco->text(), QString::fromStdString(*CompanyBankName("237")));
  EXPECT_EQ(w->Ed_Esp->text(), "R$");
  EXPECT_EQ(Toolbar(), kBrowseLoaded);
}

}  // namespace
}  // namespace tq::registrations
