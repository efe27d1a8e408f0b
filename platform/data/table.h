// Tables with a current row, an index order, seeks, edit/insert/post, refresh
// and record locks between processes, over one SQLite file per table.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/schema.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"

struct sqlite3_stmt;

namespace tq::data {

// Every engine failure: open, seek, post, lock, SQL.
class EngineError : public std::runtime_error {
 public:
  // MissingTable: a table file, or its data folder, is not there (and was
  // not created: only a new folder gets new table files). LocksNotPassed:
  // the data folder's byte-range locks do not reach the other stations
  // (platform/data/share_check.h), so nothing is written there.
  enum class Code { General, RecordLocked, KeyViolation, NotFound, NotOpen, WrongState, MissingTable, LocksNotPassed };
  EngineError(Code code, const std::string& what) : std::runtime_error(what), code_(code) {}
  explicit EngineError(const std::string& what) : EngineError(Code::General, what) {}
  Code code() const { return code_; }
  // The write before the failure is stored: its commit was durable, and a
  // step after it failed (the read back of its row, a refresh).
  bool WriteStored() const { return writeStored_; }
  EngineError& MarkWriteStored() {
    writeStored_ = true;
    return *this;
  }
  // A read was refused, no write under way on its connection: the text says
  // what was not read, and nothing of a write.
  bool ReadRefused() const { return readRefused_; }
  EngineError& MarkReadRefused() {
    readRefused_ = true;
    return *this;
  }

 private:
  Code code_;
  bool writeStored_ = false;
  bool readRefused_ = false;
};

// A text that does not convert to the field's kind ("32/01/2020" for a date).
using tq::ConversionError;

// A stored value its field's kind does not read (a damaged or crafted file).
// In a number field, one of two words: a text ("1,5", "12abc", "NaN",
// "Infinity"), quoted exactly as stored, or a BLOB, quoted as x'3135', is
// "não é um valor numérico válido"; in a money or number field a number no
// amount holds (past about 92 quadrillion, an infinity), quoted by its
// shortest digits ("INF", "-INF" for an infinity), "não é um valor válido:
// passa do maior valor que o programa guarda". In a text field a BLOB whose
// bytes are no text: "não é um texto válido". Its text names the value, its
// table, record and field: "'1,5' não é um valor numérico válido (tbordem,
// registro COMANDA 0000000003, campo VALMOT)."
class StoredValueError : public ConversionError {
 public:
  // `refusal`: the value's own refusal ("'1,5' não é um valor numérico
  // válido."); `record`: its key as the row holds it, empty when unknown;
  // `nothingStored`: a write it stops, which then says "Nada foi gravado.".
  StoredValueError(const std::string& refusal, const std::string& table, const std::string& record,
                   const std::string& field, bool nothingStored = false);
};

// Text conversions shared by tables, queries and parameters.
namespace convert {
// "dd/mm/yyyy" (also "d/m/yyyy", blanks of an empty mask) -> "yyyy-mm-dd"; "" for an empty date.
std::string DateToIso(const std::string& text);
std::string IsoToDate(const std::string& iso);
std::string TimeToStored(const std::string& text);  // "hh:mm[:ss]" -> "hh:mm:ss"
// The program's one reading of number texts (tq::values::ParseDecimal):
// "1234,56" and "1.234,56" -> 1234.56; "" -> nullopt; "12.5" is refused.
std::optional<double> ParseNumber(const std::string& text);
// Shortest text with a decimal comma, never in exponent form: 1234.5 -> "1234,5", 2 -> "2";
// infinity and NaN as NonFiniteText shows them ("INF", "-INF", "NAN").
std::string NumberToText(double value);
std::string TrimRight(const std::string& text);
}  // namespace convert

class Field;
class Dataset;
class Table;
namespace detail {
// Work SQLite has done for a table object's statements (its virtual machine
// steps), for tests that check how much a move reads.
long long VmSteps(const Table& table);
// Rows read by every table object of the program so far, for tests that
// check how much of a table a window reads.
long long RowsRead();
}  // namespace detail

// Where tables live: an alias name (looked up in the settings' [aliases]) or a
// literal folder ("C:\Tramelquin2007", resolved through the drive map).
std::filesystem::path ResolveDatabase(const std::string& databaseName);

// Values of one row, by field name as declared.
using RowValues = std::vector<std::optional<std::string>>;  // stored form, per field

class Field {
 public:
  const std::string& FieldName() const { return def_->name; }
  FieldKind Kind() const { return def_->kind; }
  int Size() const { return def_->size; }

