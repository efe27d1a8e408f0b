#include "platform/data/table.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/data/sqlite_file.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"

namespace tq::data {
namespace fs = std::filesystem;
using detail::Quote;

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : names) {
    if (c == ';') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (c != ' ') {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Cuts a UTF-8 text at `chars` characters.
std::string CutUtf8(const std::string& s, int chars) {
  if (chars <= 0) return s;
  int count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == chars) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

std::string HostName() {
  char buf[256] = {};
  ::gethostname(buf, sizeof buf - 1);
  return buf;
}

std::string ProcessStart(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // Field 22 (starttime); after ')' we are at field 3.
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return field;
  return {};
}

bool ProcessAlive(pid_t pid, const std::string& start) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  std::string now = ProcessStart(pid);
  return now.empty() || now == start;  // empty: cannot tell, assume alive
}

const std::string& ThisHost() {
  static const std::string h = HostName();
  return h;
}
const std::string& ThisStart() {
  static const std::string s = ProcessStart(::getpid());
  return s;
}

std::string NewToken() {
  static std::atomic<long long> counter{0};
  return std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Parameters of an alias: PATH:"C:\x";DEFAULT DRIVER:"PARADOX"
std::string AliasParam(const std::string& params, const std::string& name) {
  size_t pos = 0;
  while (pos < params.size()) {
    size_t colon = params.find(':', pos);
    if (colon == std::string::npos) break;
    std::string key = params.substr(pos, colon - pos);
    size_t q1 = colon + 1;
    std::string value;
    size_t next;
    if (q1 < params.size() && params[q1] == '"') {
      size_t q2 = params.find('"', q1 + 1);
      value = params.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
      next = q2 == std::string::npos ? params.size() : params.find(';', q2);
    } else {
      next = params.find(';', q1);
      value = params.substr(q1, next == std::string::npos ? std::string::npos : next - q1);
    }
    if (Upper(key) == Upper(name)) return value;
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return {};
}

}  // namespace

fs::path ResolveDatabase(const std::string& databaseName) {
  sys::Settings settings = sys::Settings::Load();
  bool literal = databaseName.find_first_of("\\/:") != std::string::npos;
  if (literal) return sys::ResolvePath(databaseName, settings);
  for (const auto& key : settings.Keys("aliases")) {
    size_t dot = key.rfind('.');
    if (dot == std::string::npos || Lower(key.substr(dot + 1)) != "type") continue;
    if (Lower(key.substr(0, dot)) != Lower(databaseName)) continue;
    std::string alias = key.substr(0, dot);
    std::string type = Upper(settings.Get("aliases", key));
    if (type != "PARADOX" && type != "STANDARD")
      throw EngineError("O alias \"" + databaseName + "\" usa o driver \"" + type +
                        "\", que este programa não atende.");
    std::string path = AliasParam(settings.Get("aliases", alias + ".params"), "PATH");
    if (path.empty()) throw EngineError("O alias \"" + databaseName + "\" não indica uma pasta.");
    return sys::ResolvePath(path, settings);
  }
  throw EngineError("Alias \"" + databaseName + "\" não encontrado. Registre-o com o Ostrevan.");
}

// ---------------------------------------------------------------- Field

std::string Field::AsString() const {
  const auto& v = owner_->row_.empty() ? std::optional<std::string>() : owner_->row_[index_];
  if (!v) return {};
  switch (def_->kind) {
    case FieldKind::Date:
      return convert::IsoToDate(*v);
    case FieldKind::Money:
    case FieldKind::Number:
      return convert::NumberToText(std::strtod(v->c_str(), nullptr));
    default:
      return *v;
  }
}

double Field::AsFloat() const {
  const auto& v = owner_->row_.empty() ? std::optional<std::string>() : owner_->row_[index_];
  if (!v || v->empty()) return 0;
  if (detail::IsNumericKind(def_->kind)) return std::strtod(v->c_str(), nullptr);
  auto n = convert::ParseNumber(*v);
  return n ? *n : 0;
}

long long Field::AsInteger() const {
  double d = AsFloat();
  return static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5);
}

bool Field::IsNull() const {
  if (owner_->row_.empty()) return true;
  const auto& v = owner_->row_[index_];
  return !v || v->empty();
}

void Field::SetAsString(const std::string& text) {
  if (owner_->state_ != DatasetState::Edit && owner_->state_ != DatasetState::Insert)
    throw EngineError(EngineError::Code::WrongState,
                      "A tabela não está em modo de edição ou inclusão (campo " + def_->name + ").");
  std::optional<std::string> stored;
  switch (def_->kind) {
    case FieldKind::Date: {
      std::string iso = convert::DateToIso(text);
      if (!iso.empty()) stored = iso;
      break;
    }
    case FieldKind::Time: {
      std::string t = convert::TimeToStored(text);
      if (!t.empty()) stored = t;
      break;
    }
    case FieldKind::Money:
    case FieldKind::Number: {
      auto n = convert::ParseNumber(text);
      if (n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", *n);
        stored = buf;
      }
      break;
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
      auto n = convert::ParseNumber(text);
      if (n) {
        if (*n != static_cast<double>(static_cast<long long>(*n)))
          throw ConversionError("'" + text + "' não é um número inteiro válido");
        stored = std::to_string(static_cast<long long>(*n));
      }
      break;
    }
    case FieldKind::Text:
    case FieldKind::Boolean: {
      std::string t = CutUtf8(convert::TrimRight(text), def_->size);
      if (!t.empty()) stored = t;
      break;
    }
    case FieldKind::Memo: {
      std::string t = convert::TrimRight(text);
      if (!t.empty()) stored = t;
      break;
    }
  }
  owner_->row_[index_] = stored;
  owner_->modified_ = true;
}

void Field::SetAsFloat(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  if (detail::IsNumericKind(def_->kind)) {
    if (owner_->state_ != DatasetState::Edit && owner_->state_ != DatasetState::Insert)
      throw EngineError(EngineError::Code::WrongState,
                        "A tabela não está em modo de edição ou inclusão (campo " + def_->name + ").");
    if (def_->kind == FieldKind::Integer || def_->kind == FieldKind::AutoInc)
      owner_->row_[index_] = std::to_string(static_cast<long long>(value));
    else
      owner_->row_[index_] = std::string(buf);
    owner_->modified_ = true;
  } else {
    SetAsString(convert::NumberToText(value));
  }
}

void Field::SetAsInteger(long long value) { SetAsString(std::to_string(value)); }

void Field::Clear() { SetAsString(""); }

// ---------------------------------------------------------------- Dataset

Dataset::~Dataset() = default;

void Dataset::BindFields(const TableDef* def) {
  def_ = def;
  fields_.clear();
  fields_.reserve(def->fields.size());
  for (size_t i = 0; i < def->fields.size(); ++i) fields_.push_back(Field(this, &def->fields[i], i));
  row_.assign(def->fields.size(), std::nullopt);
}

Field* Dataset::FindField(const std::string& name) {
  for (auto& f : fields_)
    if (f.FieldName().size() == name.size() && Lower(f.FieldName()) == Lower(name)) return &f;
  return nullptr;
}

Field& Dataset::FieldByName(const std::string& name) {
  if (Field* f = FindField(name)) return *f;
  throw EngineError(EngineError::Code::NotFound,
                    "Campo '" + name + "' não encontrado" + (def_ ? " em " + def_->name : std::string()));
}

void Dataset::RequireActive() const {
  if (state_ == DatasetState::Inactive)
    throw EngineError(EngineError::Code::NotOpen, "Operação não permitida em uma tabela fechada.");
}

// ---------------------------------------------------------------- Table

struct Table::Impl {
  std::unique_ptr<detail::TableFile> file;
  std::vector<const FieldDef*> order;
  std::string orderBy, orderByDesc, tuple, columns;
  std::string token = NewToken();
  long long lockedRid = 0;
  RowValues saved;  // row before Edit/Insert, for Cancel
  long long savedRid = 0;
};

Table::Table() : impl_(std::make_unique<Impl>()) {}
Table::Table(std::string databaseName, std::string tableName) : Table() {
  DatabaseName = std::move(databaseName);
  TableName = std::move(tableName);
}
Table::~Table() {
  try {
    Close();
  } catch (...) {
  }
}

const TableDef& Table::Definition() const {
  if (def_) return *def_;
  const TableDef* d = FindTable(TableName);
  if (!d) throw EngineError("Tabela desconhecida: " + TableName);
  return *d;
}

namespace {
void BuildOrder(const TableDef& def, const std::vector<std::string>& names,
                std::vector<const FieldDef*>& order, std::string& orderBy, std::string& orderByDesc,
                std::string& tuple) {
  order.clear();
  for (const auto& n : names) {
    const FieldDef* f = def.Field(n);
    if (!f) throw EngineError("Campo de índice '" + n + "' não existe em " + def.name);
    order.push_back(f);
  }
  orderBy.clear();
  orderByDesc.clear();
  tuple = "(";
  for (const auto* f : order) {
    orderBy += detail::OrderExpr(*f) + ",";
    orderByDesc += detail::OrderExpr(*f) + " DESC,";
    tuple += detail::OrderExpr(*f) + ",";
  }
  orderBy += "rowid";
  orderByDesc += "rowid DESC";
  tuple += "rowid)";
}
}  // namespace

void Table::SetIndexFieldNames(const std::string& names) {
  if (!Active()) {
    indexFieldNames_ = names;
    return;
  }
  std::vector<std::string> list = SplitNames(names);
  if (list.empty())
    if (const IndexDef* p = def_->Primary()) list = p->fields;
  // Built aside, so an unknown field leaves the order in force untouched.
  std::vector<const FieldDef*> order;
  std::string orderBy, orderByDesc, tuple;
  BuildOrder(*def_, list, order, orderBy, orderByDesc, tuple);
  impl_->order = std::move(order);
  impl_->orderBy = std::move(orderBy);
  impl_->orderByDesc = std::move(orderByDesc);
  impl_->tuple = std::move(tuple);
  indexFieldNames_ = names;
}

void Table::SetIndexName(const std::string& name) {
  const TableDef& def = Definition();
  if (name.empty()) {
    SetIndexFieldNames("");
    return;
  }
  for (const auto& idx : def.indexes) {
    if (Lower(idx.name) == Lower(name)) {
      std::string joined;
      for (const auto& f : idx.fields) joined += (joined.empty() ? "" : ";") + f;
      SetIndexFieldNames(joined);
      return;
    }
  }
  throw EngineError("Índice '" + name + "' não existe em " + def.name);
}

void Table::Open() {
  if (Active()) return;
  const TableDef* def = FindTable(TableName);
  if (!def) throw EngineError("Tabela desconhecida: " + TableName);
  fs::path folder = ResolveDatabase(DatabaseName);
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw EngineError("A pasta de dados \"" + folder.string() + "\" não existe.");
  path_ = sys::FindCaseInsensitive(folder, def->name + ".db");
  impl_->file = std::make_unique<detail::TableFile>(path_, *def);
  BindFields(def);
  impl_->columns = "rowid";
  for (const auto& f : def->fields) impl_->columns += "," + Quote(f.name);
  state_ = DatasetState::Browse;
  try {
    SetIndexFieldNames(indexFieldNames_);
    First();
  } catch (...) {
    state_ = DatasetState::Inactive;
    impl_->file.reset();
    throw;
  }
}

void Table::Close() {
  if (!Active()) return;
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
    try {
      Cancel();
    } catch (...) {
    }
  }
  ReleaseLock();
  impl_->file.reset();
  state_ = DatasetState::Inactive;
  rowid_ = 0;
  row_.clear();
  eof_ = bof_ = empty_ = true;
}

