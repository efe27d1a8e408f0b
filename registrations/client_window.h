// Clients (tbclientes): "Cadastro de Clientes".
#pragma once

#include "forms/address_block.h"
#include "forms/record_edit_form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::registrations {

class TTramelquin0011_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0011_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();

  void FormActivate() override;
  void Rb_CnpjClick();
  void Rb_CpfClick();
  void Ed_CnpjExit();
  // Enter in the contact of block 1: moves on and copies block 1 over block 2.
  void CopyAddressBlock();

  tq::ui::Edit *Ed_Codcli, *Ed_Inscest, *Ed_Razsoc, *Ed_Nomefan, *Ed_Email;
  tq::ui::MaskEdit *Ed_Cnpj, *Ed_Data;
  QRadioButton *Rb_Cnpj, *Rb_Cpf;
  QLabel* Lbdata;
  QGroupBox *Endereco1, *Endereco2, *Infobanco;
  tq::ui::Edit *Ed_End1, *Ed_Bairro1, *Ed_Cid1, *Ed_Ddd1, *Ed_Contato1;
  tq::ui::MaskEdit* Ed_Cep1;
  QLineEdit *Ed_Tel1_1, *Ed_Tel1_2;
  QComboBox *Cb_Est1, *Cb_Tipofone1_1, *Cb_Tipofone1_2;
  tq::ui::Edit *Ed_End2, *Ed_Bairro2, *Ed_Cid2, *Ed_Ddd2, *Ed_Contato2;
  tq::ui::MaskEdit* Ed_Cep2;
  QLineEdit *Ed_Tel2_1, *Ed_Tel2_2;
  QComboBox *Cb_Est2, *Cb_Tipofone2_1, *Cb_Tipofone2_2;
  tq::ui::Edit *Ed_Banco, *Ed_Agencia, *Ed_CCor, *Ed_Valor;
  QComboBox* Cb_Situacli;

  // Result of the last number test.
  bool numberValid = false;
  // Gravar's check of the number: no other client holds it.
  bool NumberNotAnotherClients();

 protected:
  tq::data::Table& RecordTable() override;
  void ClearInputs() override;
  void AfterNovoOpen() override;
  // A stored client on view (picked, read under Alterar's lock, or found by
  // its number): its number with the kind its digits fit marked.
  void AfterOwnCarry(tq::data::Table& row) override;
  QWidget* NovoFocus() override;
  QWidget* AlterarFocus() override;
  void AfterRetornar() override;

 private:
  tq::forms::AddressBlock block1_, block2_;
};

extern TTramelquin0011_0* Tramelquin0011_0;

}  // namespace tq::registrations
