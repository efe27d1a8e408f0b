// Internal: one table file (SQLite database) and its statements.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/schema.h"

namespace tq::data::detail {

std::string Quote(const std::string& identifier);  // "name" with inner quotes doubled
bool IsNumericKind(FieldKind k);
// Stored form -> SQL value binding, per field kind.
void BindStored(sqlite3_stmt* st, int index, FieldKind kind, const std::optional<std::string>& v);
std::optional<std::string> ColumnStored(sqlite3_stmt* st, int col);
// Expression a field sorts by in indexes and seeks.
std::string OrderExpr(const FieldDef& f);

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(Statement&& o) noexcept : st_(o.st_), db_(o.db_) { o.st_ = nullptr; }
  Statement& operator=(Statement&&) = delete;
  sqlite3_stmt* get() const { return st_; }
  // Steps once; true when a row is available. Throws EngineError on failure.
  bool Step();
  void Reset();

 private:
  sqlite3_stmt* st_ = nullptr;
  sqlite3* db_ = nullptr;
};

// An open table file. Creates the file and the table from the declaration
// when missing, and adds declared columns a file lacks.
class TableFile {
 public:
  TableFile(const std::filesystem::path& path, const TableDef& def);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  sqlite3* db() const { return db_; }
  const TableDef& def() const { return def_; }
  const std::string& qname() const { return qname_; }
  Statement& Cached(const std::string& sql);  // reset, bindings cleared
  void Exec(const std::string& sql);
  // Runs fn inside BEGIN IMMEDIATE ... COMMIT (rollback on exception); inside
  // a batch fn runs in the batch's transaction.
  template <class Fn>
  void Transaction(Fn&& fn) {
    if (batch_ > 0) {
      fn();
      return;
    }
    Exec("BEGIN IMMEDIATE");
    try {
      fn();
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  [[noreturn]] void Fail(const std::string& what) const;
  // A batch: one transaction around the writes until it ends (committed, or
  // rolled back when abandoned). Batches nest; the outermost decides.
  void BeginBatch();
  void EndBatch(bool commit);

 private:
  int batch_ = 0;
  void EnsureSchema();
  sqlite3* db_ = nullptr;
  const TableDef& def_;
  std::string qname_;
  std::unordered_map<std::string, Statement> cache_;
};

}  // namespace tq::data::detail
