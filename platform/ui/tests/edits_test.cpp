#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/system/errors.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/images.h"
#include "platform/ui/tests/ui_test_support.h"
#include "testing/desktop_input.h"

namespace {

using namespace tq::ui;
using tq::ui::test::UiTest;

class EditsTest : public UiTest {};

TEST_F(EditsTest, BlankMaskedEditsReadAsTheMaskWithBlanks) {
  struct Case {
    const char* mask;
    const char* blank;
  };
  const Case cases[] = {
      {"!99/99/9999;1;_", "  /  /    "},          // date
      {"!99:99;1;_", "  :  "},                     // time
      {"99999-999;1;_", "     -   "},              // CEP
      {"!99.999.999/9999-99;1;_", "  .   .   /    -  "},  // CNPJ
      {"999.999.999-99;1;_", "   .   .   -  "},   // CPF
      {"!\\(99\\)9999-9999;1;_", "(  )    -    "},  // escaped literals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    MaskEdit edit("Ed", c.mask, nullptr);
    EXPECT_EQ(edit.text(), QString(c.blank));
    EXPECT_EQ(static_cast<QLineEdit&>(edit).text(), QString(c.blank));  // through the base class
    EXPECT_EQ(edit.Text(), QString(c.blank));
    EXPECT_EQ(edit.blankText(), QString(c.blank));
    EXPECT_TRUE(edit.isBlank());
    edit.setText("");
    EXPECT_EQ(edit.text(), QString(c.blank));
  }
}

TEST_F(EditsTest, TypingFillsTheOpenPlacesAndSkipsLiterals) {
  MaskEdit date("Eddata", "!99/99/9999;1;_", nullptr);
  date.setFocus();
  date.setCursorPosition(0);
  QTest::keyClicks(&date, "1205");
  EXPECT_EQ(date.text(), "12/05/    ");
  QTest::keyClicks(&date, "x2024");  // a letter is refused
  EXPECT_EQ(date.text(), "12/05/2024");
  QTest::keyClicks(&date, "9");  // full: nothing more
  EXPECT_EQ(date.text(), "12/05/2024");
  QTest::keyClick(&date, Qt::Key_Backspace);
  EXPECT_EQ(date.text(), "12/05/202 ");
  date.setCursorPosition(3);
  QTest::keyClick(&date, Qt::Key_Backspace);  // steps over the "/" and blanks the 2
  EXPECT_EQ(date.text(), "1 /05/202 ");
  date.setCursorPosition(0);
  QTest::keyClick(&date, Qt::Key_Delete);
  EXPECT_EQ(date.text(), "  /05/202 ");
  date.selectAll();
  QTest::keyClick(&date, Qt::Key_Backspace);
  EXPECT_TRUE(date.isBlank());

  MaskEdit time("Edhora", "!99:99;1;_", nullptr);
  time.setCursorPosition(0);
  QTest::keyClicks(&time, "08:30");  // typing the literal steps over it
  EXPECT_EQ(time.text(), "08:30");
}

// A date or time typed as a clerk writes it, separators and all: a
// separator right after the first digit of a day, a month or an hour makes
// that digit the part, a 0 before it; elsewhere a separator is stepped over
// or left out, never shifting the digits after it, and a part of other
// than two places (a CNPJ's) gets no 0. Shift, pressed alone before a
// separator (on an ABNT2 keyboard ":" is Shift with its key; a hand may tap
// Shift and let it go), types nothing and forgets no digit.
TEST_F(EditsTest, ASeparatorTypedAfterOneDigitOfADayMonthOrHourEndsThatPart) {
  // How a separator is typed.
  enum class Shift {
    None,
    Held,          // Shift pressed alone, the separator typed with it held, Shift let go
    TappedFirst,   // Shift pressed and let go alone, then as Held
  };
  struct Case {
    const char* mask;
    const char* start;
    int cursor;  // -1: the whole text selected
    const char* typed;
    const char* result;
    Shift shift = Shift::None;
  };
  const Case cases[] = {
      {"!99/99/9999;1;_", "", 0, "5/1/2027", "05/01/2027"},
      {"!99/99/9999;1;_", "", 0, "05/01/2027", "05/01/2027"},
      {"!99/99/9999;1;_", "", 0, "15/3/2027", "15/03/2027"},
      {"!99/99/9999;1;_", "", 0, "5/12/2027", "05/12/2027"},
      {"!99/99/9999;1;_", "", 0, "5//1/2027", "05/01/2027"},
      {"!99/99/9999;1;_", "16/11/2026", 0, "5/1/2027", "05/01/2027"},
      {"!99/99/9999;1;_", "16/11/2026", -1, "5/1/2027", "05/01/2027"},
      {"!99/99/9999;1;_", "16/11/2026", 0, "31/12/2026", "31/12/2026"},
      // The cursor put after the day's first digit, not a digit typed there.
      {"!99/99/9999;1;_", "16/11/2026", 1, "/", "16/11/2026"},
      {"!99/99/9999;1;", "", 0, "5/1/2027", "05/01/2027"},  // the order's date
      {"!99:99;1;_", "", 0, "9:30", "09:30"},
      {"!99:99;1;_", "", 0, "9:30", "09:30", Shift::Held},
      {"!99:99;1;_", "", 0, "9:30", "09:30", Shift::TappedFirst},
      {"!99:99;1;_", "08:15", -1, "7:45", "07:45", Shift::TappedFirst},
      {"!99/99/9999;1;_", "", 0, "5/1/2027", "05/01/2027", Shift::TappedFirst},
      {"!99/99/9999;1;", "", 0, "5/1/2027", "05/01/2027", Shift::Held},
      {"!99.999.999/9999-99;1;_", "", 0, "11.222.3/0001-81", "11.222.300/0181-  "},
  };
  const char* const shifts[] = {"", ", Shift held for each separator", ", Shift tapped before each separator"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " over '" + c.start + "' at " + std::to_string(c.cursor) + ": " + c.typed +
                 shifts[static_cast<int>(c.shift)]);
    MaskEdit edit("Ed", c.mask, nullptr);
    edit.setText(QString::fromLatin1(c.start));
    edit.setFocus();
    if (c.cursor < 0)
      edit.selectAll();
    else
      edit.setCursorPosition(c.cursor);
    for (const char k : std::string(c.typed)) {
      const bool separator = k == ':' || k == '/';
      if (separator && c.shift == Shift::TappedFirst) {
        QTest::keyPress(&edit, Qt::Key_Shift);
        QTest::keyRelease(&edit, Qt::Key_Shift, Qt::ShiftModifier);
      }
      // With a modifier, QTest presses the modifier's own key alone first.
      QTest::keyClick(&edit, k, separator && c.shift != Shift::None ? Qt::ShiftModifier : Qt::NoModifier);
    }
    EXPECT_EQ(edit.text().toStdString(), c.result);
  }
}

TEST_F(EditsTest, TextSetByCodeIsFittedToTheMask) {
  MaskEdit date("Eddata", "!99/99/9999;1;_", nullptr);
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"31/12/2023", "31/12/2023"},
      {"31122023", "31/12/2023"},
      {"  /  /    ", "  /  /    "},
      {"1 /0 /20  ", "1 /0 /20  "},
      {"", "  /  /    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    date.SetText(c.in);
    EXPECT_EQ(date.text(), QString(c.out));
    static_cast<QLineEdit&>(date).setText(c.in);
    EXPECT_EQ(date.text(), QString(c.out));
  }
}

TEST_F(EditsTest, MaskWithoutSavedLiteralsGivesOnlyTheTypedCharacters) {
  MaskEdit cep("Edcep", "99999-999;0;_", nullptr);
  cep.SetText("01310-100");
  EXPECT_EQ(cep.text(), "01310-100");
  EXPECT_EQ(cep.Text(), "01310100");
  EXPECT_EQ(ControlText(&cep), "01310100");
}

TEST_F(EditsTest, CaseConversionInsideTheMaskAndRequiredPlaces) {
  MaskEdit plate("Edplaca", ">LLL-0000;1;_", nullptr);
  plate.setCursorPosition(0);
  QTest::keyClicks(&plate, "abc12");
  EXPECT_EQ(plate.text(), "ABC-12  ");
  EXPECT_FALSE(plate.isComplete());
  QTest::keyClicks(&plate, "34");
  EXPECT_TRUE(plate.isComplete());
}

// A disabled edit holding a text longer than itself shows its beginning,
// however the text and the disabling came: as the same edit with the cursor
// put at the start shows it.
TEST_F(EditsTest, DisabledLongTextShowsItsBeginning) {
  const QString text = QStringLiteral("RUA DOS BANDEIRANTES DO SERTAO PAULISTA, 1234 - FUNDOS - UIN ADVANCED");
  enum class Order { TextThenDisable, DisableThenText, TypedThenDisable };
  const Order orders[] = {Order::TextThenDisable, Order::DisableThenText, Order::TypedThenDisable};
  for (Order order : orders) {
    SCOPED_TRACE(int(order));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new Edit(QStringLiteral("Edend"), &window);
    auto* expected = new Edit(QStringLiteral("Edref"), &window);
    for (Edit* e : {shown, expected}) {
      e->setFixedWidth(120);
      layout->addWidget(e);
    }
    expected->setText(text);
    expected->setCursorPosition(0);
    expected->setEnabled(false);
    switch (order) {
      case Order::TextThenDisable:
        shown->setText(text);
        shown->setEnabled(false);
        break;
      case Order::DisableThenText:
        shown->setEnabled(false);
        shown->setText(text);
        break;
      case Order::TypedThenDisable:
        shown->setFocus();
        QTest::keyClicks(shown, text);
        shown->setEnabled(false);
        break;
    }
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->grab().toImage(), expected->grab().toImage());
  }
}

