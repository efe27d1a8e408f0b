// Every action acts on what the window shows. Over every window of the
// program, every input with an exit check and every button that acts on the
// typed input, whatever the user does between typing and acting (another
// window made active and back, a real message box, a second press, a paste
// from the context menu, a drop): the action ends as typing, Tab and acting
// does (the same messages, stored rows, window and document), or does
// nothing until the user acts again; a value the check refuses is never
// acted on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "testing/program_run.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"

namespace tq::app::test {
namespace {

using namespace tq::testing;

// A value each input takes, and one its check refuses ("" for none).
struct Values {
  QString valid, refused;
};

Values ValuesFor(QWidget* input) {
  const QString name = input->objectName();
  static const std::map<QString, Values> byName = {
      {"Edcomanda", {"99", ""}},
      {"Ed_NumD", {"20262", "99999"}},
      {"Edqtd", {"3", ""}},
      {"Ed_CodB", {"237", "999"}},
      {"Cbpag", {"FATURADO", ""}},
      {"Edsenha", {QString::fromLatin1(tq::testing::kFixtureParametersPassword), "ERRADA"}},
      {"Ed_Cnpj", {"45997418000153", "11111111111111"}},  // a CNPJ no record holds
      {"Edplac", {"ABC1234", "AB"}},
      {"Edporc", {"10", ""}},
      {"Edporcm", {"10", ""}},
  };
  if (auto it = byName.find(name); it != byName.end()) return it->second;
  // A date picker: a day the month on view may lack; a date no calendar has.
  if (qobject_cast<tq::ui::DateEdit*>(input)) return {"31122026", "31042027"};
  if (auto* mask = qobject_cast<tq::ui::MaskEdit*>(input)) {
    const QString m = mask->editMask();
    if (m.contains(QLatin1String("99/99/9999"))) return {"10032026", "32132026"};
    if (m.contains(QLatin1String("99:99"))) return {"1030", "2599"};
  }
  if (input->property(tq::forms::kMoneyEditProperty).toBool()) return {"150", ""};
  // The code edits of clients, drivers, expense and entry types: 1 is
  // registered (and active) in each table; 999999 in none.
  return {"1", "999999"};
}

// How the value reaches the input.
enum class Route { Keys, ContextMenuPaste, Drop };

// A plain edit (no mask) takes a paste and a drop as it takes keys.
// (The money edits' own routes are the money input table's.)
bool TakesPaste(QWidget* input) {
  return qobject_cast<QLineEdit*>(input) && !qobject_cast<tq::ui::MaskEdit*>(input) &&
         !input->property(tq::forms::kMoneyEditProperty).toBool();
}

void PasteFromContextMenu(QLineEdit* edit, const QString& text) {
  QApplication::clipboard()->setText(text);
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(edit, &event);
  QApplication::processEvents();
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    for (QAction* a : menu->actions())
      if (a->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText))) a->trigger();
    menu->close();
  }
  QApplication::processEvents();
}

// A drop goes where it is dropped, beside what the edit holds: onto the edit
// emptied first.
void DropText(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::TabFocusReason);
  edit->clear();
  QMimeData data;
  data.setText(text);
  const QPoint at(2, 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &drop);
  QApplication::processEvents();
}

void Give(QWidget* input, const QString& text, Route route) {
  switch (route) {
    case Route::Keys: ProgramRun::Type(input, text); return;
    case Route::ContextMenuPaste: PasteFromContextMenu(static_cast<QLineEdit*>(input), text); return;
    case Route::Drop: DropText(static_cast<QLineEdit*>(input), text); return;
  }
}

// Another window made active (a window of another program), then the window
// under test again.
void SwitchAwayAndBack(ProgramRun&, QWidget* w) {
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QApplication::processEvents();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
}

// What the user does between giving the value and acting.
struct Pattern {
  const char* name;
  Route route = Route::Keys;
  bool switchWindows = false;
  bool realBoxes = false;
};

const Pattern kPatterns[] = {
    {"typed and acted on at once"},
    {"another window made active and back", Route::Keys, true},
    {"real message boxes", Route::Keys, false, true},
    {"pasted from the context menu", Route::ContextMenuPaste},
    {"dropped", Route::Drop},
};

