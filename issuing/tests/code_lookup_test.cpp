// The code field look-up as one table over its members (the client and the
// driver of a service order): completed codes, unknown and blocked codes,
// the window's own rules for the rates; Enter in an empty code edit opens
// the look-up dialog.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

#include "core/record_picker.h"
#include "forms/code_lookup.h"
#include "forms/lookup_dialog.h"
#include "issuing/order_window.h"
#include "issuing/tests/issuing_fixture.h"
#include "platform/ui/edits.h"

namespace tq::issuing {
namespace {

// Sends a Return key press straight to the widget with QApplication::sendEvent, so the widget's
// key handling has run by the time this returns. The "\r" text is what a real Return key carries.
void PressEnter(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(w, &press);
}

// Each test starts from the order window shown with a new order begun through Btn_Novo, so both
// code edits are empty and editable.
class CodeLookupTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    ShowOrderWindow();
    order->Btn_Novo->click();
  }
};

// One member of the table. The three accessors pick its code edit, its name edit and the widget
// that focus moves to on leaving the code edit, so one case list drives both client and driver.
struct Member {
  const char* name;
  QLineEdit* (*code)(TTramelquin0021_0&);
  QLineEdit* (*name_)(TTramelquin0021_0&);
  QWidget* (*next)(TTramelquin0021_0&);
};

const Member kClient{"client", [](TTramelquin0021_0& w) -> QLineEdit* { return w.Edcodcli; },
                     [](TTramelquin0021_0& w) -> QLineEdit* { return w.Edcliente; },
                     [](TTramelquin0021_0& w) -> QWidget* { return w.Eddata; }};
const Member kDriver{"driver", [](TTramelquin0021_0& w) -> QLineEdit* { return w.Edcodmot; },
                     [](TTramelquin0021_0& w) -> QLineEdit* { return w.Edmotoboy; },
                     [](TTramelquin0021_0& w) -> QWidget* { return w.Edsegurom; }};

// message is the text of the one box leaving the code edit must show, or null when no box may
// appear. arrange runs before the code is typed; check runs after the common checks.
struct Case {
  const Member& member;
  const char* typed;
  const char* code;  // the code edit afterwards
  const char* name;  // the name edit afterwards
  const char* message;
  std::function<void(TTramelquin0021_0&)> arrange = nullptr;
  std::function<void(TTramelquin0021_0&)> check = nullptr;
};

// Short codes are expected back padded to six digits, so "1" becomes "000001". Unknown codes,
// including "ab", and blocked code "3" leave the code edit empty. The blocked client also leaves
// untouched the name and address that arrange put there.
const Case kCases[] = {
    {kClient, "1", "000001", "ALFA COMERCIO LTDA", nullptr, nullptr,
     [](TTramelquin0021_0& w) {
       EXPECT_EQ(w.Edend->text(), "AV PAULISTA, 1000");
       EXPECT_EQ(w.Edcep->text(), "01310-100");
       EXPECT_EQ(w.Eduf->currentText(), "SP");
       EXPECT_EQ(w.Edfone1->text(), "3222-1111");
       EXPECT_EQ(w.Edvalor->text(), "20,00") << "the client's rate";
       EXPECT_EQ(w.focusWidget(), w.Eddata) << "the focus moves on";
     }},
    {kClient, "000002", "000002", "BETA SERVICOS ME", nullptr, nullptr,
     [](TTramelquin0021_0& w) { EXPECT_EQ(w.Edvalor->text(), "15,50"); }},
    {kClient, "4", "", "", "Código do cliente inexistente.", nullptr,
     [](TTramelquin0021_0& w) { EXPECT_EQ(w.focusWidget(), w.Edcodcli) << "focused again"; }},
    {kClient, "999999", "", "", "Código do cliente inexistente."},
    {kClient, "ab", "", "", "Código do cliente inexistente."},
    {kClient, "3", "", "ANTES", "Situação do Cliente BLOQUEADO.",
     [](TTramelquin0021_0& w) {
       w.Edcliente->setText("ANTES");
       w.Edend->setText("RUA ANTIGA");
     },
     [](TTramelquin0021_0& w) { EXPECT_EQ(w.Edend->text(), "RUA ANTIGA") << "nothing of the client filled"; }},
    {kClient, "1", "000001", "ALFA COMERCIO LTDA", nullptr,
     [](TTramelquin0021_0& w) {
       // With the package-value radio checked before the code is entered, the client's rate must
       // not replace the typed value. The value is only shown with two decimals.
       w.Rbvalor->setChecked(true);
       w.Edvalor->setText("150");
     },
     [](TTramelquin0021_0& w) {
       EXPECT_EQ(w.Edvalor->text(), "150,00") << "the package value stays";
       EXPECT_TRUE(w.Edvalor->isEnabled());
       EXPECT_FALSE(w.Rbhora1->isChecked());
       EXPECT_FALSE(w.Rbhora2->isChecked());
     }},
    {kClient, "", "", "", nullptr},
    {kDriver, "1", "000001", "ANA MOTOBOY", nullptr, nullptr,
     [](TTramelquin0021_0& w) {
       EXPECT_EQ(w.Edvalmot->text(), "12,00");
       EXPECT_EQ(w.Edplac->text(), "ABC-1234");
       EXPECT_EQ(w.focusWidget(), w.Edsegurom);
     }},
    {kDriver, "2", "000002", "BRUNO SOUZA", nullptr, nullptr,
     [](TTramelquin0021_0& w) { EXPECT_EQ(w.Edvalmot->text(), "10,00"); }},
    {kDriver, "5", "", "", "Código do motorista inexistente."},
    {kDriver, "3", "", "", "Situação do Motorista BLOQUEADO."},
    {kDriver, "2", "000002", "BRUNO SOUZA", nullptr,
     [](TTramelquin0021_0& w) {
       // The same rule for the driver: a checked package radio keeps "80" as "80,00" instead of
       // the driver's rate.
       w.Rbvalmot->setChecked(true);
       w.Edvalmot->setText("80");
     },
     [](TTramelquin0021_0& w) { EXPECT_EQ(w.Edvalmot->text(), "80,00") << "the driver's package stays"; }},
};

