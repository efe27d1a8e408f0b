/*
 * Puts a password gate in front of the password change and each parameter editor, and in front of
 * Novo, Alterar and Excluir of the company window; it also builds the password change window
 * itself. Each gate finds the window it guards by name through the form registry, except where a
 * global pointer is used as the fallback. The gate of the password change and the change window
 * work as a pair: confirming or returning in the change window resets the tables and edits of both
 * and closes the gate as well. The change window stores a new password only when both of its edits
 * agree and are not empty.
 */
#include "registrations/password_gates.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/form_registry.h"
#include "core/parameters.h"
#include "forms/parameter_password.h"
#include "forms/window_helpers.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "registrations/company_window.h"
#include "registrations/parameter_editors.h"
#include "platform/ui/control_events.h"

namespace tq::registrations {

using namespace tq::forms;

TTramelquin0014_01* Tramelquin0014_01 = nullptr;
TTramelquin0014_02* Tramelquin0014_02 = nullptr;
TTramelquin0014_03* Tramelquin0014_03 = nullptr;
TTramelquin0014_04* Tramelquin0014_04 = nullptr;
TTramelquin0014_05* Tramelquin0014_05 = nullptr;
TTramelquin0014_06* Tramelquin0014_06 = nullptr;
TTramelquin0014_011* Tramelquin0014_011 = nullptr;

namespace {

// Builds a gate's description: the class name is read as Latin-1 and the caption as UTF-8, so
// accented captions keep their letters; guarded is copied into guardedClass as it stands.
GateDescription Gate(const char* className, const char* caption, bool setsPassword, const char* guarded) {
  GateDescription d;
  d.className = QString::fromLatin1(className);
  d.caption = QString::fromUtf8(caption);
  d.setsPassword = setsPassword;
  d.guardedClass = guarded;
  return d;
}

}  // namespace

// This gate is the only one built here with setsPassword true, and it guards the password change
// window.
TTramelquin0014_01::TTramelquin0014_01(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_01", "Parametros Iniciais", true, "TTramelquin0014_011"), parent) {
  move(284, 30);
}

// The base activation runs first. The queued call runs only after the current event has been
// handled, and it checks visibility again, so a gate closed in the meantime does not open the
// change. When NoPasswordStored holds, SuccessAction runs without any password being typed.
void TTramelquin0014_01::FormActivate() {
  ParameterPasswordGate::FormActivate();
  // No password to ask for yet: the password change comes over the gate (once
  // the gate is on view), where the first one is set.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (isVisible() && NoPasswordStored()) SuccessAction();
      },
      Qt::QueuedConnection);
}

// The typed password is cleared even when no change window can be found. In that case the method
// returns quietly and the gate stays on view.
void TTramelquin0014_01::SuccessAction() {
  Edsenha->clear();
  // Looks in the form registry first, then falls back to the global pointer.
  auto* change = dynamic_cast<TTramelquin0014_011*>(tq::core::FindForm("TTramelquin0014_011"));
  if (!change) change = Tramelquin0014_011;
  if (!change) return;
  change->ShowForm();
  change->Edsenha->setFocus();
}

