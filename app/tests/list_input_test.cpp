// A choice in a list is acted on as the user made it. Over every list (combo
// box) of every window and every button that acts after it: the list opened
// with a click, its item typed, then the button clicked as the window system
// delivers a click (the first click outside an open list) ends as the item
// chosen with the list closed and the button pressed: stored, or stopped with
// the same thing to see (a message, a record, the focus in an input).
// And an open list changes its item only by the keys or a click on an item:
// over every list of every window, the item its keys chose (its letters or
// the arrows) is the one shown and stored whatever the pointer passes over
// afterwards and whatever follows: a click on Gravar, the next input or
// another window, Tab or Shift+Tab (the list closes and the focus moves on),
// Enter, a key that moves nothing (a letter no item starts with, Shift, Alt
// or Ctrl alone); Escape gives it back the item it had when it opened. On an
// X display (app_x_routes) pointer and keys are the X server's own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "forms/record_edit_form.h"
#include "platform/data/schema.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "testing/desktop_input.h"
#include "testing/fixture.h"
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

// ------------------------------------------- the pointer over an open list

using tq::forms::RecordEditForm;
using tq::testing::DesktopInput;

// The global rectangle of the open list.
QRect ListArea(QComboBox* combo) { return combo->view()->window()->frameGeometry(); }

// The row of the open list nearest to `row` that the list shows whole, other than it.
int ShownRowBeside(QComboBox* combo, int row) {
  QAbstractItemView* view = combo->view();
  const QRect shown = view->viewport()->rect();
  for (int d = 1; d < combo->count(); ++d)
    for (int r : {row - d, row + d}) {
      const QRect item = view->visualRect(view->model()->index(r, 0));
      if (r >= 0 && r < combo->count() && item.top() >= shown.top() && item.bottom() <= shown.bottom()) return r;
    }
  return -1;
}

// An item typed whole lands on itself: plain letters and digits, and no
// other item begins with it. Empty when the list has none but `opening`.
QString TypableItem(QComboBox* combo, const QString& opening) {
  for (int i = combo->count() - 1; i >= 0; --i) {
    const QString t = combo->itemText(i);
    if (t == opening || t.isEmpty()) continue;
    const auto plain = [](QChar c) { return c.isDigit() || c == u' ' || (c.isLetter() && c.unicode() < 128); };
    if (!std::all_of(t.begin(), t.end(), plain)) continue;
    bool prefix = false;
    for (int j = 0; j < combo->count(); ++j)
      prefix = prefix || (j != i && combo->itemText(j).startsWith(t, Qt::CaseInsensitive));
    if (!prefix) return t;
  }
  return {};
}

// Where a record window stores the field of `control`: the table holding
// it and its key field, and the key on view.
struct StoredField {
  std::string field, keyField, key;

  StoredField(RecordEditForm* form, QWidget* control) {
    for (const tq::forms::FieldBinding& b : form->bindings()) {
      if (b.control == control) field = b.field;
      if (b.flags & tq::forms::kKey) {
        keyField = b.field;
        key = tq::ui::ControlText(b.control).toStdString();
      }
    }
  }
  std::string Text() const {
    for (const tq::data::TableDef* def : tq::data::AllTables())
      if (!def->scratch && def->Field(field) && def->Field(keyField))
        if (std::string v = tq::testing::FieldOf(def->name, keyField, key, field); v != "<none>") return v;
    return "<not stored>";
  }
};

// A stored record taken for change: its look-up's row (the first, or the
// one named here), then Alterar and the parameters password where asked.
void TakeForChange(ProgramRun& run, QWidget* w) {
  auto* form = dynamic_cast<RecordEditForm*>(w);
  // The record Gravar left on view needs no look-up.
  bool onView = false;
  for (const tq::forms::FieldBinding& b : form->bindings())
    if (b.flags & tq::forms::kKey) onView = !tq::ui::ControlText(b.control).trimmed().isEmpty();
  if (!form->description().singleRow && !onView) {
    Click(w, "Btn_Consultar");
    run.Pick(form->description().lookupClass,
             w->objectName() == QLatin1String("TTramelquin0071_0") ? QStringLiteral("20261") : QString());
  }
  Click(w, "Btn_Alterar");
  PassGate();
}

// Another window of the program on view, put beside `w`: at its right, or
// where the screen has no room there, in the screen's lower right corner.
void PutBeside(QWidget* other, QWidget* w, bool onScreen) {
  const QRect screen = w->screen()->geometry();
  QPoint at(w->frameGeometry().right() + 30, w->frameGeometry().top());
  if (onScreen && at.x() + 200 > screen.right()) at = QPoint(screen.right() - 200, screen.bottom() - 150);
  other->move(at);
  QApplication::processEvents();
}

