#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/tests/ui_test_support.h"
#include "testing/desktop_input.h"

namespace {

using namespace tq::ui;
using tq::ui::test::UiTest;

// A key handler that lets only the money keys through (the slip number's).
void AllowOnlyMoneyKeys(QLineEdit* edit) {
  OnKeyPress(edit, [](char16_t& key) {
    if (!MoneyKeyAllowed(key)) key = 0;
  });
}

class ControlEventsTest : public UiTest {
 protected:
  ControlEventsTest() : form("TTramelquin0013_0") {
    auto* layout = new QVBoxLayout(&form);
    for (const char* name : {"Edcod", "Eddesp", "Edvalor"}) {
      auto* e = new QLineEdit(&form);
      e->setObjectName(name);
      layout->addWidget(e);
      edits.push_back(e);
    }
    form.ShowForm();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  ~ControlEventsTest() override { form.Close(); }

  // A tool bar "Gravar" button, as the windows have (it takes no focus).
  QToolButton* AddGravar() {
    auto* bar = new QToolBar(&form);
    form.layout()->addWidget(bar);
    auto* button = new QToolButton(bar);
    button->setText("&Gravar");
    bar->addWidget(button);
    return button;
  }

  void Focus(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    log.clear();
  }

  Form form;
  std::vector<QLineEdit*> edits;
  QStringList log;
};

TEST_F(ControlEventsTest, EnterMovesOnAfterTheKeyHandlerThenExitThenEnter) {
  QLineEdit* a = edits[0];
  QLineEdit* b = edits[1];
  OnKeyPress(a, [&](char16_t& key) { log << QString("key %1").arg(int(key)); });
  InstallEnterAsTab(a);
  OnExit(a, [&] { log << "exit a"; });
  OnEnter(b, [&] { log << "enter b"; });
  Focus(a);
  QTest::keyClick(a, Qt::Key_Return);
  // The move is queued: nothing has left the edit yet.
  EXPECT_EQ(log, QStringList{"key 13"});
  EXPECT_EQ(QApplication::focusWidget(), a);
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (QStringList{"key 13", "exit a", "enter b"}));
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_EQ(a->text(), "");
  // Other keys pass to the edit unchanged.
  Focus(a);
  QTest::keyClicks(a, "12");
  EXPECT_EQ(a->text(), "12");
  EXPECT_EQ(QApplication::focusWidget(), a);
}

TEST_F(ControlEventsTest, AHandlerBeforeEnterAsTabCanSwallowEnter) {
  QLineEdit* a = edits[0];
  int lookups = 0;
  OnKeyPress(a, [&](char16_t& key) {
    if (key == 13 && a->text().isEmpty()) {
      ++lookups;  // an empty code field opens its look-up instead
      key = 0;
    }
  });
  InstallEnterAsTab(a);
  Focus(a);
  QTest::keyClick(a, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(QApplication::focusWidget(), a);
  QTest::keyClicks(a, "7");
  QTest::keyClick(a, Qt::Key_Enter);  // keypad Enter too
  QCoreApplication::processEvents();
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(QApplication::focusWidget(), edits[1]);
}

TEST_F(ControlEventsTest, EnterAsTabOnAnEditableComboAndAMaskEdit) {
  auto* combo = new QComboBox(&form);
  combo->setEditable(true);
  form.layout()->addWidget(combo);
  auto* date = new MaskEdit("Eddata", "!99/99/9999;1;_", &form);
  form.layout()->addWidget(date);
  auto* last = new QLineEdit(&form);
  form.layout()->addWidget(last);
  QWidget::setTabOrder(edits[2], combo);
  QWidget::setTabOrder(combo, date);
  QWidget::setTabOrder(date, last);
  InstallEnterAsTab(combo);
  InstallEnterAsTab(date);
  Focus(combo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), date);
  EXPECT_EQ(combo->count(), 0);  // Enter did not add the text as an item
  QTest::keyClick(date, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), last);
  EXPECT_TRUE(date->isBlank());
}

TEST_F(ControlEventsTest, EnterOnAFocusedButtonPressesIt) {
  auto* login = new QPushButton("&Entrar", &form);
  form.layout()->addWidget(login);
  int clicks = 0;
  QObject::connect(login, &QPushButton::clicked, [&] { ++clicks; });
  InstallEnterAsTab(edits[2]);
  QWidget::setTabOrder(edits[2], login);
  form.Close();
  form.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Focus(edits[2]);
  QTest::keyClick(edits[2], Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), login);
  EXPECT_EQ(clicks, 0);
  QTest::keyClick(login, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlEventsTest, TheMoneyKeysAreOnlyDigitsBackspaceAndComma) {
  QLineEdit* valor = edits[2];
  AllowOnlyMoneyKeys(valor);
  Focus(valor);
  QTest::keyClicks(valor, "12a.5,0-7 e");
  EXPECT_EQ(valor->text(), "125,07");
  QTest::keyClick(valor, Qt::Key_Backspace);
  EXPECT_EQ(valor->text(), "125,0");
  QTest::keyClick(valor, Qt::Key_Left);  // keys without a character pass
  QTest::keyClicks(valor, "9");
  EXPECT_EQ(valor->text(), "125,90");
  for (char16_t k : {u'0', u'9', u',', char16_t(8)}) EXPECT_TRUE(MoneyKeyAllowed(k));
  for (char16_t k : {u'.', u'-', u'a', u' ', char16_t(13)}) EXPECT_FALSE(MoneyKeyAllowed(k));
}