void Table::LoadCurrent(long long rowid) {
  auto& st = impl_->file->Cached("SELECT " + impl_->columns + " FROM " + impl_->file->qname() +
                                 " WHERE rowid=?");
  sqlite3_bind_int64(st.get(), 1, rowid);
  if (!st.Step()) {
    rowid_ = 0;
    row_.assign(def_->fields.size(), std::nullopt);
    return;
  }
  rowid_ = sqlite3_column_int64(st.get(), 0);
  for (size_t i = 0; i < def_->fields.size(); ++i)
    row_[i] = detail::ColumnStored(st.get(), static_cast<int>(i + 1));
  st.Reset();
}

namespace {
// Binds the current row's order values plus its rowid, starting at `first`.
int BindOrderValues(sqlite3_stmt* st, int first, const std::vector<const FieldDef*>& order,
                    const TableDef& def, const RowValues& row) {
  int i = first;
  for (const auto* f : order) {
    size_t idx = static_cast<size_t>(f - def.fields.data());
    const auto& v = row[idx];
    if (detail::IsNumericKind(f->kind) && !v) sqlite3_bind_double(st, i++, -9.0e18);
    else detail::BindStored(st, i++, f->kind, v);
  }
  return i;
}
}  // namespace

namespace {
// True when two reads of a row carry the same primary key. A row's place in
// the file can be handed to a new row once it is deleted, so the place alone
// does not say that a row is still the one read before.
bool SameKey(const TableDef& def, const RowValues& a, const RowValues& b) {
  const IndexDef* p = def.Primary();
  if (!p || a.size() != def.fields.size() || b.size() != def.fields.size()) return true;
  for (const auto& name : p->fields) {
    const FieldDef* f = def.Field(name);
    if (!f) continue;
    size_t i = static_cast<size_t>(f - def.fields.data());
    if (a[i] != b[i]) return false;
  }
  return true;
}
}  // namespace

