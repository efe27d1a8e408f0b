// Every action acts on what the window shows. Over every window of the
// program, every input with an exit check and every button that acts on the
// typed input: typing and pressing the button at once ends as typing, Tab
// and pressing the button does (the same messages, stored rows, window and
// document), and a value the check refuses stops the action.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "testing/program_run.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"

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
      {"Ed_Cnpj", {"11222333000181", "11111111111111"}},
      {"Edplac", {"ABC1234", "AB"}},
      {"Edporc", {"10", ""}},
      {"Edporcm", {"10", ""}},
  };
  if (auto it = byName.find(name); it != byName.end()) return it->second;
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

std::string Name(const Preparation& p, const QString& input, const QString& action) {
  return p.window + " (" + p.variant + ") " + input.toStdString() + " -> " + action.toStdString();
}

QString Key(const Preparation& p, const QString& input) { return QString::fromStdString(p.window) + "." + input; }

class TypedInputTest : public tq::testing::SeededProgramSuite {
 protected:
  // Every preparation of every window with an input that has an exit check.
  static std::vector<Preparation> AllPreparations() {
    return tq::app::test::AllPreparations(*seeded_, [](const QWidget* c) { return HasExitCheck(c); });
  }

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

};


// The inputs with an exit check that take typing after the preparation, and
// the buttons that act then.
struct Reach {
  std::vector<QString> inputs, actions;
};

Reach ReachOf(const Preparation& p, SeededData& seeded, std::set<QString>& allInputs) {
  Reach r;
  ProgramRun run(seeded);
  QWidget* w = run.Show(p.window);
  for (QWidget* c : w->findChildren<QWidget*>())
    if (HasExitCheck(c) && !FilledBySystem(w, c)) allInputs.insert(Key(p, c->objectName()));
  p.prepare(run, w);
  for (QWidget* c : w->findChildren<QWidget*>())
    if (HasExitCheck(c) && c->isVisible() && c->isEnabled()) r.inputs.push_back(c->objectName());
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (CommitsTypedInput(b) && b->isVisible() && b->isEnabled()) r.actions.push_back(b->objectName());
  return r;
}

TEST_F(TypedInputTest, TypingAndActingAtOnceEndsAsTypingTabAndActing) {
  std::set<QString> allInputs, reached;
  for (const Preparation& p : AllPreparations()) {
    const Reach reach = ReachOf(p, *seeded_, allInputs);
    for (const QString& input : reach.inputs) {
      reached.insert(Key(p, input));
      for (const QString& action : reach.actions) {
        SCOPED_TRACE(Name(p, input, action));
        auto typeAnd = [&](bool tab) {
          return [&, tab](ProgramRun& run, QWidget* w) {
            QWidget* c = w->findChild<QWidget*>(input);
            ProgramRun::Type(c, ValuesFor(c).valid);
            if (tab) ProgramRun::Tab(c);
            Click(w, action.toLatin1().constData());
          };
        };
        const Outcome atOnce = Run(p, typeAnd(false));
        const Outcome tabFirst = Run(p, typeAnd(true));
        EXPECT_TRUE(atOnce == tabFirst) << Difference(atOnce, tabFirst);
      }
    }
  }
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

TEST_F(TypedInputTest, AValueTheCheckRefusesStopsTheAction) {
  std::set<QString> allInputs;
  int refusals = 0;
  for (const Preparation& p : AllPreparations()) {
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
        SCOPED_TRACE(Name(p, input, action));
        // Typed and acted on at once: the same message, and nothing else done.
        const Outcome atOnce = Run(p, [&](ProgramRun&, QWidget* w) {
          QWidget* c = w->findChild<QWidget*>(input);
          ProgramRun::Type(c, refused);
          Click(w, action.toLatin1().constData());
        });
        EXPECT_EQ(atOnce.boxes, leftOnly.boxes);
        EXPECT_TRUE(atOnce.tables == leftOnly.tables) << "a row changed";
        EXPECT_EQ(atOnce.onView, leftOnly.onView);
        EXPECT_EQ(atOnce.document, leftOnly.document);
        ++refusals;
      }
    }
  }
  EXPECT_GT(refusals, 0) << "no check refused anything: the values are wrong";
}

}  // namespace
}  // namespace tq::app::test
