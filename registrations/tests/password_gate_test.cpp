// The parameters password gates and the password change window.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <memory>

#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "forms/parameter_password.h"
#include "registrations/parameter_editors.h"
#include "registrations/company_window.h"
#include "registrations/password_gates.h"
#include "forms/record_edit_form.h"
#include "registrations/tests/gate_test_support.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/passwords.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;

class GateTest : public GateTestBase {
 public:
  void SetUp() override {
    GateTestBase::SetUp();
    gate01 = Keep(new TTramelquin0014_01, Tramelquin0014_01);
    change = Keep(new TTramelquin0014_011, Tramelquin0014_011);
    gate02 = Keep(new TTramelquin0014_02, Tramelquin0014_02);
    gate05 = Keep(new TTramelquin0014_05, Tramelquin0014_05);
    gate06 = Keep(new TTramelquin0014_06, Tramelquin0014_06);
    minimum = Keep(new TTramelquin0014_021, Tramelquin0014_021);
  }
  std::vector<Row> Senha() { return Rows("tbsenha", "Ref"); }

  TTramelquin0014_01* gate01 = nullptr;
  TTramelquin0014_011* change = nullptr;
  TTramelquin0014_02* gate02 = nullptr;
  TTramelquin0014_05* gate05 = nullptr;
  TTramelquin0014_06* gate06 = nullptr;
  TTramelquin0014_021* minimum = nullptr;
};

// Every box recorded so far is the wrong-password box, word for word.
void ExpectWrongPasswordBoxes(const tq::ui::MessageBoxRecorder& boxes, size_t count) {
  ASSERT_EQ(boxes.count(), count);
  for (const auto& b : boxes.boxes()) {
    EXPECT_EQ(b.text(), QString::fromUtf8("Senha digitada está incorreta."));
    EXPECT_EQ(b.caption(), QString::fromUtf8(" A T E N Ç Ã O ! ! !"));
    EXPECT_EQ(b.icon(), tq::ui::Icon::Exclamation);
    EXPECT_EQ(b.buttons(), tq::ui::Buttons::Ok);
  }
}

TEST_F(GateTest, WrongTwiceThenRight) {
  StorePassword("SEGREDO");
  Type(gate02, "errada");
  Type(gate02, "OUTRA");
  ExpectWrongPasswordBoxes(*boxes, 2);
  EXPECT_TRUE(gate02->Edsenha->text().isEmpty());
  EXPECT_TRUE(gate02->isVisible());
  EXPECT_EQ(gate02->failures(), 2);

  boxes->Clear();
  Type(gate02, "segredo");  // the edit holds capitals
  EXPECT_TRUE(boxes->empty());
  EXPECT_TRUE(minimum->isVisible()) << "the right password goes on to the guarded window";
  EXPECT_TRUE(gate02->isVisible()) << "which is shown on top of the gate";
  EXPECT_TRUE(gate02->Edsenha->text().isEmpty());
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(gate02->TBSenha.Active());
}

TEST_F(GateTest, ThirdWrongAtOneGateEndsTheProgramRightOnesBetweenDoNotReset) {
  StorePassword("SEGREDO");
  Type(gate02, "A");
  Type(gate02, "SEGREDO");
  Type(gate02, "B");
  EXPECT_EQ(ended, 0);
  // Two wrong passwords at each of other gates do not end it.
  Type(gate05, "C");
  Type(gate05, "D");
  Type(gate06, "E");
  Type(gate06, "F");
  EXPECT_EQ(ended, 0);
  Type(gate02, "G");
  EXPECT_EQ(ended, 1);
}

// The program's own ending: the third wrong password closes the main window.
TEST_F(GateTest, ThirdWrongEntryClosesTheMainWindow) {
  StorePassword("SEGREDO");
  ParameterPasswordGate::EndProgram() = savedEnd;
  tq::ui::Form mainWindow(QStringLiteral("TMainStandIn"));
  tq::ui::SetMainForm(&mainWindow);
  mainWindow.show();
  Type(gate05, "A");
  Type(gate05, "B");
  EXPECT_TRUE(mainWindow.isVisible());
  Type(gate05, "C");
  EXPECT_FALSE(mainWindow.isVisible());
  EXPECT_EQ(gate05->failures(), 3);
  tq::ui::SetMainForm(nullptr);
}

