// What a user types into the client, driver and company windows, with real
// focus, clicks and keys: numbers behind masks, money fields, phones and
// plates as written today.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "core/data_module.h"
#include "forms/parameter_password.h"
#include "forms/phone_plate.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "registrations/client_window.h"
#include "registrations/company_window.h"
#include "registrations/driver_window.h"
#include "registrations/password_gates.h"
#include "registrations/tests/registrations_fixture.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;

std::string Str(const QString& s) { return s.toStdString(); }

class TypingTest : public RegistrationsTest {
 public:
  // Shows `form`, makes it the active window and starts a new record.
  void Open(RecordEditForm* form) {
    form->ShowForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->Btn_Novo->click();
    QApplication::processEvents();
  }
  static void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 4, w->height() / 2));
    QApplication::processEvents();
  }
  // Types into whatever has the focus, as the keyboard does.
  static void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  static void Tab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
  }
  std::string Boxes() {
    std::string out;
    for (const QString& t : boxes->texts()) out += "[" + Str(t) + "] ";
    return out;
  }
};

// Clicking "C.N.P.J." or "C.P.F." and typing puts the number in the field;
// a choice left blank is refused like a wrong number.
TEST_F(TypingTest, ClientNumberTypedAfterTheRadioChoiceGoesIntoTheField) {
  Open(client);
  struct Case {
    QRadioButton* radio;
    const char* typed;
    const char* shown;
    const char* message;  // on leaving; nullptr: none
  };
  const Case cases[] = {
      {client->Rb_Cnpj, "11222333000181", "11.222.333/0001-81", nullptr},
      {client->Rb_Cpf, "52998224725", "529.982.247-25", nullptr},
      {client->Rb_Cnpj, "", "  .   .   /    -  ", "Número do CNPJ invalido."},
      {client->Rb_Cpf, "", "   .   .   -  ", "Número do CPF invalido."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.radio->text()) + " [" + c.typed + "]");
    boxes->Clear();
    Click(c.radio);
    ASSERT_EQ(QApplication::focusWidget(), client->Ed_Cnpj);
    Type(c.typed);
    EXPECT_EQ(Str(client->Ed_Cnpj->text()), c.shown);
    Click(client->Ed_Inscest);
    if (c.message) {
      ASSERT_EQ(boxes->count(), 1u) << Boxes();
      EXPECT_EQ(Str(boxes->last().text()), c.message);
      EXPECT_EQ(QApplication::focusWidget(), client->Ed_Cnpj) << "the focus stays on the number";
      Type(c.radio == client->Rb_Cnpj ? "11222333000181" : "52998224725");  // goes in
      EXPECT_TRUE(client->Ed_Cnpj->isComplete());
      Click(client->Ed_Inscest);
    } else {
      EXPECT_TRUE(boxes->empty()) << Boxes();
      EXPECT_EQ(QApplication::focusWidget(), client->Ed_Inscest);
    }
  }
  client->Ed_Razsoc->setText("CLIENTE");
  client->Btn_Gravar->click();
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "CNPJ"), "529.982.247-25");
}

// The money field: entering selects "0,00", the edit keys work, and after
// the error box of a text that is no number the next keys stay in it.
TEST_F(TypingTest, ClientMoneyFieldSelectsOnEntryAndKeepsTheFocusAfterAnError) {
  Open(client);
  Click(client->Ed_Valor);
  ASSERT_EQ(QApplication::focusWidget(), client->Ed_Valor);
  EXPECT_EQ(Str(client->Ed_Valor->selectedText()), "0,00");
  Type("12,5");
  EXPECT_EQ(Str(client->Ed_Valor->text()), "12,5");
  QTest::keyClick(client->Ed_Valor, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Str(client->Ed_Valor->selectedText()), "12,5");
  Type("7,25");
  Tab();
  EXPECT_EQ(Str(client->Ed_Valor->text()), "7,25");
  EXPECT_NE(QApplication::focusWidget(), client->Ed_Valor);

  // Back by Shift+Tab: selected again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), client->Ed_Valor);
  EXPECT_EQ(Str(client->Ed_Valor->selectedText()), "7,25");
  Type(",");
  boxes->Clear();
  Tab();
  ASSERT_EQ(boxes->count(), 1u) << Boxes();
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  ASSERT_EQ(QApplication::focusWidget(), client->Ed_Valor) << "the focus is back on the field in error";
  EXPECT_EQ(Str(client->Ed_Valor->selectedText()), ",") << "the text in error selected, to be typed over";
  Type("5");
  EXPECT_EQ(Str(client->Ed_Valor->text()), "5");
  EXPECT_EQ(Str(client->Cb_Situacli->currentText()), "ATIVO") << "nothing landed in the next field";
  Tab();
  EXPECT_EQ(Str(client->Ed_Valor->text()), "5,00");

  // One text for a money text that is no number, in the field and in the table.
  std::string stored;
  tq::data::Table& t = tq::core::DataModule1->TBClientes;
  t.Open();
  t.Insert();
  try {
    t.FieldByName("VALOR").SetAsString(",");
  } catch (const std::exception& e) {
    stored = e.what();
  }
  t.Cancel();
  t.Close();
  EXPECT_EQ(Str(boxes->last().text()), stored);
}

