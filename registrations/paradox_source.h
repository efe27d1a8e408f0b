// The older edition's tables, read whole as text. They are Paradox files
// (read with pxlib, texts converted from the file's code page to UTF-8); a
// folder that holds this system's own table files instead is read through
// the table engine. No Qt.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tq::registrations {

// Rows of one table, every value as text the way the windows exchange
// values: dates "dd/mm/yyyy", numbers with a decimal comma, logicals
// "True"/"False", an empty text for an empty (null) value.
struct TextTable {
  std::vector<std::string> fields;             // names as stored
  std::vector<std::vector<std::string>> rows;  // one value per field
  int codePage = 0;                            // of a Paradox file; 0 otherwise

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Position of a field, matched without regard to ASCII case; npos if none.
  std::size_t FieldIndex(const std::string& name) const;
};

// Reads every row of a Paradox table file (.DB), in file order, with the
// fields named in `only` (all fields when empty). Throws tq::data::EngineError
// when the file cannot be read, is not a Paradox table, lacks one of the
// fields, or one of them has a kind that holds no text (memo, graphic ...).
TextTable ReadParadoxFile(const std::filesystem::path& file, const std::vector<std::string>& only = {});

// True when the file is one of this system's own table files.
bool IsOwnTableFile(const std::filesystem::path& file);

// Reads `tableName` ("tbclientes.db", matched without regard to case) in the
// folder `databaseName` names ("C:\TramelquinXP", or a host folder), keeping
// the fields `fields`, with the rows in the order of the texts of
// `keyField` (byte order, an empty code first). A Paradox file is read with
// pxlib; a file of this system's own format through the table engine. Throws
// tq::data::EngineError when the file is missing or unreadable or lacks a
// field; the value columns come in the order of `fields`.
TextTable ReadOlderEditionTable(const std::string& databaseName, const std::string& tableName,
                                const std::string& keyField, const std::vector<std::string>& fields);

}  // namespace tq::registrations