void Table::MoveTo(int direction, bool fromEdge) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  std::string sql = "SELECT rowid FROM " + impl_->file->qname();
  const std::string& ord = direction > 0 ? impl_->orderBy : impl_->orderByDesc;
  if (!fromEdge) sql += " WHERE " + impl_->tuple + (direction > 0 ? " > (" : " < (");
  if (!fromEdge) {
    for (size_t i = 0; i <= impl_->order.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
  }
  sql += " ORDER BY " + ord + " LIMIT 1";
  auto& st = impl_->file->Cached(sql);
  if (!fromEdge) {
    int next = BindOrderValues(st.get(), 1, impl_->order, *def_, row_);
    sqlite3_bind_int64(st.get(), next, rowid_);
  }
  bool found = st.Step();
  long long rid = found ? sqlite3_column_int64(st.get(), 0) : 0;
  st.Reset();
  if (found) LoadCurrent(rid);
  if (fromEdge) {
    empty_ = !found;
    if (!found) {
      rowid_ = 0;
      row_.assign(def_->fields.size(), std::nullopt);
    }
    bof_ = direction > 0 || !found;
    eof_ = direction < 0 || !found;
  } else if (found) {
    empty_ = false;
    bof_ = eof_ = false;
  } else {
    if (direction > 0) eof_ = true;
    else bof_ = true;
  }
}