// Ctrl+A, copy, paste and undo reach a money edit through its key filter,
// whatever text the platform gives the key (the X server: a control
// character; QTest: the letter).
TEST_F(ControlEventsTest, TheStandardEditKeysWorkInAMoneyEdit) {
  QLineEdit* valor = edits[2];
  AllowOnlyMoneyKeys(valor);
  SelectAllOnEnter(valor);
  Focus(valor);
  auto ctrl = [&](Qt::Key key, bool xText) {
    const QString text = xText ? QString(QChar(char16_t(key - Qt::Key_A + 1))) : QString(QChar(char16_t(key - Qt::Key_A + 'a')));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(valor, &press);
  };
  for (bool xText : {true, false}) {
    SCOPED_TRACE(xText ? "control characters" : "letters");
    valor->setText("0,00");
    valor->setCursorPosition(4);
    ctrl(Qt::Key_A, xText);
    EXPECT_EQ(valor->selectedText(), "0,00");
    QTest::keyClicks(valor, "12,5");
    EXPECT_EQ(valor->text(), "12,5") << "typing replaces the selection";
    ctrl(Qt::Key_A, xText);
    ctrl(Qt::Key_C, xText);
    EXPECT_EQ(QApplication::clipboard()->text(), "12,5");
    valor->setCursorPosition(4);
    ctrl(Qt::Key_V, xText);
    EXPECT_EQ(valor->text(), "12,512,5");
    ctrl(Qt::Key_Z, xText);
    EXPECT_EQ(valor->text(), "12,5");
  }
  for (char16_t k : {char16_t(1), char16_t(3), char16_t(22), char16_t(24), char16_t(26)}) EXPECT_TRUE(MoneyKeyAllowed(k));
  for (char16_t k : {char16_t(2), char16_t(9), char16_t(27)}) EXPECT_FALSE(MoneyKeyAllowed(k));
}

// Entering a money edit selects its text: typing replaces the "0,00".
TEST_F(ControlEventsTest, EnteringAnEditThatSelectsOnEntryByTabClickOrCode) {
  QLineEdit* valor = edits[2];
  SelectAllOnEnter(valor);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Focus(edits[1]);
    valor->setText("0,00");
    valor->setCursorPosition(4);
    if (way == 0) QTest::keyClick(edits[1], Qt::Key_Tab);
    if (way == 1) QTest::mouseClick(valor, Qt::LeftButton, Qt::NoModifier, QPoint(valor->width() / 2, valor->height() / 2));
    if (way == 2) valor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), valor);
    QTest::keyClicks(valor, "12,5");
    EXPECT_EQ(valor->text(), "12,5");
  }
  // A second click into the focused edit places the cursor as usual.
  QTest::mouseClick(valor, Qt::LeftButton, Qt::NoModifier, QPoint(valor->width() - 3, valor->height() / 2));
  EXPECT_FALSE(valor->hasSelectedText());
}

// An exit handler that ends in an error box keeps the focus on its control:
// the next keys go there, and the next control was never entered or left.
TEST_F(ControlEventsTest, AfterAnErrorInAnExitHandlerTheFocusIsBackOnTheControl) {
  QLineEdit* a = edits[0];
  QLineEdit* b = edits[1];
  OnExit(a, [&] {
    log << "exit a";
    if (a->text() == ",") throw std::runtime_error("',' não é um valor numérico válido.");
  });
  OnEnter(b, [&] { log << "enter b"; });
  OnExit(b, [&] { log << "exit b"; });
  Focus(a);
  a->setText(",");
  QTest::keyClick(a, Qt::Key_Tab);
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text(), QString::fromUtf8("',' não é um valor numérico válido."));
  EXPECT_EQ(QApplication::focusWidget(), a);
  EXPECT_EQ(log, QStringList{"exit a"});
  QTest::keyClicks(a, "5");
  EXPECT_EQ(a->text(), ",5");
  EXPECT_EQ(b->text(), "");
  // Once mended, leaving works as usual.
  QTest::keyClick(a, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_EQ(log, (QStringList{"exit a", "exit a", "enter b"}));
}

// The X server gives Delete the text DEL; it is not a character key.
TEST_F(ControlEventsTest, DeleteReachesNoKeyHandlerAndDeletesInAMoneyEdit) {
  QLineEdit* valor = edits[2];
  AllowOnlyMoneyKeys(valor);
  int keys = 0;
  OnKeyPress(valor, [&](char16_t&) { ++keys; });
  Focus(valor);
  valor->setText("125");
  valor->setCursorPosition(0);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
  QApplication::sendEvent(valor, &del);
  EXPECT_EQ(valor->text(), "25");
  EXPECT_EQ(keys, 0);
}

TEST_F(ControlEventsTest, ExitRunsForMovesInsideTheWindowOnly) {
  QLineEdit* a = edits[0];
  int exits = 0;
  OnExit(a, [&] { ++exits; });
  Focus(a);
  // Another window takes the activation: not an exit.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(exits, 0);
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(QApplication::focusWidget(), a);
  // Moving to the next control is.
  edits[1]->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(exits, 1);
  // Disabling the focused control moves the focus on without an exit.
  Focus(a);
  a->setEnabled(false);
  EXPECT_NE(QApplication::focusWidget(), a);
  EXPECT_EQ(exits, 1);
}

