/*
 * Connects the password gate to the record window whose class it was given, looking that window up
 * in the form registry on each step. The right password hands control back to the window, and
 * closing the gate or asking for the nothing-done message also go to it, so with no such window
 * open each of these steps does nothing.
 */
#include "forms/record_guard_gate.h"

#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"

namespace tq::forms {
namespace {

// Sets limparHides on a copy before the base class sees it, whatever the caller passed.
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
  // Not granted (No to the deletion), the gate stays, the password typed.
  if (RecordEditForm* record = Record())
    record->GuardAnswered([this] {
      // Runs only when the window calls back with the change granted, so the typed password leaves
      // the field before the gate closes.
      Edsenha->clear();
      Close();
    });
}

const char* RecordGuardGate::NothingDoneText() const {
  const RecordEditForm* record = Record();
  // Only a pending delete gives the message; any other operation, or no window, returns null.
  return record && record->PendingOperation == QLatin1String(kPendingDelete) ? kMsgNothingDeleted : nullptr;
}

void RecordGuardGate::CloseFurtherTables() {
  if (RecordEditForm* record = Record()) record->GuardClosed();
}

}  // namespace tq::forms
