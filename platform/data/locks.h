// Internal: record locks between table objects, programs and stations.
// A lock is a row of the table file's _locks table: the row's rowid and the
// holder's host, process id, process start time and token (one token per
// table object).
#pragma once

#include <string>

#include "platform/data/sqlite_file.h"

namespace tq::data::detail {

// A token for a new table object; it counts as a live holder until dropped.
std::string NewLockToken();
void DropLockToken(const std::string& token);

enum class LockVerdict {
  Mine,   // held by the asking table object
  Stale,  // its holder is gone (a dead process on this host, a destroyed table object)
  Held,   // another live holder: another table object, process or station
};
// `mine` is the asking table object's token ("" for a query).
LockVerdict JudgeLock(const std::string& host, long long pid, const std::string& start,
                      const std::string& token, const std::string& mine);

// The engine's text for a row another holder keeps.
std::string LockedMessage(const std::string& host, long long pid);

// Locks a row for `token`, taking over stale locks; EngineError RecordLocked
// when another holder keeps it.
void AcquireLock(TableFile& file, long long rid, const std::string& token);
void ReleaseLock(TableFile& file, long long rid, const std::string& token);

// EngineError RecordLocked when any row of the table is locked by a holder
// other than `mine`. Call inside a write transaction.
void RefuseIfAnyRowLocked(TableFile& file, const std::string& mine);

}  // namespace tq::data::detail
