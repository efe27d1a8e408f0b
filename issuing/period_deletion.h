// Deletion of the service orders of a period: the period window, its
// password window and the progress window. The orders of the period are
// deleted together or not at all.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "forms/password_gate.h"
#include "forms/stored_write.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"

class QLabel;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace tq::ui {
class MaskEdit;
}

namespace tq::issuing {

inline constexpr char kMsgNoPeriod[] = "Intervalos inexistentes.";
inline constexpr char kMsgConfirmPeriod[] = "Confirma exclusão das ordens de serviços.";
// The deletion ended: how many orders it deleted (%1 the count, above one).
inline constexpr char kMsgPeriodDeleted[] = "%1 ordens de serviços excluídas com sucesso.";
inline constexpr char kMsgPeriodDeletedOne[] = "1 ordem de serviço excluída com sucesso.";
inline constexpr char kMsgPeriodDeletedNone[] =
    "Nenhuma ordem de serviço foi excluída: não há mais ordens de serviço no período.";
// The period on view is not the one confirmed (changed, or reset by Limpar).
inline constexpr char kMsgPeriodNotConfirmed[] =
    "O período mostrado não é o que foi confirmado. Nenhuma ordem de serviço foi excluída: use Excluir "
    "para confirmar o período.";
// An order of the period is being edited at another station (%1 its number).
inline constexpr char kMsgPeriodLocked[] =
    "A ordem de serviço %1 está sendo alterada por outro usuário. Nenhuma ordem foi excluída.";
inline constexpr char kPeriodCaption[] = "Exclusão de Ordens de Serviço por Período";

// The progress of the deletion.
class TTramelquin0022_2 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin0022_2(QWidget* parent = nullptr);
  QProgressBar* Ed_Bar = nullptr;
};

// "Exclusão de Ordens de Serviço por Período".
class TTramelquin0022_0 : public tq::ui::Form {
  Q_OBJECT
 public:
  explicit TTramelquin0022_0(QWidget* parent = nullptr);
  ~TTramelquin0022_0() override;

  void FormActivate() override;
  void FormShow() override;
  void FormRefresh();
  void Btn_LimparClick();
  void Btn_RetornarClick();
  void Btn_ExcluirClick();
  void Eddata1Exit();
  void Eddata2Exit();

  // Deletes, in one transaction, the orders dated within the period on view
  // when it is the period confirmed, advancing the progress window, and
  // says how many it deleted. False (with the message shown, nothing
  // deleted) when the period on view is not the one confirmed or another
  // station is editing one of its orders.
  bool DeletePeriod();
  // Dates back to today, tables closed, the confirmation withdrawn, focus on
  // Eddata1.
  void Reset();

  QLabel *Lbdata = nullptr, *Label1 = nullptr, *Label2 = nullptr;
  tq::ui::MaskEdit *Eddata1 = nullptr, *Eddata2 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Excluir = nullptr, *Btn_Retornar = nullptr;
  tq::data::Table TBOrdem;
  tq::data::Query Query1;

 private:
  tq::data::RefreshGroup refresh_;
  // The period of the last confirmation, as the dates showed it.
  QString confirmedFrom_, confirmedTo_;
};

// "Senha de Acesso" of the deletion by period.
class TTramelquin0022_1 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0022_1(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
  const char* NothingDoneText() const override { return tq::forms::kMsgNothingDeleted; }
};

extern TTramelquin0022_0* Tramelquin0022_0;
extern TTramelquin0022_1* Tramelquin0022_1;
extern TTramelquin0022_2* Tramelquin0022_2;

}  // namespace tq::issuing