TEST_F(ControlEventsTest, CheckBoxOnEveryChangeRadioOnlyWhenChecked) {
  auto* check = new QCheckBox("Inclui", &form);
  auto* r1 = new QRadioButton("On", &form);
  auto* r2 = new QRadioButton("Off", &form);
  form.layout()->addWidget(check);
  form.layout()->addWidget(r1);
  form.layout()->addWidget(r2);
  int checkClicks = 0, r1Clicks = 0, r2Clicks = 0;
  OnCheckBoxClick(check, [&] { ++checkClicks; });
  OnRadioButtonClick(r1, [&] { ++r1Clicks; });
  OnRadioButtonClick(r2, [&] { ++r2Clicks; });

  check->setChecked(true);   // by code
  check->setChecked(false);  // by code
  check->setChecked(false);  // no change: no click
  check->click();  // by the user
  EXPECT_EQ(checkClicks, 3);

  r1->setChecked(true);  // by code, becomes checked
  EXPECT_EQ(r1Clicks, 1);
  r2->click();  // r1 becomes unchecked: no click for r1
  EXPECT_TRUE(r2->isChecked());
  EXPECT_FALSE(r1->isChecked());
  EXPECT_EQ(r1Clicks, 1);
  EXPECT_EQ(r2Clicks, 1);
  r2->click();  // already checked: no change
  EXPECT_EQ(r2Clicks, 1);
}

// A handler that throws shows its error box where it runs and the control
// goes on: the exception never unwinds through Qt's delivery of the key,
// focus or click (under ASan that leaks Qt's event copies and guards), nor
// reaches the code that set a check state.
TEST_F(ControlEventsTest, AnErrorInAHandlerShowsItsBoxAndTheControlGoesOn) {
  auto fail = [](const char* text) { throw std::runtime_error(text); };
  auto add = [this](QWidget* control) {
    form.layout()->addWidget(control);
    return control;
  };
  {
    auto* edit = static_cast<QLineEdit*>(add(new QLineEdit(&form)));
    OnKeyPress(edit, [&](char16_t& key) {
      if (key == u'x') fail("tecla");
    });
    OnEnter(edit, [&] { fail("entrada"); });
    Focus(edit);
    QTest::keyClicks(edit, "axb");
    EXPECT_EQ(edit->text(), "ab");  // the key in error goes nowhere
    delete edit;
  }
  const QPoint indicator(6, 8);
  {
    auto* check = static_cast<QCheckBox*>(add(new QCheckBox("Inclui", &form)));
    OnCheckBoxClick(check, [&] { fail("caixa"); });
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, indicator);
    EXPECT_TRUE(check->isChecked());
    EXPECT_NO_THROW(check->setChecked(false));  // by code
    EXPECT_FALSE(check->isChecked());
    delete check;
  }
  {
    auto* radio = static_cast<QRadioButton*>(add(new QRadioButton("Hora", &form)));
    OnRadioButtonClick(radio, [&] { fail("opção"); });
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, indicator);
    EXPECT_TRUE(radio->isChecked());
    delete radio;
  }
  EXPECT_EQ(boxes.texts(), (std::vector<QString>{"entrada", "tecla", "caixa", "caixa", QString::fromUtf8("opção")}));
}

}  // namespace

// A toolbar button takes no focus: the commit step runs the exit check of the
// control being typed into before the action, as leaving it would.
class CommitStepTest : public ControlEventsTest {
 protected:
  CommitStepTest() {
    action = AddGravar();
    OnClick(action, [this] { log << "action " + edits[0]->text(); });
  }
  QToolButton* action = nullptr;
};