void Table::First() { MoveTo(+1, true); }
void Table::Last() { MoveTo(-1, true); }
void Table::Next() {
  RequireActive();
  if (eof_) return;
  if (rowid_ == 0) {
    eof_ = true;
    return;
  }
  MoveTo(+1, false);
}
void Table::Prior() {
  RequireActive();
  if (bof_) return;
  if (rowid_ == 0) {
    bof_ = true;
    return;
  }
  MoveTo(-1, false);
}

long Table::MoveBy(long rows) {
  long moved = 0;
  while (rows > 0 && !eof_) {
    Next();
    if (!eof_) ++moved;
    --rows;
  }
  while (rows < 0 && !bof_) {
    Prior();
    if (!bof_) --moved;
    ++rows;
  }
  return moved;
}

namespace {
// Converts exchange text to the stored form used for comparisons.
void BindSearchValue(sqlite3_stmt* st, int i, const FieldDef& f, const std::string& text) {
  switch (f.kind) {
    case FieldKind::Date: {
      std::string iso;
      try {
        iso = convert::DateToIso(text);
      } catch (const ConversionError&) {
        iso = text;
      }
      sqlite3_bind_text(st, i, iso.c_str(), -1, SQLITE_TRANSIENT);
      break;
    }
    case FieldKind::Money:
    case FieldKind::Number:
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
      auto n = convert::ParseNumber(text);
      sqlite3_bind_double(st, i, n ? *n : -9.0e18);
      break;
    }
    default: {
      std::string t = convert::TrimRight(text);
      sqlite3_bind_text(st, i, t.c_str(), -1, SQLITE_TRANSIENT);
    }
  }
}
}  // namespace

