#include "platform/data/sqlite_file.h"

#include <optional>

#include "platform/data/table.h"

namespace tq::data::detail {

std::string Quote(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool IsNumericKind(FieldKind k) {
  return k == FieldKind::Money || k == FieldKind::Number || k == FieldKind::Integer ||
         k == FieldKind::AutoInc;
}

void BindStored(sqlite3_stmt* st, int index, FieldKind kind, const std::optional<std::string>& v) {
  if (!v) {
    if (IsNumericKind(kind)) sqlite3_bind_null(st, index);
    else sqlite3_bind_text(st, index, "", 0, SQLITE_STATIC);
    return;
  }
  switch (kind) {
    case FieldKind::Money:
    case FieldKind::Number:
      sqlite3_bind_double(st, index, std::strtod(v->c_str(), nullptr));
      break;
    case FieldKind::Integer:
    case FieldKind::AutoInc:
      sqlite3_bind_int64(st, index, std::strtoll(v->c_str(), nullptr, 10));
      break;
    default:
      sqlite3_bind_text(st, index, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
  }
}

std::optional<std::string> ColumnStored(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(st, col));
      return std::string(buf);
    }
    default: {
      const unsigned char* t = sqlite3_column_text(st, col);
      int n = sqlite3_column_bytes(st, col);
      return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
    }
  }
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
    throw EngineError(std::string("Erro de SQL: ") + sqlite3_errmsg(db));
}

Statement::~Statement() {
  if (st_) sqlite3_finalize(st_);
}

bool Statement::Step() {
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  int ext = sqlite3_extended_errcode(db_);
  std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(st_);
  if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
    throw EngineError(EngineError::Code::KeyViolation, "Violação de chave: " + msg);
  throw EngineError("Erro no banco de dados: " + msg);
}

void Statement::Reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

TableFile::TableFile(const std::filesystem::path& path, const TableDef& def)
    : def_(def), qname_(Quote(def.name)) {
  int rc = sqlite3_open_v2(path.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "sem memória";
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw EngineError("Não foi possível abrir a tabela " + path.string() + ": " + msg);
  }
  sqlite3_busy_timeout(db_, 15000);
  sqlite3_extended_result_codes(db_, 1);
  try {
    Exec(def_.scratch ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=DELETE");
    Exec(def_.scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL");
    EnsureSchema();
  } catch (...) {
    cache_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

TableFile::~TableFile() {
  cache_.clear();
  if (db_) sqlite3_close(db_);
}

void TableFile::Fail(const std::string& what) const {
  throw EngineError(what + ": " + sqlite3_errmsg(db_));
}

void TableFile::Exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "erro";
    sqlite3_free(err);
    int ext = sqlite3_extended_errcode(db_);
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
      throw EngineError(EngineError::Code::KeyViolation, "Violação de chave: " + msg);
    throw EngineError("Erro no banco de dados (" + def_.name + "): " + msg);
  }
}

Statement& TableFile::Cached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) it = cache_.emplace(sql, Statement(db_, sql)).first;
  it->second.Reset();
  return it->second;
}

namespace {
const char* SqlType(FieldKind k) {
  switch (k) {
    case FieldKind::Money:
    case FieldKind::Number:
      return "REAL";
    case FieldKind::Integer:
    case FieldKind::AutoInc:
      return "INTEGER";
    default:
      return "TEXT NOT NULL DEFAULT ''";
  }
}
}  // namespace

std::string OrderExpr(const FieldDef& f) {
  // Numbers may be empty; empty sorts first, and row-value comparisons need
  // a non-null value.
  if (IsNumericKind(f.kind)) return "IFNULL(" + Quote(f.name) + ",-9.0e18)";
  return Quote(f.name);
}

void TableFile::EnsureSchema() {
  // Fast path: table present with every column.
  std::vector<std::string> have;
  {
    Statement st(db_, "SELECT name FROM pragma_table_info(?)");
    sqlite3_bind_text(st.get(), 1, def_.name.c_str(), -1, SQLITE_TRANSIENT);
    while (st.Step()) have.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  }
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  bool complete = !have.empty();
  for (const auto& f : def_.fields) {
    bool found = false;
    for (const auto& h : have)
      if (lower(h) == lower(f.name)) found = true;
    if (!found) complete = false;
  }
  bool hasLocks = false;
  {
    Statement st(db_, "SELECT 1 FROM sqlite_master WHERE name='_locks'");
    hasLocks = st.Step();
  }
  if (complete && hasLocks) return;

  Transaction([&] {
    if (have.empty()) {
      std::string sql = "CREATE TABLE IF NOT EXISTS " + qname_ + " (";
      for (size_t i = 0; i < def_.fields.size(); ++i) {
        if (i) sql += ", ";
        sql += Quote(def_.fields[i].name) + " " + SqlType(def_.fields[i].kind);
      }
      sql += ")";
      Exec(sql);
    } else {
      for (const auto& f : def_.fields) {
        bool found = false;
        for (const auto& h : have)
          if (lower(h) == lower(f.name)) found = true;
        if (!found)
          Exec("ALTER TABLE " + qname_ + " ADD COLUMN " + Quote(f.name) + " " + SqlType(f.kind));
      }
    }
    int n = 0;
    for (const auto& idx : def_.indexes) {
      std::string cols;
      for (const auto& fn : idx.fields) {
        const FieldDef* f = def_.Field(fn);
        if (!f) throw EngineError("Índice com campo desconhecido: " + def_.name + "." + fn);
        if (!cols.empty()) cols += ",";
        cols += OrderExpr(*f);
      }
      std::string name = Quote(def_.name + "_" + (idx.primary ? std::string("pk") : "ix" + std::to_string(n++)));
      Exec(std::string("CREATE ") + (idx.primary ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + name +
           " ON " + qname_ + " (" + cols + ")");
    }
    Exec("CREATE TABLE IF NOT EXISTS _locks (rid INTEGER NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL, "
         "pstart TEXT NOT NULL, token TEXT NOT NULL, PRIMARY KEY (rid, token))");
    Exec("CREATE TABLE IF NOT EXISTS _meta (key TEXT PRIMARY KEY, value INTEGER)");
  });
}

void TableFile::BeginBatch() {
  if (batch_ == 0) Exec("BEGIN IMMEDIATE");
  ++batch_;
}

void TableFile::EndBatch(bool commit) {
  if (batch_ == 0) return;
  if (--batch_ > 0) return;
  if (commit) {
    try {
      Exec("COMMIT");
      return;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace tq::data::detail