// All cases run in one test, so SCOPED_TRACE names the member and the typed text of a failing row.
TEST_F(CodeLookupTest, MembersAsOneTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.member.name) + " '" + c.typed + "'");
    // TearDown before SetUp gives each row a fresh fixture, so no edit text, focus or box from the
    // previous row carries over.
    TearDown();
    SetUp();
    if (c.arrange) c.arrange(*order);
    // Boxes are cleared after arrange, so the count below holds only the boxes shown by leaving
    // the code edit.
    boxes->Clear();
    QLineEdit* code = c.member.code(*order);
    code->setText(QString::fromUtf8(c.typed));
    Leave(code, c.member.next(*order));
    EXPECT_EQ(code->text(), c.code);
    EXPECT_EQ(c.member.name_(*order)->text(), c.name);
    // A failing look-up must show exactly one box, with the question icon and the warning caption.
    // A completed or empty code must show none.
    if (c.message) {
      ASSERT_EQ(boxes->count(), 1u);
      EXPECT_EQ(boxes->last().text(), QString::fromUtf8(c.message));
      EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
      EXPECT_EQ(boxes->last().caption(), " A T E N Ç Ã O ! ! !");
    } else {
      EXPECT_TRUE(boxes->empty());
    }
    // Both tables must be closed again after every case, whether the code was found, unknown,
    // blocked or empty.
    EXPECT_FALSE(data->TBClientes.Active());
    EXPECT_FALSE(data->TBMotociclista.Active());
    if (c.check) c.check(*order);
  }
}

// For each member, Enter in an emptied code edit shows that member's look-up dialog with the
// caller tag and focus in Ed_Desc. Cancel closes it before the next row.
TEST_F(CodeLookupTest, EnterInAnEmptyCodeOpensTheLookUpAndInAFilledOneMovesOn) {
  struct Row {
    QLineEdit* code;
    tq::forms::LookupDialog* dialog;
  };
  for (const Row& r : {Row{order->Edcodcli, clientLookup}, Row{order->Edcodmot, driverLookup}}) {
    r.code->setFocus();
    r.code->clear();
    PressEnter(r.code);
    EXPECT_TRUE(r.dialog->isVisible()) << r.code->objectName().toStdString();
    EXPECT_EQ(r.dialog->CallerTag(), "ordem_servico");
    EXPECT_EQ(r.dialog->focusWidget(), r.dialog->Ed_Desc);
    r.dialog->Btn_Cancel->click();
  }

  // A code typed: Enter moves on and the look-up of the code runs.
  QApplication::setActiveWindow(order);
  order->Edcodcli->setFocus();
  order->Edcodcli->setText("2");
  // With a code typed, Enter must not open the dialog. The look-up result is only checked after
  // processEvents runs the pending events.
  PressEnter(order->Edcodcli);
  EXPECT_FALSE(clientLookup->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(order->Edcliente->text(), "BETA SERVICOS ME");
  EXPECT_NE(order->focusWidget(), order->Edcodcli);
}

// Picking in a look-up dialog fills the completed code and the member's details, then moves focus
// on. A blocked driver shows one box and keeps the dialog open, so a second pick can follow.
TEST_F(CodeLookupTest, ClientAndDriverPickedInTheirLookUps) {
  order->Btn_ConsCli->click();
  ASSERT_TRUE(clientLookup->isVisible());
  clientLookup->Ed_Desc->setText("BETA");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(order->Edcodcli->text(), "000002");
  EXPECT_EQ(order->Edvalor->text(), "15,50");
  EXPECT_EQ(order->focusWidget(), order->Eddata);

  order->Btn_ConsMot->click();
  driverLookup->Ed_Desc->setText("CARLOS");
  driverLookup->Btn_Retornar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8("Situação do Motoristarista BLOQUEADO.")});
  EXPECT_TRUE(driverLookup->isVisible());
  driverLookup->Ed_Desc->setText("ANA");
  driverLookup->Btn_Retornar->click();
  EXPECT_EQ(order->Edcodmot->text(), "000001");
  EXPECT_EQ(order->Edvalmot->text(), "12,00");
  EXPECT_EQ(order->Edplac->text(), "ABC-1234");
  EXPECT_EQ(order->focusWidget(), order->Edsegurom);
}

// CompleteCode left-pads any characters with zeros to six, so "12345" gains one zero. Seven
// characters stay as typed, and an empty code stays empty.
TEST(CodeCompletion, PadsShortCodesOnly) {
  EXPECT_EQ(tq::forms::CompleteCode("7"), "000007");
  EXPECT_EQ(tq::forms::CompleteCode("12345"), "012345");
  EXPECT_EQ(tq::forms::CompleteCode("123456"), "123456");
  EXPECT_EQ(tq::forms::CompleteCode("1234567"), "1234567");
  EXPECT_EQ(tq::forms::CompleteCode("AB"), "0000AB");
  EXPECT_EQ(tq::forms::CompleteCode(""), "");
}

}  // namespace
}  // namespace tq::issuing