bool Table::FindKey(const std::vector<std::string>& values) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  size_t n = std::min(values.size(), impl_->order.size());
  if (n == 0) return false;
  std::string sql = "SELECT rowid FROM " + impl_->file->qname() + " WHERE ";
  for (size_t i = 0; i < n; ++i)
    sql += (i ? " AND " : "") + detail::OrderExpr(*impl_->order[i]) + "=?";
  sql += " ORDER BY " + impl_->orderBy + " LIMIT 1";
  auto& st = impl_->file->Cached(sql);
  for (size_t i = 0; i < n; ++i) BindSearchValue(st.get(), static_cast<int>(i + 1), *impl_->order[i], values[i]);
  bool found = st.Step();
  long long rid = found ? sqlite3_column_int64(st.get(), 0) : 0;
  st.Reset();
  if (!found) return false;
  LoadCurrent(rid);
  empty_ = bof_ = eof_ = false;
  return true;
}

void Table::FindNearest(const std::vector<std::string>& values) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  size_t n = std::min(values.size(), impl_->order.size());
  if (n == 0) {
    First();
    return;
  }
  std::string sql = "SELECT rowid FROM " + impl_->file->qname() + " WHERE (";
  for (size_t i = 0; i < n; ++i) sql += (i ? "," : "") + detail::OrderExpr(*impl_->order[i]);
  sql += ") >= (";
  for (size_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
  sql += ") ORDER BY " + impl_->orderBy + " LIMIT 1";
  if (n == 1) {  // a one-element row value is a plain comparison
    sql = "SELECT rowid FROM " + impl_->file->qname() + " WHERE " +
          detail::OrderExpr(*impl_->order[0]) + " >= ? ORDER BY " + impl_->orderBy + " LIMIT 1";
  }
  auto& st = impl_->file->Cached(sql);
  for (size_t i = 0; i < n; ++i) BindSearchValue(st.get(), static_cast<int>(i + 1), *impl_->order[i], values[i]);
  bool found = st.Step();
  long long rid = found ? sqlite3_column_int64(st.get(), 0) : 0;
  st.Reset();
  if (!found) {
    Last();
    if (!empty_) eof_ = false;
    return;
  }
  LoadCurrent(rid);
  empty_ = bof_ = eof_ = false;
}

bool Table::Locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
                   bool caseInsensitive, bool partial) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  if (fieldNames.size() != values.size() || fieldNames.empty())
    throw EngineError("Locate: campos e valores não correspondem.");
  std::string sql = "SELECT rowid FROM " + impl_->file->qname() + " WHERE ";
  std::vector<const FieldDef*> fs;
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    const FieldDef* f = def_->Field(fieldNames[i]);
    if (!f) throw EngineError("Campo '" + fieldNames[i] + "' não encontrado em " + def_->name);
    fs.push_back(f);
    std::string col = Quote(f->name);
    if (i) sql += " AND ";
    bool text = !detail::IsNumericKind(f->kind) && f->kind != FieldKind::Date;
    if (partial && text)
      sql += caseInsensitive ? "lower(substr(" + col + ",1,length(?" + std::to_string(i + 1) +
                                   ")))=lower(?" + std::to_string(i + 1) + ")"
                             : "substr(" + col + ",1,length(?" + std::to_string(i + 1) + "))=?" +
                                   std::to_string(i + 1);
    else if (caseInsensitive && text)
      sql += "lower(" + col + ")=lower(?" + std::to_string(i + 1) + ")";
    else
      sql += detail::OrderExpr(*f) + "=?" + std::to_string(i + 1);
  }
  sql += " ORDER BY " + impl_->orderBy + " LIMIT 1";
  auto& st = impl_->file->Cached(sql);
  for (size_t i = 0; i < fs.size(); ++i) BindSearchValue(st.get(), static_cast<int>(i + 1), *fs[i], values[i]);
  bool found = st.Step();
  long long rid = found ? sqlite3_column_int64(st.get(), 0) : 0;
  st.Reset();
  if (!found) return false;
  LoadCurrent(rid);
  empty_ = bof_ = eof_ = false;
  return true;
}