// Phones of 8 or 9 digits and plates of both formats are typed, stored and
// read back as written; a plate neither blank nor complete is refused.
TEST_F(TypingTest, DriverPhonesAndPlatesOfTodayAreStoredAsTyped) {
  struct Case {
    const char* phone;
    const char* plate;
    const char* storedPhone;
    const char* storedPlate;
  };
  const Case cases[] = {
      {"32221111", "abc1234", "3222-1111", "ABC-1234"},
      {"912345678", "abc1d23", "91234-5678", "ABC1D23"},
      {"", "", "    -", "   -"},
  };
  int code = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " " + c.plate);
    Open(driver);
    driver->Ed_Nome->setText("ANA");
    driver->Ed_Tel1->setFocus();
    Type(c.phone);
    driver->Ed_Plac->setFocus();
    Type(c.plate);
    Tab();
    EXPECT_TRUE(boxes->empty()) << Boxes();
    driver->Btn_Gravar->click();
    EXPECT_TRUE(boxes->empty()) << Boxes();
    const std::string key = QString::number(++code).rightJustified(6, '0').toStdString();
    EXPECT_EQ(FieldOf("tbmotociclista", "COD", key, "TELEFONE1"), c.storedPhone);
    EXPECT_EQ(FieldOf("tbmotociclista", "COD", key, "PLACA"), c.storedPlate);

    // Read back into the window, shown as stored.
    tq::data::Table& t = tq::core::DataModule1->TBMotociclista;
    t.Open();
    ASSERT_TRUE(t.FindKey({key}));
    driver->LoadRecord(t);
    t.Close();
    EXPECT_EQ(Str(driver->Ed_Tel1->text()).substr(0, std::string(c.storedPhone).size()), c.storedPhone);
    EXPECT_EQ(Str(driver->Ed_Plac->text()).substr(0, std::string(c.storedPlate).size()), c.storedPlate);
  }

  // "ab" is no plate: refused on leaving the field and by Gravar.
  Open(driver);
  driver->Ed_Nome->setText("BRUNO");
  driver->Ed_Plac->setFocus();
  Type("ab");
  boxes->Clear();
  Tab();
  ASSERT_EQ(boxes->count(), 1u) << Boxes();
  EXPECT_EQ(Str(boxes->last().text()), kMsgBadPlate);
  EXPECT_EQ(QApplication::focusWidget(), driver->Ed_Plac);
  boxes->Clear();
  driver->Btn_Gravar->click();
  ASSERT_EQ(boxes->count(), 1u) << Boxes();
  EXPECT_EQ(Str(boxes->last().text()), kMsgBadPlate);
  EXPECT_TRUE(driver->Btn_Gravar->isEnabled()) << "still editing";
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000004", "PLACA"), "<none>");
  Type("c1d23");
  driver->Btn_Gravar->click();
  EXPECT_EQ(FieldOf("tbmotociclista", "COD", "000004", "PLACA"), "ABC1D23");
}

// The phones of the client window (masked) and of the company window
// (plain) take nine digits; the client's address copy keeps them.
TEST_F(TypingTest, ClientAndCompanyPhonesTakeNineDigits) {
  Open(client);
  client->Ed_Razsoc->setText("CLIENTE");
  client->Ed_Tel1_1->setFocus();
  Type("912345678");
  client->Ed_Tel1_2->setFocus();
  Type("32221111");
  client->Ed_Contato1->setFocus();
  Type("maria");
  QTest::keyClick(client->Ed_Contato1, Qt::Key_Return);  // copies block 1 over block 2
  QApplication::processEvents();
  EXPECT_EQ(Str(client->Ed_Tel2_1->text()), "91234-5678");
  client->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty()) << Boxes();
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "TELEFONE1_1"), "91234-5678");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "TELEFONE1_2"), "3222-1111");
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "TELEFONE2_1"), "91234-5678");

  auto* company = Keep(new TTramelquin00Emp_0, Tramelquin00Emp_0);
  {
    tq::data::Table senha("Tramelquin2007", "tbsenha.db");
    StoreParameterPassword(senha, "SEGREDO");
  }
  Open(company);  // Novo asks for the parameters password first
  auto* gate = dynamic_cast<TTramelquin00Emp_1*>(tq::core::FindForm("TTramelquin00Emp_1"));
  ASSERT_TRUE(gate && gate->isVisible());
  gate->Edsenha->setText("SEGREDO");
  gate->Btn_Confirmar->click();
  ASSERT_TRUE(company->IsEditing());
  company->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(company));
  company->Ed_Razsoc->setText("EMPRESA");
  company->Ed_Tel1_1->setFocus();
  Type("91234-5678");
  company->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty()) << Boxes();
  EXPECT_EQ(FieldOf("tbempresa", "RAZAOSOCIAL", "EMPRESA", "TELEFONE1_1"), "91234-5678");
}

}  // namespace
}  // namespace tq::registrations
