// The older edition's tables, read whole as text. They are Paradox files
// (checked and read by paradox_file, texts converted from the file's code
// page to UTF-8); a folder that holds this system's own table files instead
// has them read read-only. No Qt.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "registrations/paradox_file.h"

namespace tq::registrations {

// Reads every row of a Paradox table file (.DB), in file order, with the
// fields named in `only` (all fields when empty). Throws tq::data::EngineError
// naming the file, what is wrong with it and what to do, when the file cannot
// be read, is larger than kMaxParadoxFileBytes, or ReadParadoxBytes refuses it.
TextTable ReadParadoxFile(const std::filesystem::path& file, const std::vector<std::string>& only = {});

// How long a reading may take, and what the waiting thread does meanwhile.
struct ReadingWait {
  std::chrono::milliseconds limit{30000};
  std::function<void()> whileWaiting;  // run every few milliseconds (a window paints)
};

// Runs `read` on a thread of its own while the calling thread waits, running
// `wait.whileWaiting`, at most `wait.limit`. Its result or its exception comes
// back; past the limit tq::data::EngineError says that `file` (a `kind`) took
// too long, `abandoned` is set for `read` to see, and the thread is left to
// end alone.
TextTable ReadOffThread(const std::function<TextTable(const std::atomic<bool>& abandoned)>& read,
                        const std::filesystem::path& file, const ReadingWait& wait,
                        const char* kind = "tabela Paradox");

// Orders the rows by the texts of `keyField` (byte order, stable); the
// texts of the other readings follow their rows.
void OrderByKey(TextTable& table, const std::string& keyField);

// True when the file is one of this system's own table files.
bool IsOwnTableFile(const std::filesystem::path& file);

// Reads `tableName` ("tbclientes.db", matched without regard to case) in the
// folder `databaseName` names ("C:\TramelquinXP", or a host folder), keeping
// the fields `fields`, with the rows in the order of the texts of
// `keyField` (OrderByKey: an empty code first), off the calling thread
// (ReadOffThread with `wait`): a Paradox file by ReadParadoxFile, a file of
// this system's own format opened read-only (tq::data::ReadTableFileUnchanged,
// with the size limit of a Paradox file), so that the source file is never
// changed. Throws tq::data::EngineError when the file is missing or
// unreadable or lacks a field; the value columns come in the order of
// `fields`.
TextTable ReadOlderEditionTable(const std::string& databaseName, const std::string& tableName,
                                const std::string& keyField, const std::vector<std::string>& fields,
                                const ReadingWait& wait = {});

}  // namespace tq::registrations
