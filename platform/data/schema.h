// Table declarations: each table is declared once, by the subsystem that owns it.
#pragma once

#include <string>
#include <vector>

namespace tq::data {

enum class FieldKind {
  Text,      // text(n), stored trimmed on the right, cut at n characters
  Date,      // "dd/mm/yyyy" in and out, stored ISO "yyyy-mm-dd"; "" = no date
  Time,      // "hh:mm" or "hh:mm:ss" in, "hh:mm:ss" stored; "" = no time
  Money,     // number with decimal comma in and out, stored REAL
  Number,    // same as Money
  Integer,   // whole number
  AutoInc,   // whole number assigned by the table on insert
  Memo,      // long text
  Boolean,   // "True"/"False" text
};

struct FieldDef {
  std::string name;  // as stored (case kept; matched case-insensitively)
  FieldKind kind = FieldKind::Text;
  int size = 0;      // characters, for Text
};

struct IndexDef {
  std::string name;                 // "" for the primary index
  std::vector<std::string> fields;  // in order
  bool primary = false;             // primary index is unique
};

// One statement of an upgrade step: UPDATE <the step's table> SET <set>
// WHERE <where>, without parameters. `where` selects exactly the rows the
// statement changes, so that a read (SELECT EXISTS (... WHERE <where>))
// tells whether the step would change a row of a file.
struct UpgradeStatement {
  std::string set;
  std::string where;
};

// One change of what a stored field means, given once to the rows stored
// with the older meaning. Its name is recorded in the file in the same
// transaction that runs it ("upgrade:<name>" in the file's _meta), so the
// step runs because its own record is missing, once, whatever other steps
// the file went through.
struct UpgradeStep {
  std::string name;
  // For a file no build of this program has opened (the previous version's:
  // no text order recorded): every row holds the older meaning.
  std::vector<UpgradeStatement> previous;
  // For a file a build of this program without the step opened: rows it
  // wrote hold the new meaning beside older ones, so these rewrite only the
  // rows whose own values still show the older meaning.
  std::vector<UpgradeStatement> mixed;
};

struct TableDef {
  std::string name;  // file base name in lower case, e.g. "tbclientes"
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;  // primary first, when there is one
  // A scratch table (the reports' work tables, private to one running
  // program and emptied before use): its posts are not synced to the disk
  // (no other program touches it).
  bool scratch = false;
  // The steps that give rows stored with an older meaning the meaning
  // declared now, in order. A file is upgraded whole or left as it was: the
  // steps run in the one transaction that also brings the file's columns,
  // text order and indexes up to date. A file this version creates records
  // every step as done. A file this user may not write is read as it is
  // where no pending step would change a row of it (nothing recorded).
  std::vector<UpgradeStep> upgrade;

  const FieldDef* Field(const std::string& fieldName) const;  // case-insensitive
  const IndexDef* Primary() const;
};

// Short forms for declarations: {Text("CODCLI", 6), Date("DATA")}, Primary({"CODCLI"}).
namespace declare {
inline FieldDef Text(const char* name, int size) { return {name, FieldKind::Text, size}; }
inline FieldDef Date(const char* name) { return {name, FieldKind::Date, 0}; }
inline FieldDef Money(const char* name) { return {name, FieldKind::Money, 0}; }
inline FieldDef Number(const char* name) { return {name, FieldKind::Number, 0}; }
inline FieldDef Integer(const char* name) { return {name, FieldKind::Integer, 0}; }
inline FieldDef AutoInc(const char* name) { return {name, FieldKind::AutoInc, 0}; }
inline FieldDef Memo(const char* name) { return {name, FieldKind::Memo, 0}; }
inline FieldDef Boolean(const char* name) { return {name, FieldKind::Boolean, 0}; }
inline IndexDef Primary(std::vector<std::string> fields) { return {"", std::move(fields), true}; }
inline IndexDef Index(const char* name, std::vector<std::string> fields) {
  return {name, std::move(fields), false};
}
}  // namespace declare

// The registry of declared tables, by name without extension, case-insensitive.
// Subsystems register their declarations from a function the program (and
// their tests) call once, e.g. tq::registrations::RegisterTables().
void RegisterTable(const TableDef& def);
const TableDef* FindTable(const std::string& tableName);  // "tbClientes.DB" -> def
std::vector<const TableDef*> AllTables();

// "tbempresa.DB" -> "tbempresa"
std::string TableBaseName(const std::string& tableName);

// Counts the registrations: a table file opened under an older count may
// lack what a declaration registered since then added.
unsigned long long SchemaGeneration();

}  // namespace tq::data