long long Table::RecordCount() const {
  RequireActive();
  auto& st = impl_->file->Cached("SELECT COUNT(*) FROM " + impl_->file->qname());
  st.Step();
  long long n = sqlite3_column_int64(st.get(), 0);
  st.Reset();
  return n;
}

Table::Bookmark Table::GetBookmark() const { return rowid_; }

bool Table::GotoBookmark(Bookmark b) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  long long keep = rowid_;
  RowValues keepRow = row_;
  LoadCurrent(b);
  if (rowid_ == 0) {
    rowid_ = keep;
    row_ = keepRow;
    return false;
  }
  empty_ = bof_ = eof_ = false;
  return true;
}

// ------------------------------------------------------------- row locks

namespace {
void AcquireLock(detail::TableFile& file, long long rid, const std::string& token) {
  file.Transaction([&] {
    auto& q = file.Cached("SELECT host,pid,pstart,token FROM _locks WHERE rid=?");
    sqlite3_bind_int64(q.get(), 1, rid);
    std::vector<std::tuple<std::string, long long, std::string, std::string>> holders;
    while (q.Step())
      holders.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)),
                           sqlite3_column_int64(q.get(), 1),
                           reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 2)),
                           reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 3)));
    q.Reset();
    for (const auto& [host, pid, start, tok] : holders) {
      bool mine = host == ThisHost() && pid == ::getpid() && start == ThisStart();
      if (mine) continue;
      if (host == ThisHost() && !ProcessAlive(static_cast<pid_t>(pid), start)) {
        auto& d = file.Cached("DELETE FROM _locks WHERE rid=? AND token=?");
        sqlite3_bind_int64(d.get(), 1, rid);
        sqlite3_bind_text(d.get(), 2, tok.c_str(), -1, SQLITE_TRANSIENT);
        d.Step();
        d.Reset();
        continue;
      }
      throw EngineError(EngineError::Code::RecordLocked,
                        "Registro bloqueado por outro usuário (" + host + ", processo " +
                            std::to_string(pid) + ").");
    }
    auto& ins = file.Cached("INSERT OR REPLACE INTO _locks(rid,host,pid,pstart,token) VALUES(?,?,?,?,?)");
    sqlite3_bind_int64(ins.get(), 1, rid);
    sqlite3_bind_text(ins.get(), 2, ThisHost().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins.get(), 3, ::getpid());
    sqlite3_bind_text(ins.get(), 4, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 5, token.c_str(), -1, SQLITE_TRANSIENT);
    ins.Step();
    ins.Reset();
  });
}
}  // namespace

void Table::ReleaseLock() {
  if (!impl_->lockedRid || !impl_->file) {
    impl_->lockedRid = 0;
    return;
  }
  try {
    auto& d = impl_->file->Cached("DELETE FROM _locks WHERE rid=? AND token=?");
    sqlite3_bind_int64(d.get(), 1, impl_->lockedRid);
    sqlite3_bind_text(d.get(), 2, impl_->token.c_str(), -1, SQLITE_TRANSIENT);
    d.Step();
    d.Reset();
  } catch (...) {
    impl_->lockedRid = 0;
    throw;
  }
  impl_->lockedRid = 0;
}

// ----------------------------------------------------------- editing