TEST_F(CommitStepTest, TheExitCheckRunsBeforeTheActionOrStopsIt) {
  struct Case {
    const char* name;
    const char* typed;
    QStringList expected;  // what the exit check and the action log
    int boxes;
  };
  // The check pads a code, refuses "X" with a message, throws for "!".
  const Case cases[] = {
      {"accepted", "7", {"exit 7", "action 000007"}, 0},
      {"refused with a message", "X", {"exit X"}, 1},
      {"refused by an error", "!", {"exit !"}, 1},
  };
  QLineEdit* code = edits[0];
  OnExit(code, [&] {
    log << "exit " + code->text();
    if (code->text() == "X") {
      MessageBox("Código inexistente.", "", Icon::Question, Buttons::Ok, 2);
      code->clear();
      code->setFocus();
    } else if (code->text() == "!") {
      throw std::runtime_error("valor inválido");
    } else {
      code->setText(code->text().rightJustified(6, '0'));
    }
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus(code);
    boxes.Clear();
    code->setText("");
    QTest::keyClicks(code, c.typed);
    action->click();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(static_cast<int>(boxes.count()), c.boxes);
    EXPECT_EQ(QApplication::focusWidget(), code);  // the button took no focus
  }
}

TEST_F(CommitStepTest, ACommittedInputIsNotCheckedAgainUntilTypedInto) {
  QLineEdit* code = edits[0];
  OnExit(code, [&] { log << "exit " + code->text(); });
  Focus(code);
  QTest::keyClicks(code, "5");
  action->click();
  action->click();  // nothing typed since: no second check
  EXPECT_EQ(log, (QStringList{"exit 5", "action 5", "action 5"}));
  log.clear();
  edits[1]->setFocus(Qt::TabFocusReason);  // leaving after the commit
  EXPECT_TRUE(log.isEmpty());
  Focus(code);
  QTest::keyClicks(code, "6");
  edits[1]->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(log, QStringList{"exit 56"});
}

TEST_F(CommitStepTest, TheRefusedInputIsCheckedAgainAtTheNextAction) {
  // A refusal that keeps the text (a date the check refuses) refuses again.
  QLineEdit* date = edits[0];
  OnExit(date, [&] {
    log << "exit " + date->text();
    if (date->text() == "32") MessageBox("Data inválida.", "", Icon::Exclamation, Buttons::Ok, 2);
  });
  Focus(date);
  QTest::keyClicks(date, "32");
  action->click();
  action->click();
  EXPECT_EQ(log, (QStringList{"exit 32", "exit 32"}));
}

// The check runs because the value is unchecked, not because of where the
// focus went: nothing the window or the focus does in between skips it.
class ValueCheckTest : public ControlEventsTest {
 protected:
  ValueCheckTest() {
    action = AddGravar();
    // Refuses "32" (keeping it, as a date check does), pads the rest.
    for (QLineEdit* e : edits)
      OnExit(e, [this, e] {
        log << e->objectName() + " " + e->text();
        if (e->text() == "32") {
          MessageBox("Data inválida.", "", Icon::Exclamation, Buttons::Ok, 2);
          e->setFocus();
        } else if (!e->text().isEmpty()) {
          e->setText(e->text().rightJustified(3, '0'));
        }
      });
    OnClick(action, [this] {
      QStringList values;
      for (QLineEdit* e : edits) values << e->text();
      log << "action " + values.join(",");
    });
  }
  // An action's log lines only.
  QStringList Actions() const { return log.filter(QRegularExpression("^action")); }
  QToolButton* action = nullptr;
};

TEST_F(ValueCheckTest, AWindowSwitchOrAModalBoxBetweenTypingAndActingSkipsNoCheck) {
  struct Case {
    const char* name;
    std::function<void()> between;
  };
  const Case cases[] = {
      {"another window made active and back",
       [this] {
         QWidget other;
         other.show();
         other.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         form.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
       }},
      {"a real modal box over the window",
       [this] {
         boxes.ShowForReal();
         MessageBox("Aviso.", "", Icon::Exclamation, Buttons::Ok, 2);
         boxes.ShowForReal(false);
       }},
      {"the focus given back by code", [this] { edits[0]->setFocus(Qt::OtherFocusReason); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edits[0]->clear();
    AcceptInputs(&form);
    Focus(edits[0]);
    QTest::keyClicks(edits[0], "7");
    c.between();
    action->click();
    EXPECT_EQ(log, (QStringList{"Edcod 7", "action 007,,"}));
  }
}

TEST_F(ValueCheckTest, ARefusedValueIsRefusedAtEveryPressEvenAfterARealBox) {
  boxes.ShowForReal();
  Focus(edits[0]);
  QTest::keyClicks(edits[0], "32");
  for (int press = 0; press < 3; ++press) action->click();
  QTest::keyClick(edits[0], Qt::Key_Tab);
  EXPECT_EQ(log, (QStringList{"Edcod 32", "Edcod 32", "Edcod 32", "Edcod 32"}));
  EXPECT_EQ(boxes.count(), 4u);
  EXPECT_EQ(QApplication::focusWidget(), edits[0]);
  // Mended, it passes and the action runs once.
  QTest::keyClick(edits[0], Qt::Key_Backspace);
  action->click();
  EXPECT_EQ(Actions(), QStringList{"action 003,,"});
}

// A click on a button that takes the focus leaves the input first: when its
// check refuses, its box is the one word, and the button does not act (its
// own check would only say it again). The next press acts as it should.
TEST_F(ValueCheckTest, AClickThatTheInputLeftRefusedDoesNotActOnTheButton) {
  auto* gerar = new QPushButton("&Gerar Vencimentos", &form);
  form.layout()->addWidget(gerar);
  gerar->show();
  OnClick(gerar, [this] { log << "gerar " + edits[0]->text(); });
  struct Case {
    const char* name;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"a click", [&] { QTest::mouseClick(gerar, Qt::LeftButton); }},
      {"a click, the box shown for real",
       [&] {
         boxes.ShowForReal();
         QTest::mouseClick(gerar, Qt::LeftButton);
         boxes.ShowForReal(false);
       }},
      {"a press, the release later", [&] {
         QTest::mousePress(gerar, Qt::LeftButton);
         QCoreApplication::processEvents();
         QTest::mouseRelease(gerar, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edits[0]->clear();
    AcceptInputs(&form);
    Focus(edits[0]);
    QTest::keyClicks(edits[0], "32");
    boxes.Clear();
    c.press();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"Edcod 32"});
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), edits[0]);
    EXPECT_FALSE(gerar->isDown());
    // Pressed again, it checks again and says it again: each press once.
    log.clear();
    c.press();
    EXPECT_EQ(log, QStringList{"Edcod 32"});
    // Mended: the press acts, by the pointer and by the keys alike.
    log.clear();
    QTest::keyClick(edits[0], Qt::Key_Backspace);
    gerar->click();
    c.press();
    EXPECT_EQ(log, (QStringList{"Edcod 3", "gerar 003", "gerar 003"}));
    log.clear();
  }
}

// A press whose focus change the input left refused (its box the one word)
// reaches no control, whatever a click on it does: a button's action, a
// list's opening, a check box's or a radio button's change, an edit's
// cursor or middle-click paste, a grid's row. Nothing opens or changes, the
// focus and the text stay in the input to mend; a click that comes as a
// press and its release later, a double-click (a press, a release, a press
// that brings a double-click event, a release) and a box shown for real
// alike: one box for each press. Mended, the same click acts.
TEST_F(ValueCheckTest, APressTheInputLeftRefusedReachesNoControl) {
  auto* row = new QWidget(&form);
  auto* rowLayout = new QHBoxLayout(row);
  auto* gerar = new QPushButton("&Gerar Vencimentos", row);
  OnClick(gerar, [this] { log << "gerar"; });
  auto* plain = new QPushButton("&Imprimir", row);  // a button connected without the commit step
  QObject::connect(plain, &QPushButton::clicked, plain, [this] { log << "imprimir"; });
  auto* list = new QComboBox(row);
  list->addItems({QString::fromUtf8("À VISTA"), "FATURADO"});
  auto* editable = new QComboBox(row);
  editable->setEditable(true);
  editable->addItems({"ATIVO", "INATIVO"});
  auto* check = new QCheckBox("Valor", row);
  auto* radio = new QRadioButton("Hora Inicial", row);
  auto* other = new QRadioButton("Hora Saída", row);
  other->setChecked(true);
  auto* grid = new QTableWidget(3, 1, &form);
  for (int r = 0; r < 3; ++r) grid->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
  grid->setCurrentCell(0, 0);
  QObject::connect(grid, &QTableWidget::cellClicked, grid, [this](int r) { log << "cell " + QString::number(r); });
  for (QWidget* w : std::initializer_list<QWidget*>{gerar, plain, list, editable, check, radio, other})
    rowLayout->addWidget(w);
  form.layout()->addWidget(row);
  form.layout()->addWidget(grid);
  form.resize(900, 420);
  QCoreApplication::processEvents();
  const QString selection = "SELECIONADO";
  if (QApplication::clipboard()->supportsSelection()) QApplication::clipboard()->setText(selection, QClipboard::Selection);

  // Where a hand clicks each control, and what the click opens or changes there.
  struct Control {
    const char* name;
    QWidget* widget;
    std::function<QPoint()> at;
    std::function<QString()> state;
    Qt::MouseButton button = Qt::LeftButton;
  };
  const auto centre = [](QWidget* w) { return [w] { return w->rect().center(); }; };
  // A check box's or a radio button's box; an edit's first letter.
  const auto indicator = [](QWidget* w) { return [w] { return QPoint(8, w->height() / 2); }; };
  const auto popup = [] { return QString(QApplication::activePopupWidget() ? " open" : ""); };
  const Control controls[] = {
      {"a button with the commit step", gerar, centre(gerar),
       [=] { return QString(gerar->isDown() ? "down" : "up"); }},
      {"a button without it", plain, centre(plain), [=] { return QString(plain->isDown() ? "down" : "up"); }},
      {"a list", list, centre(list), [=] { return list->currentText() + popup(); }},
      {"an editable list's arrow", editable, [=] { return QPoint(editable->width() - 6, editable->height() / 2); },
       [=] { return editable->currentText() + popup(); }},
      {"a check box", check, indicator(check), [=] { return QString(check->isChecked() ? "checked" : "unchecked"); }},
      {"a radio button", radio, indicator(radio),
       [=] { return QString(radio->isChecked() ? "checked" : "unchecked"); }},
      {"another input", edits[1], indicator(edits[1]),
       [this] { return edits[1]->text() + " " + QString::number(edits[1]->cursorPosition()); }},
      {"another input, a middle click", edits[1], indicator(edits[1]),
       [this] { return edits[1]->text() + " " + QString::number(edits[1]->cursorPosition()); }, Qt::MiddleButton},
      {"a grid's row", grid->viewport(),
       [=] { return grid->visualItemRect(grid->item(2, 0)).center(); },
       [=] { return QString::number(grid->currentRow()); }},
  };
  // How the press comes, and how many presses it makes.
  struct Press {
    const char* name;
    std::function<void(const Control&)> press;
    int presses;
  };
  const auto at = [this](const Control& c) { return c.widget->mapTo(&form, c.at()); };
  const Press presses[] = {
      {"a click", [](const Control& c) { QTest::mouseClick(c.widget, c.button, {}, c.at()); }, 1},
      {"a click through the window",
       [&](const Control& c) { QTest::mouseClick(form.windowHandle(), c.button, {}, at(c)); }, 1},
      {"a click, the box shown for real",
       [this](const Control& c) {
         boxes.ShowForReal();
         QTest::mouseClick(c.widget, c.button, {}, c.at());
         boxes.ShowForReal(false);
       },
       1},
      {"a press, the release later",
       [](const Control& c) {
         QTest::mousePress(c.widget, c.button, {}, c.at());
         QCoreApplication::processEvents();
         QTest::mouseMove(c.widget, c.at() + QPoint(3, 0));
         QTest::mouseRelease(c.widget, c.button, {}, c.at() + QPoint(3, 0));
       },
       1},
      {"a double-click through the window",
       [&](const Control& c) { QTest::mouseDClick(form.windowHandle(), c.button, {}, at(c)); }, 2},
  };
  for (const Control& c : controls)
    for (const Press& p : presses) {
      SCOPED_TRACE(std::string(c.name) + ", " + p.name);
      // (A row before may have left a list open.)
      if (QWidget* open = QApplication::activePopupWidget()) open->close();
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      edits[0]->clear();
      edits[1]->setText("ABC");
      check->setChecked(false);
      other->setChecked(true);
      list->setCurrentIndex(0);
      editable->setCurrentIndex(0);
      grid->setCurrentCell(0, 0);
      AcceptInputs(&form);
      Focus(edits[0]);
      QTest::keyClicks(edits[0], "32");
      boxes.Clear();
      const QString before = c.state();
      p.press(c);
      QCoreApplication::processEvents();
      EXPECT_EQ(boxes.count(), std::size_t(p.presses));
      EXPECT_EQ(log, QStringList(p.presses, "Edcod 32"));
      EXPECT_EQ(c.state(), before) << "the click reached the control";
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list opened";
      EXPECT_EQ(QApplication::focusWidget(), edits[0]);
      // The keys that mend the date go into it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
      EXPECT_EQ(edits[0]->text(), "3");
      if (QWidget* open = QApplication::activePopupWidget()) open->close();
      // Mended, the same click acts.
      log.clear();
      boxes.Clear();
      QTest::mouseClick(form.windowHandle(), c.button, {}, at(c));
      QCoreApplication::processEvents();
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(log.value(0), "Edcod 3");
      if (c.widget == gerar)
        EXPECT_EQ(log, (QStringList{"Edcod 3", "gerar"}));
      else if (c.widget == plain)
        EXPECT_EQ(log, (QStringList{"Edcod 3", "imprimir"}));
      else if (c.widget == grid->viewport())
        EXPECT_EQ(log, (QStringList{"Edcod 3", "cell 2"}));
      else
        EXPECT_NE(c.state(), before) << "the click did not act, mended";
      if (QWidget* open = QApplication::activePopupWidget()) open->close();
      QCoreApplication::processEvents();
      log.clear();
    }
}

TEST_F(ValueCheckTest, EveryUncheckedInputIsCheckedInTabOrderNotOnlyTheFocusedOne) {
  Focus(edits[2]);
  // Typed into while another control had the focus (keys sent to them).
  QTest::keyClicks(edits[1], "5");
  QTest::keyClicks(edits[0], "4");
  QTest::keyClicks(edits[2], "6");
  action->click();
  EXPECT_EQ(log, (QStringList{"Edcod 4", "Eddesp 5", "Edvalor 6", "action 004,005,006"}));
  // The first refusal stops the rest and the action.
  log.clear();
  edits[1]->setText("");
  QTest::keyClicks(edits[1], "32");
  QTest::keyClicks(edits[2], "1");
  action->click();
  EXPECT_EQ(log.front(), "Eddesp 32");
  EXPECT_TRUE(Actions().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), edits[1]);
}

