// The company (the one row of tbempresa): "Dados da Empresa".
#pragma once

#include <memory>

#include "forms/address_block.h"
#include "forms/record_edit_form.h"

class QComboBox;
class QGroupBox;
class QRadioButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::registrations {

inline constexpr char kMsgUnknownBank[] = "Código do banco inexistente.";
// The company deleted, then a step after the deletion's commit refused.
inline constexpr char kMsgCompanyDeleted[] = "O cadastro da empresa foi excluído.";

// The operation the company window hands to its gate for Novo.
inline constexpr char kPendingNovo[] = "Novo";

class TTramelquin00Emp_1;

// Every change of the company (Novo, Alterar, Excluir) passes through the
// parameters password gate TTramelquin00Emp_1, which the window makes.
class TTramelquin00Emp_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin00Emp_0(QWidget* parent = nullptr);
  ~TTramelquin00Emp_0() override;
  static tq::forms::RecordEditDescription Description();

  // Novo asks for the parameters password; the gate's right password starts
  // the new company (NovoGranted), then `gateDone` hides the gate; refused
  // partway, the window is as it was and the gate stays on view.
  void Btn_NovoClick() override;
  void NovoGranted(const std::function<void()>& gateDone);

  // Shows the stored company; while a change is being typed, or waits for
  // its password at the gate, it keeps the typing and the lock.
  void FormActivate() override;
  void Rb_CnpjClick();
  void Rb_CpfClick();
  void Ed_CnpjExit();
  void Ed_CodBExit();
  // The bank code against the bank table: empty, or known (Ed_Banco gets its
  // name); otherwise the message, the focus back and false. Gravar refuses
  // a code it refuses.
  bool CheckBankCode();
  // Loads the stored company, when there is one (Novo off, Alterar on).
  void LoadCompany();

  tq::ui::Edit *Ed_Razsoc, *Ed_Inscest, *Ed_Nomefan, *Ed_Site, *Ed_Email;
  QRadioButton *Rb_Cnpj, *Rb_Cpf;
  tq::ui::MaskEdit* Ed_Cnpj;
  QGroupBox *Endereco1, *Endereco2, *Infobanco;
  tq::ui::Edit *Ed_End1, *Ed_Bairro1, *Ed_Cid1, *Ed_Ddd1, *Ed_Contato1;
  tq::ui::MaskEdit* Ed_Cep1;
  QLineEdit *Ed_Tel1_1, *Ed_Tel1_2;
  QComboBox *Cb_Est1, *Cb_Tipofone1_1, *Cb_Tipofone1_2;
  tq::ui::Edit *Ed_End2, *Ed_Bairro2, *Ed_Cid2, *Ed_Ddd2, *Ed_Contato2;
  tq::ui::MaskEdit* Ed_Cep2;
  QLineEdit *Ed_Tel2_1, *Ed_Tel2_2;
  QComboBox *Cb_Est2, *Cb_Tipofone2_1, *Cb_Tipofone2_2;
  QComboBox* Ed_CodB;
  tq::ui::Edit *Ed_Banco, *Ed_Agencia, *Ed_DigA, *Ed_CCor, *Ed_DigC, *Ed_Loc, *Ed_Ced, *Ed_Cart, *Ed_Esp;
  tq::ui::MaskEdit* Ed_Data;

 protected:
  tq::data::Table& RecordTable() override;
  void ClearInputs() override;
  void AfterNovoOpen() override;
  // The stored company on view (loaded, or read under Alterar's lock): its
  // number with the kind its digits fit marked.
  void AfterOwnCarry(tq::data::Table& row) override;
  void ShowStoredRecord() override { LoadCompany(); }
  void AfterDelete() override { SetBrowseState(); }
  QString DeletedText() const override { return QString::fromUtf8(kMsgCompanyDeleted); }

 private:
  tq::forms::AddressBlock block1_, block2_;
  std::unique_ptr<TTramelquin00Emp_1> gate_;
  bool novoGranted_ = false;
};

extern TTramelquin00Emp_0* Tramelquin00Emp_0;

}  // namespace tq::registrations