// A point of another window of the program on view, clear of `window` and
// of `list` (and on the screen, for a real pointer).
std::optional<QPoint> PointOfAnotherWindow(QWidget* window, const QRect& list, bool onScreen) {
  const QRect screen = window->screen()->geometry();
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || other->windowType() == Qt::Popup) continue;
    const QRect g = other->geometry();
    for (int y = g.top() + 20; y < g.bottom(); y += 20)
      for (int x = g.left() + 20; x < g.right(); x += 20) {
        const QPoint p(x, y);
        if (!window->frameGeometry().contains(p) && !list.contains(p) && (!onScreen || screen.contains(p)) &&
            DesktopInput::WindowAt(p) == other->windowHandle())
          return p;
      }
  }
  return std::nullopt;
}

// The first edit after `list` in tab order that the open list leaves clear.
QLineEdit* NextEditClearOf(QComboBox* list, const QRect& area) {
  for (QWidget* w = list->nextInFocusChain(); w && w != list; w = w->nextInFocusChain()) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e || e->window() != list->window() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
    if (e->isVisible() && e->isEnabled() && (e->focusPolicy() & Qt::TabFocus) &&
        !area.intersects(QRect(e->mapToGlobal(QPoint(0, 0)), e->size())))
      return e;
  }
  return nullptr;
}

std::string NameOf(const QWidget* w) { return w ? w->objectName().toStdString() : std::string("nada"); }