TEST_F(ValueCheckTest, EveryRouteOfInputCountsAsTyping) {
  struct Route {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> type;
  };
  const Route routes[] = {
      {"keys", [](QLineEdit* e, const QString& t) { QTest::keyClicks(e, t); }},
      {"paste from the context menu",
       [](QLineEdit* e, const QString& t) {
         QApplication::clipboard()->setText(t);
         QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), e->mapToGlobal(QPoint(2, 2)));
         QApplication::sendEvent(e, &event);
         QApplication::processEvents();
         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         ASSERT_TRUE(menu) << "no context menu";
         QAction* paste = nullptr;
         for (QAction* a : menu->actions())
           if (a->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText))) paste = a;
         ASSERT_TRUE(paste) << "no paste in the context menu";
         paste->trigger();
         menu->close();
         QApplication::processEvents();
       }},
      {"drop",
       [](QLineEdit* e, const QString& t) {
         QMimeData data;
         data.setText(t);
         const QPointF at(2, 2);
         QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(e, &enter);
         QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(e, &drop);
       }},
      {"input method",
       [](QLineEdit* e, const QString& t) {
         QInputMethodEvent event;
         event.setCommitString(t);
         QApplication::sendEvent(e, &event);
       }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    edits[0]->clear();
    AcceptInputs(&form);
    Focus(edits[0]);
    r.type(edits[0], "8");
    ASSERT_EQ(edits[0]->text(), "8");
    EXPECT_TRUE(IsUnchecked(edits[0]));
    action->click();
    EXPECT_EQ(log, (QStringList{"Edcod 8", "action 008,,"}));
  }
}

