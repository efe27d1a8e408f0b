// Every window of the program, as start-up creates it: each button can be
// seen and clicked at the window's own size, and windows open over the
// window that called them, inside the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <string>

#include "app/tests/program_fixture.h"
#include "core/form_registry.h"
#include "forms/password_gate.h"
#include "platform/ui/form.h"
#include "shell/first_start.h"
#include "testing/shown_text.h"

namespace {

class ProgramWindowsTest : public tq::app::test::ProgramTest {};

std::string Size(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// Why a button cannot be used, or "" when it can.
std::string Unusable(QWidget* window, QAbstractButton* button) {
  if (!button->isVisible()) return "hidden";
  const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
  if (!window->rect().contains(inWindow)) return "outside the window";
  QWidget* hit = window->childAt(inWindow.center());
  if (hit != button && !button->isAncestorOf(hit)) return "covered";
  return {};
}

TEST_F(ProgramWindowsTest, EveryToolBarButtonIsInsideItsWindowAtTheWindowsOwnSize) {
  int windows = 0, buttons = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* form = dynamic_cast<tq::ui::FormBehaviour*>(window);
    if (!form) continue;
    const QString name = window->objectName();
    const QSize designed = window->size();
    const bool sized = window->testAttribute(Qt::WA_Resized);
    form->ShowForm();
    QApplication::processEvents();
    // A password gate keeps its own small size with every button in it; other
    // windows may grow to their toolbar where the captions need more room
    // than the form's width (every button stays in view, checked below).
    const bool gate = dynamic_cast<tq::forms::ParameterPasswordGate*>(window) != nullptr;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
      if (sized && gate)
        EXPECT_LE(bar->minimumWidth() + window->width() - bar->width(), designed.width())
            << name.toStdString() << " " << Size(window->size());
      for (QToolButton* b : bar->findChildren<QToolButton*>()) {
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
          EXPECT_FALSE(b->isVisible()) << name.toStdString() << ": buttons behind the overflow chevron";
          continue;
        }
        ++buttons;
        EXPECT_EQ(Unusable(window, b), "") << name.toStdString() << " " << b->objectName().toStdString();
      }
    }
    // The other buttons a window shows (its own, named ones; not those it
    // hides on purpose).
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (qobject_cast<QToolBar*>(b->parentWidget()) || b->isHidden()) continue;
      if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_"))) continue;
      if (!b->isVisibleTo(window)) continue;  // inside a group the window hides
      EXPECT_EQ(Unusable(window, b), "") << name.toStdString() << " " << b->objectName().toStdString() << " \""
                                         << b->text().toStdString() << "\"";
    }
    if (window != main) form->Close();
    QApplication::processEvents();
    ++windows;
  }
  EXPECT_GE(windows, 40);
  EXPECT_GE(buttons, 100);
}

// A gate opened from the menu covers neither the menu bar nor leaves the
// screen: it opens over the main window's middle.
// How a button looks: the darkest pixel of its caption (under the icon) and
// its most coloured pixel.
struct Look {
  int darkest = 255;   // lightness
  int mostColour = 0;  // HSL saturation of the pixels not near white or black
};

Look LookOf(QToolButton* button) {
  const QImage image = button->grab().toImage();
  const int captionTop = image.height() - button->fontMetrics().height() - 4;
  Look look;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (y >= captionTop) look.darkest = std::min(look.darkest, c.lightness());
      if (c.lightness() > 25 && c.lightness() < 230) look.mostColour = std::max(look.mostColour, c.hslSaturation());
    }
  return look;
}

// A disabled tool bar button looks disabled: its caption greyed (no dark
// pixel, where an enabled one has black letters) and its icon without colour.
TEST_F(ProgramWindowsTest, EveryDisabledToolBarButtonLooksDisabled) {
  int disabled = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* form = dynamic_cast<tq::ui::FormBehaviour*>(window);
    if (!form) continue;
    form->ShowForm();
    QApplication::processEvents();
    for (QToolBar* bar : window->findChildren<QToolBar*>())
      for (QToolButton* b : bar->findChildren<QToolButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        const std::string name = window->objectName().toStdString() + "." + b->objectName().toStdString();
        const Look look = LookOf(b);
        if (b->isEnabled()) {
          EXPECT_LT(look.darkest, 60) << name << ": an enabled caption is black";
          continue;
        }
        ++disabled;
        EXPECT_GT(look.darkest, 100) << name << ": a dark caption";
        EXPECT_LT(look.mostColour, 40) << name << ": a coloured icon";
      }
    form->Close();
    QApplication::processEvents();
  }
  EXPECT_GT(disabled, 0) << "no disabled button was seen";
}

