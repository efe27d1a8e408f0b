/*
 * Helpers that drive program windows through their children's object names, and the list of
 * preparations that put a window into a state before a check. Click, Check and TypeAndTab act on a
 * named child and then let queued events run. PassGate answers any open password window.
 * AllPreparations scans every top-level form that holds a wanted control and gives unlisted ones a
 * default preparation; InGroup then splits that list by the longest matching window-name prefix.
 */
#include "app/tests/window_preparations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <set>

#include <QTest>
#include <gtest/gtest.h>

#include "forms/dataset_grid.h"
#include "forms/record_edit_form.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

namespace tq::app::test {

using tq::testing::ProgramRun;

// A missing button is skipped without error; events are processed either way, so slots the click
// queued have run before the caller checks the result.
void Click(QWidget* window, const char* button) {
  if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button))) b->click();
  QApplication::processEvents();
}

void Check(QWidget* window, const char* box) {
  if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(box))) b->setChecked(true);
  QApplication::processEvents();
}

// Gives false when no such button exists, so a misspelt name reads as disabled rather than
// failing.
bool Enabled(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  return b && b->isEnabled() && b->isVisible();
}

QString Shown(QWidget* window, const char* control) {
  return tq::ui::ControlText(window->findChild<QWidget*>(QString::fromLatin1(control)));
}

void TypeAndTab(QWidget* window, const char* input, const char* text) {
  QWidget* c = window->findChild<QWidget*>(QString::fromLatin1(input));
  ASSERT_NE(c, nullptr) << input;
  ProgramRun::Type(c, QString::fromUtf8(text));
  ProgramRun::Tab(c);
}

namespace {

// A record window's Novo.
void Novo(ProgramRun&, QWidget* w) { Click(w, "Btn_Novo"); }

}  // namespace

// Puts the fixture's parameters password into every visible window with an Edsenha field, except
// TTramelquin000_0, and confirms it; windows without that field are left alone.
void PassGate() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* password = w->findChild<QLineEdit*>(QStringLiteral("Edsenha"));
    if (!w->isVisible() || !password || w->objectName() == QLatin1String("TTramelquin000_0")) continue;
    password->setText(QString::fromLatin1(tq::testing::kFixtureParametersPassword));
    Click(w, "Btn_Confirmar");
  }
}

namespace {

// Windows that need more than the default preparation. One window may appear several times, each
// entry giving its own state to check (TTramelquin0024_0 appears twice).
const std::vector<Preparation>& Listed() {
  static const std::vector<Preparation> list = {
      {"TTramelquin00Emp_0", "Alterar",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Alterar");
         PassGate();
       }},
      {"TTramelquin0021_0", "Novo, número e pacotes",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         for (const char* box : {"Rbord", "Rbvalor", "Rbvalmot"}) Check(w, box);
       }},
      {"TTramelquin0011_2", "por período", [](ProgramRun&, QWidget* w) { Check(w, "Ed2"); }},
      {"TTramelquin0012_2", "por período", [](ProgramRun&, QWidget* w) { Check(w, "Ed2"); }},
      {"TTramelquin0013_2", "por período", [](ProgramRun&, QWidget* w) { Check(w, "Ed2"); }},
      {"TTramelquin0024_0", "por data de cadastro", [](ProgramRun&, QWidget* w) { Check(w, "Ed1"); }},
      {"TTramelquin0024_0", "por cliente", [](ProgramRun&, QWidget* w) { Check(w, "Ed4"); }},
      {"TTramelquin0072_0", "Baixar",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
         Click(w, "Btn_Novo");
       }},
      // An open instalment of client 1 chosen: Confirmar settles it.
      {"TTramelquin0053_0", "parcela escolhida",
       [](ProgramRun&, QWidget* w) {
         auto* code = w->findChild<QLineEdit*>(QStringLiteral("Edcodcli"));
         ProgramRun::Type(code, QStringLiteral("1"));
         ProgramRun::Tab(code);
         if (auto* grid = w->findChild<tq::forms::DatasetGrid*>()) {
           grid->SelectRow(0);
           QTest::keyClick(grid, Qt::Key_Home);
         }
         QApplication::processEvents();
       }},
  };
  return list;
}

}  // namespace

std::vector<Preparation> AllPreparations(const tq::testing::SeededData& seeded,
                                         const std::function<bool(const QWidget*)>& wanted) {
  ProgramRun probe(seeded);
  std::vector<Preparation> all;
  std::set<std::string> listed, holding;
  for (const Preparation& p : Listed()) listed.insert(p.window);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!dynamic_cast<tq::ui::FormBehaviour*>(w)) continue;
    bool holds = false;
    // Every descendant is tested; the window holds a wanted control once any one of them matches.
    for (QWidget* c : w->findChildren<QWidget*>()) holds = holds || wanted(c);
    if (!holds) continue;
    const std::string name = w->objectName().toStdString();
    holding.insert(name);
    // A listed window gets its listed entries below instead of a default one, so it never appears
    // twice.
    if (listed.count(name)) continue;
    const bool record = dynamic_cast<tq::forms::RecordEditForm*>(w) != nullptr;
    // Record edit forms are checked after Novo; any other form is checked as it opens, with a
    // preparation that does nothing.
    all.push_back({name, record ? "Novo" : "aberta",
                   record ? std::function<void(ProgramRun&, QWidget*)>(Novo) : [](ProgramRun&, QWidget*) {}});
  }
  // Listed entries come after all defaults, in list order, and only for windows found holding a
  // wanted control.
  for (const Preparation& p : Listed())
    if (holding.count(p.window)) all.push_back(p);
  return all;
}

// The first binding of this control decides through its kSystem flag; a window that is not a
// record edit form, or an unbound input, gives false.
bool FilledBySystem(QWidget* window, QWidget* input) {
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(window);
  if (!form) return false;
  for (const tq::forms::FieldBinding& b : form->bindings())
    if (b.control == input) return (b.flags & tq::forms::kSystem) != 0;
  return false;
}

std::vector<Preparation> InGroup(const std::vector<Preparation>& all, const std::string& group,
                                 const std::vector<std::string>& groups) {
  std::vector<Preparation> in;
  for (const Preparation& p : all) {
    std::string longest;
    for (const std::string& g : groups)
      if (p.window.rfind(g, 0) == 0 && g.size() >= longest.size()) longest = g;
    if (longest == group) in.push_back(p);
  }
  return in;
}

// The empty group holds the windows that no prefix matches; it is named "demais".
std::string GroupTestName(const std::string& group) { return group.empty() ? "demais" : group; }

}  // namespace tq::app::test
