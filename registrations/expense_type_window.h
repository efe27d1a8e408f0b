// Expense types (tbdespesa): "Cadastro de Despesas".
#pragma once

#include "forms/record_edit_form.h"

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::registrations {

// Expense-type form; Description sets its key, messages and listing, and RecordTable names its
// table.
class TTramelquin0013_0 : public tq::forms::RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0013_0(QWidget* parent = nullptr);
  static tq::forms::RecordEditDescription Description();

  // Null until the constructor creates them; they are then bound to COD, DESPESA and DATA.
  tq::ui::Edit* Ed_Cod = nullptr;
  tq::ui::Edit* Ed_Desp = nullptr;
  tq::ui::MaskEdit* Ed_Data = nullptr;

 protected:
  tq::data::Table& RecordTable() override;
};

// Shared pointer to the form.
extern TTramelquin0013_0* Tramelquin0013_0;

}  // namespace tq::registrations