void Table::Edit() {
  RequireActive();
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
  if (empty_ || rowid_ == 0) {
    Insert();
    return;
  }
  AcquireLock(*impl_->file, rowid_, impl_->token);
  impl_->lockedRid = rowid_;
  long long rid = rowid_;
  RowValues before = row_;
  LoadCurrent(rid);  // the row as it is on disk now
  if (rowid_ == 0 || !SameKey(*def_, before, row_)) {
    ReleaseLock();
    rowid_ = rid;
    row_ = before;
    throw EngineError(EngineError::Code::NotFound, "O registro foi excluído por outro usuário.");
  }
  impl_->saved = row_;
  impl_->savedRid = rowid_;
  state_ = DatasetState::Edit;
  modified_ = false;
}

void Table::Insert() {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  impl_->saved = row_;
  impl_->savedRid = rowid_;
  row_.assign(def_->fields.size(), std::nullopt);
  state_ = DatasetState::Insert;
  modified_ = false;
}

void Table::Post() {
  RequireActive();
  if (state_ == DatasetState::Browse) return;
  auto& file = *impl_->file;
  if (state_ == DatasetState::Insert) {
    long long newRid = 0;
    file.Transaction([&] {
      for (size_t i = 0; i < def_->fields.size(); ++i) {
        const auto& f = def_->fields[i];
        if (f.kind != FieldKind::AutoInc || row_[i]) continue;
        auto& m = file.Cached("SELECT value FROM _meta WHERE key=?");
        sqlite3_bind_text(m.get(), 1, f.name.c_str(), -1, SQLITE_TRANSIENT);
        long long next = m.Step() ? sqlite3_column_int64(m.get(), 0) : 0;
        m.Reset();
        // The highest value through the field's index (its order expression),
        // so an insert does not read the whole table.
        const std::string key = detail::OrderExpr(f);
        auto& mx = file.Cached("SELECT " + key + " FROM " + file.qname() + " ORDER BY " + key + " DESC LIMIT 1");
        const long long highest = mx.Step() ? std::max<long long>(0, sqlite3_column_int64(mx.get(), 0)) : 0;
        next = std::max(next, highest + 1);
        mx.Reset();
        auto& up = file.Cached("INSERT OR REPLACE INTO _meta(key,value) VALUES(?,?)");
        sqlite3_bind_text(up.get(), 1, f.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(up.get(), 2, next + 1);
        up.Step();
        up.Reset();
        row_[i] = std::to_string(next);
      }
      std::string sql = "INSERT INTO " + file.qname() + " (";
      std::string vals;
      for (size_t i = 0; i < def_->fields.size(); ++i) {
        sql += (i ? "," : "") + Quote(def_->fields[i].name);
        vals += i ? ",?" : "?";
      }
      sql += ") VALUES (" + vals + ")";
      auto& st = file.Cached(sql);
      for (size_t i = 0; i < def_->fields.size(); ++i)
        detail::BindStored(st.get(), static_cast<int>(i + 1), def_->fields[i].kind, row_[i]);
      st.Step();
      st.Reset();
      newRid = sqlite3_last_insert_rowid(file.db());
    });
    rowid_ = newRid;
  } else {
    file.Transaction([&] {
      std::string sql = "UPDATE " + file.qname() + " SET ";
      for (size_t i = 0; i < def_->fields.size(); ++i)
        sql += (i ? "," : "") + Quote(def_->fields[i].name) + "=?";
      sql += " WHERE rowid=?";
      auto& st = file.Cached(sql);
      for (size_t i = 0; i < def_->fields.size(); ++i)
        detail::BindStored(st.get(), static_cast<int>(i + 1), def_->fields[i].kind, row_[i]);
      sqlite3_bind_int64(st.get(), static_cast<int>(def_->fields.size() + 1), rowid_);
      st.Step();
      st.Reset();
      if (sqlite3_changes(file.db()) != 1)
        throw EngineError(EngineError::Code::NotFound, "O registro foi excluído por outro usuário.");
    });
    ReleaseLock();
  }
  state_ = DatasetState::Browse;
  modified_ = false;
  LoadCurrent(rowid_);
  empty_ = bof_ = eof_ = false;
  if (AfterPost) AfterPost(*this);
}

void Table::BeginBatch() {
  RequireActive();
  impl_->file->BeginBatch();
}

void Table::CommitBatch() {
  RequireActive();
  impl_->file->EndBatch(true);
}

void Table::AbandonBatch() {
  if (Active()) impl_->file->EndBatch(false);
}

void Table::Cancel() {
  RequireActive();
  if (state_ == DatasetState::Browse) return;
  bool wasEdit = state_ == DatasetState::Edit;
  state_ = DatasetState::Browse;
  modified_ = false;
  if (wasEdit) ReleaseLock();
  row_ = impl_->saved;
  rowid_ = impl_->savedRid;
  if (rowid_) LoadCurrent(rowid_);
  if (rowid_ == 0) First();
}

void Table::Delete() {
  RequireActive();
  if (state_ == DatasetState::Insert) {
    Cancel();
    return;
  }
  if (empty_ || rowid_ == 0)
    throw EngineError(EngineError::Code::NotFound, "Não há registro para excluir.");
  bool hadLock = state_ == DatasetState::Edit;
  if (!hadLock) AcquireLock(*impl_->file, rowid_, impl_->token);
  impl_->lockedRid = rowid_;
  // The row as stored positions the move (pending edits are dropped).
  RowValues old = hadLock ? impl_->saved : row_;
  long long rid = rowid_;
  try {
    impl_->file->Transaction([&] {
      // Only the row on view: gone, or its place taken by another row, changes nothing.
      auto& q = impl_->file->Cached("SELECT " + impl_->columns + " FROM " + impl_->file->qname() +
                                    " WHERE rowid=?");
      sqlite3_bind_int64(q.get(), 1, rid);
      bool there = q.Step();
      RowValues now(def_->fields.size());
      for (size_t i = 0; there && i < now.size(); ++i)
        now[i] = detail::ColumnStored(q.get(), static_cast<int>(i + 1));
      q.Reset();
      if (!there || !SameKey(*def_, old, now))
        throw EngineError(EngineError::Code::NotFound, "O registro foi excluído por outro usuário.");
      auto& st = impl_->file->Cached("DELETE FROM " + impl_->file->qname() + " WHERE rowid=?");
      sqlite3_bind_int64(st.get(), 1, rid);
      st.Step();
      st.Reset();
    });
  } catch (...) {
    ReleaseLock();
    if (hadLock) {  // the pending edit is dropped as the delete meant to
      state_ = DatasetState::Browse;
      row_ = old;
      modified_ = false;
    }
    throw;
  }
  ReleaseLock();
  state_ = DatasetState::Browse;
  // Move to the following row, else the one before.
  row_ = old;
  rowid_ = rid;
  MoveTo(+1, false);
  if (eof_) {
    row_ = old;
    rowid_ = rid;
    MoveTo(-1, false);
    if (bof_) {
      First();
      return;
    }
    eof_ = true;
  }
}

void Table::Refresh() {
  RequireActive();
  // A row being edited keeps the user's pending changes.
  if (state_ != DatasetState::Browse) return;
  long long rid = rowid_;
  RowValues old = row_;
  if (rid) {
    LoadCurrent(rid);
    if (rowid_ != 0 && !SameKey(*def_, old, row_)) rowid_ = 0;  // its place went to a new row
  }
  if (rowid_ != 0) {
    empty_ = false;
    return;
  }
  if (rid == 0) {
    First();
    return;
  }
  // Gone: nearest following row in the current order, else the last one.
  row_ = old;
  rowid_ = rid;
  MoveTo(+1, false);
  if (eof_) {
    Last();
    if (!empty_) eof_ = false;
  }
}

void Table::SaveAndFlush() {
  if (!Active()) return;
  // Posts commit with synchronous=FULL; make sure nothing is left open.
  if (!sqlite3_get_autocommit(impl_->file->db())) impl_->file->Exec("COMMIT");
}

void Table::EmptyTable() {
  RequireActive();
  if (state_ != DatasetState::Browse) Cancel();
  impl_->file->Transaction([&] { impl_->file->Exec("DELETE FROM " + impl_->file->qname()); });
  First();
}

}  // namespace tq::data