// A window holding a mask edit between two plain edits, active, so that
// focus moves as the user makes them.
class MaskEntryTest : public UiTest {
 protected:
  MaskEntryTest() : form("TTramelquin0011_0") {
    auto* layout = new QVBoxLayout(&form);
    before = new QLineEdit(&form);
    mask = new MaskEdit("Ed_Cnpj", "", &form);
    after = new QLineEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(mask), static_cast<QWidget*>(after)})
      layout->addWidget(w);
    form.resize(400, 120);
    form.ShowForm();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    before->setFocus();
  }
  ~MaskEntryTest() override { form.Close(); }
  // A date edit with a calendar added below the others.
  DateEdit* AddDateEdit() {
    auto* date = new DateEdit(&form);
    form.layout()->addWidget(date);
    QCoreApplication::processEvents();
    return date;
  }
  // `date` showing `start`, entered by Tab (the cursor on its first place), no box yet.
  void EnterByTab(DateEdit* date, QDate start) {
    before->setFocus();
    date->setDate(start);
    date->setFocus(Qt::TabFocusReason);
    boxes.Clear();
  }
  // Another window made active, `meanwhile` run, then the fixture's window
  // active again.
  void AwayAndBack(const std::function<void()>& meanwhile = {}) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    if (meanwhile) meanwhile();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  Form form;
  QLineEdit* before;
  MaskEdit* mask;
  QLineEdit* after;
};

// Entering a mask edit by Tab, by a click past its text or by code puts the
// cursor on the first open place still blank: what is typed goes in.
TEST_F(MaskEntryTest, EnteringPutsTheCursorOnTheFirstBlankOpenPlace) {
  enum class Way { Tab, ClickAtTheEnd, Code };
  struct Case {
    const char* mask;
    const char* start;  // text already there
    Way way;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"!99.999.999/9999-99;1;", "", Way::Code, "11222333000181", "11.222.333/0001-81"},
      {"!99.999.999/9999-99;1;", "", Way::ClickAtTheEnd, "11222333000181", "11.222.333/0001-81"},
      {"!99.999.999/9999-99;1;", "", Way::Tab, "11222333000181", "11.222.333/0001-81"},
      {"!999.999.999-99;1;", "", Way::ClickAtTheEnd, "52998224725", "529.982.247-25"},
      {"!99/99/9999;1;_", "12/05/    ", Way::ClickAtTheEnd, "2024", "12/05/2024"},
      {"!99/99/9999;1;_", "12/05/    ", Way::Code, "2024", "12/05/2024"},
      {"!99/99/9999;1;_", "12/05/    ", Way::Tab, "2024", "12/05/2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.start + " way " + std::to_string(int(c.way)));
    before->setFocus();
    QCoreApplication::processEvents();
    mask->SetEditMask(c.mask);
    mask->setText(c.start);
    mask->setCursorPosition(mask->text().size());  // where a click past the text or setText leaves it
    switch (c.way) {
      case Way::Tab:
        QTest::keyClick(before, Qt::Key_Tab);
        break;
      case Way::ClickAtTheEnd:
        QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(mask->width() - 4, mask->height() / 2));
        break;
      case Way::Code:
        mask->setFocus();
        break;
    }
    ASSERT_EQ(QApplication::focusWidget(), mask);
    QTest::keyClicks(mask, c.typed);
    EXPECT_EQ(mask->text().toStdString(), c.result);
  }
}

// A click entering a complete text selects it, so that a whole value typed
// replaces it; a second click into the focused edit keeps the place clicked
// (to mend one digit). Clicked anywhere in the text.
TEST_F(MaskEntryTest, AClickIntoACompleteTextSelectsItAndAWholeValueTypedReplacesIt) {
  struct Case {
    const char* mask;
    const char* start;
    const char* clickAfter;  // the text left of the click
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"!99/99/9999;1;_", "13/12/2026", "13/12/20", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "13/12/2026", "1", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "13/12/2026", "", "20012027", "20/01/2027"},
      {"!99:99;1;_", "08:30", "08:", "1745", "17:45"},
      {"99999-999;1;_", "01310-100", "0131", "04567000", "04567-000"},
      {"!99.999.999/9999-99;1;", "11.222.333/0001-81", "11.222.", "45997418000153", "45.997.418/0001-53"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " click after '" + c.clickAfter + "'");
    before->setFocus();
    QCoreApplication::processEvents();
    mask->SetEditMask(c.mask);
    mask->setText(c.start);
    const int x = mask->fontMetrics().horizontalAdvance(QString::fromLatin1(c.clickAfter)) + 3;
    QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(x, mask->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), mask);
    QTest::keyClicks(mask, c.typed);
    EXPECT_EQ(mask->text().toStdString(), c.result);
  }
  // The second click into the focused edit keeps the place clicked.
  before->setFocus();
  mask->SetEditMask("!99/99/9999;1;_");
  mask->setText("12/05/2024");
  const int x = mask->fontMetrics().horizontalAdvance("12/05/20") + 3;
  QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(x, mask->height() / 2));
  EXPECT_EQ(mask->selectedText(), "12/05/2024");
  QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(x, mask->height() / 2));
  EXPECT_FALSE(mask->hasSelectedText());
  EXPECT_GE(mask->cursorPosition(), 7);
  QTest::keyClicks(mask, "5");
  EXPECT_EQ(mask->text().toStdString(), "12/05/2054");
}

// Text set by code into the focused edit (a window's Novo, Limpar or a load
// filling the edit it focused) enters it again: a whole value typed at once
// gives that value, however the text was set.
TEST_F(MaskEntryTest, TextSetByCodeIntoTheFocusedEditEntersItAgain) {
  enum class Set { SetText, ControlText, Clear, SameTextAfterEnd };
  struct Case {
    const char* mask;
    const char* before;  // the text when it gets the focus
    Set set;
    const char* text;  // set while focused
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"!99/99/9999;1;_", "", Set::SetText, "13/12/2026", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "01/01/2020", Set::SetText, "13/12/2026", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "01/01/2020", Set::ControlText, "13122026", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "13/12/    ", Set::SetText, "13/12/2026", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "13/12/2026", Set::Clear, "", "20012027", "20/01/2027"},
      // The same text again (a reset to today on today), the cursor at the end.
      {"!99/99/9999;1;_", "13/12/2026", Set::SameTextAfterEnd, "13/12/2026", "20012027", "20/01/2027"},
      {"!99/99/9999;1;_", "", Set::SetText, "13/12/    ", "2027", "13/12/2027"},
      {"!99:99;1;_", "", Set::SetText, "08:30", "1745", "17:45"},
      {"99999-999;1;_", "", Set::SetText, "01310-100", "04567000", "04567-000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " '" + c.before + "' then '" + c.text + "'");
    before->setFocus();
    QCoreApplication::processEvents();
    mask->SetEditMask(c.mask);
    mask->setText(c.before);
    mask->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), mask);
    switch (c.set) {
      case Set::SetText: static_cast<QLineEdit*>(mask)->setText(c.text); break;
      case Set::ControlText: SetControlText(mask, c.text); break;
      case Set::Clear: mask->clear(); break;
      case Set::SameTextAfterEnd:
        QTest::keyClick(mask, Qt::Key_End);
        mask->setText(c.text);
        break;
    }
    QTest::keyClicks(mask, c.typed);
    EXPECT_EQ(mask->text().toStdString(), c.result);
  }
}

// The other ways a mask edit gets the focus: its window shown with the edit
// focused and filled by code on showing (a report window's "De"), and a
// second click into the focused edit past its text. Typing goes into the
// edit either way.
TEST_F(MaskEntryTest, WindowShownOrSecondClickLetsTypingIn) {
  enum class Way { WindowShown, SecondClickAtTheEnd };
  struct Case {
    const char* mask;
    const char* start;
    Way way;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"!99:99;1;_", "", Way::SecondClickAtTheEnd, "0830", "08:30"},
      {"!99/99/9999;1;_", "12/05/    ", Way::SecondClickAtTheEnd, "2024", "12/05/2024"},
      // (last: the shown windows take the activation from the test's window)
      {"!99/99/9999;1;_", "13/12/2026", Way::WindowShown, "01012026", "01/01/2026"},
      {"!99/99/9999;1;_", "12/05/    ", Way::WindowShown, "2024", "12/05/2024"},
      {"!99:99;1;_", "", Way::WindowShown, "0830", "08:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " '" + c.start + "' way " + std::to_string(int(c.way)));
    MaskEdit* edit = mask;
    std::unique_ptr<Form> shown;
    switch (c.way) {
      case Way::WindowShown: {
        shown = std::make_unique<Form>("TTramelquin0081_0");
        auto* layout = new QVBoxLayout(shown.get());
        layout->addWidget(new QLineEdit(shown.get()));
        edit = new MaskEdit("Eddata1", c.mask, shown.get());
        layout->addWidget(edit);
        shown->resize(300, 80);
        shown->ShowForm();
        edit->setFocus();  // as the window's FormShow does, before it is active
        edit->setText(c.start);
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
        break;
      }
      case Way::SecondClickAtTheEnd: {
        before->setFocus();
        mask->SetEditMask(c.mask);
        mask->setText(c.start);
        const QPoint end(mask->width() - 4, mask->height() / 2);
        QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, end);
        QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, end);
        break;
      }
    }
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text().toStdString(), c.result);
    if (shown) shown->Close();
  }
}

