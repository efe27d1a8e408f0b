// The seven windows of the parameters password: the gates of the parameter
// menu and the password change.
#pragma once

#include "forms/password_gate.h"
#include "forms/record_guard_gate.h"

namespace tq::registrations {

// Gate of "Alteração de Senha": the right password opens the password change.
class TTramelquin0014_01 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_01(QWidget* parent = nullptr);
  // While no password is stored the password change comes over the gate.
  void FormActivate() override;

 protected:
  void SuccessAction() override;
};

// Gates of "Mínimo de Horas", "Importação de Dados", "Texto para a Ordem de
// Serviço", "Ajustes de Acréscimos de Tarifas" and "Configuração da Impressora
// Matricial".
// The gates of the four parameter editors keep themselves open behind the
// editor they show, which they fill with the stored values.
class TTramelquin0014_02 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_02(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
};
class TTramelquin0014_03 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_03(QWidget* parent = nullptr);
};
class TTramelquin0014_04 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_04(QWidget* parent = nullptr);

  // The text count of the order-text editor: keys typed into its text since
  // the gate set it to the stored text's length.
  int textCount = 0;

 protected:
  void SuccessAction() override;
};
class TTramelquin0014_05 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_05(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
};
class TTramelquin0014_06 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0014_06(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
};

// The new password and its confirmation differ.
inline constexpr char kMsgPasswordMismatch[] = "A confirmação não confere com a nova senha.";

// "Alteração da Senha de Acesso": asks for the new password twice; both
// empty store nothing.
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

  QLabel *Label1 = nullptr, *Label2 = nullptr;
  tq::ui::Edit *Edsenha = nullptr, *Edsenha2 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Confirmar = nullptr, *Btn_Retornar = nullptr;
  tq::data::Table TBSenha;

 private:
  // Closes both tables, empties the edits.
  void ResetBoth();
  tq::data::RefreshGroup refresh_;
};

// Gate of "Dados da Empresa": Novo, Alterar and Excluir of the company pass
// through it. Made and owned by the company window.
class TTramelquin00Emp_1 : public tq::forms::RecordGuardGate {
  Q_OBJECT
 public:
  explicit TTramelquin00Emp_1(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
};

extern TTramelquin0014_01* Tramelquin0014_01;
extern TTramelquin0014_02* Tramelquin0014_02;
extern TTramelquin0014_03* Tramelquin0014_03;
extern TTramelquin0014_04* Tramelquin0014_04;
extern TTramelquin0014_05* Tramelquin0014_05;
extern TTramelquin0014_06* Tramelquin0014_06;
extern TTramelquin0014_011* Tramelquin0014_011;

}  // namespace tq::registrations
