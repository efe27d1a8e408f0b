// Bank slips (tbboleto): "Emissão de Boleto Bancário".
#pragma once

#include <functional>

#include <QString>

#include "forms/record_edit_form.h"
#include "slips/model.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::slips_ui {

inline constexpr char kMsgDadosEmpresa[] =
    "Os campos \"Agência/Código Cedente, Carteira e Banco\", devem estar preenchidos no Cadastro dos Dados "
    "da Empresa.";
inline constexpr char kMsgJaImpresso[] = "Alteração não permitida, boleto já foi impresso.";
// A settled slip is not changed through the issue window.
inline constexpr char kMsgJaBaixado[] = "Alteração não permitida, boleto já foi dado baixa.";
inline constexpr char kMsgCamposObrigatorios[] =
    "Os campos \"Vencimento, Valor do Documento e Dados do Sacado\" devem ser preenchidos.";
inline constexpr char kMsgImpressaoVazia[] = "Impossível impressão do boleto existem campos vázios.";
inline constexpr char kMsgExcluirBoleto[] = "Deseja excluir este boleto?";
// The slip deleted, then a step after the deletion's commit refused (%1 its
// number).
inline constexpr char kMsgBoletoExcluido[] = "O boleto %1 foi excluído.";
// Imprimir marked the slip printed, then a step after that commit was
// refused: no preview was shown (%1 its number).
inline constexpr char kMsgBoletoMarcadoImpresso[] =
    "O boleto %1 foi marcado como impresso, mas a visualização não pôde ser mostrada: use Imprimir de novo para "
    "imprimi-lo.";

class TTramelquin0071_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0071_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();
  // The payer's code edit.
  static std::vector<tq::forms::PersonFill> PersonFills();

  // The company's bank and payee data into the window and its slip (the
  // menu item does it without the carteira into Ed_NumN1).
  void CarregarDadosEmpresa(bool carteiraNoNossoNumero = true);

  void FormActivate() override;
  void ClearForm() override;
  void EnableInputs() override;
  void SetBrowseState() override;
  void WriteRecord(tq::data::Table& t) override;
  void Btn_ImprimirClick() override;

  void Ed_CnpjExit();
  void Ed_1Click();
  void Ed_2Click();
  // The payer's number (a stored slip's, or its client's) into Ed_Cnpj, the
  // kind its digits fit marked.
  void ShowPayerNumber(const QString& number);

  // The deletion window, after the right password: deletes the slip on view
  // (then empties the window, but for the formatted nosso número and the
  // bank expenses) and gives true; false when nothing was deleted (the slip
  // held by another station, or gone).
  bool ExcluirConfirmado();

  const QString& PendingAction() const { return pendingAction_; }

  tq::slips::TqbTitulo qbTitulo1;
  // Runs where Gravar is about to write the nosso número of the slip just
  // posted (a test stops the station there); nothing by default.
  std::function<void()> beforeNossoNumero;

  QLabel* Lbdata = nullptr;
  tq::ui::Edit *Ed_CodB = nullptr, *Ed_Banco = nullptr, *Ed_CBar = nullptr, *Ed_Loc = nullptr,
               *Ed_Ced = nullptr, *Ed_Agen = nullptr, *Ed_CodCd = nullptr, *Ed_NumD = nullptr,
               *Ed_Aceit = nullptr, *Ed_NumN1 = nullptr, *Ed_NumN2 = nullptr, *Ed_NumN3 = nullptr,
               *Ed_NumN = nullptr, *Ed_Cart = nullptr, *Ed_Esp = nullptr, *Ed_Val = nullptr, *Ed_Desp = nullptr,
               *Ed_ValA = nullptr, *Ed_ValD = nullptr, *Ed_ValJ = nullptr, *Ed_Desc = nullptr, *Ed_Mult = nullptr,
               *Ed_ValC = nullptr, *Ed_CodC = nullptr, *Ed_Cli = nullptr, *Ed_End = nullptr, *Ed_Bai = nullptr,
               *Ed_Cid = nullptr;
  tq::ui::MaskEdit *Ed_Venc = nullptr, *Ed_Doc = nullptr, *Ed_Proc = nullptr, *Ed_Prot = nullptr,
                   *Ed_DataA = nullptr, *Ed_DataD = nullptr, *Ed_DataJ = nullptr, *Ed_Cep = nullptr,
                   *Ed_Cnpj = nullptr;
  QComboBox* Ed_Uf = nullptr;
  QRadioButton *Ed_1 = nullptr, *Ed_2 = nullptr;
  QToolButton* Btn_ConsCli = nullptr;

 protected:
  tq::data::Table& RecordTable() override;
  void ClearInputs() override;
  void WriteFields(tq::data::Table& table) override;
  void AfterNovoOpen() override;
  bool MayStartNovo() override;
  bool MayChange(tq::data::Table& row) override;
  bool MayWrite(tq::data::Table& row) override;
  std::function<void()> KeepOwnState() override;
  QStringList OwnStateText() const override;
  void AfterGravar() override;
  void DeleteShownRecord() override;
  QString DeletedText() const override;
  void AfterOwnCarry(tq::data::Table& row) override;
  // A slip prints only with every input Gravar requires filled, as stored.
  bool StoredRecordPrints(bool changed) override;

 private:
  // Refuses (with its message) a stored slip that is settled or printed.
  bool Alteravel(tq::data::Table& row);
  // Checks that the bank gives the slip on view a check digit (before
  // anything is stored).
  void ConferirBanco(const tq::data::Table& t);
  // Writes the nosso número of the slip just posted (the current row of
  // `t`), inside the transaction of its post, and shows it.
  void GravarNossoNumero(tq::data::Table& t);
  QString pendingAction_;
};

extern TTramelquin0071_0* Tramelquin0071_0;

}  // namespace tq::slips_ui
