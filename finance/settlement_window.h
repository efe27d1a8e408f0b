// "Baixa de Duplicatas/Faturas em Aberto": settles a client's open
// instalments one at a time with a payment date.
#pragma once

#include <QString>

#include <string>

#include "core/form_registry.h"
#include "forms/person_fill.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::forms {
class DatasetGrid;
}

namespace tq::finance {

class TTramelquin0053_0 : public tq::ui::Form, public tq::core::FormTables, public tq::core::CarryTarget {
  Q_OBJECT
 public:
  explicit TTramelquin0053_0(QWidget* parent = nullptr);
  ~TTramelquin0053_0() override;
  // The client code edit.
  static std::vector<tq::forms::PersonFill> PersonFills();

  void FormShow() override;
  void FormActivate() override;
  void FormRefresh();

  void Btn_LimparClick();
  void Btn_RetornarClick();
  void Btn_ConfPagClick();
  void ShowChosenInstalment(int row);
  void ResetSettlementWindow();
  // The open instalments of the client in Edcodcli into Query1 and the grid;
  // false when it has none. An instalment chosen for another client is no
  // longer chosen.
  bool LoadOpenInstalments();

  tq::data::Table* FormTable(const std::string& name) override;

  QLabel* Lbdata = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Retornar = nullptr;
  tq::ui::Edit *Edcodcli = nullptr, *Edcliente = nullptr;
  QPushButton *Btn_ConsCli = nullptr, *Btn_ConfPag = nullptr;
  tq::ui::MaskEdit* Eddata = nullptr;
  QLabel *Lbduplic = nullptr, *Lbvalor = nullptr, *Lbvenc = nullptr, *Lbpag = nullptr, *Lbparc = nullptr,
         *Lbstatus = nullptr;
  tq::forms::DatasetGrid* DBGrid1 = nullptr;
  tq::data::Table TBDupFat;
  tq::data::Query Query1;

  // The Cont of the instalment on view (empty when none).
  std::string ChosenCont;

 private:
  // Empties ChosenCont and the labels that show the instalment.
  void ClearChosenInstalment();

  tq::data::RefreshGroup refresh_;
  // The client of the chosen instalment.
  std::string chosenClient_;
};

extern TTramelquin0053_0* Tramelquin0053_0;

inline constexpr char kMsgNoOpenInstalment[] = "Cliente não tem nenhuma duplicata/fatura para dar baixa.";

}  // namespace tq::finance
