// What the client and driver windows add to the record-editing pattern.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "platform/ui/edits.h"
#include "registrations/client_window.h"
#include "registrations/driver_window.h"
#include "forms/field_checks.h"
#include "forms/number_input.h"
#include "registrations/registration_lookups.h"
#include "registrations/tests/lookup_test_support.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/today.h"
#include "core/data_module.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;
using tq::testing::IsToday;

// Sends a key press only, with key code 0 and the character as its text, so the edit's key filter
// sees the character alone; no release follows.
void TypeKey(QWidget* w, QChar c) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &press);
}

// Moves the focus from `from` to `to` as Tab does (runs exit handlers).
void Leave(QWidget* from, QWidget* to) {
  // The window is made active first, since focus set on a widget of an inactive window does not
  // move the focus and no exit handler would run.
  QApplication::setActiveWindow(from->window());
  from->setFocus(Qt::OtherFocusReason);
  to->setFocus(Qt::TabFocusReason);
}

// The client window is shown before each test; `client`, `boxes` and the look-ups come from
// RegistrationsTest.
class ClientWindowTest : public RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    client->ShowForm();
  }
};

// Checking a radio button replaces the text: the letters of "QUALQUER" do not survive the CNPJ
// mask, and the CNPJ digits are not carried into the CPF mask, so each shows blank.
TEST_F(ClientWindowTest, RadioButtonsSetTheNumberMask) {
  client->Btn_Novo->click();
  EXPECT_TRUE(client->Ed_Cnpj->editMask().isEmpty()) << "no mask until a radio button is clicked";
  client->Ed_Cnpj->setText("QUALQUER");
  client->Rb_Cnpj->setChecked(true);
  EXPECT_EQ(client->Ed_Cnpj->text(), "  .   .   /    -  ");
  client->Ed_Cnpj->setText("11222333000181");
  client->Rb_Cpf->setChecked(true);
  EXPECT_EQ(client->Ed_Cnpj->text(), "   .   .   -  ");
}

// A valid CNPJ and a valid CPF, each also with its last digit raised by one; each case starts a
// fresh record with Cancel then Novo and calls the exit handler directly.
TEST_F(ClientWindowTest, NumberCheckRefusesWrongCheckDigits) {
  struct Case {
    bool cnpj;
    const char* typed;
    const char* message;  // nullptr: accepted
  };
  for (const Case& c : {Case{true, "11222333000181", nullptr}, Case{true, "11222333000182", "Número do CNPJ invalido."},
                        Case{false, "52998224725", nullptr}, Case{false, "52998224724", "Número do CPF invalido."}}) {
    client->Btn_Cancel->click();
    client->Btn_Novo->click();
    (c.cnpj ? client->Rb_Cnpj : client->Rb_Cpf)->setChecked(true);
    client->Ed_Cnpj->setText(c.typed);
    boxes->Clear();
    client->Ed_CnpjExit();
    if (c.message) {
      ASSERT_EQ(boxes->count(), 1u) << c.typed;
      EXPECT_EQ(boxes->last().text(), c.message);
      EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
      // A refused number leaves its mask blank rather than the digits typed.
      EXPECT_EQ(client->Ed_Cnpj->text(), c.cnpj ? "  .   .   /    -  " : "   .   .   -  ") << "emptied";
    } else {
      EXPECT_TRUE(boxes->empty()) << c.typed;
    }
  }
}

// A number typed before either radio button: its digits make it a CNPJ (14)
// or a CPF (11), shown in its mask and checked as such; any other text is
// refused. Never stored as typed, unchecked.
TEST_F(ClientWindowTest, ANumberTypedBeforeTheChoiceIsCheckedAsItsDigitsSay) {
  struct Case {
    const char* typed;
    const char* shown;    // after leaving the edit
    const char* message;  // nullptr: accepted
    bool cnpj, cpf;       // the radio button checked then
  };
  // 14 digits, plain or already formatted, make a CNPJ; 11 make a CPF; a wrong check digit is
  // refused but its radio button stays checked; "123" and "ISENTO" fit neither count, so no button
  // is checked and the edit is emptied.
  const Case cases[] = {
      {"11222333000181", "11.222.333/0001-81", nullptr, true, false},
      {"11.222.333/0001-81", "11.222.333/0001-81", nullptr, true, false},
      {"52998224725", "529.982.247-25", nullptr, false, true},
      {"11222333000182", "  .   .   /    -  ", "Número do CNPJ invalido.", true, false},
      {"52998224724", "   .   .   -  ", "Número do CPF invalido.", false, true},
      {"123", "", kMsgChooseNumberKind, false, false},
      {"ISENTO", "", kMsgChooseNumberKind, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    client->Btn_Cancel->click();
    client->Btn_Novo->click();
    ASSERT_FALSE(client->Rb_Cnpj->isChecked() || client->Rb_Cpf->isChecked());
    QApplication::setActiveWindow(client);
    client->Ed_Cnpj->setFocus(Qt::TabFocusReason);
    // Typed key by key and left with Tab, so the real focus-out path runs rather than a direct
    // call.
    QTest::keyClicks(client->Ed_Cnpj, QString::fromUtf8(c.typed));
    boxes->Clear();
    QTest::keyClick(client->Ed_Cnpj, Qt::Key_Tab);
    if (c.message) {
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(c.message));
    } else {
      // On failure the text of the unexpected box is printed.
      EXPECT_TRUE(boxes->empty()) << boxes->last().text().toStdString();
    }
    EXPECT_EQ(client->Ed_Cnpj->text().toStdString(), c.shown);
    EXPECT_EQ(client->Rb_Cnpj->isChecked(), c.cnpj);
    EXPECT_EQ(client->Rb_Cpf->isChecked(), c.cpf);
  }
}

