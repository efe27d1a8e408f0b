// "Emissão de Mala Direta": chooses the clients that get address labels (by
// registration date, bairro, city, or a selection made by hand and kept in
// tbmaladireta, a work table private to the running program) and prints their labels as a sheet of twenty or as
// two-across dot-matrix labels.
#pragma once

#include "forms/person_fill.h"
#include "platform/data/refresh_group.h"
#include "platform/data/table.h"
#include "platform/ui/form.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace tq::ui {
class Edit;
class MaskEdit;
class RadioGroup;
}  // namespace tq::ui

namespace tq::forms {
class DatasetGrid;
}

namespace tq::issuing {

inline constexpr char kMailingCaption[] = "Emissão de Mala Direta";
inline constexpr char kMsgMailingBlank[] = "Impossível gravar este registro, pois todos os campos estão em branco";
// Some of the inputs are empty (%1 their names, "Bairro e CEP").
inline constexpr char kMsgMailingInputBlank[] = "Impossível gravar este registro, pois o campo %1 está em branco.";
inline constexpr char kMsgMailingInputsBlank[] = "Impossível gravar este registro, pois os campos %1 estão em branco.";
inline constexpr char kMsgMailingSelectToRemove[] = "Selecione o registro que será excluído.";
inline constexpr char kMsgMailingRemove[] = "Deseja excluir este cliente da emissão de mala direta?";
// The client taken off the selection, then a step after that commit refused
// (%1 the client's code).
inline constexpr char kMsgMailingRemoved[] = "O cliente %1 foi excluído da emissão de mala direta.";
inline constexpr char kMsgNoClientInPeriod[] = "Não foi cadastrado nenhum cliente referente a este período.";
inline constexpr char kMsgNoClientInBairro[] = "Não foi cadastrado nenhum cliente referente ao bairro informado.";
inline constexpr char kMsgNoClientInCity[] = "Não foi cadastrado nenhum cliente referente a cidade informada.";
inline constexpr char kMsgNoClientSelected[] = "Não foi selecionado nenhum cliente para a impressão da etiqueta.";
inline constexpr char kMsgChoosePrinting[] = "Informe qual o tipo de impressão que deseja.";

class TTramelquin0024_0 : public tq::ui::Form, public tq::core::CarryTarget {
  Q_OBJECT
 public:
  explicit TTramelquin0024_0(QWidget* parent = nullptr);
  ~TTramelquin0024_0() override;
  // The client code edit.
  static std::vector<tq::forms::PersonFill> PersonFills();

  void FormActivate() override;
  void FormShow() override;
  void FormRefresh();

  // Handlers.
  void Btn_GravarCClick();
  void Btn_ExcluirCClick();
  void Btn_LimparCClick();
  void Btn_LimparClick();
  void Btn_ImprimirClick();
  void Btn_RetornarClick();
  void Eddata1Exit();
  void Eddata2Exit();

  // Operations.
  void ResetMailingForm();
  void DisableMailingInputs();
  bool ValidateMailingEntry();
  void WriteMailingEntry();
  void ApplySelectionMode();
  void PrintLabelSheetFromQuery();
  void PrintLabelSheetFromSelection();
  void PrintMatrixLabelsFromQuery();
  void PrintMatrixLabelsFromSelection();

  // The checked mode button: 1 to 4, 0 none.
  int Mode() const;

  QToolBar* ToolBar1 = nullptr;
  QToolButton *Btn_Limpar = nullptr, *Btn_Imprimir = nullptr, *Btn_Retornar = nullptr;
  QLabel* Lbdata = nullptr;
  tq::ui::RadioGroup* Ed5 = nullptr;
  QRadioButton *Ed1 = nullptr, *Ed2 = nullptr, *Ed3 = nullptr, *Ed4 = nullptr;
  tq::ui::MaskEdit *Eddata1 = nullptr, *Eddata2 = nullptr, *Edcep = nullptr;
  tq::ui::Edit *Edbai = nullptr, *Edcid = nullptr, *Edcodcli = nullptr, *Edcliente = nullptr, *Edend = nullptr,
               *Edbaic = nullptr, *Edcidc = nullptr;
  QComboBox* Eduf = nullptr;
  QPushButton *Btn_ConsCli = nullptr, *Btn_GravarC = nullptr, *Btn_ExcluirC = nullptr, *Btn_LimparC = nullptr;
  tq::forms::DatasetGrid* DBGrid1 = nullptr;

  tq::data::Table TBMalaDireta;
  tq::data::Query Query1;

 private:
  // The grid shows the selection while its table is open, nothing otherwise.
  void ShowSelection();
  // The table reopened in an order.
  void ReopenSelection(const char* order);
  // Empties the seven inputs of the selection group.
  void ClearSelectionInputs();
  // Builds and opens Query1 for modes 1 to 3; true when it found a client
  // (otherwise the mode's message was shown).
  bool SelectClients(int mode);

  QButtonGroup* modes_ = nullptr;
  tq::data::RefreshGroup refresh_;
};

extern TTramelquin0024_0* Tramelquin0024_0;

}  // namespace tq::issuing