// The first click or double-click into a complete mask since the focus came
// there selects it whole, wherever it lands, and a whole value typed is that
// value: the focus the program gave (code focused the edit, as a window's
// Limpar or its reset after an output does; set its text while it had the
// focus, as a load does; its window shown with it focused; code focused it
// while another window was active), and the focus Tab or Enter brought from
// the input before. Once the user typed or clicked there, a click keeps the
// place clicked.
TEST_F(MaskEntryTest, TheFirstClickIntoAMaskTheProgramFocusedSelectsIt) {
  enum class Given { Code, TextSetWhileFocused, SameTextSetWhileFocused, WindowShown, TextSetWhileAway,
                     SameTextSetWhileAway, TabbedThenGivenByCode, CodeWhileAway, Tab, Enter };
  enum class Click { Start, Middle, PastTheEnd, DoubleFirst, DoubleMiddle, DoubleLast };
  const char* const givenNames[] = {"focused by code",
                                    "text set while focused",
                                    "the same text set while focused",
                                    "window shown",
                                    "text set while another window was active",
                                    "the same text set while another window was active",
                                    "tabbed into, then given the focus by a handler",
                                    "focused by code while another window was active",
                                    "Tab from the input before",
                                    "Enter from the input before"};
  const char* const clickNames[] = {"a click at the start",          "a click in the middle",
                                    "a click past the end",          "a double-click on the first part",
                                    "a double-click on the middle part", "a double-click on the last part"};
  struct Mask {
    const char *mask, *start, *typed, *result;
  };
  const Mask masks[] = {
      {"!99/99/9999;1;_", "13/12/2026", "01012026", "01/01/2026"},
      {"!99:99;1;_", "08:30", "1745", "17:45"},
      {"99999-999;1;_", "01310-100", "04567000", "04567-000"},
  };
  for (Given given : {Given::Code, Given::TextSetWhileFocused, Given::SameTextSetWhileFocused, Given::WindowShown,
                      Given::TextSetWhileAway, Given::SameTextSetWhileAway, Given::TabbedThenGivenByCode,
                      Given::CodeWhileAway, Given::Tab, Given::Enter})
    for (Click click : {Click::Start, Click::Middle, Click::PastTheEnd, Click::DoubleFirst, Click::DoubleMiddle,
                        Click::DoubleLast})
      for (const Mask& m : masks) {
        SCOPED_TRACE(std::string(givenNames[int(given)]) + ", " + clickNames[int(click)] + ", " + m.mask);
        Form window("TTramelquin0046_0");
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* edit = new MaskEdit("Eddata1", m.mask, &window);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.resize(300, 80);
        if (given == Given::WindowShown) {
          window.ShowForm();
          edit->setFocus();  // as FormShow does, before the window is active
          edit->setText(m.start);
          window.activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        } else {
          window.ShowForm();
          window.activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
          other->setFocus();
          edit->setText(m.start);
          if (given == Given::TabbedThenGivenByCode) {
            // Tab leaves the edit before it, whose exit handler (a load
            // filling this one) sends the focus here: the program's focus,
            // though the Tab's own focus-in comes after it.
            tq::ui::OnExit(other, [edit] { tq::ui::FocusAfterExit(edit); });
            QTest::keyClick(other, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), edit);
          }
          if (given == Given::Tab) QTest::keyClick(other, Qt::Key_Tab);
          if (given == Given::Enter) {
            tq::ui::InstallEnterAsTab(other);
            QTest::keyClick(other, Qt::Key_Return);
            QCoreApplication::processEvents();  // the Tab Enter queues
          }
          if (given == Given::CodeWhileAway) {
            edit->setFocus();  // the user was in the edit and left it (the text set by code is old news)
            other->setFocus();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            edit->setFocus();  // a handler of the window while another one is active
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
          }
          if (given != Given::Tab && given != Given::Enter && given != Given::CodeWhileAway) edit->setFocus();
          const bool same = given == Given::SameTextSetWhileFocused || given == Given::SameTextSetWhileAway;
          if (given == Given::TextSetWhileFocused || given == Given::SameTextSetWhileFocused) {
            QTest::keyClick(edit, Qt::Key_End);  // the user had moved in it
            if (!same) edit->setText(QString());
            edit->setText(QString::fromLatin1(m.start));
          }
          if (given == Given::TextSetWhileAway || given == Given::SameTextSetWhileAway) {
            // The user had typed a whole value there, then printed; the reset
            // after the output runs while the output's dialog is active.
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
            QTest::keyClicks(edit, QString::fromLatin1(m.start).remove(QRegularExpression(QStringLiteral("[^0-9]"))));
            ASSERT_EQ(edit->text().toStdString(), m.start);
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            if (!same) edit->setText(QString());
            edit->setText(QString::fromLatin1(m.start));
            edit->setFocus();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
          }
        }
        ASSERT_EQ(QApplication::focusWidget(), edit);
        const QString text = edit->text();
        const int y = edit->height() / 2;
        // A part's middle: the first, the one in the middle, the last.
        const QStringList parts = text.split(QRegularExpression(QStringLiteral("[^0-9]")), Qt::SkipEmptyParts);
        auto partAt = [&](int k) {
          int from = 0;
          for (int i = 0; i <= k; ++i) from = text.indexOf(parts[i], i == 0 ? 0 : from + parts[i - 1].size());
          return QPoint(edit->fontMetrics().horizontalAdvance(text.left(from + 1)) + 3, y);
        };
        switch (click) {
          case Click::Start: QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, y)); break;
          case Click::Middle:
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                              QPoint(edit->fontMetrics().horizontalAdvance(text.left(4)) + 3, y));
            break;
          case Click::PastTheEnd:
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, y));
            break;
          case Click::DoubleFirst: QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, partAt(0)); break;
          case Click::DoubleMiddle:
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, partAt(int(parts.size()) / 2));
            break;
          case Click::DoubleLast:
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, partAt(int(parts.size()) - 1));
            break;
        }
        EXPECT_EQ(edit->selectedText(), text);
        QTest::keyClicks(edit, m.typed);
        EXPECT_EQ(edit->text().toStdString(), m.result);
        window.Close();
      }

  // The user typed there (a key after the focus came, by code, Tab or a
  // click): a click then mends one digit. The fixture's window is active
  // again first, so that the focus really comes into the edit.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  enum class Came { Code, Tab, Click };
  const char* const cameNames[] = {"code", "Tab", "a click"};
  for (Came came : {Came::Code, Came::Tab, Came::Click}) {
    SCOPED_TRACE(std::string("the user typed there, the focus came by ") + cameNames[int(came)]);
    before->setFocus();
    QCoreApplication::processEvents();
    mask->SetEditMask("!99/99/9999;1;_");
    mask->setText("12/05/2024");
    const int x = mask->fontMetrics().horizontalAdvance("12/05/20") + 3;
    switch (came) {
      case Came::Code: mask->setFocus(); break;
      case Came::Tab: QTest::keyClick(before, Qt::Key_Tab); break;
      case Came::Click:
        QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(x, mask->height() / 2));
        ASSERT_EQ(mask->selectedText(), "12/05/2024");
        break;
    }
    ASSERT_EQ(QApplication::focusWidget(), mask);
    QTest::keyClick(mask, Qt::Key_Right);
    QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(x, mask->height() / 2));
    EXPECT_FALSE(mask->hasSelectedText());
    QTest::keyClicks(mask, "5");
    EXPECT_EQ(mask->text().toStdString(), "12/05/2054");
  }
}

// A whole date typed into a date edit gives that date, however the edit was
// entered: the first click or double-click since the focus came (by code,
// by Tab, while its window was away, or by the click itself) selects it
// whole. Once the user typed or clicked there, a click keeps its place and a
// part typed over changes that part alone.
TEST_F(MaskEntryTest, AWholeDateTypedIntoADateEditGivesThatDate) {
  DateEdit* date = AddDateEdit();
  QLineEdit* text = date;
  auto at = [&](const char* before) {
    return QPoint(text->fontMetrics().horizontalAdvance(QString::fromLatin1(before)) + 4, text->height() / 2);
  };
  auto clickAt = [&](const char* before) { QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, at(before)); };
  auto doubleClickAt = [&](const char* before) {
    QTest::mouseDClick(text, Qt::LeftButton, Qt::NoModifier, at(before));
  };
  enum class Way {
    ClickDayThenHome, ClickYear, DoubleClickYear, Tab, Backtab, Code, CodeThenClickYear, CodeThenDoubleClickMonth,
    TabThenClickYear, TabThenDoubleClickYear, CodeWhileAwayThenClickYear, FocusedClickYearThenHome,
    TypedThenClickYear
  };
  struct Case {
    const char* name;
    Way way;
    const char* selected;  // after the way (nullptr: not looked at)
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"a click on the day, then Home", Way::ClickDayThenHome, nullptr, "10012027", "10/01/2027"},
      {"a click on the year", Way::ClickYear, "13/12/2026", "10012027", "10/01/2027"},
      {"typed there, then a click on the year", Way::TypedThenClickYear, "", nullptr, "13/12/2026"},
      {"clicked there before, a click on the year, then Home", Way::FocusedClickYearThenHome, nullptr, "05",
       "05/12/2026"},
      {"Tab", Way::Tab, nullptr, "10012027", "10/01/2027"},
      {"Shift+Tab", Way::Backtab, nullptr, "10012027", "10/01/2027"},
      {"focused by code", Way::Code, nullptr, "10012027", "10/01/2027"},
      {"focused by code, then a click on the year", Way::CodeThenClickYear, "13/12/2026", "10012027", "10/01/2027"},
      {"Tab, then a click on the year", Way::TabThenClickYear, "13/12/2026", "10012027", "10/01/2027"},
      {"focused by code while another window was active, then a click on the year",
       Way::CodeWhileAwayThenClickYear, "13/12/2026", "10012027", "10/01/2027"},
      // (the double-clicks last: a part's double-click leaves the edit
      // waiting for a third click)
      {"a double-click on the year", Way::DoubleClickYear, "13/12/2026", "10012027", "10/01/2027"},
      {"focused by code, then a double-click on the month", Way::CodeThenDoubleClickMonth, "13/12/2026", "10012027",
       "10/01/2027"},
      {"Tab, then a double-click on the year", Way::TabThenDoubleClickYear, "13/12/2026", "10012027", "10/01/2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    date->setDate(QDate(2026, 12, 13));
    QCoreApplication::processEvents();
    switch (c.way) {
      case Way::ClickDayThenHome:
        clickAt("1");
        QTest::keyClick(date, Qt::Key_Home);
        break;
      case Way::ClickYear:
        clickAt("13/12/20");
        break;
      case Way::DoubleClickYear:
        doubleClickAt("13/12/20");
        break;
      case Way::Tab:
        after->setFocus();
        QTest::keyClick(after, Qt::Key_Tab);  // the date edit comes after it
        break;
      case Way::Backtab:
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        break;
      case Way::Code:
        date->setFocus();
        break;
      case Way::CodeThenClickYear:  // the first click into the edit the program focused
        date->setFocus();
        clickAt("13/12/20");
        break;
      case Way::CodeThenDoubleClickMonth:
        date->setFocus();
        doubleClickAt("13/1");
        break;
      case Way::TabThenClickYear:
        after->setFocus();
        QTest::keyClick(after, Qt::Key_Tab);
        clickAt("13/12/20");
        break;
      case Way::TabThenDoubleClickYear:
        after->setFocus();
        QTest::keyClick(after, Qt::Key_Tab);
        doubleClickAt("13/12/20");
        break;
      case Way::CodeWhileAwayThenClickYear: {
        AwayAndBack([date] { date->setFocus(); });  // a handler of the window while another one is active
        ASSERT_TRUE(date->hasFocus());
        clickAt("13/12/20");
        break;
      }
      case Way::FocusedClickYearThenHome:
        date->setFocus();
        clickAt("1");
        clickAt("13/12/20");
        QTest::keyClick(date, Qt::Key_Home);
        break;
      case Way::TypedThenClickYear:
        after->setFocus();
        QTest::keyClick(after, Qt::Key_Tab);
        QTest::keyClick(date, Qt::Key_Right);
        clickAt("13/12/20");
        break;
    }
    ASSERT_TRUE(date->hasFocus());
    if (c.selected) EXPECT_EQ(text->selectedText().toStdString(), c.selected);
    if (c.typed) QTest::keyClicks(date, c.typed);
    EXPECT_EQ(date->text().toStdString(), c.result);
  }
}