// Where Tab (Shift+Tab, `forward` false) goes from `control`: the next
// (previous) input of its window in tab order that takes the focus itself
// (a box's own edit hands it to the box).
QWidget* InputAfter(QWidget* control, bool forward) {
  QWidget* window = control->window();
  for (QWidget* w = forward ? control->nextInFocusChain() : control->previousInFocusChain(); w && w != control;
       w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (w == window || w->window() != window || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
  }
  return nullptr;
}

// A letter no item of `combo` starts with (accents aside).
QString LetterNoItemStartsWith(QComboBox* combo) {
  for (char c = 'a'; c <= 'z'; ++c) {
    bool starts = false;
    for (int i = 0; i < combo->count() && !starts; ++i) {
      const QString base = combo->itemText(i).normalized(QString::NormalizationForm_D);
      starts = !base.isEmpty() && base.front().toLower() == QLatin1Char(c);
    }
    if (!starts) return QString(QLatin1Char(c));
  }
  return {};
}

enum class Keys { Letters, Arrows };
// What follows the keys' choice and the pointer over another row.
enum class Then { NextInput, OtherWindow, Escape, Gravar, Tab, ShiftTab, Enter, NoItemLetter, Shift, Alt, Ctrl };

struct Following {
  Then then;
  const char* name;
  bool closes;  // the list closes
};

const Following kFollowing[] = {
    {Then::NextInput, "a entrada seguinte", true},
    {Then::OtherWindow, "outra janela", true},
    {Then::Escape, "Esc", true},
    {Then::Gravar, "Gravar", true},
    {Then::Tab, "Tab", true},
    {Then::ShiftTab, "Shift+Tab", true},
    {Then::Enter, "Enter", true},
    {Then::NoItemLetter, "uma letra que nenhum item tem no início", false},
    {Then::Shift, "Shift sozinho", false},
    {Then::Alt, "Alt sozinho", false},
    {Then::Ctrl, "Ctrl sozinho", false},
};

// The lists of a window that take a choice: on view, enabled, of more than one item.
QStringList ListsOf(QWidget* w) {
  QStringList lists;
  for (QComboBox* c : w->findChildren<QComboBox*>())
    if (c->isVisible() && c->isEnabled() && c->count() > 1 && !c->objectName().isEmpty()) lists << c->objectName();
  return lists;
}

// One row over one list of a window put where its lists take a choice: the
// keys choose an item, the pointer passes over another row of the open
// list, then what `f` names. The item kept is the one shown and, in a record
// window, the one the first Gravar stores (a click on it, when the row's own
// step was not that click).
void RunPointerRow(ProgramRun& run, DesktopInput& input, QWidget* w, QComboBox* combo, Keys keys,
                   const Following& f) {
  std::optional<StoredField> stored;
  if (auto* form = dynamic_cast<RecordEditForm*>(w); form && !StoredField(form, combo).field.empty())
    stored.emplace(form, combo);
  run.Boxes().Clear();
  // An item to type other than the one shown: a list whose only such item
  // is the one shown is first given another (as a load would).
  QString typed = TypableItem(combo, combo->currentText());
  if (keys == Keys::Letters && typed.isEmpty()) {
    typed = TypableItem(combo, QString());
    combo->setCurrentIndex(combo->findText(typed) == 0 ? 1 : 0);
  }
  const QString opening = combo->currentText();
  ASSERT_TRUE(input.OpenList(combo)) << "the list did not open";
  // The keys' item: typed whole, or three rows on from the list's item
  // (none: the first Down takes the first row), up from the lower half.
  QString chosen;
  if (keys == Keys::Letters) {
    chosen = typed;
    ASSERT_FALSE(chosen.isEmpty()) << "no item to type";
    ASSERT_TRUE(input.Type(chosen));
  } else {
    const int from = combo->currentIndex();
    const bool down = from < combo->count() / 2;
    chosen = combo->itemText(down ? std::min(combo->count() - 1, from < 0 ? 2 : from + 3) : std::max(0, from - 3));
    ASSERT_TRUE(input.Key(down ? Qt::Key_Down : Qt::Key_Up, 3));
  }
  ASSERT_NE(chosen, opening);
  EXPECT_EQ(combo->currentText(), chosen) << "the keys chose it";
  const int beside = ShownRowBeside(combo, combo->findText(chosen));
  ASSERT_GE(beside, 0);
  ASSERT_TRUE(input.PassOverRow(combo, beside)) << "the list did not follow the pointer";
  const QRect area = ListArea(combo);
  auto* gravar = w->findChild<QAbstractButton*>(QStringLiteral("Btn_Gravar"));
  // A click outside the open list, on `clicked` or at `at`.
  const auto clickOutside = [&](QWidget* clicked, std::optional<QPoint> at) {
    if (clicked) at = clicked->mapToGlobal(clicked->rect().center());
    ASSERT_TRUE(at) << "nothing to click clear of the list";
    ASSERT_FALSE(area.contains(*at)) << "the list covers it";
    ASSERT_TRUE(input.MoveOutThenTo(area, *at));
    ASSERT_TRUE(input.Click());
  };
  QWidget* focus = nullptr;  // where the focus goes
  // Where Tab and Shift+Tab go from the list on the keys' item.
  QWidget* const next = InputAfter(combo, true);
  QWidget* const previous = InputAfter(combo, false);
  switch (f.then) {
    case Then::NextInput:
      focus = NextEditClearOf(combo, area);
      clickOutside(focus, std::nullopt);
      break;
    case Then::OtherWindow: clickOutside(nullptr, PointOfAnotherWindow(w, area, input.Real())); break;
    case Then::Gravar: clickOutside(gravar, std::nullopt); break;
    case Then::Escape: ASSERT_TRUE(input.Key(Qt::Key_Escape)); break;
    case Then::Tab:
      focus = next;
      ASSERT_TRUE(input.Key(Qt::Key_Tab));
      break;
    case Then::ShiftTab:
      focus = previous;
      ASSERT_TRUE(input.Key(Qt::Key_Backtab));
      break;
    case Then::Enter: ASSERT_TRUE(input.Key(Qt::Key_Return)); break;
    case Then::NoItemLetter: {
      const QString letter = LetterNoItemStartsWith(combo);
      ASSERT_FALSE(letter.isEmpty()) << "every letter starts an item";
      ASSERT_TRUE(input.Type(letter));
      break;
    }
    case Then::Shift: ASSERT_TRUE(input.Key(Qt::Key_Shift)); break;
    case Then::Alt: ASSERT_TRUE(input.Key(Qt::Key_Alt)); break;
    case Then::Ctrl: ASSERT_TRUE(input.Key(Qt::Key_Control)); break;
  }
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(QApplication::activePopupWidget() == nullptr, f.closes)
      << (f.closes ? "the list stayed open" : "the list closed");
  const QString kept = f.then == Then::Escape ? opening : chosen;
  if (f.then != Then::Gravar) EXPECT_EQ(combo->currentText(), kept) << "shown";
  if (focus) {
    // Read once the window is active again, for the program and the X
    // server: the window manager hands the focus back from the closed list
    // when it gets to it.
    if (!QApplication::activePopupWidget()) EXPECT_TRUE(input.WaitUntilActive(w))
        << "the window is not active: " << input.ActiveState(w);
    EXPECT_EQ(QApplication::focusWidget(), focus)
        << (f.then == Then::NextInput ? "the click reaches the input" : "the focus moves on") << ": "
        << NameOf(QApplication::focusWidget()) << " for " << NameOf(focus);
  }
  // A list still open closes with the click on Gravar, or on the next input
  // in a window that stores nothing.
  if (stored && f.then != Then::Gravar) {
    if (!QApplication::activePopupWidget()) EXPECT_TRUE(input.WaitUntilActive(w))
        << "the window is not active: " << input.ActiveState(w);
    clickOutside(gravar, std::nullopt);
  } else if (!f.closes) {
    clickOutside(NextEditClearOf(combo, area), std::nullopt);
    EXPECT_EQ(combo->currentText(), kept) << "shown once closed";
  }
  if (::testing::Test::HasFatalFailure() || !stored) return;
  for (const QString& box : run.Boxes().texts()) ADD_FAILURE() << "Gravar: " << box.toStdString();
  EXPECT_EQ(stored->Text(), kept.toStdString()) << "stored";
}

// The pointer's table runs per group of windows (app/CMakeLists.txt names
// the groups and puts them into ctest entries: each group's windows, "demais"
// every other window), so that no entry runs long.
const std::vector<std::string>& ListWindowGroups() {
  static const std::vector<std::string> groups = [] {
    std::vector<std::string> list;
    for (const QString& g : QString::fromLatin1(TQ_LIST_WINDOW_GROUPS).split(QLatin1Char(',')))
      list.push_back(g == QLatin1String("demais") ? std::string() : g.toStdString());
    return list;
  }();
  return groups;
}

class ListPointerTest : public ListInputTest, public ::testing::WithParamInterface<std::string> {};

INSTANTIATE_TEST_SUITE_P(Windows, ListPointerTest, ::testing::ValuesIn(ListWindowGroups()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return GroupTestName(info.param); });

TEST_P(ListPointerTest, AnOpenListKeepsTheItemTheKeysChoseWhateverThePointerPassesOverAndEscapeRestoresIt) {
  int rows = 0;
  for (const Preparation& p : InGroup(AllPreparations(*seeded_, IsList), GetParam(), ListWindowGroups())) {
    ProgramRun run(*seeded_);
    // Another window of the program on view, never activated: what the
    // window manager does with its activation would come at any time later.
    QWidget* main = run.Window("TTramelquin000_0");
    main->setAttribute(Qt::WA_ShowWithoutActivating);
    main->show();
    QWidget* w = run.Show(p.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, DesktopInput::kPatienceMs));
    DesktopInput input;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
      ASSERT_TRUE(input.Real()) << "no XTest on this X display: the pointer would not be the server's";
    PutBeside(main, w, input.Real());
    // A record window with its stored record taken for change (again after
    // each Gravar), any other as prepared; then the window active.
    auto* form = dynamic_cast<RecordEditForm*>(w);
    const auto prepare = [&] {
      if (!form)
        p.prepare(run, w);
      else if (!form->IsEditing())
        TakeForChange(run, w);
      EXPECT_TRUE(input.Activate(w)) << "the window is not active: " << input.ActiveState(w);
    };
    prepare();
    struct List {
      QComboBox* combo;
      int index;
      QString text;  // as first shown
      bool stores;   // a field of the record: Gravar stores it
    };
    std::vector<List> lists;
    for (const QString& name : ListsOf(w)) {
      auto* c = w->findChild<QComboBox*>(name);
      lists.push_back({c, c->currentIndex(), c->currentText(), form && !StoredField(form, c).field.empty()});
    }
    // Row by row over the lists: the keys typed into one list are apart in
    // time, each a new search.
    for (const Following& f : kFollowing)
      for (const Keys keys : {Keys::Letters, Keys::Arrows})
        for (const List& l : lists) {
          SCOPED_TRACE(p.window + " (" + p.variant + ") " + l.combo->objectName().toStdString() + ": " +
                       (keys == Keys::Letters ? "letras" : "setas") + ", o ponteiro sobre outra linha, " + f.name);
          if (f.then == Then::Gravar && !l.stores) continue;
          prepare();
          if (!form) {
            l.combo->setCurrentIndex(l.index);
            if (l.combo->isEditable()) l.combo->setEditText(l.text);
          }
          RunPointerRow(run, input, w, l.combo, keys, f);
          ++rows;
          if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        }
  }
  EXPECT_GT(rows, 0);
}

