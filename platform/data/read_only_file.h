// Table files of another installation (the older edition's folder), read
// without changing them: never created, migrated, re-indexed or written.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/schema.h"

namespace tq::data {

// Reads the fields `fields` (names of `def`, which declares the file's
// table) of every row of the table file `file`, in the file's order, each as
// text the way Field::AsString gives it; a declared field the file lacks
// reads empty. The file is opened read-only and its structure is checked
// before a row is read; a file of another kind, a damaged one, one left by
// an interrupted write or one without the table is refused. When
// `abandoned` turns true the reading stops. Throws EngineError whose text
// says, in Portuguese and without naming the file, what is wrong.
std::vector<std::vector<std::string>> ReadTableFileUnchanged(const std::filesystem::path& file, const TableDef& def,
                                                             const std::vector<std::string>& fields,
                                                             const std::atomic<bool>* abandoned = nullptr);

}  // namespace tq::data
