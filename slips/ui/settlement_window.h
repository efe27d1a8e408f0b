// Settlement of issued slips by hand: "Baixar Boletos Emitidos".
#pragma once

#include <utility>
#include <vector>

#include "forms/record_edit_form.h"

// Declares the window for settling issued slips by hand. It is a record edit form whose overrides
// pick the record table, write the edits into a row, decide whether a row may be changed or
// written, pick the focus for Alterar and act after the form's own carry. The Portuguese messages
// cover four cases: a slip already settled, an unknown document number, a settlement with no nosso
// número, payment or amount charged, and an amount charged of 0,00.
class QLineEdit;

class QComboBox;
class QLabel;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::slips_ui {

inline constexpr char kMsgJaDadoBaixa[] = "Este boleto já foi dado baixa.";
inline constexpr char kMsgDocumentoInexistente[] = "Número do Documento inexistente.";
inline constexpr char kMsgBaixaVazia[] =
    "Impossível gravar este registro, pois os campos nosso número, pagamento e valor cobrado estão vazios.";
// Gravar of a settlement whose amount charged is 0,00 (question icon,
// Sim/Não, Não default): Sim settles it so, Não stores nothing.
inline constexpr char kMsgValorCobradoZero[] =
    "O valor cobrado está em 0,00. Deseja dar baixa neste boleto assim mesmo?";

class TTramelquin0072_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0072_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();

  void FormActivate() override;
  // Handler for leaving the document number edit; it is public so it can be wired from outside the
  // class.
  void Ed_NumDExit();

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Ed_NumD = nullptr, *Ed_NumN1 = nullptr, *Ed_NumN2 = nullptr, *Ed_NumN3 = nullptr,
               *Ed_NumN = nullptr, *Ed_Val = nullptr, *Ed_Desc = nullptr, *Ed_Mult = nullptr, *Ed_ValC = nullptr,
               *Ed_Desp = nullptr, *Ed_ValA = nullptr, *Ed_ValD = nullptr, *Ed_ValJ = nullptr, *Ed_CodC = nullptr,
               *Ed_Cli = nullptr, *Ed_End = nullptr, *Ed_Bai = nullptr, *Ed_Cid = nullptr;
  tq::ui::MaskEdit *Ed_Venc = nullptr, *Ed_Pag = nullptr, *Ed_Prot = nullptr, *Ed_DataA = nullptr,
                   *Ed_DataD = nullptr, *Ed_DataJ = nullptr, *Ed_Cnpj = nullptr, *Ed_Cep = nullptr;
  QComboBox* Ed_Uf = nullptr;

 private:
  // The instruction amounts' inputs and fields.
  std::vector<std::pair<QLineEdit*, const char*>> InstructionAmounts() const;

 protected:
  tq::data::Table& RecordTable() override;
  void WriteFields(tq::data::Table& table) override;
  // Returning false keeps the row from being changed.
  bool MayChange(tq::data::Table& row) override;
  // Returning false keeps the row from being written.
  bool MayWrite(tq::data::Table& row) override;
  QWidget* AlterarFocus() override;
  void AfterOwnCarry(tq::data::Table& row) override;
};

// The single shared instance of the window.
extern TTramelquin0072_0* Tramelquin0072_0;

}  // namespace tq::slips_ui
