// The parameters password gate: a small window that asks for the parameters
// password before a guarded action; the third wrong password at one gate
// ends the program. Members give their caption, whether a first password may
// be stored through them, and their action on the right password.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/images.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/plain_text.h"
#include "forms/window_helpers.h"

#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

class QLabel;
class QToolBar;
class QToolButton;

namespace tq::ui {
class Edit;
}

namespace tq::forms {

inline constexpr char kMsgWrongPassword[] = "Senha digitada está incorreta.";
// Any gate but the password change's, while no parameters password is stored.
inline constexpr char kMsgNoPasswordSet[] =
    "Nenhuma senha de acesso aos parâmetros foi definida. Defina a senha em Cadastro › Parametros Iniciais › "
    "Alteração de Senha.";

struct GateDescription {
  QString className;
  QString caption = QStringLiteral("Senha de Acesso");
  // The gate of the password change: while no password is stored it opens
  // the password change, where the first one is set (typed twice).
  bool setsPassword = false;
  // Limpar also hides the gate (the gates outside the parameter menu).
  bool limparHides = false;
  // The window shown on the right password (empty: none).
  std::string guardedClass;
};

class ParameterPasswordGate : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit ParameterPasswordGate(GateDescription description, QWidget* parent = nullptr);
  ~ParameterPasswordGate() override;

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  void Btn_ConfirmarClick();
  void EdsenhaExit();
  void Btn_LimparClick();
  void Btn_RetornarClick();

  int failures() const { return failures_; }
  const GateDescription& description() const { return desc_; }

  // What ends the program after the third failure at one gate: closing the
  // main form. Tests replace it.
  static std::function<void()>& EndProgram();

  QLabel* Label1 = nullptr;
  tq::ui::Edit* Edsenha = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Confirmar = nullptr, *Btn_Retornar = nullptr;
  tq::data::Table TBSenha;

 protected:
  // The member's action on the right password. By default: hide the gate and
  // show the guarded window.
  virtual void SuccessAction();
  // Further tables the member closes on Limpar and Retornar.
  virtual void CloseFurtherTables() {}
  // No parameters password is stored yet.
  bool NoPasswordStored();

  // What the action the gate opens did not do when the password's read is
  // refused ("Nada foi excluído."), said before the refusal; nullptr: the
  // refusal alone.
  virtual const char* NothingDoneText() const { return nullptr; }

 private:
  void CheckPassword();
  void CheckTypedPassword(const std::string& typed);

  GateDescription desc_;
  tq::data::RefreshGroup refresh_;
  int failures_ = 0;
};

// The three-button toolbar of the password windows and the parameter editors:
// Limpar, Confirmar and Retornar, connected to W's handlers of those names.
template <class W>
inline void BuildGateToolBar(W* w) {
  w->ToolBar1 = MakeToolBar(w);
  auto add = [&](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon,
                 void (W::*handler)(), TypedInput typed = TypedInput::Commit) {
    return AddToolButton(w->ToolBar1, name, QString::fromUtf8(caption), QString::fromUtf8(hint), icon,
                         [w, handler] { (w->*handler)(); }, typed);
  };
  w->Btn_Limpar = add("Btn_Limpar", "&Limpar", "Limpar campos", QStyle::SP_DialogResetButton, &W::Btn_LimparClick, TypedInput::Discard);
  w->Btn_Confirmar =
      add("Btn_Confirmar", "&Confirmar", "Confirmar senha", QStyle::SP_DialogApplyButton, &W::Btn_ConfirmarClick);
  w->Btn_Retornar =
      add("Btn_Retornar", "&Retornar", "Retornar ao menu", QStyle::SP_ArrowBack, &W::Btn_RetornarClick, TypedInput::Discard);
}

// The password window's controls: label, edit and the three-button toolbar.
template <class W>
inline void BuildPasswordWindow(W* w, const QString& label) {
  w->SetBorderIcons(0);
  w->setCursor(Qt::PointingHandCursor);
  w->Label1 = tq::ui::MakePlainLabel(label, w);
  w->Label1->setObjectName(QStringLiteral("Label1"));
  w->Edsenha = new tq::ui::Edit(QStringLiteral("Edsenha"), w);
  w->Edsenha->SetCharCase(tq::ui::CharCase::Upper);
  w->Edsenha->SetMaxLength(10);
  w->Edsenha->setEchoMode(QLineEdit::Password);
  QFont f = w->Edsenha->font();
  f.setBold(true);
  w->Edsenha->setFont(f);
  BuildGateToolBar(w);
  auto* root = new QVBoxLayout(w);
  root->addWidget(w->Label1);
  root->addWidget(w->Edsenha);
  root->addWidget(w->ToolBar1);
  w->setTabOrder(w->Edsenha, w->ToolBar1);
}

}  // namespace tq::forms
