// Internal: one table file (SQLite database) and its statements.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/schema.h"

namespace tq::data::detail {

// Configures SQLite once per process, before its first connection (its
// default files: a journal no longer removable is emptied instead).
void ConfigureSqlite();

// Opens a connection to a table file, the one way every connection is
// opened: SQLite configured, extended result codes, the office's text order
// and no memory map (a file shrunk or replaced under the program gives an
// error on its next read, never a signal); a symbolic link at `name` is
// followed only when it is the user's own (or root's), as it read when it
// was looked at, and no link met after is followed. `name` and `flags` as for
// sqlite3_open_v2. Returns SQLite's code; on failure `*db` (when not null)
// still has to be closed.
int OpenConnection(const std::string& name, int flags, sqlite3** db);
// EngineError, as a table's opening gives it, when `file` (a table file's
// name) is another user's symbolic link: no table file is reached through
// one.
void RefuseTableLinkOfAnotherUser(const std::filesystem::path& file);

std::string Quote(const std::string& identifier);  // "name" with inner quotes doubled
bool IsNumericKind(FieldKind k);
// Stored form -> SQL value binding, per field kind, as a write stores it: no
// value, and an empty text in a number field, as no value (NULL in a number
// field, "" in a text field); a BLOB of text in a text field as that text.
// A value its field's kind does not store (a text or a BLOB in a number
// field, a BLOB no text holds in a text field) is a ConversionError with
// its own word, which the write names with its table, record and field.
void BindStored(sqlite3_stmt* st, int index, FieldKind kind, const std::optional<std::string>& v);
// The same as the row holds it, for a move or a count from the row: a BLOB
// as that BLOB, a text in a number field (an empty one too) as that text,
// so that it compares with the file's value as it stands.
void BindAsStored(sqlite3_stmt* st, int index, FieldKind kind, const std::optional<std::string>& v);
std::optional<std::string> ColumnStored(sqlite3_stmt* st, int col);
// Same, into `out`, reusing its buffer.
void ColumnStoredInto(sqlite3_stmt* st, int col, std::optional<std::string>& out);

// Raises the EngineError for a failed SQLite call on `db`: a text in
// Portuguese naming the file and what to do for a damaged file, a folder or
// file that cannot be written, a file locked by another program and a full
// disk; KeyViolation for a duplicate key; else `context` and SQLite's text.
// `file` names the table file when SQLite cannot (it failed to open it).
[[noreturn]] void RaiseSqlite(sqlite3* db, const std::string& context,
                              const std::filesystem::path& file = {});
// Expression a field sorts by in indexes and seeks.
std::string OrderExpr(const FieldDef& f);

class Statement {
 public:
  Statement() = default;
  // One statement: text after it other than blanks, ";" and comments is refused.
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(Statement&& o) noexcept : st_(o.st_), db_(o.db_), read_(o.read_) { o.st_ = nullptr; }
  Statement& operator=(Statement&&) = delete;
  sqlite3_stmt* get() const { return st_; }
  // Steps once; true when a row is available. Throws EngineError on failure
  // (the statement is then reset).
  bool Step();
  void Reset();  // also clears the bindings
  void Rewind() { sqlite3_reset(st_); }

