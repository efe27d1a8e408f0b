/*
 * Builds the password windows that guard the parameter editors, plus the window that changes that
 * password. A gate checks the typed text against tbsenha. On a right password or an accepted first
 * one, it clears the edit, closes itself and shows the guarded form, which it finds by class name.
 * The third wrong entry counted by a gate ends the program. The "Parametros Iniciais" gate instead
 * opens the change window and stays open. That window stores the new password, and its Confirmar
 * or Retornar closes both tables, empties both edits and closes the gate.
 */
#include "registrations/password_gate.h"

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
#include "registrations/parameter_password.h"
#include "registrations/record_edit_form.h"
#include "shell/form_registry.h"

namespace tq::registrations {

// Fallbacks for SuccessAction and GateOfChange when FindForm does not return the form; they start
// null.
TTramelquin0014_01* Tramelquin0014_01 = nullptr;
TTramelquin0014_02* Tramelquin0014_02 = nullptr;
TTramelquin0014_03* Tramelquin0014_03 = nullptr;
TTramelquin0014_04* Tramelquin0014_04 = nullptr;
TTramelquin0014_05* Tramelquin0014_05 = nullptr;
TTramelquin0014_06* Tramelquin0014_06 = nullptr;
TTramelquin0014_011* Tramelquin0014_011 = nullptr;

namespace {

// The password window's controls: label, edit and the three-button toolbar.
template <class W>
void BuildPasswordWindow(W* w, const QString& label) {
  w->SetBorderIcons(0);
  w->setCursor(Qt::PointingHandCursor);
  w->Label1 = new QLabel(label, w);
  w->Label1->setObjectName(QStringLiteral("Label1"));
  w->Edsenha = new tq::ui::Edit(QStringLiteral("Edsenha"), w);
  w->Edsenha->SetCharCase(tq::ui::CharCase::Upper);
  // With upper case set, the text that is checked and hashed is what the edit holds, at most 10
  // characters.
  w->Edsenha->SetMaxLength(10);
  w->Edsenha->setEchoMode(QLineEdit::Password);
  QFont f = w->Edsenha->font();
  f.setBold(true);
  w->Edsenha->setFont(f);
  w->ToolBar1 = new QToolBar(w);
  w->ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  w->ToolBar1->setMovable(false);
  auto add = [&](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon,
                 void (W::*handler)()) {
    auto* b = new QToolButton(w->ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setIcon(w->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tq::ui::SetHint(b, QString::fromUtf8(hint));
    w->ToolBar1->addWidget(b);
    QObject::connect(b, &QToolButton::clicked, w, tq::ui::Guarded([w, handler](bool) { (w->*handler)(); }));
    return b;
  };
  w->Btn_Limpar = add("Btn_Limpar", "&Limpar", "Limpar campos", QStyle::SP_DialogResetButton, &W::Btn_LimparClick);
  w->Btn_Confirmar =
      add("Btn_Confirmar", "&Confirmar", "Confirmar senha", QStyle::SP_DialogApplyButton, &W::Btn_ConfirmarClick);
  w->Btn_Retornar =
      add("Btn_Retornar", "&Retornar", "Retornar ao menu", QStyle::SP_ArrowBack, &W::Btn_RetornarClick);
  auto* root = new QVBoxLayout(w);
  root->addWidget(w->Label1);
  root->addWidget(w->Edsenha);
  root->addWidget(w->ToolBar1);
  // Tab goes from the password edit straight to the toolbar.
  w->setTabOrder(w->Edsenha, w->ToolBar1);
}

GateDescription Gate(const char* className, const char* caption, bool takesFirst, const char* guarded) {
  GateDescription d;
  d.className = QString::fromLatin1(className);
  d.caption = QString::fromUtf8(caption);
  d.takesFirstPassword = takesFirst;
  d.guardedClass = guarded;
  return d;
}

}  // namespace

// A single shared function object, returned by reference so it can be replaced. It closes the main
// form, or quits the application when there is none. An empty target makes the third failure close
// the table without ending anything.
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
  // A blank edit is not checked and adds no failure, so leaving an empty edit does nothing.
  if (Edsenha->text().isEmpty()) return;
  const std::string typed = Edsenha->text().toStdString();
  const PasswordOutcome outcome = CheckParameterPassword(TBSenha, typed, desc_.takesFirstPassword);
  if (outcome == PasswordOutcome::Wrong) {
    tq::ui::MessageBox(QString::fromUtf8(kMsgWrongPassword), QString::fromUtf8(kAttention),
                       tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
    Edsenha->clear();
    Edsenha->setFocus();
    // The count only grows here. The third Wrong outcome of this gate object closes tbsenha and
    // calls EndProgram, and the early return skips the later Close.
    ++failures_;
    if (failures_ == 3) {
      TBSenha.Close();
      if (EndProgram()) EndProgram()();
      return;
    }
  } else {
    // Reached for both Right and FirstStored, so a first stored password opens the guarded form at
    // once.
    SuccessAction();
  }
  // The table is closed after each check; the next check reopens it at its first row.
  TBSenha.Close();
}

void ParameterPasswordGate::Btn_ConfirmarClick() { CheckPassword(); }
void ParameterPasswordGate::EdsenhaExit() { CheckPassword(); }

void ParameterPasswordGate::Btn_LimparClick() {
  // A wrong password here still shows the warning and counts as a failure before the edit is
  // emptied.
  CheckPassword();  // leaving the edit with text in it checks it
  Edsenha->clear();
  // With limparHides set, Limpar hides the gate and closes its tables like Retornar; otherwise it
  // only empties the edit and refocuses it.
  if (desc_.limparHides) {
    Close();
    TBSenha.Close();
    CloseFurtherTables();
  } else {
    Edsenha->setFocus();
  }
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
  // The gate is already closed, so a guarded class that is not found, or is not a FormBehaviour,
  // leaves nothing shown.
  if (auto* guarded = dynamic_cast<tq::ui::FormBehaviour*>(tq::shell::FindForm(desc_.guardedClass)))
    guarded->ShowForm();
}

TTramelquin0014_01::TTramelquin0014_01(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_01", "Parametros Iniciais", true, "TTramelquin0014_011"), parent) {
  move(284, 30);
}

// Unlike the base action, the gate stays open; the change window's Confirmar or Retornar closes it
// through GateOfChange.
void TTramelquin0014_01::SuccessAction() {
  Edsenha->clear();
  auto* change = dynamic_cast<TTramelquin0014_011*>(tq::shell::FindForm("TTramelquin0014_011"));
  if (!change) change = Tramelquin0014_011;
  if (!change) return;
  change->ShowForm();
  change->Edsenha->setFocus();
}

// Gates 02 to 05 take no first password, so while none is stored every entry is Wrong and counts
// toward the three failures; gate 06 takes one.
TTramelquin0014_02::TTramelquin0014_02(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_02", "Senha de Acesso", false, "TTramelquin0014_021"), parent) {}
TTramelquin0014_03::TTramelquin0014_03(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_03", "Senha de Acesso", false, "TTramelquin0014_031"), parent) {}
TTramelquin0014_04::TTramelquin0014_04(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_04", "Senha de Acesso", false, "TTramelquin0014_041"), parent) {}
TTramelquin0014_05::TTramelquin0014_05(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_05", "Senha de Acesso", false, "TTramelquin0014_051"), parent) {}
TTramelquin0014_06::TTramelquin0014_06(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_06", "Senha de Acesso", true, "TTramelquin0014_061"), parent) {}

TTramelquin0014_011::TTramelquin0014_011(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0014_011"), parent),
      TBSenha("Tramelquin2007", "tbsenha.db"),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(QString::fromUtf8("Alteração da Senha de Acesso"));
  BuildPasswordWindow(this, QStringLiteral("Nova Senha"));
  move(256, 30);
  resize(289, 123);
  TBSenha.SetIndexFieldNames("Ref");
  refresh_.WatchPosts(TBSenha);
}

TTramelquin0014_011::~TTramelquin0014_011() = default;

void TTramelquin0014_011::FormShow() { FormRefresh(); }
void TTramelquin0014_011::FormActivate() { refresh_.InstallAsActivationHandler(); }
void TTramelquin0014_011::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBSenha); }

namespace {
// Prefers the registered form and falls back to the global pointer; may return null, which callers
// check.
TTramelquin0014_01* GateOfChange() {
  if (auto* g = dynamic_cast<TTramelquin0014_01*>(tq::shell::FindForm("TTramelquin0014_01"))) return g;
  return Tramelquin0014_01;
}
}  // namespace

// Clears both windows so that neither keeps an open table or typed text after the change window
// closes or is cleared.
void TTramelquin0014_011::ResetBoth() {
  TTramelquin0014_01* gate = GateOfChange();
  if (gate) gate->TBSenha.Close();
  TBSenha.Close();
  Edsenha->clear();
  if (gate) gate->Edsenha->clear();
}

void TTramelquin0014_011::Btn_ConfirmarClick() {
  // A blank new password leaves the stored one unchanged, but the windows still close.
  if (!Edsenha->text().isEmpty()) StoreParameterPassword(TBSenha, Edsenha->text().toStdString());
  Close();
  ResetBoth();
  // Runs after ResetBoth has closed the gate's table and emptied its edit.
  if (TTramelquin0014_01* gate = GateOfChange()) gate->Close();
}

void TTramelquin0014_011::Btn_LimparClick() {
  ResetBoth();
  Edsenha->setFocus();
}

void TTramelquin0014_011::Btn_RetornarClick() {
  Close();
  ResetBoth();
  if (TTramelquin0014_01* gate = GateOfChange()) gate->Close();
}

}  // namespace tq::registrations