TEST_F(GateTest, WrongTextLeftByRetornarCountsOnce) {
  StorePassword("SEGREDO");
  gate02->ShowForm();
  gate02->Edsenha->setText("ERRADA");
  gate02->Btn_Retornar->click();
  ExpectWrongPasswordBoxes(*boxes, 1);
  EXPECT_EQ(gate02->failures(), 1);
  EXPECT_FALSE(gate02->isVisible());
  EXPECT_FALSE(gate02->TBSenha.Active());
  // Limpar of a parameter-menu gate empties and keeps the gate open.
  gate05->ShowForm();
  gate05->Btn_Limpar->click();
  EXPECT_TRUE(gate05->isVisible());
  EXPECT_EQ(gate05->failures(), 0);
}

// "Alteração de Senha" on a new installation: with no password to ask for,
// the password change opens over the gate, and the first password is the one
// typed twice there, stored as a hash in the first row.
TEST_F(GateTest, FirstPasswordIsSetInThePasswordChangeTypedTwice) {
  gate01->ShowForm();
  QApplication::processEvents();
  ASSERT_TRUE(change->isVisible()) << "the password change opens at once";
  EXPECT_TRUE(gate01->isVisible());
  EXPECT_TRUE(Senha().empty()) << "nothing stored by showing it";
  change->Edsenha->setText("abc");
  change->Edsenha2->setText("abc");
  change->Btn_Confirmar->click();
  EXPECT_TRUE(boxes->empty());
  auto rows = Senha();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(tq::core::IsPasswordHash(rows[0]["SENHA"])) << rows[0]["SENHA"];
  EXPECT_EQ(rows[0]["SENHA"].find("ABC"), std::string::npos);
  EXPECT_TRUE(tq::core::CheckPassword(rows[0]["SENHA"], "ABC"));
  EXPECT_FALSE(change->isVisible());
  EXPECT_FALSE(gate01->isVisible());

  // From now on it is the password at every gate, and the gate asks for it.
  Type(gate02, "ABC");
  EXPECT_TRUE(boxes->empty());
  gate01->ShowForm();
  QApplication::processEvents();
  EXPECT_FALSE(change->isVisible()) << "a password is set: the gate asks for it first";
}

// Text typed at the gate while no password is set stores nothing: the
// password change opens (the first row of another parameter is kept once the
// password is set there).
TEST_F(GateTest, FirstPasswordEditsAnExistingFirstRow) {
  AddRow("tbsenha", {{"SENHA", ""}, {"MINIMOH", "01:00"}, {"TEXTO", "TEXTO DA OS"}});
  Type(gate01, "PRIMEIRA");
  EXPECT_TRUE(boxes->empty());
  ASSERT_TRUE(change->isVisible());
  EXPECT_TRUE(Senha().at(0)["SENHA"].empty()) << "typed once: not stored";
  change->Edsenha->setText("PRIMEIRA");
  change->Edsenha2->setText("PRIMEIRA");
  change->Btn_Confirmar->click();
  auto rows = Senha();
  ASSERT_EQ(rows.size(), 1u) << "no second row";
  EXPECT_TRUE(tq::core::CheckPassword(rows[0]["SENHA"], "PRIMEIRA"));
  EXPECT_EQ(rows[0]["MINIMOH"], "01:00");
  EXPECT_EQ(rows[0]["TEXTO"], "TEXTO DA OS");
}

