// The order of texts in tables and queries: as a Brazilian office reads a
// list of names. Letters sort by their base letter whatever their accent or
// case ("ÁGUIA" beside "AGUIA", "ÉDEN" among the Es); texts equal on the base
// letters sort unaccented before accented, then lower case before upper
// case; what is left of a tie is broken by the bytes, so only identical texts
// are equal. Other characters keep their code point order (blank, signs,
// digits before letters, as in byte order).
#pragma once

#include <string_view>

struct sqlite3;

namespace tq::data {

// Negative, zero or positive as `a` sorts before, with or after `b` (UTF-8).
int CompareText(std::string_view a, std::string_view b);

// The collation's name in the table files: every text field is declared
// with it, so indexes, ORDER BY and comparisons of text fields follow it.
inline constexpr char kTextOrder[] = "PTBR";

// Makes the order known to an SQLite connection (every connection that
// reads or writes a table file needs it).
void RegisterTextOrder(sqlite3* db);

}  // namespace tq::data