// A date picker takes a text only when the whole of it is a calendar date.
// Typed as a clerk types a date (with or without its slashes, a part of
// one digit ended by its slash, the year mended with End and Backspace, a
// digit of the day mended in place) over whatever date was on view, it is
// shown as typed and taken on leaving (Tab, Enter, a click elsewhere, the
// window away and back then Tab). Any other text (a day or month no
// calendar has, a part left blank) is refused with a word and stays, the
// focus back in the edit: it is never completed from the date on view,
// clamped or carried; the date typed again over it is taken.
TEST_F(MaskEntryTest, ADatePickerTakesOnlyAWholeCalendarDate) {
  DateEdit* date = AddDateEdit();
  const char* const starts[] = {"16/11/2026", "14/12/2026", "30/11/2026", "28/02/2027"};
  const auto typed = [date](const char* keys) { return [=] { QTest::keyClicks(date, QString::fromLatin1(keys)); }; };
  const auto as = [](const char* text) { return [=](const QString&) { return QString::fromLatin1(text); }; };
  struct Typing {
    const char* name;
    std::function<void()> keys;
    std::function<QString(const QString& start)> shown;
  };
  const Typing typings[] = {
      {"32012027", typed("32012027"), as("32/01/2027")},
      {"01132027", typed("01132027"), as("01/13/2027")},
      {"35122026", typed("35122026"), as("35/12/2026")},
      {"31132026", typed("31132026"), as("31/13/2026")},
      {"31042027", typed("31042027"), as("31/04/2027")},
      {"29022027", typed("29022027"), as("29/02/2027")},
      {"00122026", typed("00122026"), as("00/12/2026")},
      {"31122026", typed("31122026"), as("31/12/2026")},
      {"29022028", typed("29022028"), as("29/02/2028")},
      {"05/01/2027", typed("05/01/2027"), as("05/01/2027")},
      {"5/1/2027", typed("5/1/2027"), as("05/01/2027")},
      {"31/12/2026", typed("31/12/2026"), as("31/12/2026")},
      {"End, Backspace twice, 27",
       [date] {
         QTest::keyClick(date, Qt::Key_End);
         QTest::keyClick(date, Qt::Key_Backspace);
         QTest::keyClick(date, Qt::Key_Backspace);
         QTest::keyClicks(date, "27");
       },
       [](const QString& start) { return start.left(6) + "2027"; }},
      {"a digit between the day's digits",
       [date] {
         QTest::keyClick(date, Qt::Key_Home);
         QTest::keyClick(date, Qt::Key_Right);
         QTest::keyClicks(date, "5");
       },
       [](const QString& start) { return start.left(1) + "5" + start.mid(2); }},
      {"End, Backspace twice: a year half typed",
       [date] {
         QTest::keyClick(date, Qt::Key_End);
         QTest::keyClick(date, Qt::Key_Backspace);
         QTest::keyClick(date, Qt::Key_Backspace);
       },
       [](const QString& start) { return start.left(6) + "20  "; }},
      {"all deleted, a day of one digit",
       [date] {
         date->selectAll();
         QTest::keyClick(date, Qt::Key_Backspace);
         QTest::keyClicks(date, "5");
       },
       as("5 /  /    ")},
      {"all deleted",
       [date] {
         date->selectAll();
         QTest::keyClick(date, Qt::Key_Backspace);
       },
       as("  /  /    ")},
  };
  enum class Leave { Tab, Enter, Click, AwayAndBackThenTab };
  const std::pair<Leave, const char*> leaves[] = {{Leave::Tab, "Tab"},
                                                  {Leave::Enter, "Enter"},
                                                  {Leave::Click, "a click on the input after it"},
                                                  {Leave::AwayAndBackThenTab, "another window, back, then Tab"}};
  const QString format = QStringLiteral("dd/MM/yyyy");
  for (const char* start : starts)
    for (const Typing& t : typings)
      for (const auto& [leave, leaveName] : leaves) {
        SCOPED_TRACE(std::string("from ") + start + ", " + t.name + ", " + leaveName);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EnterByTab(date, QDate::fromString(QString::fromLatin1(start), format));
        t.keys();
        const QString shown = t.shown(QString::fromLatin1(start));
        // The oracle of a calendar date.
        const QDate calendar = QDate::fromString(shown, format);
        EXPECT_EQ(date->text(), shown);
        EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
        switch (leave) {
          case Leave::Tab:
            QTest::keyClick(date, Qt::Key_Tab);
            break;
          case Leave::Enter:
            QTest::keyClick(date, Qt::Key_Return);
            break;
          case Leave::Click:
            QTest::mouseClick(after, Qt::LeftButton);
            break;
          case Leave::AwayAndBackThenTab:
            AwayAndBack();
            EXPECT_EQ(date->text(), shown) << "the typing lost while the window was away";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(date->text(), shown);
        EXPECT_EQ(date->date(), calendar);
        if (calendar.isValid()) {
          EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
          if (leave != Leave::Enter) EXPECT_FALSE(date->hasFocus()) << "the date not left";
          continue;
        }
        EXPECT_EQ(boxes.texts(), std::vector<QString>{QString::fromUtf8(kMsgNotADate).arg(shown)});
        ASSERT_TRUE(date->hasFocus()) << "the focus not back in the date to mend it";
        // Mended: the whole date typed again from its start.
        boxes.Clear();
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, "28022027");
        EXPECT_EQ(date->text(), "28/02/2027");
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(date->date(), QDate(2027, 2, 28));
        EXPECT_FALSE(date->hasFocus());
        EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
      }
}

// A date picker takes the dates from 14/09/1752 to 31/12/9999 (those of the
// toolkit's date edit): a calendar date before them is refused as any other
// text that is no date of the edit, on leaving by Tab or Enter and by an
// action's check of the inputs, the text kept to mend; the first and the
// last are taken.
TEST_F(MaskEntryTest, ADatePickerTakesNoDateBeforeItsFirst) {
  DateEdit* date = AddDateEdit();
  auto* gravar = new QToolButton(&form);
  form.layout()->addWidget(gravar);
  QStringList log;
  OnClick(gravar, [&] { log << "Gravar " + date->text(); });
  QCoreApplication::processEvents();
  struct Typing {
    const char* keys;
    const char* shown;
    bool taken;
  };
  const Typing typings[] = {
      {"13091752", "13/09/1752", false}, {"01011700", "01/01/1700", false}, {"31120001", "31/12/0001", false},
      {"14091752", "14/09/1752", true},  {"31129999", "31/12/9999", true},
  };
  enum class Leave { Tab, Enter, Gravar };
  const std::pair<Leave, const char*> leaves[] = {
      {Leave::Tab, "Tab"}, {Leave::Enter, "Enter"}, {Leave::Gravar, "Gravar, which checks the inputs"}};
  for (const Typing& t : typings)
    for (const auto& [leave, leaveName] : leaves) {
      SCOPED_TRACE(std::string(t.shown) + ", " + leaveName);
      EnterByTab(date, QDate(2026, 11, 16));
      AcceptInputs(&form);
      log.clear();
      QTest::keyClicks(date, QString::fromLatin1(t.keys));
      ASSERT_EQ(date->text(), QString::fromLatin1(t.shown));
      switch (leave) {
        case Leave::Tab: QTest::keyClick(date, Qt::Key_Tab); break;
        case Leave::Enter: QTest::keyClick(date, Qt::Key_Return); break;
        case Leave::Gravar: gravar->click(); break;
      }
      QCoreApplication::processEvents();
      EXPECT_EQ(date->text(), QString::fromLatin1(t.shown));
      if (t.taken) {
        EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
        EXPECT_EQ(date->date().toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(t.shown));
        if (leave == Leave::Gravar) EXPECT_EQ(log, QStringList{QStringLiteral("Gravar ") + t.shown});
        continue;
      }
      EXPECT_EQ(boxes.texts(), std::vector<QString>{QString::fromUtf8(kMsgNotADate).arg(t.shown)});
      EXPECT_FALSE(date->date().isValid());
      EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
      EXPECT_TRUE(date->hasFocus()) << "the focus not back in the date to mend it";
    }
}

