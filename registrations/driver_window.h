// Drivers (tbmotociclista): "Cadastro de Motorista".
#pragma once

#include "forms/record_edit_form.h"

class QComboBox;
class QGroupBox;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::registrations {

// Registration form of drivers on RecordEditForm; it supplies its table through RecordTable and
// overrides AfterNovoOpen.
class TTramelquin0012_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0012_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();

  // Public handler named for leaving the birth-date mask edit Ed_DtNasc.
  void Ed_DtNascExit();

  tq::ui::Edit *Ed_Cod, *Ed_Nome, *Ed_Rg, *Ed_Cnh, *Ed_Cat, *Ed_Obs;
  tq::ui::MaskEdit *Ed_Cpf, *Ed_DtNasc, *Ed_Data;
  QGroupBox *Endereco1, *GroupBox1;
  tq::ui::Edit *Ed_End, *Ed_Bairro, *Ed_Cid, *Ed_Ddd1, *Ed_Ddd2;
  tq::ui::MaskEdit *Ed_Cep, *Ed_Tel1, *Ed_Tel2;
  QComboBox *Cb_Est, *Cb_Tipofone1, *Cb_Tipofone2;
  tq::ui::Edit *Ed_Mar, *Ed_Mod;
  tq::ui::MaskEdit *Ed_Ano, *Ed_Plac;
  tq::ui::Edit *Ed_Valor, *Ed_Salario;
  QComboBox* Cb_Sit;

 protected:
  tq::data::Table& RecordTable() override;
  void AfterNovoOpen() override;
};

// Shared pointer to the driver form.
extern TTramelquin0012_0* Tramelquin0012_0;

}  // namespace tq::registrations
