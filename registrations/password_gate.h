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
#include "platform/ui/form.h"

class QLabel;
class QToolBar;
class QToolButton;

namespace tq::ui {
class Edit;
}

namespace tq::registrations {

inline constexpr char kMsgWrongPassword[] = "Senha digitada está incorreta.";

struct GateDescription {
  QString className;
  QString caption = QStringLiteral("Senha de Acesso");
  // While no password is stored, the typed one becomes the password.
  bool takesFirstPassword = false;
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

 private:
  void CheckPassword();

  GateDescription desc_;
  tq::data::RefreshGroup refresh_;
  int failures_ = 0;
};

// Gate of "Alteração de Senha": the right password opens the password change.
class TTramelquin0014_01 : public ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_01(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
};

// Gates of "Mínimo de Horas", "Importação de Dados", "Texto para a Ordem de
// Serviço", "Ajustes de Acréscimos de Tarifas" and "Configuração da Impressora
// Matricial".
class TTramelquin0014_02 : public ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_02(QWidget* parent = nullptr);
};
class TTramelquin0014_03 : public ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_03(QWidget* parent = nullptr);
};
class TTramelquin0014_04 : public ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_04(QWidget* parent = nullptr);
};
class TTramelquin0014_05 : public ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_05(QWidget* parent = nullptr);
};
class TTramelquin0014_06 : public ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_06(QWidget* parent = nullptr);
};

// "Alteração da Senha de Acesso": asks for the new password once.
class TTramelquin0014_011 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin0014_011(QWidget* parent = nullptr);
  ~TTramelquin0014_011() override;

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  void Btn_ConfirmarClick();
  void Btn_LimparClick();
  void Btn_RetornarClick();

  QLabel* Label1 = nullptr;
  tq::ui::Edit* Edsenha = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Confirmar = nullptr, *Btn_Retornar = nullptr;
  tq::data::Table TBSenha;

 private:
  // Closes both tables, empties both edits.
  void ResetBoth();
  tq::data::RefreshGroup refresh_;
};

extern TTramelquin0014_01* Tramelquin0014_01;
extern TTramelquin0014_02* Tramelquin0014_02;
extern TTramelquin0014_03* Tramelquin0014_03;
extern TTramelquin0014_04* Tramelquin0014_04;
extern TTramelquin0014_05* Tramelquin0014_05;
extern TTramelquin0014_06* Tramelquin0014_06;
extern TTramelquin0014_011* Tramelquin0014_011;

}  // namespace tq::registrations
