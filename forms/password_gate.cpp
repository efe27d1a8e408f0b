#include "forms/password_gate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "forms/parameter_password.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "core/form_registry.h"

namespace tq::forms {

std::function<void()>& ParameterPasswordGate::EndProgram() {
  static std::function<void()> end = [] {
    if (QWidget* main = tq::ui::MainForm())
      main->close();
    else
      QCoreApplication::quit();
  };
  return end;
}

ParameterPasswordGate::ParameterPasswordGate(GateDescription description, QWidget* parent)
    : tq::ui::Form(description.className, parent),
      TBSenha("Tramelquin2007", "tbsenha.db"),
      desc_(std::move(description)),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(desc_.caption);
  BuildPasswordWindow(this, QStringLiteral("Digite a Senha"));
  resize(233, 123);
  TBSenha.SetIndexFieldNames("Ref");
  refresh_.WatchPosts(TBSenha);
  tq::ui::InstallEnterAsTab(Edsenha);
  tq::ui::OnExit(Edsenha, [this] { EdsenhaExit(); });
}

ParameterPasswordGate::~ParameterPasswordGate() = default;

void ParameterPasswordGate::FormShow() { FormRefresh(); }
void ParameterPasswordGate::FormActivate() { refresh_.InstallAsActivationHandler(); }
void ParameterPasswordGate::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBSenha); }

void ParameterPasswordGate::CheckPassword() {
  if (Edsenha->text().isEmpty()) return;
  const std::string typed = Edsenha->text().toStdString();
  // A refusal (of the password's read, or of the action it opens) is said
  // once: the password typed goes with it, so that leaving the edit, Limpar
  // and Retornar check nothing again.
  try {
    CheckTypedPassword(typed);
  } catch (...) {
    Edsenha->clear();
    TBSenha.Close();
    throw;
  }
}

void ParameterPasswordGate::CheckTypedPassword(const std::string& typed) {
  PasswordOutcome outcome = PasswordOutcome::Wrong;
  // Refused at its read, the action it opens did nothing: said so first.
  if (const char* nothing = NothingDoneText())
    NothingStoredIfRefused(nothing, [&] { outcome = CheckParameterPassword(TBSenha, typed); });
  else
    outcome = CheckParameterPassword(TBSenha, typed);
  if (outcome == PasswordOutcome::NoneStored && !desc_.setsPassword) {
    // Nothing typed can be right: say so and where the password is set (no
    // attempt counted).
    tq::ui::MessageBox(QString::fromUtf8(kMsgNoPasswordSet), QString::fromUtf8(kAttention),
                       tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
    Edsenha->clear();
    Edsenha->setFocus();
  } else if (outcome == PasswordOutcome::Wrong) {
    tq::ui::MessageBox(QString::fromUtf8(kMsgWrongPassword), QString::fromUtf8(kAttention),
                       tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
    Edsenha->clear();
    Edsenha->setFocus();
    ++failures_;
    if (failures_ == 3) {
      TBSenha.Close();
      if (EndProgram()) EndProgram()();
      return;
    }
  } else {
    SuccessAction();
  }
  TBSenha.Close();
}

bool ParameterPasswordGate::NoPasswordStored() {
  const bool none = ReadStoredParameterPassword(TBSenha).empty();
  TBSenha.Close();
  return none;
}

void ParameterPasswordGate::Btn_ConfirmarClick() { CheckPassword(); }
void ParameterPasswordGate::EdsenhaExit() { CheckPassword(); }

void ParameterPasswordGate::Btn_LimparClick() {
  CheckPassword();  // leaving the edit with text in it checks it
  Edsenha->clear();
  if (desc_.limparHides) {
    Close();
    TBSenha.Close();
    CloseFurtherTables();
  } else {
    Edsenha->setFocus();
  }
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

void ParameterPasswordGate::Btn_RetornarClick() {
  CheckPassword();  // leaving the edit with text in it checks it
  Close();
  TBSenha.Close();
  if (desc_.limparHides) {
    Edsenha->clear();
    CloseFurtherTables();
  }
}

void ParameterPasswordGate::SuccessAction() {
  Edsenha->clear();
  Close();
  if (auto* guarded = dynamic_cast<tq::ui::FormBehaviour*>(tq::core::FindForm(desc_.guardedClass)))
    guarded->ShowForm();
}

}  // namespace tq::forms