// Two clients with one CNPJ typed before the choice: the second is refused
// (the first is shown instead, "já cadastrado"), and one client holds it.
TEST_F(ClientWindowTest, ASecondClientWithTheSameCnpjTypedBeforeTheChoiceIsRefused) {
  // Gravar is enabled and the name empty only on the first pass; on the second the stored client
  // is shown for viewing, Gravar is disabled and the name is already filled, so nothing is typed
  // over it.
  auto typeClient = [this](const char* name) {
    client->Btn_Novo->click();
    QApplication::setActiveWindow(client);
    client->Ed_Cnpj->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(client->Ed_Cnpj, QStringLiteral("45997418000153"));
    QTest::keyClick(client->Ed_Cnpj, Qt::Key_Tab);
    if (client->Btn_Gravar->isEnabled() && client->Ed_Razsoc->text().isEmpty())
      client->Ed_Razsoc->setText(QString::fromUtf8(name));
    client->Btn_Gravar->click();
  };
  typeClient("PRIMEIRO");
  EXPECT_TRUE(boxes->empty()) << boxes->last().text().toStdString();
  typeClient("SEGUNDO");
  EXPECT_EQ(boxes->texts(), std::vector<QString>{QString::fromUtf8("Número do CNPJ ou CPF já cadastrado.")});
  int holding = 0;
  // Counts the rows holding the CNPJ in its mask form; the digits as typed must never appear.
  for (const auto& row : Rows("tbclientes", "CODCLI")) {
    if (row.at("CNPJ") == "45997418000153") ADD_FAILURE() << "stored as typed, unchecked";
    holding += row.at("CNPJ") == "45.997.418/0001-53";
    EXPECT_NE(row.at("RAZAOSOCIAL"), "SEGUNDO");
  }
  EXPECT_EQ(holding, 1);
}

TEST_F(ClientWindowTest, RegisteredNumberShowsThatClientForViewingAndAlterarChangesIt) {
  // With 000007 stored, Novo proposes 000008; VALOR "30" is shown as "30,00".
  AddRow("tbclientes", {{"CODCLI", "000007"}, {"RAZAOSOCIAL", "ALFA"}, {"CNPJ", "11.222.333/0001-81"},
                        {"EMAIL", "alfa@exemplo.com.br"}, {"VALOR", "30"}, {"UF1", "RJ"}});
  client->Btn_Novo->click();
  EXPECT_EQ(client->Ed_Codcli->text(), "000008");
  client->Rb_Cnpj->setChecked(true);
  client->Ed_Cnpj->setText("11222333000181");
  client->Ed_Razsoc->setText("DIGITADO");
  // The first answer acknowledges "já cadastrado", the second confirms giving up the record being
  // inserted, so the stored client replaces what was typed.
  boxes->QueueAnswers({tq::ui::Answer::Ok, tq::ui::Answer::Yes});  // what was typed is given up
  client->Ed_CnpjExit();
  ASSERT_EQ(boxes->count(), 2u);
  EXPECT_EQ(boxes->boxes()[0].text(), "Número do CNPJ ou CPF já cadastrado.");
  EXPECT_EQ(boxes->boxes()[0].icon(), tq::ui::Icon::Question);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8(kMsgCancelInsertForStored));
  EXPECT_EQ(client->Ed_Codcli->text(), "000007");
  EXPECT_EQ(client->Ed_Razsoc->text(), "ALFA");
  EXPECT_EQ(client->Ed_Email->text(), "alfa@exemplo.com.br");
  EXPECT_EQ(client->Ed_Valor->text(), "30,00");
  EXPECT_TRUE(client->Cb_Est1->isEditable());
  EXPECT_EQ(client->Cb_Est1->currentText(), "RJ");
  // Shown for viewing: not locked, nothing to store until Alterar.
  EXPECT_FALSE(client->Btn_Gravar->isEnabled());
  EXPECT_TRUE(client->Btn_Alterar->isEnabled());
  EXPECT_FALSE(client->Ed_Razsoc->isEnabled());
  EXPECT_FALSE(client->HoldsRecordLock());
  EXPECT_EQ(client->mode(), RecordEditForm::Mode::None);

  // Alterar takes the lock on the shown client without asking anything.
  client->Btn_Alterar->click();
  EXPECT_TRUE(client->HoldsLockOn("000007"));
  EXPECT_EQ(boxes->count(), 2u) << "unchanged since it was shown";
  client->Ed_Nomefan->setText("FANTASIA");
  client->Btn_Gravar->click();
  // Still one row: Gravar rewrote the client that was shown.
  auto rows = Rows("tbclientes", "CODCLI");
  ASSERT_EQ(rows.size(), 1u) << "changed, not added";
  EXPECT_EQ(rows[0]["NOMEFAN"], "FANTASIA");
  EXPECT_EQ(rows[0]["CNPJ"], "11.222.333/0001-81");
}

