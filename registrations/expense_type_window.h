// Expense types (tbdespesa): "Cadastro de Despesas".
#pragma once

#include "registrations/record_edit_form.h"

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::registrations {

class TTramelquin0013_0 : public RecordEditForm {
  Q_OBJECT
 public:
  explicit TTramelquin0013_0(QWidget* parent = nullptr);

  tq::ui::Edit* Ed_Cod = nullptr;
  tq::ui::Edit* Ed_Desp = nullptr;
  tq::ui::MaskEdit* Ed_Data = nullptr;

 protected:
  tq::data::Table& RecordTable() override;
  QLineEdit* CodeEdit() override;
  QList<QWidget*> DataInputs() override;
  QList<QWidget*> SystemInputs() override;
  QList<QWidget*> BlankTestInputs() override;
  QWidget* RequiredInput() override;
  void ClearInputs() override;
  void WriteFields(tq::data::Table& table) override;
};

extern TTramelquin0013_0* Tramelquin0013_0;

}  // namespace tq::registrations
