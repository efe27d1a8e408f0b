// The record-editing states over every record window the program registers:
// browsing after start-up, editing after Novo, browsing again after
// Cancelar; a stored record picked through Consultar (or the single row on
// view) taken by Alterar holds its lock until Cancelar; Retornar hides the
// window. What each state shows: the toolbar, the bound inputs (system
// inputs never enabled), the editing flag and the lock.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

namespace tq::forms {
namespace {

using tq::testing::ProgramRun;
using tq::testing::SeededData;

void PassGate() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* password = w->findChild<QLineEdit*>(QStringLiteral("Edsenha"));
    if (!w->isVisible() || !password || w->objectName() == QLatin1String("TTramelquin000_0")) continue;
    password->setText(QString::fromLatin1(tq::testing::kFixtureParametersPassword));
    if (auto* b = w->findChild<QAbstractButton*>(QStringLiteral("Btn_Confirmar"))) b->click();
    QApplication::processEvents();
  }
}

void Click(QToolButton* b) {
  b->click();
  QApplication::processEvents();
}

enum class State { Browsing, NewRecord, Changing, Hidden };

struct Step {
  const char* title;
  // False when the window has no such step (the step and the rest are skipped).
  std::function<bool(ProgramRun&, RecordEditForm*)> act;
  State expected;
};

// A stored record on view: picked through Consultar, or the single row.
bool PickStored(ProgramRun& run, RecordEditForm* w) {
  const RecordEditDescription& d = w->description();
  if (!d.singleRow) {
    if (d.lookupClass.empty() || !d.hasConsultar || !w->Btn_Consultar->isEnabled()) return false;
    Click(w->Btn_Consultar);
    run.Pick(d.lookupClass, QString());
  }
  return !w->bindings().empty() && !tq::ui::ControlText(w->bindings().front().control).isEmpty();
}

const Step kSteps[] = {
    {"shown", [](ProgramRun&, RecordEditForm*) { return true; }, State::Browsing},
    {"Novo", [](ProgramRun&, RecordEditForm* w) {
       // Novo of a single-row member shows the stored row; Baixar changes the record on view.
       if (w->description().novoChangesRecord || w->description().singleRow) return false;
       Click(w->Btn_Novo);
       return true;
     }, State::NewRecord},
    {"Cancelar after Novo", [](ProgramRun&, RecordEditForm* w) {
       Click(w->Btn_Cancel);
       return true;
     }, State::Browsing},
    {"a stored record taken for change", [](ProgramRun& run, RecordEditForm* w) {
       if (!PickStored(run, w)) return false;
       Click(w->description().novoChangesRecord ? w->Btn_Novo : w->Btn_Alterar);
       PassGate();
       return true;
     }, State::Changing},
    {"Cancelar after the change", [](ProgramRun&, RecordEditForm* w) {
       Click(w->Btn_Cancel);
       return true;
     }, State::Browsing},
    {"Retornar", [](ProgramRun&, RecordEditForm* w) {
       Click(w->Btn_Retornar);
       return true;
     }, State::Hidden},
};

void ExpectState(RecordEditForm* w, State s, const char* step) {
  SCOPED_TRACE(step);
  if (s == State::Hidden) {
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->IsEditing());
    EXPECT_FALSE(w->HoldsRecordLock());
    return;
  }
  const bool editing = s != State::Browsing;
  EXPECT_EQ(w->IsEditing(), editing);
  EXPECT_EQ(w->Btn_Gravar->isEnabled(), editing);
  EXPECT_EQ(w->Btn_Cancel->isEnabled(), editing);
  EXPECT_EQ(w->Btn_Retornar->isEnabled(), !editing);
  // While a change is typed only Gravar and Cancelar act.
  if (editing)
    for (QToolButton* b : {w->Btn_Novo, w->Btn_Alterar, w->Btn_Excluir, w->Btn_Consultar, w->Btn_Limpar,
                           w->Btn_Imprimir})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " while a change is typed";
  EXPECT_EQ(w->mode() == RecordEditForm::Mode::Inserting, s == State::NewRecord);
  // The record being changed, and only it, is locked by the window.
  EXPECT_EQ(w->HoldsRecordLock(), s == State::Changing);
  for (const FieldBinding& b : w->bindings()) {
    if (b.flags & kManual) continue;
    const std::string name = b.control->objectName().toStdString();
    if (b.flags & kSystem)
      EXPECT_FALSE(b.control->isEnabled()) << name << " is filled by the system";
    else if (s == State::Browsing)
      EXPECT_FALSE(b.control->isEnabled()) << name << " while browsing";
  }
}

using RecordWindowStates = tq::testing::SeededProgramSuite;

TEST_F(RecordWindowStates, EveryRegisteredRecordWindowGoesThroughItsStates) {
  ProgramRun run(*seeded_);
  std::vector<std::string> windows;
  for (const std::string& name : tq::core::CreationOrder())
    if (dynamic_cast<RecordEditForm*>(tq::core::FindForm(name))) windows.push_back(name);
  ASSERT_FALSE(windows.empty()) << "no record window was created";

  for (const std::string& name : windows) {
    SCOPED_TRACE(name);
    auto* w = dynamic_cast<RecordEditForm*>(run.Show(name));
    ASSERT_NE(w, nullptr);
    for (const Step& step : kSteps) {
      run.Boxes().Clear();
      if (!step.act(run, w)) continue;
      // A member may refuse to change the record picked (its own rule, with
      // its message): the window then browses without a lock. Nothing else
      // is refused on the way (a member's own Yes/No question may be asked).
      std::vector<std::string> refusals;
      for (const auto& box : run.Boxes().boxes())
        if (box.buttons() != tq::ui::Buttons::YesNo) refusals.push_back(box.text().toStdString());
      const bool refusedChange = step.expected == State::Changing && !refusals.empty();
      ExpectState(w, refusedChange ? State::Browsing : step.expected, step.title);
      if (!refusedChange)
        for (const std::string& r : refusals) ADD_FAILURE() << step.title << ": " << r;
    }
  }
}

}  // namespace
}  // namespace tq::forms
