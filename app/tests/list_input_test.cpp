// A choice in a list is acted on as the user made it. Over every list (combo
// box) of every window and every button that acts after it: the list opened
// with a click, its item typed, then the button clicked as the window system
// delivers a click (the first click outside an open list) ends as the item
// chosen with the list closed and the button pressed: stored, or stopped with
// the same thing to see (a message, a record, the focus in an input).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <optional>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "testing/program_run.h"

namespace tq::app::test {
namespace {

using namespace tq::testing;

bool IsList(const QWidget* c) { return qobject_cast<const QComboBox*>(c) != nullptr; }

// A click into `target` as the window system delivers it to its window.
void ClickThroughTheWindow(QWidget* target) {
  QWidget* window = target->window();
  const QPoint at = target->mapTo(window, target->rect().center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
}

// Types `text` into `w` key by key (any letter, accented ones too).
void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
  QApplication::processEvents();
}

// How the item is chosen before the button is pressed.
enum class Choice { ListClosed, ListOpened };

struct Reach {
  std::vector<QString> lists, actions;
};

class ListInputTest : public SeededProgramSuite {
 protected:
  // The item a list is set to: the one after its current one.
  static QString ItemFor(QComboBox* list) {
    return list->itemText((list->currentIndex() + 1) % list->count());
  }

  // Nothing when the open list covers the button (a click there picks an item).
  static std::optional<Outcome> Run(const Preparation& p, const QString& list, const QString& action, Choice choice) {
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    p.prepare(run, w);
    run.Boxes().Clear();
    auto* combo = w->findChild<QComboBox*>(list);
    const QString item = ItemFor(combo);
    if (choice == Choice::ListClosed) {
      // Tab into it and type the item: a list seeks it, an edit takes it.
      combo->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      if (combo->isEditable()) combo->lineEdit()->selectAll();
      TypeText(combo->isEditable() ? static_cast<QWidget*>(combo->lineEdit()) : combo, item);
      Click(w, action.toLatin1().constData());
    } else {
      // A click opens it (its arrow, for an editable one); the item typed
      // into the open list; then the button clicked.
      ClickThroughTheWindow(combo);
      if (!combo->view()->isVisible()) combo->showPopup();
      QApplication::processEvents();
      EXPECT_TRUE(combo->view()->isVisible()) << "the list did not open";
      TypeText(combo->view(), item);
      QApplication::processEvents();
      auto* button = w->findChild<QAbstractButton*>(action);
      if (combo->view()->window()->frameGeometry().contains(button->mapToGlobal(button->rect().center()))) {
        combo->hidePopup();
        return std::nullopt;
      }
      ClickThroughTheWindow(button);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stayed open";
      EXPECT_FALSE(button->isDown()) << "the button stayed pressed";
    }
    return run.Take(w);
  }

  static Reach ReachOf(const Preparation& p) {
    Reach r;
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    p.prepare(run, w);
    for (QComboBox* c : w->findChildren<QComboBox*>())
      if (c->isVisible() && c->isEnabled() && c->count() > 1 && !c->objectName().isEmpty())
        r.lists.push_back(c->objectName());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (CommitsTypedInput(b) && b->isVisible() && b->isEnabled()) r.actions.push_back(b->objectName());
    return r;
  }
};

TEST_F(ListInputTest, AButtonPressedAfterAChoiceInTheOpenListActsAsAfterTheListClosed) {
  int rows = 0;
  for (const Preparation& p : AllPreparations(*seeded_, IsList)) {
    const Reach reach = ReachOf(p);
    for (const QString& list : reach.lists)
      for (const QString& action : reach.actions) {
        SCOPED_TRACE(p.window + " (" + p.variant + ") " + list.toStdString() + " -> " + action.toStdString());
        const std::optional<Outcome> opened = Run(p, list, action, Choice::ListOpened);
        if (!opened) continue;
        const std::optional<Outcome> closed = Run(p, list, action, Choice::ListClosed);
        EXPECT_TRUE(*opened == *closed) << Difference(*opened, *closed);
        ++rows;
      }
  }
  EXPECT_GT(rows, 0);
}

// The client's state typed into the opened UF list, then Gravar: stored.
TEST_F(ListInputTest, AClientWithTheStateTypedIntoTheOpenListIsStoredAtTheFirstGravar) {
  ProgramRun run(*seeded_);
  QWidget* w = run.Show("TTramelquin0011_0");
  Click(w, "Btn_Novo");
  ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Ed_Razsoc")), QStringLiteral("GAMA LOGISTICA LTDA"));
  auto* uf = w->findChild<QComboBox*>(QStringLiteral("Cb_Est1"));
  ASSERT_FALSE(uf->isEditable());
  run.Boxes().Clear();
  ClickThroughTheWindow(uf);
  ASSERT_TRUE(uf->view()->isVisible());
  QTest::keyClicks(uf->view(), QStringLiteral("SP"));
  QApplication::processEvents();
  EXPECT_EQ(uf->currentText().toStdString(), "SP") << "the keys chose it";
  ClickThroughTheWindow(w->findChild<QAbstractButton*>(QStringLiteral("Btn_Gravar")));
  const Outcome o = run.Take(w);
  EXPECT_TRUE(o.boxes.empty()) << o.boxes.front().toStdString();
  std::string uf1 = "<not stored>";
  for (const auto& [table, rows] : o.tables)
    for (const Row& row : rows)
      if (auto r = row.find("RAZAOSOCIAL"); r != row.end() && r->second == "GAMA LOGISTICA LTDA") uf1 = row.at("UF1");
  EXPECT_EQ(uf1, "SP");
}

}  // namespace
}  // namespace tq::app::test
