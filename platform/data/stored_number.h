// Numbers in the form the table files keep them, read and written the same
// under every locale of the C library; the BLOBs another tool may leave in
// them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/schema.h"

struct sqlite3_stmt;

namespace tq::data::convert {

// The shortest text with a decimal point that reads back as the same number
// (as SQLite's REAL gives it); an infinity "1e999" or "-1e999", a number
// text past the doubles' range.
std::string StoredNumberText(double value);
// Reads such a text (or SQLite's own text of a number); throws
// ConversionError for a text that is not one, a word the C++ reading of
// numbers also takes ("inf", "NaN", "Infinity") too, and a BLOB (BlobValue),
// whatever its bytes spell: a text quoted between quotes as stored, a BLOB
// as BlobShown gives it.
double StoredNumber(const std::string& stored);
// A BLOB as SQL writes one and a message quotes it: its bytes in
// hexadecimal ("x'3135'").
std::string BlobText(const void* bytes, std::size_t size);
// A BLOB as a row keeps it: a byte no UTF-8 text holds, then its BlobText.
// The program writes no BLOB: a row tells one from a text exactly, whatever
// its field, and a move from the row binds it as the BLOB it is.
std::string BlobValue(const void* bytes, std::size_t size);
// True for a value BlobValue gives.
bool IsBlobValue(std::string_view value);
// A BlobValue as shown and quoted ("x'3135'"); any other value as it is.
std::string_view BlobShown(std::string_view value);
// A BlobValue's bytes.
std::string BlobBytes(std::string_view value);
// The text a value of a text field (text, memo, boolean-as-text, date, time)
// holds: `stored` itself, or a BLOB's bytes where they are a text of that
// field: UTF-8 with no NUL and no other control character (but the tab,
// line feed and carriage return of a memo). Any other BLOB is a value no
// text holds: ConversionError quoting it as BlobShown does ("x'4A00' não é
// um texto válido.").
std::string StoredText(const std::string& stored, FieldKind kind);
// A column of the statement's current row as a row keeps it (sqlite_file.h's
// ColumnStoredInto), a REAL infinity as StoredNumberText writes it: a text in
// a number column is never one ("1e999" there is stored as the REAL it
// reads), so a stored text "inf" stays a text.
void StoredColumnInto(sqlite3_stmt* st, int col, std::optional<std::string>& out);

}  // namespace tq::data::convert
