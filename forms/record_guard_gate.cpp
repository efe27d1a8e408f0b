#include "forms/record_guard_gate.h"

#include "core/form_registry.h"
#include "forms/record_edit_form.h"

namespace tq::forms {
namespace {

GateDescription Hiding(GateDescription d) {
  d.limparHides = true;
  return d;
}

}  // namespace

RecordGuardGate::RecordGuardGate(GateDescription description, std::string recordClass, QWidget* parent)
    : ParameterPasswordGate(Hiding(std::move(description)), parent), recordClass_(std::move(recordClass)) {}

RecordEditForm* RecordGuardGate::Record() const {
  return dynamic_cast<RecordEditForm*>(tq::core::FindForm(recordClass_));
}

void RecordGuardGate::SuccessAction() {
  RecordEditForm* record = Record();
  if (!record || !record->GuardGranted()) return;  // the gate stays, the password typed
  Edsenha->clear();
  Close();
  record->GuardDone();
}

void RecordGuardGate::CloseFurtherTables() {
  if (RecordEditForm* record = Record()) record->GuardClosed();
}

}  // namespace tq::forms