// With no password set, every other gate says so and where it is set ("Dados
// da Empresa" among them), stores nothing and counts no failure: no typing
// can be right.
TEST_F(GateTest, WithoutAPasswordTheOtherGatesSayNoneIsSetAndWhere) {
  // "Dados da Empresa": its Novo goes through its gate.
  TTramelquin00Emp_0* companyWindow = Keep(new TTramelquin00Emp_0, Tramelquin00Emp_0);
  companyWindow->ShowForm();
  companyWindow->Btn_Novo->click();
  auto* company = dynamic_cast<ParameterPasswordGate*>(tq::core::FindForm("TTramelquin00Emp_1"));
  ASSERT_NE(company, nullptr);
  ASSERT_TRUE(company->isVisible());
  for (ParameterPasswordGate* gate : {static_cast<ParameterPasswordGate*>(gate02),
                                      static_cast<ParameterPasswordGate*>(gate05),
                                      static_cast<ParameterPasswordGate*>(gate06), company}) {
    SCOPED_TRACE(gate->objectName().toStdString());
    boxes->Clear();
    for (int i = 0; i < 3; ++i) Type(gate, "QUALQUER");
    ASSERT_EQ(boxes->count(), 3u);
    EXPECT_EQ(boxes->last().text(), QString::fromUtf8("Nenhuma senha de acesso aos parâmetros foi definida. Defina a "
                                                      "senha em Cadastro › Parametros Iniciais › Alteração de Senha."));
    EXPECT_EQ(gate->failures(), 0);
    EXPECT_EQ(ended, 0);
  }
  EXPECT_TRUE(Senha().empty());
}

TEST_F(GateTest, OlderScrambledPasswordIsAcceptedAndReplacedByAHash) {
  AddRow("tbsenha", {{"SENHA", tq::core::ScramblePassword("VELHA")}});
  Type(gate02, "VELHA");
  EXPECT_TRUE(boxes->empty());
  auto rows = Senha();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(tq::core::IsPasswordHash(rows[0]["SENHA"]));
  EXPECT_TRUE(tq::core::CheckPassword(rows[0]["SENHA"], "VELHA"));
}

// The new password is asked twice: two different ones store nothing (the
// window says so and stays); the same one twice is stored; both empty keep
// the old one.
TEST_F(GateTest, PasswordChangeStoresTheNewOneEmptyKeepsTheOld) {
  StorePassword("VELHA");
  Type(gate01, "VELHA");
  ASSERT_TRUE(change->isVisible());
  EXPECT_EQ(change->Label2->text(), "Confirme a Nova Senha");
  EXPECT_EQ(change->Edsenha2->echoMode(), QLineEdit::Password);
  for (const char* second : {"NOV", "", "NOVAS"}) {
    SCOPED_TRACE(second);
    change->Edsenha->setText("nova");
    change->Edsenha2->setText(second);
    change->Btn_Confirmar->click();
    ASSERT_EQ(boxes->count(), 1u);
    EXPECT_EQ(boxes->last().text(), QString::fromUtf8("A confirmação não confere com a nova senha."));
    boxes->Clear();
    EXPECT_TRUE(change->isVisible());
    EXPECT_TRUE(change->Edsenha->text().isEmpty() && change->Edsenha2->text().isEmpty());
    EXPECT_TRUE(tq::core::CheckPassword(Senha()[0]["SENHA"], "VELHA"));
  }
  change->Edsenha->setText("nova");
  change->Edsenha2->setText("nova");
  change->Btn_Confirmar->click();
  EXPECT_FALSE(change->isVisible());
  EXPECT_FALSE(gate01->isVisible());
  EXPECT_TRUE(gate01->Edsenha->text().isEmpty());
  auto rows = Senha();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(tq::core::CheckPassword(rows[0]["SENHA"], "NOVA"));
  EXPECT_FALSE(tq::core::CheckPassword(rows[0]["SENHA"], "VELHA"));

  Type(gate01, "NOVA");
  change->Btn_Confirmar->click();  // empty: stores nothing, closes both
  EXPECT_FALSE(change->isVisible());
  EXPECT_FALSE(gate01->isVisible());
  EXPECT_TRUE(tq::core::CheckPassword(Senha()[0]["SENHA"], "NOVA"));
  EXPECT_TRUE(boxes->empty());
}

TEST_F(GateTest, GatesHaveTheirCaptionsAndNoCloseBox) {
  EXPECT_EQ(gate01->windowTitle(), "Parametros Iniciais");
  EXPECT_EQ(gate02->windowTitle(), "Senha de Acesso");
  EXPECT_EQ(change->windowTitle(), "Alteração da Senha de Acesso");
  EXPECT_FALSE(gate01->hasCloseBox());
  EXPECT_EQ(gate01->Edsenha->echoMode(), QLineEdit::Password);
  EXPECT_EQ(gate01->Label1->text(), "Digite a Senha");
  EXPECT_EQ(change->Label1->text(), "Nova Senha");
}

}  // namespace
}  // namespace tq::registrations