// Texts a window must show whole, as the first user (TRAMELQUIN ADVANCED)
// opens it: what shows it, the text, and the width that shows it whole.
TEST_F(ProgramWindowsTest, TextsShownWhole) {
  struct Row {
    const char* what;
    const char* menuItem;  // opens the window (none: shown by itself)
    const char* window;
    const char* control;   // the control showing the text (none: the window's title)
  };
  const Row rows[] = {
      {"the order's Atendente", "OrdemdeServio1", "TTramelquin0021_0", "Edatend"},
      {"the password change window's title", nullptr, "TTramelquin0014_011", nullptr},
  };
  LoginAsFirstUser();
  QApplication::processEvents();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QWidget* window = tq::core::FindForm(row.window);
    ASSERT_NE(window, nullptr);
    if (row.menuItem)
      ASSERT_TRUE(main->ClickMenuItem(row.menuItem));
    else
      dynamic_cast<tq::ui::FormBehaviour*>(window)->ShowForm();
    QApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    QWidget* shown = row.control ? window->findChild<QWidget*>(QString::fromLatin1(row.control)) : window;
    ASSERT_NE(shown, nullptr);
    QFont bold = shown->font();
    bold.setBold(true);
    if (auto* edit = qobject_cast<QLineEdit*>(shown)) {
      EXPECT_EQ(edit->text(), tq::shell::kDefaultFirstUser);
      // In its normal and its bold font, beside the frame's few pixels.
      const int text = std::max(QFontMetrics(edit->font()).horizontalAdvance(edit->text()),
                                QFontMetrics(bold).horizontalAdvance(edit->text()));
      EXPECT_GE(edit->width(), text + 8) << edit->text().toStdString();
    } else {
      // A title bar's title (bold), beside the window's icon and three buttons
      // of about a title bar's height each.
      const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
      EXPECT_GE(window->width(), QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 4 * button)
          << window->windowTitle().toStdString();
    }
    dynamic_cast<tq::ui::FormBehaviour*>(window)->Close();
    QApplication::processEvents();
  }
}

// Every label of every window shows a value set into it as written (a name
// read from an older edition's table, another station's host name): markup
// and links are shown as the characters they are, and no click opens one.
TEST_F(ProgramWindowsTest, EveryLabelOfEveryWindowShowsAValueAsWritten) {
  const QString value = QStringLiteral("<a href=\"http://x\">y</a> <b>x</b> <img src=x> &lt;");
  // The window a user named so sees at the first log-in.
  tq::shell::TTramelquin000_1 newPassword(value);
  EXPECT_EQ(tq::testing::ShownText(newPassword.Label1),
            QString::fromUtf8("O usuário %1 entrou com a senha padrão. Escolha uma nova senha :").arg(value));
  int labels = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!dynamic_cast<tq::ui::FormBehaviour*>(window)) continue;
    for (QLabel* label : window->findChildren<QLabel*>()) {
      const std::string name = window->objectName().toStdString() + "." + label->objectName().toStdString();
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
      if (!label->pixmap().isNull()) continue;  // a picture
      const QString before = label->text();
      label->setText(value);
      EXPECT_EQ(tq::testing::ShownText(label), value) << name;
      label->setText(before);
      ++labels;
    }
  }
  EXPECT_GE(labels, 100);
}

TEST_F(ProgramWindowsTest, AGateOpensOverTheMainWindowClearOfItsMenus) {
  const QRect screen = main->screen()->availableGeometry();
  main->move(screen.topLeft());
  LoginAsFirstUser();
  QApplication::processEvents();
  ASSERT_TRUE(main->ClickMenuItem("MnimodeHoras1"));
  QApplication::processEvents();
  QWidget* gate = tq::core::FindForm("TTramelquin0014_02");
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(gate->isVisible());
  const QRect g = gate->frameGeometry();
  EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
  const QRect menu(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
  EXPECT_FALSE(g.intersects(menu)) << "the gate covers the menu bar";
  const QPoint offCentre = g.center() - main->frameGeometry().intersected(screen).center();
  EXPECT_LE(offCentre.manhattanLength(), 4);
}

}  // namespace