  // Text as the original exchanges it ("dd/mm/yyyy", "1234,56", "True").
  std::string AsString() const;
  double AsFloat() const;       // 0 when empty
  long long AsInteger() const;  // 0 when empty
  bool IsNull() const;
  // The value as the file holds it (a number's shortest digits, a date as
  // yyyy-mm-dd, a text as stored; empty when none): what is shown and quoted
  // of a value no reading of the field's kind accepts.
  std::string StoredForm() const;
  // AsString, or for a value no reading of the field's kind accepts its
  // shortest digits (a number) or its StoredForm (a text): what a grid shows.
  std::string DisplayText() const;
  // The amount the field holds, to the cent (zero when empty): a stored
  // REAL by its shortest decimal text (tq::values::Money::FromReal), a text
  // field read as an amount; never through a number text.
  tq::values::Money AsMoney() const;
  // AsString, AsFloat and AsMoney of a number or money field refuse a value
  // its kind does not read with a StoredValueError (AsFloat takes a number
  // past the amounts, which AsString and AsMoney refuse: a number field is
  // an order's percentage, printed and billed as an amount is). A BLOB in a
  // text field (a memo, a boolean-as-text, a date, a time) reads as the text
  // its bytes are where they are one (convert::StoredText); any other BLOB
  // there is a value no text holds, refused by every reading the same way
  // ("x'4A00' não é um texto válido (tbclientes, registro CODCLI 000001,
  // campo RAZAOSOCIAL).") and shown by StoredForm and DisplayText as x'4A00'.
  // Writing needs the dataset in Edit or Insert state.
  void SetAsString(const std::string& text);
  void SetAsFloat(double value);
  void SetAsInteger(long long value);
  // Stores an amount: a money or number field keeps the REAL nearest to it
  // (Money::ToReal), a whole-number field its reais (an amount with cents is
  // a conversion error there), a text field its "##0.00" text.
  void SetAsMoney(tq::values::Money amount);
  void Clear();

 private:
  friend class Dataset;
  Field(Dataset* owner, const FieldDef* def, size_t index) : owner_(owner), def_(def), index_(index) {}
  // The number a number or money field holds (not empty); a money field's
  // within the amounts.
  double StoredValue() const;
  [[noreturn]] void Refuse(const ConversionError& refusal) const;
  // The text `stored` holds in this text field (convert::StoredText),
  // refused as Refuse says when it holds none.
  std::string StoredText(const std::string& stored) const;
  Dataset* owner_;
  const FieldDef* def_;
  size_t index_;
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

// What tables and query cursors share: current row and field access.
class Dataset {
 public:
  virtual ~Dataset();
  Field& FieldByName(const std::string& name);           // throws EngineError when unknown
  Field* FindField(const std::string& name);             // nullptr when unknown
  const std::vector<Field>& Fields() const { return fields_; }
  DatasetState State() const { return state_; }
  bool Active() const { return state_ != DatasetState::Inactive; }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return empty_; }
  // The current row by its table's primary key as the row holds it
  // ("COMANDA 0000000003"); empty when the row does not hold it.
  std::string RecordName() const;

 protected:
  friend class Field;
  void BindFields(const TableDef* def);
  void RequireActive() const;
  const TableDef* def_ = nullptr;
  std::vector<Field> fields_;
  RowValues row_;  // current row (stored form)
  DatasetState state_ = DatasetState::Inactive;
  bool eof_ = true, bof_ = true, empty_ = true;
  bool modified_ = false;
};

class Table : public Dataset {
 public:
  Table();
  Table(std::string databaseName, std::string tableName);
  ~Table() override;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  std::string DatabaseName;
  std::string TableName;
  // Order: field names separated by ';' ("Codcli", "DATA;COMANDA"); empty =
  // primary index. Can be changed while open: the current row is kept.
  void SetIndexFieldNames(const std::string& names);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  // Order by a declared index name (IndexDef::name).
  void SetIndexName(const std::string& name);
  // Only the rows whose `field` holds `value` are seen by moves, seeks,
  // Locate, RecordCount and RecNo (an empty field name: every row). Can be
  // set while open; a bookmark still reaches any row.
  void SetFilter(const std::string& field, const std::string& value);

