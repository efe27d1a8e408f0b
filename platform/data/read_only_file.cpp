#include "platform/data/read_only_file.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/data/sqlite_file.h"
#include "platform/data/stored_number.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"

namespace tq::data {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

[[noreturn]] void Refuse(const std::string& what) { throw EngineError(what); }

// What SQLite says went wrong, in the words of the import.
[[noreturn]] void Failed(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  switch (code & 0xff) {
    case SQLITE_INTERRUPT: Refuse("a leitura foi abandonada");
    case SQLITE_NOTADB: Refuse("o arquivo não é uma tabela deste sistema");
    case SQLITE_CORRUPT: Refuse("o arquivo está danificado");
    case SQLITE_BUSY: Refuse("outro programa está gravando no arquivo");
    case SQLITE_READONLY:
      if (code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY)
        Refuse("o arquivo ficou com uma gravação interrompida, que só o programa que a fazia pode desfazer");
      break;
    case SQLITE_CANTOPEN: Refuse("o arquivo não pôde ser aberto para leitura");
    default: break;
  }
  Refuse(std::string("o arquivo não pôde ser lido (") + sqlite3_errmsg(db) + ")");
}

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Failed(db);
  return Statement(st);
}

// True when a row is available; a failure raises.
bool Step(sqlite3* db, sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Failed(db);
}

std::string Lower(std::string s) {
  for (char& c : s) c = tq::ascii::ToLower(c);
  return s;
}

int StopWhenAbandoned(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

// The file as a URI that opens it immutable: no lock, no journal, no
// write-ahead log or its shared memory is read or made beside it.
std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
    if (tq::ascii::IsAlnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

// Writes a program left beside the file and never finished into it (a
// rollback journal of an interrupted write, a write-ahead log not yet
// written back) would be missed by an immutable reading: such a file is
// refused.
void RefusePendingWrites(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path journal = file.string() + "-journal";
  if (std::filesystem::file_size(journal, ec) > 0 && !ec)
    Refuse("o arquivo ficou com uma gravação interrompida (\"" + journal.filename().string() +
           "\" ao lado dele), que só o programa que a fazia pode desfazer");
  const std::filesystem::path wal = file.string() + "-wal";
  if (std::filesystem::file_size(wal, ec) > 0 && !ec)
    Refuse("o arquivo tem gravações que ainda não estão nele (\"" + wal.filename().string() +
           "\" ao lado dele); abra-o uma vez no programa que o gravou");
}

}  // namespace

std::vector<std::vector<std::string>> ReadTableFileUnchanged(const std::filesystem::path& file, const TableDef& def,
                                                             const std::vector<std::string>& fields,
                                                             const std::atomic<bool>* abandoned) {
  std::vector<const FieldDef*> wanted;
  for (const std::string& name : fields) {
    const FieldDef* f = def.Field(name);
    if (!f) Refuse("o campo \"" + name + "\" não existe na tabela");
    wanted.push_back(f);
  }
  RefusePendingWrites(file);
  sqlite3* raw = nullptr;
  // Read-only and immutable: no journal is replayed, no table or index made,
  // no lock, journal, write-ahead log or shared-memory file left beside it.
  const int rc = detail::OpenConnection(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                        &raw);
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (!db) Refuse("sem memória para ler a tabela");
  if (rc != SQLITE_OK) Failed(db.get());
  // A file from outside: its schema runs nothing and its pages are checked
  // as they are read.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_busy_timeout(db.get(), 5000);
  if (abandoned) sqlite3_progress_handler(db.get(), 1000, StopWhenAbandoned, const_cast<std::atomic<bool>*>(abandoned));
  if (sqlite3_exec(db.get(), "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr) != SQLITE_OK) Failed(db.get());

  // The table is a table: a view (whose query may run without end) or a
  // virtual table under its name is refused before anything is read.
  {
    const Statement kind = Prepare(db.get(), "SELECT type, sql FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
    sqlite3_bind_text(kind.get(), 1, def.name.c_str(), -1, SQLITE_TRANSIENT);
    if (!Step(db.get(), kind.get())) Refuse("o arquivo não tem a tabela " + def.name);
    const unsigned char* type = sqlite3_column_text(kind.get(), 0);
    const unsigned char* sql = sqlite3_column_text(kind.get(), 1);
    const std::string declared = sql ? Lower(reinterpret_cast<const char*>(sql)) : "";
    if (!type || std::string(reinterpret_cast<const char*>(type)) != "table")
      Refuse("no arquivo, " + def.name + " não é uma tabela (é " +
             (type && std::string(reinterpret_cast<const char*>(type)) == "view" ? std::string("uma visão, \"view\"")
                                                                                 : std::string("um índice ou gatilho")) +
             ")");
    if (declared.rfind("create virtual", 0) == 0) Refuse("no arquivo, " + def.name + " não é uma tabela (é uma tabela virtual)");
  }

  {
    const Statement check = Prepare(db.get(), "PRAGMA quick_check(1)");
    if (!Step(db.get(), check.get())) Refuse("o arquivo está danificado");
    const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
    const std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
    if (text != "ok") Refuse("o arquivo está danificado (" + text + ")");
  }

  // The columns the file has, by name in lower case.
  std::vector<std::string> have;
  {
    const Statement columns = Prepare(db.get(), "SELECT name FROM pragma_table_info(?)");
    sqlite3_bind_text(columns.get(), 1, def.name.c_str(), -1, SQLITE_TRANSIENT);
    while (Step(db.get(), columns.get()))
      have.push_back(Lower(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0))));
  }
  if (have.empty()) Refuse("o arquivo não tem a tabela " + def.name);
  std::string select;
  std::vector<int> column(wanted.size(), -1);  // in the statement; -1: the file lacks the field
  int n = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    bool found = false;
    for (const std::string& h : have) found = found || h == Lower(wanted[i]->name);
    if (!found) continue;
    select += (n ? "," : "") + detail::Quote(wanted[i]->name);
    column[i] = n++;
  }
  if (n == 0) select = "1";
  const Statement rows = Prepare(db.get(), "SELECT " + select + " FROM " + detail::Quote(def.name) + " ORDER BY rowid");
  std::vector<std::vector<std::string>> out;
  std::optional<std::string> stored;
  while (Step(db.get(), rows.get())) {
    std::vector<std::string> row;
    row.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (column[i] < 0) {
        row.emplace_back();
        continue;
      }
      convert::StoredColumnInto(rows.get(), column[i], stored);
      if (!stored) {
        row.emplace_back();
      } else if (wanted[i]->kind == FieldKind::Date) {
        row.push_back(convert::IsoToDate(convert::StoredText(*stored, FieldKind::Date)));
      } else if (wanted[i]->kind == FieldKind::Money || wanted[i]->kind == FieldKind::Number) {
        row.push_back(convert::NumberToText(convert::StoredNumber(*stored)));
      } else if (detail::IsNumericKind(wanted[i]->kind)) {
        row.emplace_back(convert::BlobShown(*stored));
      } else {
        // A BLOB of text as that text; any other is no text (a ConversionError).
        row.push_back(convert::StoredText(*stored, wanted[i]->kind));
      }
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace tq::data