// A combo box switched to a list and back to an edit (Novo, a load) gets a
// new inner edit: a drop or a paste there is typing as before.
TEST_F(ValueCheckTest, AComboBoxMadeEditableAgainCountsWhatIsDroppedIntoItsNewEdit) {
  auto* combo = new QComboBox(&form);
  combo->setObjectName("Ed_CodB");
  combo->setEditable(true);
  combo->addItems({"237", "341"});
  form.layout()->addWidget(combo);
  QApplication::processEvents();
  OnExit(combo, [this, combo] { log << "exit " + combo->currentText(); });
  combo->setEditable(false);
  combo->setEditable(true);
  QApplication::processEvents();
  AcceptInputs(&form);
  QMimeData data;
  data.setText("999");
  QLineEdit* inner = combo->lineEdit();
  inner->clear();
  const QPointF at(2, 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inner, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inner, &drop);
  ASSERT_EQ(combo->currentText(), "999");
  EXPECT_TRUE(IsUnchecked(combo));
  action->click();
  EXPECT_EQ(log.front(), "exit 999");
}

TEST_F(ValueCheckTest, AValueTheProgramPutsIsAcceptedUnlessTheUserTouchedTheInput) {
  edits[1]->setText("9");  // the program's (a load, a fill)
  action->click();
  EXPECT_EQ(log, QStringList{"action ,9,"});
  log.clear();
  Focus(edits[1]);
  QTest::keyClicks(edits[1], "1");
  edits[1]->setText("32");  // put over what the user typed: still unchecked
  action->click();
  EXPECT_EQ(log, QStringList{"Eddesp 32"});
  log.clear();
  edits[1]->setText("4");
  AcceptInput(edits[1]);  // a load, Novo, Limpar
  action->click();
  EXPECT_EQ(log, QStringList{"action ,4,"});
}