// A click into the date being typed, or a key that moves the cursor, never
// puts back the date shown before the typing: the typing stays, goes on
// where the cursor went, and is checked on leaving.
TEST_F(MaskEntryTest, AClickOrACursorKeyWhileADateIsTypedKeepsTheTyping) {
  DateEdit* date = AddDateEdit();
  QLineEdit* text = date;
  // A click that puts the cursor before character `at`.
  auto clickBefore = [&](int at) {
    for (int x = 0; x < text->width(); ++x)
      if (text->cursorPositionAt(QPoint(x, text->height() / 2)) == at) {
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, text->height() / 2));
        return;
      }
    ADD_FAILURE() << "no point puts the cursor at " << at;
  };
  struct Case {
    const char* name;
    const char* first;  // typed over 30/11/2026
    std::function<void()> move;
    const char* then;   // typed after the move
    const char* shown;
    bool exists;        // leaving takes it (else: a word, and it stays)
  };
  const Case cases[] = {
      {"the day, a click at the month's start, the month and year", "31", [&] { clickBefore(3); }, "122027",
       "31/12/2027", true},
      {"the day, a click on the year", "31", [&] { clickBefore(8); }, "", "31/11/2026", false},
      {"the day, End", "31", [&] { QTest::keyClick(date, Qt::Key_End); }, "", "31/11/2026", false},
      {"the day, Home, another day", "31", [&] { QTest::keyClick(date, Qt::Key_Home); }, "29", "29/11/2026", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterByTab(date, QDate(2026, 11, 30));
    QTest::keyClicks(date, QString::fromLatin1(c.first));
    c.move();
    QTest::keyClicks(date, QString::fromLatin1(c.then));
    EXPECT_EQ(text->text().toStdString(), c.shown);
    EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
    before->setFocus(Qt::TabFocusReason);  // leaving the date
    EXPECT_EQ(text->text().toStdString(), c.shown);
    if (c.exists) {
      EXPECT_EQ(date->date().toString(QStringLiteral("dd/MM/yyyy")).toStdString(), c.shown);
      EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
    } else {
      EXPECT_EQ(boxes.texts(), std::vector<QString>{QString::fromUtf8(kMsgNotADate).arg(QString::fromLatin1(c.shown))});
      EXPECT_TRUE(date->hasFocus());
    }
  }
}

// The window merely coming back (another window active, then this one
// again) keeps the cursor where the user left it, and the user's work there:
// a click afterwards still mends (keeps its place), in a masked edit and in
// a date edit alike.
TEST_F(MaskEntryTest, TheWindowComingBackKeepsTheCursorAndWhatTheUserDidThere) {
  DateEdit* date = AddDateEdit();
  QLineEdit* dateText = date;
  for (const bool isDate : {false, true})
    for (const bool given : {false, true}) {
      SCOPED_TRACE(std::string(isDate ? "date edit" : "masked edit") +
                   (given ? ", given the focus by the program" : ", entered by Tab"));
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      before->setFocus();
      QLineEdit* text = isDate ? dateText : static_cast<QLineEdit*>(mask);
      QWidget* input = isDate ? static_cast<QWidget*>(date) : mask;
      if (isDate) {
        date->setDate(QDate(2026, 12, 13));
      } else {
        mask->SetEditMask("!99/99/9999;1;_");
        mask->setText("13/12/2026");
      }
      // The user enters by Tab (or the program gives the focus) and moves to
      // the month's end.
      if (given)
        GiveFocus(input);
      else
        input->setFocus(Qt::TabFocusReason);
      QTest::keyClick(input, Qt::Key_Home);
      for (int i = 0; i < 5; ++i) QTest::keyClick(input, Qt::Key_Right);
      ASSERT_FALSE(text->hasSelectedText());
      const int at = text->cursorPosition();
      AwayAndBack();
      ASSERT_TRUE(input->hasFocus());
      EXPECT_EQ(text->cursorPosition(), at);
      EXPECT_FALSE(text->hasSelectedText());
      // A click on the year keeps its place.
      const int x = text->fontMetrics().horizontalAdvance("13/12/20") + 4;
      QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
      EXPECT_FALSE(text->hasSelectedText()) << text->selectedText().toStdString();
    }
}