  // Opens the table file. A missing file is created from its declaration
  // only in a new folder (platform/data/data_folder.h); elsewhere it is an
  // EngineError MissingTable naming the folder.
  void Open();
  void Close();  // cancels pending edits, releases locks
  void SetActive(bool active) { active ? Open() : Close(); }

  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by `rows` (negative = back); returns the rows actually moved.
  long MoveBy(long rows);

  // Exact seek on the leading fields of the current order.
  bool FindKey(const std::vector<std::string>& values);
  // First row at or after the values on the leading fields (or the last row).
  void FindNearest(const std::vector<std::string>& values);
  // First row (in the current order) whose fields equal the values; case
  // sensitive unless caseInsensitive; partial = prefix match of texts.
  bool Locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
              bool caseInsensitive = false, bool partial = false);

  long long RecordCount() const;
  // Position of the current row in the current order, from 1 (0 when the
  // table is empty).
  long long RecNo() const;
  // Moves to the n-th row of the current order (from 1); false, not moving,
  // when there is none.
  bool MoveToRecNo(long long n);

  // A row's place in the file and the key the row held there. A place can go
  // to a new record once its row is deleted, so the place alone does not
  // find the row again: the key must still be there.
  struct Bookmark {
    long long rowid = 0;  // 0: no row
    RowValues key;        // the primary key's fields, in stored form
    explicit operator bool() const { return rowid != 0; }
    bool operator==(const Bookmark&) const = default;
  };
  // The current row's (in Edit or Insert: the row the edit started from).
  Bookmark GetBookmark() const;
  // Moves to the bookmark's row when it is still in the file under its key;
  // false, not moving, when it is gone (deleted, or its place taken by
  // another record). A bookmark reaches a row whatever the filter.
  bool GotoBookmark(const Bookmark& b);

  // Row editing. Edit locks the current row against other processes
  // (EngineError RecordLocked when another one holds it).
  void Edit();
  void Insert();
  void Append() { Insert(); }
  // Writes the row and commits: when Post returns the change is on disk.
  // An insert whose primary key exists raises KeyViolation and keeps the
  // dataset in Insert state. A failure once the row is committed (its read
  // back, AfterPost) raises its EngineError marked WriteStored, the dataset
  // in Browse state on the row as written.
  void Post();
  // Posts an insert whose whole-number `field` gets the greatest stored value
  // plus one (`first` while the table holds none), chosen inside the insert's
  // transaction: two stations inserting at once never get the same number.
  // Returns the number given.
  long long PostNewKey(const std::string& field, long long first);
  // Inserts rows as Post inserts them, in one transaction (the open batch's
  // or RunInTransaction's, when there is one), without reading each back:
  // `next` fills the texts of `fieldNames` for the next row (as SetAsString
  // takes them; the fields left out stay empty, an AutoInc one numbered as
  // Post numbers it) and returns false when there is none. AfterPost is not
  // run. The table goes to its first row after. Returns the rows inserted.
  long long AppendRows(const std::vector<std::string>& fieldNames,
                       const std::function<bool(std::vector<std::string>& texts)>& next);
  void Cancel();
  // Deletes the current row (locks it first). A failure once the deletion is
  // committed (the move to the next row, read before the lock goes, the
  // lock's release) raises its EngineError marked WriteStored.
  void Delete();
  // Re-reads the current row and position; keeps the current row when it
  // still exists, else moves to the nearest following one.
  void Refresh();
  // Commits anything pending and syncs the file. Posts already commit, so
  // this is cheap; it exists so the original's save-and-flush calls map 1:1.
  void SaveAndFlush();
  // The posts between BeginBatch and CommitBatch reach the file in one
  // transaction: all of them, or none when the batch is abandoned (or the
  // table closed before its commit).
  void BeginBatch();
  void CommitBatch();
  void AbandonBatch();
  void FlushBuffers() { SaveAndFlush(); }

