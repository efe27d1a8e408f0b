// Numbers in the form the table files keep them, read and written the same
// under every locale of the C library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace tq::data::convert {

// The shortest text with a decimal point that reads back as the same number
// (as SQLite's REAL gives it); an infinity "1e999" or "-1e999", a number
// text past the doubles' range.
std::string StoredNumberText(double value);
// Reads such a text (or SQLite's own text of a number); throws
// ConversionError for a text that is not one, a word the C++ reading of
// numbers also takes ("inf", "NaN", "Infinity") too, and a BLOB's text
// (BlobText), whatever its bytes spell; each quoted as stored.
double StoredNumber(const std::string& stored);
// A BLOB as a row keeps it, shows it and a message quotes it: its bytes in
// hexadecimal, as SQL writes one ("x'3135'"). The program writes no BLOB:
// one in a number field is no amount, even where its bytes spell digits.
std::string BlobText(const void* bytes, std::size_t size);
// True for a text BlobText gives (x, a quote, pairs of hexadecimal digits,
// a quote).
bool IsBlobText(std::string_view text);
// A column of the statement's current row as a row keeps it (sqlite_file.h's
// ColumnStoredInto), a REAL infinity as StoredNumberText writes it: a text in
// a number column is never one ("1e999" there is stored as the REAL it
// reads), so a stored text "inf" stays a text.
void StoredColumnInto(sqlite3_stmt* st, int col, std::optional<std::string>& out);

}  // namespace tq::data::convert
