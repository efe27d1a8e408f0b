// Client receipts (tbrecibo): "Emissão de Recibo  dos Clientes". A receipt
// says who paid how much (in figures and in words), for what, where and when.
#pragma once

#include "forms/person_fill.h"
#include "forms/record_edit_form.h"

class QLabel;
class QPushButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::issuing {

inline constexpr char kMsgReceiptRequired[] = "Número da comanda e cliente deve ser preenchido.";
inline constexpr char kMsgNoReceipt[] = "Recibo inexistente.";
inline constexpr char kMsgReceiptRenumbered[] =
    "O número %1 já foi gravado em outro recibo. Este recibo foi gravado com o número %2.";

class TTramelquin0023_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0023_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();
  // The client code edit.
  static std::vector<tq::forms::PersonFill> PersonFills();

  void FormActivate() override;

  // Handlers.
  void EdvalorExit();
  void EddataExit();

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Edrecibo = nullptr, *Edcodcli = nullptr, *Edcliente = nullptr, *Edcnpj = nullptr,
               *Edinscest = nullptr, *Edvalor = nullptr, *Edextenso = nullptr, *Edref = nullptr,
               *Edlocal = nullptr;
  tq::ui::MaskEdit* Eddata = nullptr;
  QPushButton* Btn_ConsCli = nullptr;

 protected:
  tq::data::Table& RecordTable() override;
  void ClearForm() override;
  void SetEditButtons() override;
  void SetBrowseState() override;
  void ValidateRecord() override;
  void WriteFields(tq::data::Table& t) override;
  // A stored receipt stays on view, ready to print.
  void AfterGravar() override;
  QWidget* NovoFocus() override;
  QWidget* AlterarFocus() override;
  void AfterRetornar() override;
};

extern TTramelquin0023_0* Tramelquin0023_0;

}  // namespace tq::issuing