  // Runs `work` as one transaction of this table's file: the posts and
  // deletes it makes through this table object reach the disk together when
  // it returns, and none of them when it throws (the exception goes on).
  // SaveAndFlush inside it commits nothing; other processes wait for the end.
  void RunInTransaction(const std::function<void()>& work);
  bool InTransaction() const;

  // Runs after every successful Post (edit or insert).
  std::function<void(Table&)> AfterPost;

  const TableDef& Definition() const;
  std::filesystem::path FilePath() const { return path_; }

  // Empties the table (all rows). Used by work tables. Refused
  // (RecordLocked), changing nothing, while another holder locks a row.
  void EmptyTable();

 private:
  friend class Query;
  friend long long detail::VmSteps(const Table& table);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string indexFieldNames_;
  std::filesystem::path path_;
  long long rowid_ = 0;  // current row, 0 = none
  void LoadCurrent(long long rowid);
  void ReadRow(sqlite3_stmt* st);  // rowid, then every field
  // Binds every field of the row as a write stores it; a value its field
  // does not store is refused (StoredValueError naming its table, record and
  // field, nothing stored).
  void BindRow(sqlite3_stmt* st);
  bool Seek(const std::vector<std::string>& values, bool exact);
  void MoveTo(int direction, bool fromEdge);
  bool PassesFilter();  // the current row is one the filter shows
  void ReleaseLock();
  // Inside a write of the locked row: refuses it when the lock was taken
  // over, saying whether this program could not renew it for a whole lease
  // or another station took it while it was renewed.
  void RequireLockStillHeld();
};

// A table object of its own over the file of `shared` (same database and
// table), ordered by `indexFieldNames` (empty: the primary index) and open.
// Readers (writers, code look-ups, carries, gates) seek and read through one,
// so they never close, reopen or move a table a window uses, nor end a
// record lock it holds.
std::unique_ptr<Table> OpenOwnTable(const Table& shared, const std::string& indexFieldNames = {});

// SQL over one table with bound parameters only. The table named after
// FROM / UPDATE / DELETE FROM / INSERT INTO ("tbordem", "tbordem.db",
// "\"tbordem.DB\"") is the table file opened.
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetAsString(const std::string& v);
  void SetAsDate(const std::string& ddmmyyyy);  // bound as ISO, compares with date fields
  void SetAsFloat(double v);
  void SetAsInteger(long long v);
  // Bound as the REAL a money column keeps for the amount (Money::ToReal).
  void SetAsMoney(tq::values::Money amount);
  void Clear();

 private:
  friend class Query;
  std::string name_;
  enum class Kind { Null, Text, Real, Int } kind_ = Kind::Null;
  std::string text_;
  double real_ = 0;
  long long int_ = 0;
};

class Query : public Dataset {
 public:
  Query();
  Query(std::string databaseName, std::string sql);
  ~Query() override;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  std::string DatabaseName;
  // Setting the SQL closes the query and resets its parameters.
  void SetSQL(const std::string& sql);
  const std::string& SQL() const { return sql_; }
  Param& ParamByName(const std::string& name);

  void Open();      // SELECT: runs and moves to the first row
  // UPDATE / DELETE / INSERT: runs and commits. One statement only. A row
  // that another holder keeps locked fails it (RecordLocked), changing nothing.
  void ExecSQL();
  void Close();
  void Refresh();   // re-runs, keeps the position when it can

  void First();
  void Next();
  void Prior();
  void Last();
  long long RecordCount() const;
  // Position of the current row in the current order, from 1 (0 when the
  // table is empty).
  long long RecNo() const;
  // Moves to the n-th row of the current order (from 1); false, not moving,
  // when there is none.
  bool MoveToRecNo(long long n);
  long long RowsAffected() const { return rowsAffected_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string sql_;
  std::vector<Param> params_;
  long long rowsAffected_ = 0;
  size_t pos_ = 0;
  void ShowRow();
  void BindParams(sqlite3_stmt* st);
};

}  // namespace tq::data