// The client's state typed into the UF list opened over the pointer (Novo,
// the company name typed), then the pointer straight up to Gravar across
// the rows above: the state typed is stored.
TEST_F(ListInputTest, AClientWithTheStateTypedIntoTheOpenListIsStoredAtTheFirstGravar) {
  ProgramRun run(*seeded_);
  QWidget* w = run.Show("TTramelquin0011_0");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  Click(w, "Btn_Novo");
  ProgramRun::Type(w->findChild<QWidget*>(QStringLiteral("Ed_Razsoc")), QStringLiteral("GAMA LOGISTICA LTDA"));
  auto* uf = w->findChild<QComboBox*>(QStringLiteral("Cb_Est1"));
  ASSERT_FALSE(uf->isEditable());
  run.Boxes().Clear();
  DesktopInput input;
  ASSERT_TRUE(input.OpenList(uf));
  ASSERT_TRUE(input.Type(QStringLiteral("SP")));
  EXPECT_EQ(uf->currentText().toStdString(), "SP") << "the keys chose it";
  auto* gravar = w->findChild<QAbstractButton*>(QStringLiteral("Btn_Gravar"));
  ASSERT_TRUE(input.MoveTo(gravar->mapToGlobal(gravar->rect().center())));
  ASSERT_TRUE(input.Click());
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