TEST_F(ClientWindowTest, AfterAlterarTheOwnNumberKeepsTheChangeAndAnotherClientsShowsThatOneForViewing) {
  AddRow("tbclientes", {{"CODCLI", "000007"}, {"RAZAOSOCIAL", "ALFA"}, {"CNPJ", "11.222.333/0001-81"}});
  AddRow("tbclientes", {{"CODCLI", "000008"}, {"RAZAOSOCIAL", "BETA"}, {"CNPJ", "11.444.777/0001-61"}});
  // Starts a new record, types ALFA's number so ALFA is shown for viewing, takes it with Alterar
  // and clears the boxes.
  auto takeAlfa = [&] {
    client->Btn_Novo->click();
    client->Rb_Cnpj->setChecked(true);
    client->Ed_Cnpj->setText("11222333000181");
    client->Ed_CnpjExit();
    client->Btn_Alterar->click();
    ASSERT_TRUE(client->HoldsLockOn("000007"));
    boxes->Clear();
  };
  // Its own number: the client stays locked and in change, nothing said or
  // loaded again, what was typed kept.
  takeAlfa();
  client->Ed_Razsoc->setText("DIGITADO");
  client->Ed_CnpjExit();
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(client->Ed_Razsoc->text(), "DIGITADO");
  EXPECT_TRUE(client->HoldsLockOn("000007"));
  EXPECT_TRUE(client->Btn_Gravar->isEnabled());
  // Cancel ends the change and lets the lock go before the second round.
  client->Btn_Cancel->click();

  // Another client's number: that client for viewing; the lock of the one
  // being changed is let go and nothing typed is stored.
  takeAlfa();
  client->Ed_Razsoc->setText("DIGITADO");
  client->Ed_Cnpj->setText("11444777000161");
  // The same two answers as when inserting; this time the question is about giving up the change.
  boxes->QueueAnswers({tq::ui::Answer::Ok, tq::ui::Answer::Yes});
  client->Ed_CnpjExit();
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8(kMsgCancelChangeForStored));
  EXPECT_EQ(client->Ed_Codcli->text(), "000008");
  EXPECT_EQ(client->Ed_Razsoc->text(), "BETA");
  EXPECT_FALSE(client->HoldsRecordLock());
  EXPECT_FALSE(client->Btn_Gravar->isEnabled());
  // Neither row holds "DIGITADO": the text typed during the abandoned change was never stored.
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000007", "RAZAOSOCIAL"), "ALFA");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000008", "RAZAOSOCIAL"), "BETA");
}