std::string Name(const Preparation& p, const QString& input, const QString& action) {
  return p.window + " (" + p.variant + ") " + input.toStdString() + " -> " + action.toStdString();
}

QString Key(const Preparation& p, const QString& input) { return QString::fromStdString(p.window) + "." + input; }

class TypedInputTest : public tq::testing::SeededProgramSuite {
 protected:
  static std::vector<Preparation> AllPreparations() { return tq::app::test::AllPreparations(*seeded_, HasExitCheck); }

  // Runs `steps` in a fresh program over the seeded data.
  template <class Steps>
  static Outcome Run(const Preparation& p, Steps steps) {
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    p.prepare(run, w);
    run.Boxes().Clear();
    steps(run, w);
    return run.Take(w);
  }

  // The value given by the pattern's route, then the pattern's steps and
  // `presses` presses of the action (no presses: Tab instead, the reference).
  // `seen`, when given, tells whether the presses left something to see
  // beside the value: a message, a stored record brought in, or the focus
  // sent elsewhere than where Tab goes from the input.
  static Outcome RunPattern(const Preparation& p, const QString& input, const QString& action, const QString& value,
                            const Pattern& pattern, int presses, bool* seen = nullptr) {
    return Run(p, [&](ProgramRun& run, QWidget* w) {
      QWidget* c = w->findChild<QWidget*>(input);
      if (pattern.realBoxes) run.Boxes().ShowForReal();
      const size_t boxes = run.Boxes().texts().size();
      const qulonglong loads = tq::ui::RecordLoads(w);
      const QPointer<QWidget> next = tq::ui::NextInTabOrder(c);
      Give(c, value, pattern.route);
      if (pattern.switchWindows) SwitchAwayAndBack(run, w);
      for (int i = 0; i < presses; ++i) Click(w, action.toLatin1().constData());
      if (seen)
        *seen = run.Boxes().texts().size() != boxes || tq::ui::RecordLoads(w) != loads ||
                (w->focusWidget() != c && w->focusWidget() != next);
    });
  }
  static Outcome RunTabFirst(const Preparation& p, const QString& input, const QString& action, const QString& value,
                             int presses) {
    return Run(p, [&](ProgramRun&, QWidget* w) {
      QWidget* c = w->findChild<QWidget*>(input);
      ProgramRun::Type(c, value);
      ProgramRun::Tab(c);
      for (int i = 0; i < presses; ++i) Click(w, action.toLatin1().constData());
    });
  }
};

// The inputs with an exit check that take typing after the preparation, and
// the buttons that act then.
struct Reach {
  std::vector<QString> inputs, actions;
  std::set<QString> pastable;
  std::map<QString, Values> values;
};

Reach ReachOf(const Preparation& p, SeededData& seeded, std::set<QString>& allInputs) {
  Reach r;
  ProgramRun run(seeded);
  QWidget* w = run.Show(p.window);
  for (QWidget* c : w->findChildren<QWidget*>())
    if (HasExitCheck(c) && !FilledBySystem(w, c)) allInputs.insert(Key(p, c->objectName()));
  p.prepare(run, w);
  for (QWidget* c : w->findChildren<QWidget*>())
    if (HasExitCheck(c) && c->isVisible() && c->isEnabled()) {
      r.inputs.push_back(c->objectName());
      r.values[c->objectName()] = ValuesFor(c);
      if (TakesPaste(c)) r.pastable.insert(c->objectName());
    }
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (CommitsTypedInput(b) && b->isVisible() && b->isEnabled()) r.actions.push_back(b->objectName());
  return r;
}

// The two long tables run per group of windows, a few groups to a ctest
// entry (app/CMakeLists.txt names the groups and puts them into entries): the
// slow windows alone, the report windows and the parameter editors together,
// "demais" every other window.
const std::vector<std::string>& WindowGroups() {
  static const std::vector<std::string> groups = [] {
    std::vector<std::string> list;
    for (const QString& g : QString::fromLatin1(TQ_WINDOW_GROUPS).split(QLatin1Char(',')))
      list.push_back(g == QLatin1String("demais") ? std::string() : g.toStdString());
    return list;
  }();
  return groups;
}