TTramelquin0014_02::TTramelquin0014_02(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_02", "Senha de Acesso", false, "TTramelquin0014_021"), parent) {}
// Gate 03 does not override SuccessAction, so it keeps the base action of the parameter gate.
TTramelquin0014_03::TTramelquin0014_03(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_03", "Senha de Acesso", false, "TTramelquin0014_031"), parent) {}
TTramelquin0014_04::TTramelquin0014_04(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_04", "Senha de Acesso", false, "TTramelquin0014_041"), parent) {}
TTramelquin0014_05::TTramelquin0014_05(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_05", "Senha de Acesso", false, "TTramelquin0014_051"), parent) {}
TTramelquin0014_06::TTramelquin0014_06(QWidget* parent)
    : ParameterPasswordGate(Gate("TTramelquin0014_06", "Senha de Acesso", false, "TTramelquin0014_061"), parent) {}

namespace {

// Returns null when no form is registered under className, or when the registered form is not of
// type T; the callers then return with the gate still shown.
template <class T>
T* Editor(const char* className) {
  return dynamic_cast<T*>(tq::core::FindForm(className));
}

}  // namespace

// The editor is shown first, then filled with the stored values, and then Edmin gets the focus.
// Gates 04 and 05 follow the same order with their own edit.
void TTramelquin0014_02::SuccessAction() {
  Edsenha->clear();
  auto* editor = Editor<TTramelquin0014_021>("TTramelquin0014_021");
  if (!editor) return;
  editor->ShowForm();
  editor->ShowStored();
  editor->Edmin->setFocus();
}

void TTramelquin0014_04::SuccessAction() {
  Edsenha->clear();
  auto* editor = Editor<TTramelquin0014_041>("TTramelquin0014_041");
  if (!editor) return;
  editor->ShowForm();
  editor->ShowStored();
  editor->EdTexto->setFocus();
}

void TTramelquin0014_05::SuccessAction() {
  Edsenha->clear();
  auto* editor = Editor<TTramelquin0014_051>("TTramelquin0014_051");
  if (!editor) return;
  editor->ShowForm();
  editor->ShowStored();
  editor->Ed501->setFocus();
}

// Unlike 02, 04 and 05, this gate fills the editor before showing it and gives no edit the focus.
void TTramelquin0014_06::SuccessAction() {
  Edsenha->clear();
  auto* editor = Editor<TTramelquin0014_061>("TTramelquin0014_061");
  if (!editor) return;
  editor->ShowStored();
  editor->ShowForm();
}

// No guarded class is given; the company window is named to the record guard gate instead.
TTramelquin00Emp_1::TTramelquin00Emp_1(QWidget* parent)
    : RecordGuardGate(Gate("TTramelquin00Emp_1", "Senha de Acesso", false, ""), "TTramelquin00Emp_0", parent) {}

// Only a pending Novo is handled here. A missing company window, or any other pending operation,
// goes to the base record guard action.
void TTramelquin00Emp_1::SuccessAction() {
  auto* company = dynamic_cast<TTramelquin00Emp_0*>(tq::core::FindForm("TTramelquin00Emp_0"));
  if (!company || company->PendingOperation != QLatin1String(kPendingNovo)) {
    RecordGuardGate::SuccessAction();  // Alterar and Excluir
    return;
  }
  // NovoGranted receives a callback that clears the typed password and closes this gate.
  company->NovoGranted([this] {
    Edsenha->clear();
    Close();
  });
}

// TBSenha opens tbsenha.db, and refresh_ calls FormRefresh whenever the group asks for a refresh.
TTramelquin0014_011::TTramelquin0014_011(QWidget* parent)
    : tq::ui::Form(QStringLiteral("TTramelquin0014_011"), parent),
      TBSenha("Tramelquin2007", "tbsenha.db"),
      refresh_([this] { FormRefresh(); }) {
  setWindowTitle(QString::fromUtf8("Alteração da Senha de Acesso"));
  BuildPasswordWindow(this, QStringLiteral("Nova Senha"));
  // The new password typed a second time, below the first.
  Label2 = tq::ui::MakePlainLabel(QStringLiteral("Confirme a Nova Senha"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  // The second edit copies the first edit's font and takes at most 10 characters in upper case,
  // shown as password dots, so the two entries can match.
  Edsenha2 = new tq::ui::Edit(QStringLiteral("Edsenha2"), this);
  Edsenha2->SetCharCase(tq::ui::CharCase::Upper);
  Edsenha2->SetMaxLength(10);
  Edsenha2->setEchoMode(QLineEdit::Password);
  Edsenha2->setFont(Edsenha->font());
  // The confirmation is placed only when BuildPasswordWindow left a QVBoxLayout; its slots 2 and 3
  // put the label and edit below the first edit.
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) {
    root->insertWidget(2, Label2);
    root->insertWidget(3, Edsenha2);
  }
  // With this tab order, Tab moves from the new password to its confirmation and then to the
  // toolbar.
  setTabOrder(Edsenha, Edsenha2);
  setTabOrder(Edsenha2, ToolBar1);
  move(256, 30);
  resize(std::max(289, tq::forms::TitleBarWidth(this)), 170);  // the title whole
  TBSenha.SetIndexFieldNames("Ref");
  // Posts to TBSenha trigger the refresh group, which keeps this window's view of the table
  // current.
  refresh_.WatchPosts(TBSenha);
}

TTramelquin0014_011::~TTramelquin0014_011() = default;

void TTramelquin0014_011::FormShow() { FormRefresh(); }
void TTramelquin0014_011::FormActivate() { refresh_.InstallAsActivationHandler(); }
// Refreshes only when TBSenha is already open; a closed table stays closed.
void TTramelquin0014_011::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBSenha); }

namespace {
// Finds the gate of the password change in the registry, falling back to the global pointer; the
// result can be null.
TTramelquin0014_01* GateOfChange() {
  if (auto* g = dynamic_cast<TTramelquin0014_01*>(tq::core::FindForm("TTramelquin0014_01"))) return g;
  return Tramelquin0014_01;
}
}  // namespace

// Closes the gate's TBSenha as well as this window's, and empties the gate's edit too. Without a
// gate, only this window is reset.
void TTramelquin0014_011::ResetBoth() {
  TTramelquin0014_01* gate = GateOfChange();
  if (gate) gate->TBSenha.Close();
  TBSenha.Close();
  Edsenha->clear();
  Edsenha2->clear();
  if (gate) gate->Edsenha->clear();
}

// On a mismatch, for example "ABC" against "ABD", both edits are emptied and the window stays
// open. When both edits are empty they count as equal.
void TTramelquin0014_011::Btn_ConfirmarClick() {
  if (Edsenha2->text() != Edsenha->text()) {
    // Typed twice, the same both times: a slip of a key never locks the parameters away.
    tq::ui::MessageBox(QString::fromUtf8(kMsgPasswordMismatch), QString::fromUtf8(kAttention),
                       tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
    Edsenha->clear();
    Edsenha2->clear();
    Edsenha->setFocus();
    return;
  }
  // The password is passed on as UTF-8 through toStdString. Two empty edits store nothing, but the
  // windows still close.
  if (!Edsenha->text().isEmpty()) StoreParameterPassword(TBSenha, Edsenha->text().toStdString());
  // This window closes first, then both are reset, and the gate closes last.
  Close();
  ResetBoth();
  if (TTramelquin0014_01* gate = GateOfChange()) gate->Close();
}

// Resets without closing anything, so the gate's table and edit are cleared while both windows
// stay on view.
void TTramelquin0014_011::Btn_LimparClick() {
  ResetBoth();
  Edsenha->setFocus();
  tq::ui::AcceptInputs(this);  // what the window shows now is the program's
}

// Does the same as Confirmar, except that nothing is stored.
void TTramelquin0014_011::Btn_RetornarClick() {
  Close();
  ResetBoth();
  if (TTramelquin0014_01* gate = GateOfChange()) gate->Close();
}

}  // namespace tq::registrations
