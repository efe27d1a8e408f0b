// The record-editing states over every record window the program registers:
// browsing after start-up, editing after Novo, browsing again after
// Cancelar; a stored record picked through Consultar (or the single row on
// view) taken by Alterar holds its lock until Cancelar; Retornar hides the
// window. What each state shows: the toolbar, the bound inputs (system
// inputs never enabled), the editing flag and the lock. And what Gravar
// refuses in every window: all inputs blank, each required input blank.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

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

// What each record window requires before Gravar stores anything, and a
// value that fills each input. Windows with checks of their own say why.
struct RequiredInputs {
  const char* window;
  std::vector<std::pair<const char*, const char*>> inputs;  // name, a filled value
  const char* ownCheck = nullptr;
  // Typed besides, so that one blank required input leaves the record not all blank.
  std::vector<std::pair<const char*, const char*>> besides = {};
};

const RequiredInputs kRequiredInputs[] = {
    {"TTramelquin0011_0", {{"Ed_Razsoc", "GAMA LTDA"}}},
    {"TTramelquin0012_0", {{"Ed_Nome", "JOAO"}}},
    {"TTramelquin0013_0", {{"Ed_Desp", "PEDAGIO"}}},
    {"TTramelquin00Emp_0", {{"Ed_Razsoc", "EMPRESA"}}},
    {"TTramelquin0021_0", {}, "the billing times and basis of the order"},
    {"TTramelquin0023_0", {}, "the receipt number and a client code of blanks"},
    {"TTramelquin0031_0", {}, "each expense item is checked and stored as it is added"},
    {"TTramelquin0051_0", {{"Edcod", "000001"}, {"Edmat", "9001"}, {"Edvalor", "10,00"}, {"Edqtd", "1"}}},
    {"TTramelquin0061_0", {{"Eddesc", "VENDAS"}}},
    {"TTramelquin0062_0", {{"Edcod", "1"}, {"Edcodc", "000001"}, {"Eddata1", "01/05/2026"}}},
    {"TTramelquin0063_0", {{"Edcod", "1"}, {"Eddata1", "01/05/2026"}}},
    {"TTramelquin0071_0",
     {{"Ed_Venc", "01/05/2026"},
      {"Ed_Val", "10,00"},
      {"Ed_CodC", "000001"},
      {"Ed_Cnpj", "11.222.333/0001-81"},
      {"Ed_End", "RUA A"},
      {"Ed_Bai", "CENTRO"},
      {"Ed_Cid", "SAO PAULO"},
      {"Ed_Uf", "SP"},
      {"Ed_Cep", "01310-100"}}},
    {"TTramelquin0072_0", {{"Ed_NumD", "20261"}}, nullptr, {{"Ed_Pag", "05/05/2026"}}},
};

// Empties an input as a user would leave it untyped.
void Blank(const FieldBinding& b) {
  if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
  } else if (b.kind == BindKind::Money) {
    tq::ui::SetControlText(b.control, QStringLiteral("0,00"));
  } else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
    edit->clear();
  }
}

// Editing with the inputs as Novo leaves them; Baixar of an open slip; the
// single row taken for change.
void StartEditing(RecordEditForm* w) {
  const RecordEditDescription& d = w->description();
  if (d.novoChangesRecord) {
    tq::ui::SetControlText(w->bindings().front().control, QStringLiteral("20261"));
    Click(w->Btn_Novo);
  } else if (d.singleRow) {
    Click(w->Btn_Alterar);
    PassGate();
  } else {
    Click(w->Btn_Novo);
  }
}

TEST_F(RecordWindowStates, GravarRefusesBlankRecordsAndEveryBlankRequiredInput) {
  ProgramRun run(*seeded_);
  std::set<std::string> listed;
  for (const RequiredInputs& row : kRequiredInputs) listed.insert(row.window);
  for (const std::string& name : tq::core::CreationOrder())
    if (dynamic_cast<RecordEditForm*>(tq::core::FindForm(name)))
      EXPECT_TRUE(listed.count(name)) << name << " has no row of required inputs";

  for (const RequiredInputs& row : kRequiredInputs) {
    SCOPED_TRACE(row.window);
    auto* w = dynamic_cast<RecordEditForm*>(run.Show(row.window));
    ASSERT_NE(w, nullptr);
    std::map<QString, const FieldBinding*> bound;
    std::set<QString> required;
    for (const FieldBinding& b : w->bindings()) {
      bound[b.control->objectName()] = &b;
      if (b.flags & kRequired) required.insert(b.control->objectName());
    }
    std::set<QString> expected;
    for (const auto& [input, value] : row.inputs) expected.insert(QString::fromLatin1(input));
    EXPECT_EQ(required, expected) << "the inputs Gravar requires";
    if (row.ownCheck) continue;

    run.Boxes().Clear();
    StartEditing(w);
    ASSERT_TRUE(w->IsEditing()) << (run.Boxes().boxes().empty() ? std::string()
                                                                  : run.Boxes().boxes().front().text().toStdString());
    auto gravar = [&] {
      run.Boxes().Clear();
      Click(w->Btn_Gravar);
      std::vector<std::string> boxes;
      for (const auto& box : run.Boxes().boxes()) boxes.push_back(box.text().toStdString());
      EXPECT_TRUE(w->IsEditing()) << "Gravar stored the record";
      return boxes;
    };
    const RecordEditDescription& d = w->description();
    // A masked input shows its mask: blank only where untyped counts as blank.
    std::vector<const FieldBinding*> tested;
    bool blankable = true;
    for (const FieldBinding& b : w->bindings()) {
      if (b.field.empty() || (b.flags & kNoBlankTest)) continue;
      tested.push_back(&b);
      if (qobject_cast<tq::ui::MaskEdit*>(b.control) && !d.untypedIsBlank) blankable = false;
    }
    if (!d.allBlankMessage.isEmpty() && blankable) {
      std::map<const FieldBinding*, QString> before;
      for (const FieldBinding* b : tested) before[b] = tq::ui::ControlText(b->control);
      for (const FieldBinding* b : tested) Blank(*b);
      EXPECT_EQ(gravar(), std::vector<std::string>{d.allBlankMessage.toStdString()}) << "every input blank";
      for (const auto& [b, text] : before) tq::ui::SetControlText(b->control, text);
    }
    for (const auto& typed : {row.inputs, row.besides})
      for (const auto& [input, value] : typed)
        tq::ui::SetControlText(bound.at(QString::fromLatin1(input))->control, QString::fromUtf8(value));
    for (const auto& [input, value] : row.inputs) {
      SCOPED_TRACE(input);
      const FieldBinding& b = *bound.at(QString::fromLatin1(input));
      Blank(b);
      // A window that names its required inputs names the blank one.
      QString message = d.requiredMessage;
      for (const auto& [control, name] : d.requiredNames)
        if (control == input) message += QString::fromUtf8(kMsgStillBlank).arg(name);
      EXPECT_EQ(gravar(), std::vector<std::string>{message.toStdString()});
      tq::ui::SetControlText(b.control, QString::fromUtf8(value));
    }
    Click(w->Btn_Cancel);
    Click(w->Btn_Retornar);
  }
}

}  // namespace
}  // namespace tq::forms