TEST_F(ClientWindowTest, EnterInTheContactCopiesBlockOneOverBlockTwo) {
  client->Btn_Novo->click();
  client->Ed_End1->setText("rua a, 10");
  client->Ed_Bairro1->setText("centro");
  client->Ed_Cid1->setText("santos");
  client->Cb_Est1->setCurrentIndex(client->Cb_Est1->findText("SP"));
  client->Ed_Cep1->setText("11010-000");
  client->Ed_Ddd1->setText("13");
  client->Ed_Tel1_1->setText("3222-1111");
  client->Ed_Contato1->setText("maria");
  client->Ed_End2->setText("OUTRA RUA");
  client->Ed_Contato2->setText("JOSE");

  // A Tab press in the first contact copies nothing; only Enter copies the block.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(client->Ed_Contato1, &tab);
  EXPECT_EQ(client->Ed_End2->text(), "OUTRA RUA") << "Tab copies nothing";

  PressEnter(client->Ed_Contato1);
  // Block one's values arrive in block two upper-cased, "rua a, 10" becoming "RUA A, 10".
  EXPECT_EQ(client->Ed_End2->text(), "RUA A, 10");
  EXPECT_EQ(client->Ed_Bairro2->text(), "CENTRO");
  EXPECT_EQ(client->Ed_Cid2->text(), "SANTOS");
  EXPECT_EQ(client->Cb_Est2->currentText(), "SP");
  EXPECT_TRUE(client->Cb_Est2->isEditable());
  EXPECT_EQ(client->Ed_Cep2->text(), "11010-000");
  EXPECT_EQ(client->Ed_Ddd2->text(), "13");
  EXPECT_EQ(client->Ed_Tel2_1->text(), "3222-1111");
  // Ed_Tel1_2 was never filled, yet its blank mask still overwrites block two's second phone.
  EXPECT_EQ(client->Ed_Tel2_2->text(), "    -    ") << "empty values are copied too";
  EXPECT_EQ(client->Ed_Contato2->text(), "MARIA");
}

TEST_F(ClientWindowTest, MoneyInputFiltersKeysAndFormatsOnExit) {
  client->Btn_Novo->click();
  client->Ed_Valor->clear();
  // Letters and the period are filtered out: "1a2.,5x" leaves "12,5".
  for (QChar c : QString("1a2.,5x")) TypeKey(client->Ed_Valor, c);
  EXPECT_EQ(client->Ed_Valor->text(), "12,5");
  Leave(client->Ed_Valor, client->Cb_Situacli);
  // Leaving the edit formats two decimals; an empty edit becomes "0,00".
  EXPECT_EQ(client->Ed_Valor->text(), "12,50");
  client->Ed_Valor->clear();
  Leave(client->Ed_Valor, client->Cb_Situacli);
  EXPECT_EQ(client->Ed_Valor->text(), "0,00");
  // A lone comma cannot be converted: the default error display, text kept.
  boxes->Clear();
  client->Ed_Valor->setText(",");
  Leave(client->Ed_Valor, client->Cb_Situacli);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  EXPECT_EQ(client->Ed_Valor->text(), ",");
}

TEST_F(ClientWindowTest, UntouchedMaskedInputsAreStoredAsTheyShow) {
  client->Btn_Novo->click();
  client->Ed_Razsoc->setText("CLIENTE");
  client->Btn_Gravar->click();
  auto rows = Rows("tbclientes", "CODCLI");
  ASSERT_EQ(rows.size(), 1u);
  // CEP1 keeps the blank mask with its trailing blanks dropped; SITUACAO defaults to ATIVO and
  // VALOR to "0".
  EXPECT_EQ(rows[0]["CEP1"], "     -") << "the blank mask, without trailing blanks";
  EXPECT_EQ(rows[0]["SITUACAO"], "ATIVO");
  EXPECT_EQ(rows[0]["VALOR"], "0");
  EXPECT_THAT(rows[0]["DATA"], IsToday());
}

TEST_F(ClientWindowTest, ActivationShowsTodayAndRetornarClosesTheLookupTable) {
  client->FormActivate();
  EXPECT_THAT(client->Lbdata->text(), IsToday());
  // Consultar opens the client look-up's table; Retornar closes it again and hides the window.
  client->Btn_Consultar->click();
  EXPECT_TRUE(clientLookup->LookupTable().Active());
  client->Btn_Retornar->click();
  EXPECT_FALSE(clientLookup->LookupTable().Active());
  EXPECT_FALSE(client->isVisible());
}

class DriverWindowTest : public RegistrationsTest {
 public:
  // Each driver test starts with the window shown, a new record begun and the name "joao" typed.
  void SetUp() override {
    RegistrationsTest::SetUp();
    driver->ShowForm();
    driver->Btn_Novo->click();
    driver->Ed_Nome->setText("joao");
  }
};