// A character typed where the edit has no place left for it (past a mask's
// end, into a full part of a date) is refused visibly: a box names it and
// the text the edit keeps. What finds a place (in the edit's other mask, in
// a selected part) is typed without a word.
TEST_F(MaskEntryTest, TypingWhereNoPlaceIsLeftIsRefusedVisibly) {
  DateEdit* date = AddDateEdit();
  QLineEdit* dateText = date;
  const QStringList phone = {"9999-9999;1;_", "99999-9999;1;_"};
  enum class Keys { Typed, Pasted };
  struct Case {
    const char* name;
    QStringList masks;  // empty: the date edit
    const char* start;
    int cursor;  // where the user put the cursor, nothing selected
    Keys keys;
    const char* typed;
    const char* result;
    const char* refused;  // nullptr: no box
  };
  const Case cases[] = {
      {"a digit past a date's end", {"!99/99/9999;1;_"}, "12/05/2024", 10, Keys::Typed, "5", "12/05/2024", "5"},
      {"two digits at a date's last place", {"!99/99/9999;1;_"}, "12/05/2024", 9, Keys::Typed, "56", "12/05/2025",
       "6"},
      {"a date pasted at the year", {"!99/99/9999;1;_"}, "12/05/2024", 6, Keys::Pasted, "20252026", "12/05/2025",
       "2026"},
      {"a digit past a time's end", {"!99:99;1;_"}, "08:30", 5, Keys::Typed, "1", "08:30", "1"},
      {"a ninth digit of a phone: its other mask", phone, "3222-1111", 9, Keys::Typed, "2", "32221-1112", nullptr},
      {"a tenth digit of a phone", phone, "91234-5678", 10, Keys::Typed, "9", "91234-5678", "9"},
      {"a digit past a date edit's end", {}, "13/12/2026", 10, Keys::Typed, "5", "13/12/2026", "5"},
      {"a digit inside a date edit's full day: mended in place", {}, "13/12/2026", 1, Keys::Typed, "5", "15/12/2026",
       nullptr},
      {"a date edit's day typed over from its start", {}, "13/12/2026", 0, Keys::Typed, "05", "05/12/2026", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    QLineEdit* text = dateText;
    QWidget* input = date;
    if (c.masks.isEmpty()) {
      date->setDate(QDate::fromString(QString::fromLatin1(c.start), QStringLiteral("dd/MM/yyyy")));
    } else {
      mask->SetEditMasks(c.masks);
      mask->setText(QString::fromLatin1(c.start));
      text = mask;
      input = mask;
    }
    input->setFocus();
    QCoreApplication::processEvents();
    text->deselect();
    text->setCursorPosition(c.cursor);
    if (c.keys == Keys::Typed) {
      QTest::keyClicks(input, QString::fromLatin1(c.typed));
    } else {
      QApplication::clipboard()->setText(QString::fromLatin1(c.typed));
      QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(text->text().toStdString(), c.result);
    if (!c.refused) {
      EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
      continue;
    }
    if (boxes.count() != 1u) {
      ADD_FAILURE() << boxes.count() << " boxes";
      continue;
    }
    EXPECT_EQ(boxes.last().text(), QString::fromUtf8(kMsgTypingRefused).arg(QString::fromLatin1(c.refused), c.result));
    EXPECT_EQ(boxes.last().caption(), QString::fromUtf8(kAttentionCaption));
    EXPECT_EQ(boxes.last().icon(), Icon::Exclamation);
    before->setFocus();
  }
}

// The calendar of a date picker, as the desktop delivers the pointer and
// the keys (on an X display the X server's own: platform_ui_x_routes). It
// opens by its arrow (or F4) on the edit's date (today's when the text is
// none); the keys move its mark and the edit shows that day at once; a click
// on a day or Enter chooses and closes; Escape closes giving back the text
// the edit had at the opening; a click outside (on another input, on
// Gravar) closes it keeping the keys' day and goes on to the control
// clicked (X swallows it), one on its arrow only closes it; Tab closes it on the keys' day and moves the focus on. The edit
// then takes the day chosen when it is left; Gravar acts once on it.
class DatePickerTest : public MaskEntryTest {
 protected:
  DatePickerTest() {
    auto* bar = new QToolBar(&form);
    form.layout()->addWidget(bar);
    gravar = new QToolButton(bar);
    gravar->setText("&Gravar");
    bar->addWidget(gravar);
    date = AddDateEdit();
    tail = new QLineEdit(&form);
    form.layout()->addWidget(tail);
    QWidget::setTabOrder(date, tail);
    form.resize(400, 260);
    OnClick(gravar, [this] { log << "Gravar " + date->text(); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(input.Activate(&form));
  }
  ~DatePickerTest() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  QWidget* Arrow() const { return date->findChild<QToolButton*>(); }
  static QAbstractItemView* Days() {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->findChild<QAbstractItemView*>() : nullptr;
  }
  // The cell of day `day` of the month the open calendar shows.
  static QModelIndex DayCell(int day) {
    QAbstractItemModel* model = Days()->model();
    bool monthBegun = false;
    for (int r = 0; r < model->rowCount(); ++r)
      for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex cell = model->index(r, c);
        const int shown = cell.data().toString().toInt();
        if (shown == 1) monthBegun = true;
        if (monthBegun && shown == day) return cell;
      }
    return {};
  }

  // The focus before the date, which holds 16/11/2026 accepted; nothing
  // logged, no box seen.
  void StartOver() {
    before->setFocus();
    date->setText(QStringLiteral("16/11/2026"));
    AcceptInputs(&form);
    log.clear();
    boxes.Clear();
  }

  tq::testing::DesktopInput input;
  QToolButton* gravar = nullptr;
  DateEdit* date = nullptr;
  QLineEdit* tail = nullptr;
  QStringList log;
};

TEST_F(DatePickerTest, TheCalendarChoosesByAClickOnADayOrEnterAndEscapeGivesBackTheOpeningText) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    ASSERT_TRUE(input.Real()) << "no XTest on this X display: the pointer would not be the server's";
  enum class Open { Arrow, F4 };
  enum class Then { Escape, ClickInput, ClickGravar, ClickArrow, ClickDay, Enter, Tab };
  struct Way {
    Then then;
    const char* name;
    int arrows;  // days the arrow keys move the mark (Right forward, Left back)
  };
  const Way ways[] = {
      {Then::Escape, "Right ×3, Escape", 3},
      {Then::ClickInput, "Right ×3, a click on another input", 3},
      {Then::ClickGravar, "Right ×3, a click on Gravar", 3},
      {Then::ClickArrow, "Right ×3, a click on the arrow", 3},
      {Then::ClickDay, "a click on day 20", 0},
      {Then::Enter, "Left ×2, Enter", -2},
      {Then::Tab, "Right ×3, Tab", 3},
  };
  const QString format = QStringLiteral("dd/MM/yyyy");
  // The text on view: a date, or a text typed and refused (the calendar opens on today).
  for (const char* start : {"16/11/2026", "14/12/2026", "32/01/2027"})
    for (const Open open : {Open::Arrow, Open::F4})
      for (const Way& w : ways) {
        SCOPED_TRACE(std::string(start) + (open == Open::Arrow ? ", the arrow, " : ", F4, ") + w.name);
        ASSERT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
        date->setText(QStringLiteral("16/11/2026"));  // (a row before may have left a text refused there)
        AcceptInputs(&form);
        before->setFocus();
        date->setText(QString::fromLatin1(start));
        AcceptInputs(&form);
        boxes.Clear();
        if (!date->date().isValid()) {
          // The text typed, refused on leaving: the focus back in the date.
          date->setText(QStringLiteral("16/11/2026"));
          AcceptInputs(&form);
          date->setFocus(Qt::TabFocusReason);
          QTest::keyClicks(date, QString::fromLatin1(start));
          QTest::keyClick(date, Qt::Key_Tab);
          ASSERT_EQ(date->text(), QString::fromLatin1(start));
          ASSERT_EQ(boxes.count(), 1u);
          ASSERT_TRUE(date->hasFocus());
        }
        boxes.Clear();
        log.clear();
        const QDate opening = date->date().isValid() ? date->date() : QDate::currentDate();
        if (open == Open::Arrow) {
          ASSERT_TRUE(input.ClickOn(Arrow())) << "the arrow not clicked";
        } else {
          ASSERT_TRUE(input.ClickOn(date)) << "the date not clicked";
          ASSERT_TRUE(input.Key(Qt::Key_F4));
        }
        ASSERT_NE(Days(), nullptr) << "the calendar did not open";
        EXPECT_TRUE(date->hasFocus() || QApplication::focusWidget() == Days()) << "the date not entered";
        EXPECT_EQ(date->text(), QString::fromLatin1(start)) << "opening the calendar changed the date";
        QDate chosen = opening.addDays(w.arrows);
        if (w.arrows != 0) {
          ASSERT_TRUE(input.Key(w.arrows > 0 ? Qt::Key_Right : Qt::Key_Left, std::abs(w.arrows)));
          EXPECT_EQ(date->text(), chosen.toString(format)) << "the keys' day shown at once";
        }
        QWidget* focus = date;  // where the focus is after
        switch (w.then) {
          case Then::Escape:
            ASSERT_TRUE(input.Key(Qt::Key_Escape));
            chosen = QDate();
            break;
          case Then::ClickInput:  // the one above: the calendar opens below the date
            ASSERT_TRUE(input.ClickOn(before));
            focus = before;
            break;
          case Then::ClickGravar:
            ASSERT_TRUE(input.ClickOn(gravar));
            break;
          case Then::ClickArrow: {
            const QPoint at = Arrow()->mapToGlobal(Arrow()->rect().center());
            ASSERT_TRUE(input.MoveTo(at) && input.Click());
            break;
          }
          case Then::ClickDay: {
            const QModelIndex cell = DayCell(20);
            ASSERT_TRUE(cell.isValid()) << "no day 20 on view";
            ASSERT_TRUE(input.ClickOn(Days()->viewport(), Days()->visualRect(cell).center()));
            chosen = QDate(opening.year(), opening.month(), 20);
            break;
          }
          case Then::Enter:
            ASSERT_TRUE(input.Key(Qt::Key_Return));
            break;
          case Then::Tab:
            ASSERT_TRUE(input.Key(Qt::Key_Tab));
            focus = tail;
            break;
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the calendar still open";
        const QString kept = chosen.isValid() ? chosen.toString(format) : QString::fromLatin1(start);
        EXPECT_EQ(date->text(), kept);
        if (!QApplication::activePopupWidget()) EXPECT_TRUE(input.WaitUntilActive(&form))
            << "the form is not active: " << input.ActiveState(&form);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(log, w.then == Then::ClickGravar ? QStringList{"Gravar " + kept} : QStringList{});
        EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
        // Gravar checks the date and acts on the day kept, or refuses the text given back.
        log.clear();
        ASSERT_TRUE(input.ClickOn(gravar));
        if (date->date().isValid()) {
          EXPECT_EQ(log, QStringList{"Gravar " + kept});
          EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
        } else {
          EXPECT_TRUE(log.isEmpty());
          EXPECT_EQ(boxes.texts(), std::vector<QString>{QString::fromUtf8(kMsgNotADate).arg(kept)});
        }
      }
}

// A double-click on the arrow: the first click opens the calendar, the
// second (which the toolkit gives the open calendar as a double-click
// alone) closes it, the date as it was; Gravar then acts on it. (On the X
// display the release of the second click was lost at times: done often.)
TEST_F(DatePickerTest, ADoubleClickOnTheArrowOpensTheCalendarAndClosesIt) {
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
    StartOver();
    ASSERT_TRUE(input.ClickOn(Arrow())) << "the first click not seen";
    EXPECT_NE(Days(), nullptr) << "the calendar did not open";
    ASSERT_TRUE(input.Click()) << "the second click not seen";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the calendar still open";
    EXPECT_EQ(date->text(), "16/11/2026");
    ASSERT_TRUE(input.ClickOn(gravar));
    EXPECT_EQ(log, QStringList{"Gravar 16/11/2026"});
  }
}

// A double-click whose first click opens the calendar (on the arrow's edge)
// and whose second press lands beside it, on a button next to the date:
// the toolkit gives the open calendar that press alone, as a double-click;
// it counts as a press outside: the calendar closes and the press goes on
// to the button, which acts once on the date as it was. (Offscreen the
// window system's events a moment apart; on the X display the server's.)
TEST_F(DatePickerTest, TheSecondPressOfADoubleClickBesideTheCalendarGoesOnToTheControlClicked) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    ASSERT_TRUE(input.Real()) << "no XTest on this X display: the pointer would not be the server's";
  auto* beside = new QPushButton("&Gerar Vencimentos", &form);  // right of the date, outside the layout
  OnClick(beside, [this] { log << "Gerar " + date->text(); });
  date->setFixedWidth(180);
  form.layout()->setAlignment(date, Qt::AlignLeft);
  form.layout()->activate();
  // Over the date's frame, its edge beside the arrow's.
  beside->setGeometry(date->geometry().right() - 3, date->y(), 150, date->height());
  beside->show();
  beside->raise();
  QCoreApplication::processEvents();
  // The arrow's right edge, then as far right as a double-click's second
  // press may be: past the date, on the button.
  const QPoint first = Arrow()->mapToGlobal(QPoint(Arrow()->width() - 1, Arrow()->height() / 2));
  const QPoint second = first + QPoint(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 0);
  ASSERT_FALSE(QRect(date->mapToGlobal(QPoint(0, 0)), date->size()).contains(second)) << "on the date";
  ASSERT_EQ(QApplication::widgetAt(second), beside) << "not on the button";
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
    StartOver();
    ASSERT_TRUE(input.DoubleClick(first, second)) << "the double-click not seen";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the calendar still open";
    EXPECT_EQ(log, QStringList{"Gerar 16/11/2026"}) << "the second press did not reach the button";
    EXPECT_FALSE(beside->isDown()) << "the button left pressed";
    EXPECT_EQ(date->text(), "16/11/2026");
    EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
  }
}

// A press outside the open calendar is held until its release, which closes
// the calendar and passes the press on. A double-click meanwhile (the
// press's release lost, another window took it, and the second press a
// moment after, on the day on view at the calendar's edge) reaches
// nothing: the calendar stays open on its day. The release then closes it
// and the press held goes on to the button beside it (which the release,
// on the day, leaves without acting), the date as it was. (The window
// system's buttons one by one: offscreen only.)
TEST_F(DatePickerTest, ADoubleClickWhileAPressOutsideTheCalendarIsHeldReachesNothing) {
  if (input.Real()) GTEST_SKIP() << "the X server lets go a button before it presses it again";
  form.resize(560, 420);  // room beside and below the calendar
  QCoreApplication::processEvents();
  StartOver();
  date->setText(QStringLiteral("14/11/2026"));  // a Saturday, at the calendar's right edge
  AcceptInputs(&form);
  date->setFocus();
  ASSERT_TRUE(input.Key(Qt::Key_F4));
  QWidget* calendar = QApplication::activePopupWidget();
  ASSERT_NE(calendar, nullptr) << "the calendar did not open";
  // The day on view, at the calendar's right edge (a double-click on it
  // chooses it), and the point beside the calendar as far as a
  // double-click's second press may be.
  const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  const QModelIndex day = DayCell(14);
  ASSERT_TRUE(day.isValid());
  const QRect cell = Days()->visualRect(day);
  const QPoint inside = Days()->viewport()->mapToGlobal(QPoint(cell.right() - 1, cell.center().y()));
  const QPoint outside(calendar->frameGeometry().right() + 1, inside.y());
  ASSERT_LE(outside.x() - inside.x(), distance) << "the day too far from the edge for a double-click";
  ASSERT_EQ(QApplication::widgetAt(inside), Days()->viewport()) << "not on the day";
  auto* beside = new QPushButton("&Gerar Vencimentos", &form);
  OnClick(beside, [this] { log << "Gerar " + date->text(); });
  QObject::connect(beside, &QAbstractButton::pressed, beside, [this] { log << "pressed"; });
  beside->setGeometry(QRect(form.mapFromGlobal(outside) - QPoint(0, 10), QSize(120, 20)));
  beside->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(calendar, QApplication::activePopupWidget());

  ASSERT_TRUE(input.Press(outside));
  EXPECT_EQ(QApplication::activePopupWidget(), calendar) << "closed before the release";
  ASSERT_TRUE(input.Press(inside));  // the double-click's second press, the first's release lost
  EXPECT_EQ(QApplication::activePopupWidget(), calendar) << "the double-click closed the calendar";
  EXPECT_EQ(date->text(), "14/11/2026") << "the double-click chose the day";
  EXPECT_TRUE(log.isEmpty()) << log.join("|").toStdString();
  ASSERT_TRUE(input.Release(inside));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the release did not close the calendar";
  EXPECT_EQ(date->text(), "14/11/2026");
  EXPECT_EQ(log, QStringList{"pressed"}) << "the press held did not go on to the button, once";
  EXPECT_FALSE(beside->isDown()) << "the button left pressed";
  EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
}

