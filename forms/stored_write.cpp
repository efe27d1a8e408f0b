/*
 * Sorts EngineError by whether the write was already stored: errors from steps after the commit
 * are marked, marked errors are returned, only the first later read refusal is kept, and unmarked
 * refusals gain a "nothing stored" prefix.
 */
#include "forms/stored_write.h"

#include "forms/record_edit_form.h"
#include "platform/ui/application.h"

namespace tq::forms {

void AfterStored(const std::function<void()>& step) {
  try {
    step();
  } catch (tq::data::EngineError& e) {
    e.MarkWriteStored();
    // Rethrows the same object, now marked.
    throw;
  }
}

std::optional<tq::data::EngineError> StoredOrRefused(const std::function<void()>& write) {
  try {
    write();
  } catch (const tq::data::EngineError& e) {
    if (!e.WriteStored()) throw;
    return e;
  }
  return std::nullopt;
}

void ReadAfterStored(std::optional<tq::data::EngineError>& refused, const std::function<void()>& read) {
  try {
    read();
  } catch (const tq::data::EngineError& e) {
    // Later refusals are dropped, so only the first is reported.
    if (!refused) refused = e;
  }
}

void NothingStoredIfRefused(const char* nothing, const std::function<void()>& action) {
  try {
    action();
  } catch (const tq::data::EngineError& e) {
    if (!e.ReadRefused() || e.WriteStored()) throw;
    // The new error keeps the code and puts `nothing` and a space before the text.
    throw tq::data::EngineError(e.code(), std::string(nothing) + " " + e.what());
  }
}

void SayStoredThenRefused(const QString& stored, const tq::data::EngineError& refusal) {
  ShowAttention(stored);
  tq::ui::ShowException(refusal);
}

}  // namespace tq::forms