class TypedInputTableTest : public TypedInputTest, public ::testing::WithParamInterface<std::string> {
 protected:
  static std::vector<Preparation> Preparations(const std::string& group) {
    return InGroup(AllPreparations(), group, WindowGroups());
  }
};

INSTANTIATE_TEST_SUITE_P(Windows, TypedInputTableTest, ::testing::ValuesIn(WindowGroups()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return GroupTestName(info.param); });

TEST_P(TypedInputTableTest, WhateverHappensBetweenTypingAndActingTheActionEndsAsTypingTabAndActing) {
  std::set<QString> allInputs, reached;
  for (const Preparation& p : Preparations(GetParam())) {
    const Reach reach = ReachOf(p, *seeded_, allInputs);
    for (const QString& input : reach.inputs) {
      reached.insert(Key(p, input));
      for (const QString& action : reach.actions) {
        const QString value = reach.values.at(input).valid;
        // What each pattern ended as, against the reference.
        struct Ran {
          const Pattern* pattern;
          Outcome once;
          bool seen = false;
          std::optional<Outcome> twice;
        };
        // Windows show today's date: runs on both sides of midnight are run
        // again, all on one day.
        Outcome tabFirst;
        std::optional<Outcome> leftOnly;  // typed and left, no action: made when needed
        std::vector<Ran> ran;
        for (QDate day; day != QDate::currentDate();) {
          day = QDate::currentDate();
          tabFirst = RunTabFirst(p, input, action, value, 1);
          leftOnly.reset();
          ran.clear();
          for (const Pattern& pattern : kPatterns) {
            if (pattern.route != Route::Keys && !reach.pastable.count(input)) continue;
            Ran r{&pattern, {}};
            r.once = RunPattern(p, input, action, value, pattern, 1, &r.seen);
            if (!(r.once == tabFirst)) {
              if (!leftOnly) leftOnly = RunTabFirst(p, input, action, value, 0);
              r.twice = RunPattern(p, input, action, value, pattern, 2);
            }
            ran.push_back(std::move(r));
          }
        }
        for (const Ran& r : ran) {
          if (r.once == tabFirst) continue;
          SCOPED_TRACE(Name(p, input, action) + " / " + r.pattern->name);
          // The check loaded a record or sent the focus to an input to fill:
          // nothing done yet, and the user sees why; acting again ends as Tab
          // and acting.
          EXPECT_TRUE(r.once == *leftOnly) << "acted on another value:\n" << Difference(r.once, tabFirst);
          EXPECT_TRUE(r.seen) << "stopped with nothing to see";
          EXPECT_TRUE(*r.twice == tabFirst) << Difference(*r.twice, tabFirst);
        }
      }
    }
  }
  EXPECT_FALSE(reached.empty()) << "the group holds no window";
  // Every input with an exit check of every window was typed into.
  std::vector<QString> missed;
  for (const QString& i : allInputs)
    if (!reached.count(i)) missed.push_back(i);
  EXPECT_TRUE(missed.empty()) << [&] {
    std::string s;
    for (const QString& m : missed) s += m.toStdString() + " ";
    return s;
  }();
}