// A time typed with its colon as the keyboard types it (Shift pressed for
// it; on the X display the server's own keys): an hour of one digit ended
// by the colon takes a 0, whatever Shift did before.
TEST_F(DatePickerTest, ATimeTypedWithItsColonOnTheKeyboardKeepsItsHour) {
  mask->SetEditMask(QStringLiteral("!99:99;1;_"));
  for (const auto& [typed, shown] : {std::pair{"9:30", "09:30"}, std::pair{"0:05", "00:05"}, std::pair{"17:45", "17:45"}}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
    mask->clear();
    mask->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(input.Type(QString::fromLatin1(typed)));
    EXPECT_EQ(mask->text(), QString::fromLatin1(shown));
    EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
  }
}

// The arrow enters the date as a click does: the check of the input left
// runs first, and where it refuses, the calendar does not open.
TEST_F(DatePickerTest, TheArrowOpensNothingWhereTheInputLeftRefuses) {
  OnExit(before, [] { throw tq::ConversionError("recusado"); });
  before->setFocus();
  QTest::keyClicks(before, "x");
  date->setText("16/11/2026");
  boxes.Clear();
  ASSERT_TRUE(input.ClickOn(Arrow()));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), before);
  EXPECT_EQ(boxes.texts(), std::vector<QString>{"recusado"});
}

// A date refused on leaving (one word, the text kept to mend) keeps the
// press that left it from every control a click acts on, by the desktop's
// pointer (on the X display the X server's own: platform_ui_x_routes): a
// button that acts, a list, a check box, a radio button; clicked straight,
// double-clicked, double-clicked with the first release lost (another
// window took it: offscreen, the window system's buttons one by one), or
// with the date's calendar opened on the refused text first (the click
// outside it goes on to no control). A word for each press refused, none
// for the double-click event of the refused press itself, which changes no
// focus and reaches no control; nothing opened or changed, the focus and
// the text in the date to mend; mended, the same click acts.
TEST_F(DatePickerTest, APressTheRefusedDateLeftReachesNoControl) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    ASSERT_TRUE(input.Real()) << "no XTest on this X display: the pointer would not be the server's";
  auto* row = new QWidget(&form);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  auto* gerar = new QPushButton("&Gerar Vencimentos", row);
  OnClick(gerar, [this] { log << "Gerar " + date->text(); });
  auto* list = new QComboBox(row);
  list->addItems({QString::fromUtf8("À VISTA"), "FATURADO"});
  auto* check = new QCheckBox("Valor", row);
  auto* radio = new QRadioButton("Hora Inicial", row);
  auto* other = new QRadioButton(QString::fromUtf8("Hora Saída"), row);
  for (QWidget* w : std::initializer_list<QWidget*>{gerar, list, check, radio, other}) rowLayout->addWidget(w);
  static_cast<QVBoxLayout*>(form.layout())->insertWidget(0, row);
  form.resize(560, 320);
  QCoreApplication::processEvents();

  struct Control {
    const char* name;
    QWidget* widget;
    QPoint at;  // where the hand clicks
    std::function<QString()> state;  // what a click opens or changes there
  };
  const auto popup = [] { return QString(QApplication::activePopupWidget() ? " open" : ""); };
  const Control controls[] = {
      {"a button that acts", gerar, gerar->rect().center(), [=] { return QString(gerar->isDown() ? "down" : "up"); }},
      {"a list", list, list->rect().center(), [=] { return list->currentText() + popup(); }},
      {"a check box", check, QPoint(8, check->height() / 2),
       [=] { return QString(check->isChecked() ? "checked" : "unchecked"); }},
      {"a radio button", radio, QPoint(8, radio->height() / 2),
       [=] { return QString(radio->isChecked() ? "checked" : "unchecked"); }},
  };
  const QString refused = QStringLiteral("32/01/2027");
  enum class Way { Click, DoubleClick, ReleaseLost, CalendarFirst };
  for (const Control& c : controls)
    for (const Way way : {Way::Click, Way::DoubleClick, Way::ReleaseLost, Way::CalendarFirst}) {
      if (way == Way::ReleaseLost && input.Real()) continue;  // the X server lets go a button before it presses it
      SCOPED_TRACE(std::string(c.name) + (way == Way::DoubleClick     ? ", double-clicked"
                                          : way == Way::ReleaseLost   ? ", double-clicked, the first release lost"
                                          : way == Way::CalendarFirst ? ", the calendar opened first"
                                                                      : ""));
      ASSERT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
      list->setCurrentIndex(0);
      check->setChecked(false);
      other->setChecked(true);
      date->setText(QStringLiteral("16/11/2026"));
      AcceptInputs(&form);
      before->setFocus();
      date->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(date, QStringLiteral("32012027"));
      QTest::keyClick(date, Qt::Key_Tab);
      ASSERT_EQ(boxes.count(), 1u) << "the date not refused on leaving";
      ASSERT_TRUE(date->hasFocus());
      boxes.Clear();
      log.clear();
      const QString before = c.state();
      const QPoint at = c.widget->mapToGlobal(c.at);
      if (way == Way::CalendarFirst) {
        ASSERT_TRUE(input.Key(Qt::Key_F4));
        QWidget* calendar = QApplication::activePopupWidget();
        ASSERT_NE(calendar, nullptr) << "the calendar did not open";
        ASSERT_FALSE(calendar->frameGeometry().contains(at)) << "the calendar covers the control";
        ASSERT_TRUE(input.MoveOutThenTo(calendar->frameGeometry(), at));
        ASSERT_TRUE(input.Click());
      } else if (way == Way::DoubleClick) {
        ASSERT_TRUE(input.DoubleClick(at, at));
      } else if (way == Way::ReleaseLost) {
        ASSERT_TRUE(input.Press(at) && input.Press(at) && input.Release(at));
      } else {
        ASSERT_TRUE(input.ClickOn(c.widget, c.at));
      }
      // (The recorder answers a box at once: each press of a double-click
      // leaves the date and is refused.)
      EXPECT_EQ(boxes.texts(), std::vector<QString>(way == Way::DoubleClick ? 2 : 1,
                                                    QString::fromUtf8(kMsgNotADate).arg(refused)));
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list or the calendar open";
      EXPECT_EQ(c.state(), before) << "the click reached the control";
      EXPECT_FALSE(c.widget->property("down").toBool()) << "the control left pressed";
      EXPECT_TRUE(log.isEmpty()) << log.join("|").toStdString();
      EXPECT_TRUE(input.WaitUntilActive(&form)) << "the form is not active: " << input.ActiveState(&form);
      EXPECT_EQ(QApplication::focusWidget(), date) << "the focus not in the date to mend";
      EXPECT_EQ(date->text(), refused);
      if (QWidget* open = QApplication::activePopupWidget()) open->close();
      // Mended, the same click acts.
      QTest::keyClick(date, Qt::Key_Home);
      QTest::keyClicks(date, QStringLiteral("28022027"));
      boxes.Clear();
      ASSERT_TRUE(input.ClickOn(c.widget, c.at));
      EXPECT_TRUE(boxes.empty()) << boxes.texts().front().toStdString();
      if (c.widget == gerar)
        EXPECT_EQ(log, QStringList{"Gerar 28/02/2027"});
      else
        EXPECT_NE(c.state(), before) << "the click did not act, the date mended";
      if (QApplication::activePopupWidget()) ASSERT_TRUE(input.Key(Qt::Key_Escape));
    }
}

// Every text the program shows is Brazilian Portuguese whatever locale the
// environment sets: the date picker's calendar (its month, the header of its
// days from Sunday, the menu of its months), the standard buttons of a box
// and the context menu of an input, Qt's own texts. Run under each locale
// an office computer may set by the table below.
TEST_F(DatePickerTest, TheCalendarAndQtsOwnTextsSpeakPortuguese) {
  date->setText(QStringLiteral("16/11/2026"));
  date->setFocus(Qt::TabFocusReason);
  QTest::keyClick(date, Qt::Key_F4);
  ASSERT_NE(Days(), nullptr) << "the calendar did not open";
  auto* calendar = QApplication::activePopupWidget()->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
  auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text(), "novembro");
  QStringList days;
  for (int c = 0; c < Days()->model()->columnCount(); ++c) days << Days()->model()->index(0, c).data().toString();
  EXPECT_EQ(days.join('|'), QString::fromUtf8("dom.|seg.|ter.|qua.|qui.|sex.|sáb."));
  QStringList months;
  if (month->menu())
    for (QAction* a : month->menu()->actions()) months << a->text();
  EXPECT_EQ(months.join('|'), QString::fromUtf8("janeiro|fevereiro|março|abril|maio|junho|julho|agosto|setembro|"
                                                "outubro|novembro|dezembro"));
  QTest::keyClick(Days(), Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  const auto buttons = [](Buttons kind) {
    BoxRequest request;
    request.text = QStringLiteral("Confirma?");
    request.buttons = kind;
    const auto box = MakeMessageBox(request);
    QStringList texts;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    texts.sort();
    return texts.join('|');
  };
  EXPECT_EQ(buttons(Buttons::YesNoCancel), QString::fromUtf8("&Não|&Sim|Cancelar"));
  EXPECT_EQ(buttons(Buttons::Ok), "OK");

  Edit edit("Edobs", &form);
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items << a->text().section('\t', 0, 0);
  EXPECT_EQ(items.join('|'), "&Desfazer|&Refazer|Recor&tar|&Copiar|C&olar|Excluir|Selecionar tudo");
}

// The test above under C, C.UTF-8, pt_BR.UTF-8 (the office's own),
// en_US.UTF-8 and no LANG or LC_* at all, each in a process of its own (the
// locale reaches a program at its start).
class ProgramLocaleTest : public UiTest {};