 private:
  sqlite3_stmt* st_ = nullptr;
  sqlite3* db_ = nullptr;
  const char* read_ = nullptr;  // the file it reads, when it writes nothing
};

// How long a statement waits for another station's write on the file before
// giving up: well beyond the longest write of the program (the first open's
// rewrite of a big table's indexes, a deletion by period of tens of
// thousands of orders), short enough that a program stuck holding the file
// is told. The settings in force ([data] write_wait_ms; not positive:
// kWriteWait) set it, from the thread that opens tables.
inline constexpr std::chrono::milliseconds kWriteWait{120000};
void SetWriteWait(std::chrono::milliseconds wait);

// A connection's wait for another station's write (its busy handler).
struct BusyWait {
  sqlite3* db = nullptr;
  std::chrono::steady_clock::time_point since, painted;
  std::chrono::milliseconds limit{0};
};

// An open table file. Creates the file, or its table, from the declaration
// when missing from a new folder (data_folder.h; elsewhere EngineError
// MissingTable), and brings a file of an older version up to date: the
// declared columns it lacks, the text order, the upgrade steps it has no
// record of, its indexes and lock table.
class TableFile {
 public:
  TableFile(const std::filesystem::path& path, const TableDef& def);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  sqlite3* db() const { return db_; }
  const TableDef& def() const { return def_; }
  const std::string& qname() const { return qname_; }
  const std::filesystem::path& path() const { return path_; }
  // Idle (no transaction) and still the file, and the declaration, it was
  // opened on: it may serve another open.
  bool Reusable() const;
  void ResetStatements();
  Statement& Cached(const std::string& sql);  // reset, bindings cleared; the reference stays valid
  long long VmSteps() const;                   // of every statement kept
  void Exec(const std::string& sql);
  // Runs fn inside BEGIN IMMEDIATE ... COMMIT (rollback on exception), once
  // the folder's locks were found to exclude the other stations
  // (share_check.h). Inside a batch fn runs in the batch's transaction;
  // inside another transaction open on this file, under a savepoint: its
  // changes join the outer transaction, or are undone alone when it throws.
  template <class Fn>
  void Transaction(Fn&& fn) {
    if (batch_ > 0) {
      fn();
      return;
    }
    if (!sqlite3_get_autocommit(db_)) {
      Exec("SAVEPOINT tq_nested");
      try {
        fn();
        Exec("RELEASE tq_nested");
      } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO tq_nested; RELEASE tq_nested", nullptr, nullptr, nullptr);
        throw;
      }
      return;
    }
    BeforeWrite();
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
  // rolled back when abandoned), begun as Transaction begins. Batches nest;
  // the outermost decides.
  void BeginBatch();
  void EndBatch(bool commit);

  // UPDATE and DELETE statements on this connection refuse rows locked by
  // a live holder (EngineError RecordLocked from TakeLockRefusal's text).
  void GuardLockedRows();
  // Text of the last refusal of a locked row by the guard, then cleared.
  std::string TakeLockRefusal();
  // A file of an older version read as it is (this program may not write
  // it) has an older lock table: a lock or a write there is refused as any
  // write to the file is.
  void RequireCurrentLockTable() const;

 private:
  // Before a write transaction: EngineError when the data folder's locks do
  // not reach the other stations writing it (a private scratch table: none).
  void BeforeWrite();
  int batch_ = 0;
  BusyWait busy_;
  struct Layout;
  Layout ReadLayout();
  void EnsureSchema();
  void RebuildInTextOrder();
  [[noreturn]] void RaiseDuplicateKeys(const IndexDef& primary);
  sqlite3* db_ = nullptr;
  const TableDef& def_;
  std::filesystem::path path_;
  unsigned long long generation_ = 0;
  unsigned long long device_ = 0, inode_ = 0;
  unsigned mode_ = 0;
  std::string qname_;
  std::unordered_map<std::string, Statement> cache_;
  bool guarded_ = false;
  bool olderLockTable_ = false;
  // Read as it is, this user not allowed to write it, with upgrade steps
  // left to record (none would change a row when it was opened): never
  // written through, nor reused, so that the next opening looks again.
  bool stepsLeft_ = false;
  std::string lockRefusal_;
  // Among the program's open table files while it lives, with the thread
  // that uses it (RollBackOpenWrites).
  struct Registration {
    explicit Registration(TableFile* file);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    TableFile* file;
  };
  Registration registration_{this};
};

// Table files are kept open between a table's Close and the next Open of
// the same file in this process (windows reopen their tables at every
// operation; opening a file reads its schema and prepares its statements
// again). An idle file holds no lock: other processes see no difference.
std::unique_ptr<TableFile> OpenTableFile(const std::filesystem::path& path, const TableDef& def);
// Hands a file back for reuse (closed at once when a transaction is open).
void ReleaseTableFile(std::unique_ptr<TableFile> file);

// The program ends without returning to the code under way (EndAtOnce):
// every write transaction open on a table file this thread uses is rolled
// back, but one whose connection waits for another program's lock (the
// wait is under way further up this thread's stack; its journal is undone by
// the next station that reads the table).
void RollBackOpenWrites();
// True while a table file of this program open on `path` is in a write (one
// RollBackOpenWrites left, its commit included: its wait for another
// program goes on further up the stack).
bool WriteLeftOpen(const std::string& path);

}  // namespace tq::data::detail
