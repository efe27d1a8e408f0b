// Service orders (tbordem): "Emissão da Ordem de Serviço (OS)". One order is
// one courier job: its client, driver, times, the client's charge and the
// driver's pay by time bands.
#pragma once

#include "forms/person_fill.h"
#include "forms/record_edit_form.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "issuing/billing.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::issuing {

inline constexpr char kMsgOrderExists[] = "Número da ordem de serviço já existente.";
inline constexpr char kMsgObservationFull[] = "Excedido a quantidade maxima de linhas permitido.";
inline constexpr char kMsgOpenAnotherOrder[] = "Deve ser aberto outra ordem de serviço.";
inline constexpr char kMsgFillEndFirst[] = "Antes de selecionar, preencha o horário final.";
inline constexpr char kMsgFillDeparture[] = "Horário de saída e o horário final, devem ser preenchidos.";
inline constexpr char kMsgFillStart[] = "Horário inicial e o horário final, devem ser preenchidos.";
inline constexpr char kMsgNoOrder[] = "Ordem de serviço inexistente.";
inline constexpr char kMsgTotalsRecomputed[] =
    "Os totais da ordem de serviço foram calculados de novo. Confira os valores e grave outra vez.";
inline constexpr char kMsgOrderRenumbered[] =
    "O número %1 já foi gravado em outra ordem de serviço. Esta ordem foi gravada com o número %2.";
inline constexpr char kMsgOrderStoredThenRefused[] =
    "A ordem de serviço foi gravada com o número %1. Depois da gravação, esta estação não conseguiu ler de novo "
    "a pasta de dados; a mensagem seguinte diz por quê.";
// The observation's limits.
inline constexpr int kObservationLength = 650;
inline constexpr int kObservationLines = 7;

class TTramelquin0021_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0021_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();
  // The client and driver code edits.
  static std::vector<tq::forms::PersonFill> PersonFills();

  void FormActivate() override;

  // Handlers.
  void EdcomandaExit();
  void RbordClick();
  void EddataExit();
  void Edhora1Exit();
  void Edhora2Exit();
  void Edhora3Exit();
  // Rbhora1Click and Rbhora2Click: one behaviour for both.
  void TimeBasisClick();
  void RbvalorClick();
  void RbvalmotClick();
  void EdvalorExit();
  void EdvalmotExit();
  // EdseguroExit, EdtaxapExit, EdporcExit and the driver's three.
  void ClientTotalExit(QWidget* left);
  void DriverTotalExit(QWidget* left);
  void CbpagChange();
  void EdobsKeyPress(char16_t& key);

  // The billing (from the departure or the start time), writing the totals
  // and the working labels; its results are what Gravar stores.
  void ComputeBillingFromDeparture();
  void ComputeBillingFromStart();
  // The billing inputs as the window shows them.
  OrderInputs Inputs() const;
  // Shows the totals Gravar would store for the inputs as they are now (run
  // whenever a billing input changes), so that what Gravar stores is what
  // the window showed.
  void ShowSaveBilling();

  // Lines of the observation as the box shows them (wrapped lines count).
  int ObservationLines() const;

  tq::ui::Edit *Edatend, *Edcomanda, *Edcodcli, *Edcliente, *Edend, *Edbairro, *Edcid, *Edddd, *Edfone1,
      *Edfone2, *Edsolicit, *Edvalor, *Edseguro, *Edtaxap, *Edporc, *Edtotval, *Edcodmot, *Edmotoboy,
      *Edvalmot, *Edsegurom, *Edtaxam, *Edporcm, *Edtotvalm, *Edmar, *Edmod, *Edveiculo, *Edplaca, *Edpag;
  tq::ui::MaskEdit *Eddata, *Edcep, *Edhora1, *Edhora2, *Edhora3, *Edhora4, *Edano, *Edplac;
  QComboBox *Eduf, *Edlinha1, *Edlinha2, *Cbpag;
  QCheckBox *Rbord, *Rbtel, *Rbvalor, *Rbvalmot;
  QRadioButton *Rbhora1, *Rbhora2;
  QTextEdit* Edobs;
  QLabel *Lbdata, *Lbtotval, *Lbtottax, *Lbtotvalm, *Lbtottaxm;
  QPushButton *Btn_ConsCli, *Btn_ConsMot;

 protected:
  tq::data::Table& RecordTable() override;
  void ClearForm() override;
  void ClearInputs() override;
  void SetEditButtons() override;
  void EnableInputs() override;
  void SetBrowseState() override;
  void ValidateRecord() override;
  void WriteFields(tq::data::Table& table) override;
  void AfterNovoOpen() override;
  QWidget* NovoFocus() override;
  QWidget* AlterarFocus() override;
  void AfterAlterar() override;
  void AfterGravar() override;
  std::function<void()> KeepOwnState() override;
  QStringList OwnStateText() const override;
  void CarryRecord(tq::data::Table& row) override;
  // The order's values and its client's address as the window shows them.
  QStringList PrintedValues() const override;

 private:
  void RunBilling(bool fromDeparture);
  // What Gravar would store now (a change billed against the order as stored).
  // Where an input holds a value no amount holds, its word
  // (tq::ConversionError), the totals on view cleared: nothing is billed.
  SaveOutcome SaveBillingNow();
  // Shows its totals, working values and, when the times were billed, the
  // total hours.
  void ShowOutcome(const SaveOutcome& s);
  // Fills the window from a stored order, with the totals it was saved with.
  void LoadOrder(tq::data::Table& row);

  // Enables a control the window's own handlers govern (regular font), or
  // disables it (bold).
  void SetManual(QWidget* control, bool enabled);
  bool Editing() const;
  // The parameters' observation rule, read when the window is activated and
  // when an order is started or taken for change.
  void ReadObservationRule();
  bool enterInObservation_ = true;

  // The order on view as stored: a change is billed against it.
  std::optional<StoredOrder> stored_;
  // What the save under way writes.
  StoredOrder written_;
  // Inputs set by loading or clearing, not by the user: no billing shown.
  int quiet_ = 0;
};

extern TTramelquin0021_0* Tramelquin0021_0;

}  // namespace tq::issuing