TEST_F(ProgramLocaleTest, EveryTextSpeaksPortugueseUnderEveryLocale) {
  const QStringList variables = {"LANG",       "LANGUAGE",   "LC_ALL",     "LC_CTYPE",       "LC_NUMERIC",
                                 "LC_TIME",    "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES",   "LC_PAPER",
                                 "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
  for (const QString& lang : {QString("C"), QString("C.UTF-8"), QString("pt_BR.UTF-8"), QString("en_US.UTF-8"),
                              QString()}) {
    SCOPED_TRACE(lang.isEmpty() ? std::string("no LANG or LC_*") : "LANG=" + lang.toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : variables) env.remove(v);
    if (!lang.isEmpty()) env.insert("LANG", lang);
    env.insert("LOCPATH", QStringLiteral(TQ_BINARY_DIR "/locale"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_color=no", "--gtest_filter=DatePickerTest.TheCalendarAndQtsOwnTextsSpeakPortuguese"});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(120000)) << "the run did not end";
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  }
}

// Numbers written two ways: the edit takes either, as typed or set by code.
TEST_F(EditsTest, AnEditWithTwoMasksTakesEitherWayOfWritingTheNumber) {
  struct Case {
    QStringList masks;
    const char* typed;  // typed into the blank edit; "" for none
    const char* set;    // set by code; nullptr for none
    const char* shown;  // text once the edit is left
    bool complete;
  };
  const QStringList phone = {"9999-9999;1;_", "99999-9999;1;_"};
  const QStringList plate = {">LLL-0000;1;_", ">LLL0L00;1;_"};
  const Case cases[] = {
      {phone, "32221111", nullptr, "3222-1111", true},
      {phone, "912345678", nullptr, "91234-5678", true},
      {phone, "91234-5678", nullptr, "91234-5678", true},
      {phone, "x3222", nullptr, "3222-    ", true},
      {phone, "", "91234-5678", "91234-5678", true},
      {phone, "", "3222-1111", "3222-1111", true},
      {phone, "", "912345678", "91234-5678", true},
      {phone, "", "    -    ", "    -    ", true},
      {plate, "abc1234", nullptr, "ABC-1234", true},
      {plate, "abc1d23", nullptr, "ABC1D23", true},
      {plate, "ab", nullptr, "AB -    ", false},
      {plate, "abc1d", nullptr, "ABC1D  ", false},
      {plate, "1abc", nullptr, "ABC-    ", false},
      {plate, "", "ABC1D23", "ABC1D23", true},
      {plate, "", "ABC-1234", "ABC-1234", true},
      {plate, "", "abc1234", "ABC-1234", true},
      {plate, "", "   -", "   -    ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masks.join(" ").toStdString() + " [" + c.typed + "] [" + (c.set ? c.set : "") + "]");
    Form form("TTramelquin0012_0");
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new MaskEdit(&form);
    edit->setObjectName("Ed_Tel1");
    edit->SetEditMasks(c.masks);
    auto* next = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(next);
    form.ShowForm();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    if (c.set) edit->setText(c.set);
    QTest::keyClicks(edit, c.typed);
    next->setFocus();  // leaving the edit
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    EXPECT_EQ(edit->isComplete(), c.complete);
    form.Close();
  }
  // Deleting back to eight digits goes back to the eight-digit form on leaving.
  MaskEdit edit(nullptr);
  edit.SetEditMasks(phone);
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, "912345678");
  EXPECT_EQ(edit.text(), "91234-5678");
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), " 1234-5678");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&edit, &out);
  EXPECT_EQ(edit.text(), "1234-5678");
}

TEST_F(EditsTest, UpperCaseEditsHoldCapitalsAlsoWhenCodeSetsThem) {
  Edit edit("Ed_Desp", nullptr);
  edit.SetCharCase(CharCase::Upper);
  for (QChar c : QString::fromUtf8("gasolina ção"))  // keyClicks takes ASCII only
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  EXPECT_EQ(edit.text(), QString::fromUtf8("GASOLINA ÇÃO"));
  static_cast<QLineEdit&>(edit).setText(QString::fromUtf8("joão da silva"));
  EXPECT_EQ(edit.text(), QString::fromUtf8("JOÃO DA SILVA"));

  QLineEdit plain;  // the same rule on any line edit
  SetCharCase(&plain, CharCase::Upper);
  plain.setText("abc");
  EXPECT_EQ(plain.text(), "ABC");
  EXPECT_EQ(GetCharCase(&plain), CharCase::Upper);
}

TEST_F(EditsTest, MaxLengthLimitsTypingButNotTextSetByCode) {
  Edit senha("Edsenha", nullptr);
  senha.SetMaxLength(10);
  senha.SetCharCase(CharCase::Upper);
  QTest::keyClicks(&senha, "abcdefghijkl");
  EXPECT_EQ(senha.text(), "ABCDEFGHIJ");
  senha.setText("123456789012345");
  EXPECT_EQ(senha.text(), "123456789012345");
  senha.setCursorPosition(15);
  QTest::keyClicks(&senha, "x");
  EXPECT_EQ(senha.text(), "123456789012345");
  QTest::keyClick(&senha, Qt::Key_Backspace);
  EXPECT_EQ(senha.text(), "12345678901234");
  senha.clear();
  QTest::keyClicks(&senha, "12345");
  EXPECT_EQ(senha.text(), "12345");
}

TEST_F(EditsTest, MoneyInputIsDigitsWithOneCommaAndTwoDecimals) {
  for (const char* text : {"", "0", "12", "12,", "12,5", "1234,56", ",", ",5", "9999999999"})
    EXPECT_TRUE(IsMoneyInput(QString::fromLatin1(text))) << text;
  for (const char* text : {"-5", "+5", "1,2,3", "1,,", "1,234", "1.234", "1.234,56", " 5", "5 ", "12a", "R$5", "1e3"})
    EXPECT_FALSE(IsMoneyInput(QString::fromLatin1(text))) << text;
}

// A text rule judges what the user changes, never what code sets: an amount
// read back may be longer than the edit takes, and the user may shorten it
// or keep its length, not lengthen it; a refused change leaves nothing of
// itself and is told once, after the user's action.
TEST_F(EditsTest, ATextRuleJudgesOnlyTheUsersChangesAndRefusesThemWhole) {
  Edit edit("Edvalor", nullptr);
  edit.SetMaxLength(10);
  QStringList refusals;
  SetMoneyRule(&edit, [&](const QString& refused, Refusal why) {
    refusals << (why == Refusal::TooLong ? "longo " : "regra ") + refused + " em " + edit.text();
  });
  edit.show();
  edit.setFocus();

  edit.setText("123456789012,00");  // by code: kept whole
  EXPECT_EQ(edit.text(), "123456789012,00");
  edit.setText("-5,00");
  EXPECT_EQ(edit.text(), "-5,00");
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, Qt::Key_Backspace);  // deleting is never refused
  EXPECT_EQ(edit.text(), "5,00");
  EXPECT_TRUE(refusals.isEmpty());

  edit.setText("123456789012,00");
  edit.setCursorPosition(2);
  QTest::keyClicks(&edit, "7");
  EXPECT_EQ(edit.text(), "123456789012,00");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "13456789012,00");
  edit.setSelection(0, 2);
  QTest::keyClicks(&edit, "9");  // shorter: taken
  EXPECT_EQ(edit.text(), "9456789012,00");
  edit.setSelection(0, 1);
  QTest::keyClicks(&edit, "8");  // as long: taken
  EXPECT_EQ(edit.text(), "8456789012,00");
  EXPECT_EQ(refusals, QStringList{"longo 7 em 123456789012,00"});

  refusals.clear();
  edit.setText("12");
  edit.setCursorPosition(2);
  QApplication::clipboard()->setText("3,4,5");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  QApplication::clipboard()->setText("345678901");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  QApplication::clipboard()->setText("34567890");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "1234567890");
  EXPECT_EQ(refusals, (QStringList{"regra 3,4,5 em 12", "longo 345678901 em 12"}));
}

TEST_F(EditsTest, MemoMaxLengthLimitsTypingAndPasteButNotTextSetByCode) {
  QPlainTextEdit memo;
  SetMaxLength(&memo, 5);
  QTest::keyClicks(&memo, "abcdefg");
  EXPECT_EQ(memo.toPlainText(), "abcde");
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(memo.toPlainText(), "abcde") << "a line break is a character too";
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QApplication::clipboard()->setText("XYZW");
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(memo.toPlainText(), "abcXY");
  memo.setPlainText("1234567890");
  EXPECT_EQ(memo.toPlainText(), "1234567890");
}

TEST_F(EditsTest, ControlTextReadsEveryKindOfControl) {
  QLineEdit line;
  line.setText("linha");
  QComboBox combo;
  combo.addItems({"A VISTA", "A PRAZO"});
  combo.setCurrentIndex(1);
  QPlainTextEdit memo;
  memo.setPlainText("obs");
  QLabel label("rótulo");
  MaskEdit date("Ed", "!99/99/9999;1;_", nullptr);
  EXPECT_EQ(ControlText(&line), "linha");
  EXPECT_EQ(ControlText(&combo), "A PRAZO");
  EXPECT_EQ(ControlText(&memo), "obs");
  EXPECT_EQ(ControlText(&label), QString("rótulo"));
  EXPECT_EQ(ControlText(&date), "  /  /    ");
  EXPECT_EQ(ControlText(nullptr), "");
}

TEST_F(EditsTest, JpegPicturesLoadThroughLibjpegAndBadOnesThrow) {
  auto dir = std::filesystem::temp_directory_path() /
             ("tq-ui-jpeg-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(dir);
  QImage red(40, 20, QImage::Format_RGB888);
  red.fill(QColor(220, 10, 10));
  const auto good = dir / "1.jpg";
  ASSERT_TRUE(red.save(QString::fromStdString(good.string()), "JPG", 95));
  QImage loaded = LoadJpeg(good);
  EXPECT_EQ(loaded.size(), QSize(40, 20));
  EXPECT_NEAR(qRed(loaded.pixel(20, 10)), 220, 8);
  EXPECT_NEAR(qGreen(loaded.pixel(20, 10)), 10, 8);
  const auto bad = dir / "2.jpg";
  std::ofstream(bad) << "not a picture";
  EXPECT_THROW(LoadJpeg(bad), std::runtime_error);
  std::filesystem::remove_all(dir);
}

}  // namespace