TEST_F(DriverWindowTest, BirthDateChecksOnLeavingTheField) {
  struct Case {
    const char* typed;
    std::vector<QString> boxes;
  };
  // 29 February 1985 falls in no leap year and gets kMsgNoDay29to31; 1899 gets kMsgBadYear; an
  // empty date and a valid one show no box.
  for (const Case& c : {Case{"29/02/1985", {kMsgNoDay29to31}}, Case{"10/10/1899", {kMsgBadYear}},
                        Case{"", {}}, Case{"15/08/1980", {}}}) {
    driver->Ed_DtNasc->setText(c.typed);
    boxes->Clear();
    driver->Ed_DtNascExit();
    EXPECT_EQ(boxes->texts(), c.boxes) << c.typed;
  }
  boxes->Clear();
  driver->Ed_DtNasc->setText("29/02/1985");
  driver->Ed_DtNascExit();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Information);
  // A day the platform conversion refuses, on leaving the field.
  boxes->Clear();
  // A blank day fails the platform's date conversion when the focus really leaves the edit; its
  // error box quotes the typed text.
  driver->Ed_DtNasc->setText("  /05/1980");
  Leave(driver->Ed_DtNasc, driver->Ed_Obs);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  EXPECT_TRUE(boxes->last().text().contains("  /05/1980"));
}

TEST_F(DriverWindowTest, BlankBirthDateIsStoredAsNoDateAndSalaryAsZero) {
  driver->Btn_Gravar->click();
  auto rows = Rows("tbmotociclista", "COD");
  ASSERT_EQ(rows.size(), 1u);
  // The name typed as "joao" is stored upper-cased; the untouched CPF keeps its blank mask without
  // the trailing blank.
  EXPECT_EQ(rows[0]["NOME"], "JOAO");
  EXPECT_EQ(rows[0]["DTNASC"], "");
  EXPECT_EQ(rows[0]["SALARIO"], "0");
  EXPECT_EQ(rows[0]["CPF"], "   .   .   -");
  EXPECT_EQ(rows[0]["SITUACAO"], "ATIVO");
}

// Cancelar and Gravar disable the inputs while one of them has the focus;
// the focus moving on from a disabled input is not the user leaving it, so
// neither the birth-date check nor the money format runs then.
TEST_F(DriverWindowTest, CancelarAndGravarRunNoExitCheckOnTheInputsTheyDisable) {
  QApplication::setActiveWindow(driver);
  // The focus sits on Ed_Nome, one of the inputs Cancel disables.
  driver->Ed_Nome->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), driver->Ed_Nome);
  driver->Ed_DtNasc->setText("31/04/1980");
  driver->Ed_Salario->setText(",");
  boxes->Clear();
  driver->Btn_Cancel->click();
  EXPECT_TRUE(boxes->empty()) << boxes->last().text().toStdString();
  // Cancel resets the date to kBlankDate and the salary to "0,00" without a box about the invalid
  // date or the lone comma.
  EXPECT_EQ(driver->Ed_DtNasc->text(), kBlankDate);
  EXPECT_EQ(driver->Ed_Salario->text(), "0,00");

  // A date the check refuses, however it got into the edit, is never stored:
  // Gravar checks it as leaving the edit would and keeps the window editing.
  driver->Btn_Novo->click();
  driver->Ed_Nome->setText("ANA");
  driver->Ed_DtNasc->setText("10/10/1899");
  QApplication::setActiveWindow(driver);
  driver->Ed_Nome->setFocus(Qt::OtherFocusReason);
  boxes->Clear();
  driver->Btn_Gravar->click();
  EXPECT_EQ(boxes->texts(), std::vector<QString>{QString::fromUtf8(kMsgBadYear)});
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000001", "DTNASC"), "<none>");
  EXPECT_TRUE(driver->Btn_Gravar->isEnabled());
  // The focus is moved to the date edit so the date can be corrected.
  EXPECT_EQ(QApplication::focusWidget(), driver->Ed_DtNasc);
  driver->Btn_Cancel->click();

  // Leaving the enabled field still checks it.
  driver->Btn_Novo->click();
  driver->Ed_DtNasc->setText("31/04/1980");
  boxes->Clear();
  Leave(driver->Ed_DtNasc, driver->Ed_Obs);
  // 31 April is refused with kMsgNoDay31 once the focus really leaves the enabled edit.
  EXPECT_EQ(boxes->texts(), std::vector<QString>{kMsgNoDay31});
}

TEST_F(DriverWindowTest, TypedValuesAreStored) {
  driver->Ed_DtNasc->setText("15/08/1980");
  driver->Ed_Plac->setText("abc1234");
  driver->Ed_Valor->setText("8,5");
  driver->Ed_Salario->setText("1500");
  driver->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000001", "DTNASC"), "15/08/1980");
  // The plate typed "abc1234" is stored upper-cased and masked as "ABC-1234"; the amounts read
  // back as the texts set, "8,5" and "1500".
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000001", "PLACA"), "ABC-1234");
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000001", "VALOR"), "8,5");
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000001", "SALARIO"), "1500");
}

}  // namespace
}  // namespace tq::registrations
