// The parameters password gate in front of a record window's Alterar and
// Excluir (the window's description names it in guardClass). The window
// hands its operation over in PendingOperation; the right password gives it
// back to the window, which changes the record with the lock Alterar took or
// deletes it after a confirmation. Limpar and Retornar hide the gate and let
// the lock go, unless the change has been granted.
#pragma once

#include <string>

#include "forms/password_gate.h"

namespace tq::forms {

class RecordEditForm;

class RecordGuardGate : public ParameterPasswordGate {
  Q_OBJECT
 public:
  // `description.limparHides` is set: Limpar hides the gate as Retornar does.
  RecordGuardGate(GateDescription description, std::string recordClass, QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
  void CloseFurtherTables() override;
  // A deletion handed to the gate: nothing was deleted.
  const char* NothingDoneText() const override;

 private:
  RecordEditForm* Record() const;
  std::string recordClass_;
};

}  // namespace tq::forms