TEST_F(ValueCheckTest, ACheckThatLoadsARecordOrSendsTheFocusToAnInputToFillStopsTheAction) {
  struct Case {
    const char* name;
    std::function<void()> inCheck;
    bool stops;
  };
  const Case cases[] = {
      {"loads a stored record", [this] { RecordLoaded(&form); }, true},
      {"sends the focus to an input to fill", [this] { edits[2]->setFocus(); }, true},
      {"sends it there as an exit does", [this] { FocusAfterExit(edits[2]); }, true},
      // Where Tab goes anyway: nothing for the user to see there first.
      {"moves the focus on to the next input in tab order", [this] { edits[1]->setFocus(); }, false},
      {"moves it on as an exit does", [this] { FocusAfterExit(edits[1]); }, false},
  };
  QLineEdit* code = edits[0];
  const Case* current = nullptr;
  OnExit(code, [&] {
    if (current) current->inCheck();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    code->clear();
    AcceptInputs(&form);
    Focus(code);
    QTest::keyClicks(code, "7");
    action->click();
    if (c.stops) {
      EXPECT_TRUE(Actions().isEmpty());
      // The user sees the result and acts again: nothing left to check.
      action->click();
    }
    EXPECT_EQ(Actions(), QStringList{"action 007,,"});
    log.clear();
  }
}

TEST_F(ValueCheckTest, AClickIntoAnotherControlWinsOverTheExitsFocusMove) {
  OnExit(edits[0], [this] { FocusAfterExit(edits[2]); });
  Focus(edits[0]);
  QTest::keyClicks(edits[0], "7");
  QTest::keyClick(edits[0], Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), edits[2]);  // Tab: the check's focus
  Focus(edits[0]);
  QTest::keyClicks(edits[0], "1");
  QTest::mouseClick(edits[1], Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), edits[1]);  // a click: where the user put it
}

// An open list changes its item only by the keys or a click on an item. A
// list opened with a click and chosen by keys (its item's letters or the
// arrows), the pointer then moved over another row of the open list (the
// list follows it with its highlight), then a click elsewhere or a key, all
// as the desktop delivers them (on an X display the X server's own pointer
// and keys: platform_ui_x_routes): the item the keys chose stays. A click
// closes the list and reaches the control under it (the X11 platform
// swallows that click to close the list, so the first press of a button
// after a list did nothing); Tab and Shift+Tab close it and move the focus
// on; Enter closes it; a key that moves nothing (a letter no item starts
// with, a modifier alone, Ctrl+Tab, Alt+Tab) leaves it open. Escape gives
// the list back the item it had when it opened.
class ListPopupTest : public ControlEventsTest {
 protected:
  enum class Keys { Letters, Arrows };
  enum class Then {
    ClickAction,
    ClickInput,
    ClickOtherWindow,
    Escape,
    Tab,
    ShiftTab,
    Enter,
    NoItemLetter,
    Shift,
    Alt,
    Ctrl,
    CtrlTab,
    AltTab
  };

  ListPopupTest() : other("TTramelquin0012_0") {
    action = AddGravar();
    list = new QComboBox(&form);
    list->setObjectName("Cb_Est");
    list->addItems({"AC", "AL", "AM", "RJ", "SC", "SP"});
    editable = new QComboBox(&form);
    editable->setObjectName("Cb_Sit");
    editable->setEditable(true);
    editable->addItems({"ATIVO", "BLOQUEADO", "INATIVO"});
    form.layout()->addWidget(list);
    form.layout()->addWidget(editable);
    Reset();
    QApplication::processEvents();
    OnClick(action, [this] { log << "action " + list->currentText() + "," + editable->currentText(); });
    // Another window of the program beside this one, never activated: what
    // the window manager does with its activation would come at any time.
    other.resize(160, 120);
    other.setAttribute(Qt::WA_ShowWithoutActivating);
    other.show();
    other.move(form.frameGeometry().right() + 40, form.frameGeometry().top());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&other, tq::testing::DesktopInput::kPatienceMs));
    EXPECT_TRUE(input.Activate(&form));
  }
  ~ListPopupTest() override {
    list->hidePopup();
    editable->hidePopup();
    other.Close();
  }

  // The items the lists have before each case.
  void Reset() {
    list->setCurrentIndex(-1);
    editable->setCurrentIndex(0);
  }

  QStringList Actions() const { return log.filter(QRegularExpression("^action")); }
  QString ActionLog() const { return "action " + list->currentText() + "," + editable->currentText(); }

  tq::testing::DesktopInput input;
  Form other;
  QToolButton* action = nullptr;
  QComboBox* list = nullptr;
  QComboBox* editable = nullptr;
};