TEST_P(TypedInputTableTest, AValueTheCheckRefusesIsNeverActedOnHoweverOftenTheActionIsPressed) {
  std::set<QString> allInputs;
  int refusals = 0;
  for (const Preparation& p : Preparations(GetParam())) {
    const Reach reach = ReachOf(p, *seeded_, allInputs);
    for (const QString& input : reach.inputs) {
      SCOPED_TRACE(Name(p, input, QString()));
      QString refused;
      // Leaving the input with the value: its check refuses it (a message).
      const Outcome leftOnly = Run(p, [&](ProgramRun&, QWidget* w) {
        QWidget* c = w->findChild<QWidget*>(input);
        refused = ValuesFor(c).refused;
        if (refused.isEmpty()) return;
        ProgramRun::Type(c, refused);
        ProgramRun::Tab(c);
      });
      if (refused.isEmpty() || leftOnly.boxes.empty()) continue;  // no value this check refuses here
      for (const QString& action : reach.actions) {
        // Left with Tab (refused there), then pressed three times.
        const Outcome tabFirst = RunTabFirst(p, input, action, refused, 3);
        for (const Pattern& pattern : kPatterns) {
          if (pattern.route != Route::Keys && !reach.pastable.count(input)) continue;
          SCOPED_TRACE(Name(p, input, action) + " / " + pattern.name);
          // Given and pressed three times, each refusal a real modal box: the
          // first press says why; the rows stored and the document are those
          // of Tab first.
          Pattern withRealBoxes = pattern;
          withRealBoxes.realBoxes = true;
          const Outcome pressed = RunPattern(p, input, action, refused, withRealBoxes, 3);
          ASSERT_FALSE(pressed.boxes.empty());
          EXPECT_EQ(pressed.boxes.front(), leftOnly.boxes.front());
          EXPECT_TRUE(pressed.tables == tabFirst.tables) << "other rows stored:\n" << Difference(pressed, tabFirst);
          EXPECT_EQ(pressed.onView, tabFirst.onView);
          EXPECT_EQ(pressed.document, tabFirst.document);
          ++refusals;
        }
      }
    }
  }
  EXPECT_GT(refusals, 0) << "no check refused anything: the values are wrong, or the group holds no window";
}

}  // namespace
}  // namespace tq::app::test

namespace tq::app::test {
namespace {

// The tables above act through the buttons that commit the typed input, so a
// button that acts without committing it would be missed there. Over every
// window as shown and as each preparation leaves it, every button on view
// that acts, but those that throw the typing away or leave the record as it
// is (Cancelar, Consultar, Limpar, Retornar), is pressed with an input typed
// into whose check refuses: the check runs first and nothing acts.
// The program's windows on view.
QStringList OnView() {
  QStringList names;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) names << w->objectName();
  names.sort();
  return names;
}

TEST_F(TypedInputTest, EveryButtonThatActsOnTheWindowCommitsTheTypedInputFirst) {
  const auto discards = [](const QString& name) {
    for (const char* prefix : {"Btn_Cancel", "Btn_Consultar", "Btn_Limp", "Btn_Retornar"})
      if (name.startsWith(QLatin1String(prefix))) return true;
    return false;
  };
  std::vector<Preparation> states;
  {
    ProgramRun probe(*seeded_);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<tq::ui::FormBehaviour*>(w))
        states.push_back({w->objectName().toStdString(), "aberta", [](ProgramRun&, QWidget*) {}});
  }
  for (const Preparation& p : tq::app::test::AllPreparations(*seeded_, [](const QWidget*) { return true; }))
    if (p.variant != "aberta") states.push_back(p);
  std::set<std::string> pressed;
  for (const Preparation& p : states) {
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    ASSERT_TRUE(w) << p.window;
    p.prepare(run, w);
    // Typed into, it refuses whatever it holds.
    auto* typed = new QLineEdit(w);
    typed->setObjectName(QStringLiteral("tqTypedProbe"));
    typed->setGeometry(0, 0, 40, 20);
    typed->show();
    int checks = 0;
    tq::ui::OnExit(typed, [&checks] {
      ++checks;
      tq::ui::ShowInformation(QStringLiteral("recusado"));
    });
    std::vector<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      // (A date picker's arrow is part of its input: pressed, it enters the
      // input as a click does, the check of the input left first.)
      if (b->isVisible() && b->isEnabled() && !b->isCheckable() && !b->objectName().startsWith(QLatin1String("qt_")) &&
          !qobject_cast<QAbstractItemView*>(b->parentWidget()) && !qobject_cast<QLineEdit*>(b->parentWidget()) &&
          !discards(b->objectName()))
        buttons.push_back(b);
    for (const QPointer<QAbstractButton>& b : buttons) {
      if (!b || !b->isVisible() || !b->isEnabled()) continue;
      const QString label = !b->objectName().isEmpty() ? b->objectName()
                            : !b->text().isEmpty()     ? b->text()
                                                       : QString::fromLatin1(b->metaObject()->className());
      const std::string name = p.window + " (" + p.variant + ") " + label.toStdString();
      const QStringList before = OnView();
      run.Boxes().Clear();
      checks = 0;
      QTest::keyClicks(typed, QStringLiteral("x"));
      b->click();
      QApplication::processEvents();
      EXPECT_EQ(checks, 1) << name << " acts without committing the typed input";
      // Stopped there: only the refusal to see.
      std::vector<std::string> boxes;
      for (const QString& t : run.Boxes().texts()) boxes.push_back(t.toStdString());
      EXPECT_EQ(boxes, std::vector<std::string>{"recusado"}) << name;
      EXPECT_EQ(OnView().join(' ').toStdString(), before.join(' ').toStdString()) << name;
      pressed.insert(p.window + "." + label.toStdString());
    }
  }
  for (const char* button : {"TTramelquin0021_0.Btn_Gravar", "TTramelquin0053_0.Btn_ConfPag",
                             "TTramelquin0072_0.Btn_Gravar", "TTramelquin0024_0.Btn_Imprimir"})
    EXPECT_TRUE(pressed.count(button)) << "no button " << button;
}

