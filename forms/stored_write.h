// A write whose commit is durable, and a step after it refused: the clerk is
// told it was stored, then why the step was refused.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/data/table.h"

namespace tq::forms {

// Follows a window's own words of what it stored ("O item foi gravado ..."),
// when a read after the write's commit was refused.
inline constexpr char kMsgThenRefused[] =
    " Depois da gravação, esta estação não conseguiu ler de novo a pasta de dados; a mensagem seguinte diz por quê.";

// The same, when the write was a deletion ("O item foi excluído ...").
inline constexpr char kMsgThenRefusedAfterDeletion[] =
    " Depois da exclusão, esta estação não conseguiu ler de novo a pasta de dados; a mensagem seguinte diz por quê.";

// Before a refusal met by a deletion before anything of it was stored.
inline constexpr char kMsgNothingDeleted[] = "Nada foi excluído.";

// Runs `step`, which comes after a write whose commit is durable (the read
// back of its row, a refresh): an EngineError it raises is marked
// WriteStored, so nothing after it says that nothing was stored.
void AfterStored(const std::function<void()>& step);

// Runs `write`: its EngineError marked WriteStored is given back (the write
// is stored), any other failure goes on.
std::optional<tq::data::EngineError> StoredOrRefused(const std::function<void()>& write);

// Runs `read`, a step after a write that is stored: its EngineError is kept
// in `refused` when nothing was kept there before, any other failure goes on.
void ReadAfterStored(std::optional<tq::data::EngineError>& refused, const std::function<void()>& read);

// Runs `action`, a write: a read refused before anything of it was stored
// (not marked WriteStored) goes on with `nothing` ("Nada foi gravado.")
// before its text; any other failure goes on as it is.
void NothingStoredIfRefused(const char* nothing, const std::function<void()>& action);

// Says `stored` (the write, with its number where it has one), then the
// refusal that came after it.
void SayStoredThenRefused(const QString& stored, const tq::data::EngineError& refusal);

}  // namespace tq::forms