TEST_F(ListPopupTest, TheItemTheKeysChoseStaysWhateverThePointerPassesOverAndEscapeRestoresTheOpeningOne) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    ASSERT_TRUE(input.Real()) << "no XTest on this X display: the pointer would not be the server's";
  struct Keyed {
    const char* name;
    bool editableOne;
    Keys keys;
    QString chosen;
  };
  const Keyed keyed[] = {
      {"a list, its item's letters", false, Keys::Letters, "SP"},
      {"a list, the arrows", false, Keys::Arrows, "AM"},
      {"an editable list, its item's letters", true, Keys::Letters, "INATIVO"},
      {"an editable list, the arrow", true, Keys::Arrows, "BLOQUEADO"},
  };
  // What follows; where the focus is then (none: not checked); whether the list closes.
  struct Following {
    Then then;
    const char* name;
    std::function<QWidget*(QComboBox*)> focus;
    bool closes;
  };
  const auto none = [](QComboBox*) -> QWidget* { return nullptr; };
  const auto box = [](QComboBox* c) -> QWidget* { return c; };
  const auto clicked = [this](QComboBox*) -> QWidget* { return edits[1]; };
  // Where Tab and Shift+Tab go from each box in the form's tab order.
  const auto next = [this](QComboBox* c) -> QWidget* { return c == list ? static_cast<QWidget*>(editable) : edits[0]; };
  const auto previous = [this](QComboBox* c) -> QWidget* { return c == list ? static_cast<QWidget*>(action) : list; };
  const Following thens[] = {
      {Then::ClickAction, "then Gravar", none, true},
      {Then::ClickInput, "then the next input", clicked, true},
      {Then::ClickOtherWindow, "then another window", none, true},
      {Then::Escape, "then Escape", box, true},
      {Then::Tab, "then Tab", next, true},
      {Then::ShiftTab, "then Shift+Tab", previous, true},
      {Then::Enter, "then Enter", box, true},
      {Then::NoItemLetter, "then a letter no item starts with", none, false},
      {Then::Shift, "then Shift alone", none, false},
      {Then::Alt, "then Alt alone", none, false},
      {Then::Ctrl, "then Ctrl alone", none, false},
      {Then::CtrlTab, "then Ctrl+Tab", none, false},
      {Then::AltTab, "then Alt+Tab", none, false},
  };
  for (const Following& f : thens)
    for (const Keyed& k : keyed) {
      SCOPED_TRACE(std::string(k.name) + ", the pointer over another row, " + f.name);
      Reset();
      QComboBox* combo = k.editableOne ? editable : list;
      const QString opening = combo->currentText();
      // The form has the keys again after the list before.
      ASSERT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
      ASSERT_TRUE(input.OpenList(combo)) << "the list did not open";
      if (k.keys == Keys::Letters)
        ASSERT_TRUE(input.Type(k.chosen.left(2)));
      else
        ASSERT_TRUE(input.Key(Qt::Key_Down, combo == list ? 3 : 1));
      EXPECT_EQ(combo->currentText(), k.chosen) << "the keys chose it";
      // Over another row than the keys' one.
      const int row = combo->findText(k.chosen) == 1 ? 0 : 1;
      ASSERT_TRUE(input.PassOverRow(combo, row)) << "the list did not follow the pointer";
      const QRect shown(combo->view()->window()->frameGeometry());
      log.clear();
      switch (f.then) {
        case Then::ClickAction:
        case Then::ClickInput:
        case Then::ClickOtherWindow: {
          QWidget* target = f.then == Then::ClickAction  ? static_cast<QWidget*>(action)
                            : f.then == Then::ClickInput ? static_cast<QWidget*>(edits[1])
                                                         : static_cast<QWidget*>(&other);
          const QPoint at = target->mapToGlobal(target->rect().center());
          ASSERT_FALSE(shown.contains(at)) << "the list covers the control";
          ASSERT_TRUE(input.MoveOutThenTo(shown, at));
          ASSERT_TRUE(input.Click());
          break;
        }
        case Then::Escape: ASSERT_TRUE(input.Key(Qt::Key_Escape)); break;
        case Then::Tab: ASSERT_TRUE(input.Key(Qt::Key_Tab)); break;
        case Then::ShiftTab: ASSERT_TRUE(input.Key(Qt::Key_Backtab)); break;
        case Then::Enter: ASSERT_TRUE(input.Key(Qt::Key_Return)); break;
        case Then::NoItemLetter: ASSERT_TRUE(input.Type("X")); break;
        case Then::Shift: ASSERT_TRUE(input.Key(Qt::Key_Shift)); break;
        case Then::Alt: ASSERT_TRUE(input.Key(Qt::Key_Alt)); break;
        case Then::Ctrl: ASSERT_TRUE(input.Key(Qt::Key_Control)); break;
        case Then::CtrlTab: ASSERT_TRUE(input.Key(Qt::Key_Tab, 1, Qt::ControlModifier)); break;
        case Then::AltTab: ASSERT_TRUE(input.Key(Qt::Key_Tab, 1, Qt::AltModifier)); break;
      }
      EXPECT_EQ(combo->view()->isVisible(), !f.closes) << "the list open";
      EXPECT_EQ(QApplication::activePopupWidget() == nullptr, f.closes) << "the list's pop-up open";
      const QString kept = f.then == Then::Escape ? opening : k.chosen;
      EXPECT_EQ(combo->currentText(), kept);
      if (QWidget* focus = f.focus(combo)) {
        if (!QApplication::activePopupWidget()) EXPECT_TRUE(input.WaitUntilActive(&form))
            << "the form is not active: " << input.ActiveState(&form);
        EXPECT_EQ(QApplication::focusWidget(), focus) << "the focus";
      }
      if (f.then == Then::ClickAction) {
        EXPECT_EQ(Actions(), QStringList{ActionLog()});
        EXPECT_FALSE(action->isDown()) << "the button left pressed";
      } else {
        EXPECT_TRUE(Actions().isEmpty());
      }
      // Gravar then acts once, on the item kept (a list still open closes).
      log.clear();
      ASSERT_TRUE(input.ClickOn(action));
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_EQ(combo->currentText(), kept);
      EXPECT_EQ(Actions(), QStringList{ActionLog()});
    }
}

// The keys and the click in one go, before any other event: the keys chose.
TEST_F(ListPopupTest, KeysAndAClickDeliveredTogetherChooseTheKeysItem) {
  list->setFocus(Qt::MouseFocusReason);
  list->showPopup();
  QApplication::processEvents();
  ASSERT_TRUE(list->view()->isVisible());
  QTest::keyClicks(list->view(), "SC");
  // Off the button's centre, where a real click may have just been made: a
  // press there would be a double click, which an open list never gets.
  const QPoint at = action->mapTo(&form, action->rect().topLeft() + QPoint(3, 3));
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(list->currentText(), "SC");
  EXPECT_EQ(Actions(), QStringList{"action SC," + editable->currentText()});
}