// A check that brings another stored record into the window stops the
// action: the first press does what leaving the input does and nothing more
// (the user sees the record first); the second press then acts as Tab and one
// press do. A check that only moves the focus on to where Tab goes from its
// input stops nothing: one press acts as Tab and one press do.
TEST_F(TypedInputTest, ACheckThatLoadsARecordStopsTheActionAMoveToTheNextInputDoesNot) {
  struct Row {
    const char* window;
    const char* variant;
    const char* input;
    const char* value;
    const char* action;
    bool stops;
  };
  const Row rows[] = {
      // Another slip's number during Baixar: slip 20262 is shown, not settled unseen.
      {"TTramelquin0072_0", "Baixar", "Ed_NumD", "20262", "Btn_Gravar", true},
      // A stored order's number during Novo: that order is shown for viewing.
      {"TTramelquin0021_0", "Novo, número e pacotes", "Edcomanda", "1", "Btn_Gravar", true},
      // A registered client's number during Novo: that client is shown for viewing.
      {"TTramelquin0011_0", "Novo", "Ed_Cnpj", "11.222.333/0001-81", "Btn_Gravar", true},
      // The payer's code fills the slip and moves on to the address, the next input.
      {"TTramelquin0071_0", "Novo", "Ed_CodC", "1", "Btn_Gravar", false},
  };
  const std::vector<Preparation> all = AllPreparations();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.window) + " " + r.input);
    const Preparation* p = nullptr;
    for (const Preparation& q : all)
      if (q.window == r.window && q.variant == r.variant) p = &q;
    ASSERT_TRUE(p) << "no preparation " << r.variant;
    const QString input = QString::fromLatin1(r.input), action = QString::fromLatin1(r.action),
                  value = QString::fromLatin1(r.value);
    const Outcome leftOnly = RunTabFirst(*p, input, action, value, 0);
    const Outcome tabFirst = RunTabFirst(*p, input, action, value, 1);
    bool pastable = false;
    {
      ProgramRun probe(*seeded_);
      pastable = TakesPaste(probe.Show(r.window)->findChild<QWidget*>(input));
    }
    for (const Pattern& pattern : kPatterns) {
      if (pattern.route != Route::Keys && !pastable) continue;
      SCOPED_TRACE(pattern.name);
      const Outcome once = RunPattern(*p, input, action, value, pattern, 1);
      if (!r.stops) {
        EXPECT_TRUE(once == tabFirst) << "stopped:\n" << Difference(once, tabFirst);
        continue;
      }
      EXPECT_TRUE(once == leftOnly) << "acted at once:\n" << Difference(once, leftOnly);
      const Outcome twice = RunPattern(*p, input, action, value, pattern, 2);
      EXPECT_TRUE(twice == tabFirst) << Difference(twice, tabFirst);
    }
  }
}

}  // namespace
}  // namespace tq::app::test
