#include "platform/data/stored_number.h"
#include "platform/data/table.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/sqlite_file.h"
#include "platform/system/ascii.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"
#include "platform/system/error_text.h"

namespace tq::data {
namespace fs = std::filesystem;
using detail::Quote;

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = tq::ascii::ToLower(c);
  return s;
}
std::string Upper(std::string s) {
  for (auto& c : s) c = tq::ascii::ToUpper(c);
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
  // The waits of the settings in force, for the tables about to be opened.
  detail::SetLockLease(std::chrono::milliseconds(settings.GetInt("data", "lock_lease_ms", 0)));
  detail::SetWriteWait(std::chrono::milliseconds(settings.GetInt("data", "write_wait_ms", 0)));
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

namespace {
// Stored text of a whole-number field; `text` is what was written, for the
// error. A fraction, a number beyond 64 bits or no number at all is refused.
std::string WholeNumberText(const std::string& text, double value) {
  // Digits alone are read as they are (a double holds only 53 bits).
  std::string t = convert::TrimRight(text);
  size_t b = t.find_first_not_of(' ');
  if (b != std::string::npos) {
    long long n = 0;
    const char* first = t.data() + b;
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), n);
    if (end == t.data() + t.size() && end != first) {
      if (ec == std::errc()) return std::to_string(n);
      throw ConversionError(tq::sys::QuotedValue(text, "'") + " não é um número inteiro válido");
    }
  }
  // -2^63 <= value < 2^63, both exact as doubles.
  if (!std::isfinite(value) || value != std::trunc(value) || value < -9223372036854775808.0 ||
      value >= 9223372036854775808.0)
    throw ConversionError(tq::sys::QuotedValue(text, "'") + " não é um número inteiro válido");
  return std::to_string(static_cast<long long>(value));
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tq::ascii::ToLower(a[i]) != tq::ascii::ToLower(b[i]))
      return false;
  return true;
}
}  // namespace

StoredValueError::StoredValueError(const std::string& refusal, const std::string& table, const std::string& record,
                                   const std::string& field, bool nothingStored)
    : ConversionError((!refusal.empty() && refusal.back() == '.' ? refusal.substr(0, refusal.size() - 1) : refusal) +
                      " (" + table + (record.empty() ? std::string() : ", registro " + record) + ", campo " + field +
                      ")." + (nothingStored ? " Nada foi gravado." : "")) {}

namespace {

// A number within the amounts, else the amount's own refusal
// (tq::values::Money::FromReal): beyond about 92 quadrillion, or infinite.
void RequireAmount(double value) {
  if (!(std::fabs(value) < 9e16)) (void)tq::values::Money::FromReal(value);
}

}  // namespace

void Field::Refuse(const ConversionError& refusal) const {
  throw StoredValueError(refusal.what(), owner_->def_ ? owner_->def_->name : std::string(), owner_->RecordName(),
                         def_->name);
}

double Field::StoredValue() const {
  try {
    const double value = convert::StoredNumber(*owner_->row_[index_]);
    // A number field (an order's percentage) is read as an amount too.
    if (def_->kind == FieldKind::Money || def_->kind == FieldKind::Number) RequireAmount(value);
    return value;
  } catch (const ConversionError& e) {
    Refuse(e);
  }
}

std::string Field::StoredText(const std::string& stored) const {
  try {
    return convert::StoredText(stored, def_->kind);
  } catch (const ConversionError& e) {
    Refuse(e);
  }
}

std::string Field::AsString() const {
  const auto& v = owner_->row_.empty() ? std::optional<std::string>() : owner_->row_[index_];
  if (!v) return {};
  switch (def_->kind) {
    case FieldKind::Date:
      return convert::IsoToDate(StoredText(*v));
    case FieldKind::Money:
    case FieldKind::Number:
      if (v->empty()) return {};
      return convert::NumberToText(StoredValue());
    case FieldKind::Integer:
    case FieldKind::AutoInc:
      return std::string(convert::BlobShown(*v));
    default:
      return StoredText(*v);
  }
}

double Field::AsFloat() const {
  const auto& v = owner_->row_.empty() ? std::optional<std::string>() : owner_->row_[index_];
  if (!v || v->empty()) return 0;
  if (detail::IsNumericKind(def_->kind)) {
    try {
      return convert::StoredNumber(*v);
    } catch (const ConversionError& e) {
      Refuse(e);
    }
  }
  auto n = convert::ParseNumber(AsString());
  return n ? *n : 0;
}

long long Field::AsInteger() const {
  double d = AsFloat();
  return static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5);
}

std::string Field::StoredForm() const {
  const auto& v = owner_->row_.empty() ? std::optional<std::string>() : owner_->row_[index_];
  return v ? std::string(convert::BlobShown(*v)) : std::string();
}

std::string Field::DisplayText() const {
  try {
    return AsString();
  } catch (const ConversionError&) {
    // A number by its shortest digits, a text as stored.
    const std::string stored = StoredForm();
    try {
      return convert::NumberToText(convert::StoredNumber(stored));
    } catch (const ConversionError&) {
      return stored;
    }
  }
}

bool Field::IsNull() const {
  if (owner_->row_.empty()) return true;
  const auto& v = owner_->row_[index_];
  // An empty BLOB in a text field is an empty text; in a number field no amount.
  if (v && convert::IsBlobValue(*v)) return !detail::IsNumericKind(def_->kind) && v->size() == 4;
  return !v || v->empty();
}

namespace {
// The stored form of a field's text, as SetAsString stores it (nullopt: no value).
std::optional<std::string> StoredFromText(const FieldDef& def, const std::string& text) {
  std::optional<std::string> stored;
  switch (def.kind) {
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
      if (n) stored = convert::StoredNumberText(*n);
      break;
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
      auto n = convert::ParseNumber(text);
      if (n) stored = WholeNumberText(text, *n);
      break;
    }
    case FieldKind::Text:
    case FieldKind::Boolean: {
      std::string t = CutUtf8(convert::TrimRight(text), def.size);
      if (!t.empty()) stored = t;
      break;
    }
    case FieldKind::Memo: {
      std::string t = convert::TrimRight(text);
      if (!t.empty()) stored = t;
      break;
    }
  }
  return stored;
}
}  // namespace

void Field::SetAsString(const std::string& text) {
  if (owner_->state_ != DatasetState::Edit && owner_->state_ != DatasetState::Insert)
    throw EngineError(EngineError::Code::WrongState,
                      "A tabela não está em modo de edição ou inclusão (campo " + def_->name + ").");
  owner_->row_[index_] = StoredFromText(*def_, text);
  owner_->modified_ = true;
}

void Field::SetAsFloat(double value) {
  const std::string buf = convert::StoredNumberText(value);
  if (detail::IsNumericKind(def_->kind)) {
    if (owner_->state_ != DatasetState::Edit && owner_->state_ != DatasetState::Insert)
      throw EngineError(EngineError::Code::WrongState,
                        "A tabela não está em modo de edição ou inclusão (campo " + def_->name + ").");
    if (def_->kind == FieldKind::Integer || def_->kind == FieldKind::AutoInc)
      owner_->row_[index_] = WholeNumberText(buf, value);
    else
      owner_->row_[index_] = buf;
    owner_->modified_ = true;
  } else {
    SetAsString(convert::NumberToText(value));
  }
}

void Field::SetAsInteger(long long value) { SetAsString(std::to_string(value)); }

tq::values::Money Field::AsMoney() const {
  const auto& v = owner_->row_.empty() ? std::optional<std::string>() : owner_->row_[index_];
  if (!v || v->empty()) return {};
  // A stored REAL by its shortest decimal text, as every reading of a number.
  if (def_->kind == FieldKind::Money || def_->kind == FieldKind::Number) {
    const double value = StoredValue();
    try {
      return tq::values::Money::FromReal(value);
    } catch (const ConversionError& e) {
      Refuse(e);
    }
  }
  if (detail::IsNumericKind(def_->kind)) return tq::values::Money::FromReal(convert::StoredNumber(*v));
  return tq::values::Money::ParseOrZero(AsString());
}

void Field::SetAsMoney(tq::values::Money amount) {
  switch (def_->kind) {
    case FieldKind::Money:
    case FieldKind::Number: {
      if (owner_->state_ != DatasetState::Edit && owner_->state_ != DatasetState::Insert)
        throw EngineError(EngineError::Code::WrongState,
                          "A tabela não está em modo de edição ou inclusão (campo " + def_->name + ").");
      owner_->row_[index_] = convert::StoredNumberText(amount.ToReal());
      owner_->modified_ = true;
      break;
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc:
      if (amount.Cents() % 100 != 0)
        throw ConversionError(tq::sys::QuotedValue(amount.Text(), "'") + " não é um número inteiro válido");
      SetAsInteger(amount.Cents() / 100);
      break;
    default:
      SetAsString(amount.Text());
  }
}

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

std::string Dataset::RecordName() const {
  const TableDef* declared = def_ ? FindTable(def_->name) : nullptr;
  const IndexDef* key = declared ? declared->Primary() : nullptr;
  if (!key || row_.empty()) return {};
  std::string name;
  for (const std::string& k : key->fields) {
    const auto at = std::find_if(fields_.begin(), fields_.end(),
                                 [&k](const Field& f) { return SameName(f.FieldName(), k); });
    if (at == fields_.end()) return {};
    name += (name.empty() ? "" : ", ") + at->FieldName() + " " + at->StoredForm();
  }
  return name;
}

Field* Dataset::FindField(const std::string& name) {
  for (auto& f : fields_)
    if (SameName(f.FieldName(), name)) return &f;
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

namespace {
// Converts exchange text to the stored form used for comparisons. Texts are
// bound in place: `text` must outlive the statement's step.
void BindSearchValue(sqlite3_stmt* st, int i, const FieldDef& f, const std::string& text) {
  switch (f.kind) {
    case FieldKind::Date: {
      std::string iso;
      try {
        iso = convert::DateToIso(text);
      } catch (const ConversionError&) {
        iso = text;
      }
      sqlite3_bind_text(st, i, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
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
      size_t end = text.find_last_not_of(' ');
      sqlite3_bind_text(st, i, text.data(), end == std::string::npos ? 0 : static_cast<int>(end + 1),
                        SQLITE_STATIC);
    }
  }
}
}  // namespace

struct Table::Impl {
  std::unique_ptr<detail::TableFile> file;
  std::vector<const FieldDef*> order;
  std::string orderBy, orderByDesc, columns;
  std::string token = detail::NewLockToken();
  long long lockedRid = 0;
  RowValues saved;  // row before Edit/Insert, for Cancel
  long long savedRid = 0;
  std::vector<size_t> keyAt;  // the primary key's fields, by place in a row
  // PostNewKey: the field to number and the first number.
  const FieldDef* newKey = nullptr;
  long long newKeyFirst = 0;
  bool inTransaction = false;  // RunInTransaction is running

  // The filter: only rows whose field holds the value are seen.
  std::string filterName, filterValue;
  const FieldDef* filter = nullptr;

  // Statements of the file, the order and the filter in force, prepared on
  // first use. Each reads the whole row it lands on (rowid first).
  detail::Statement* byRowid = nullptr;
  detail::Statement* edge[2] = {};  // first, last
  // next, prior: by how many leading fields of the order stay equal (the
  // last one: all of them, the row id moves).
  std::vector<detail::Statement*> step[2];
  std::vector<detail::Statement*> nearest, exact;  // by count of leading fields - 1
  detail::Statement* count = nullptr;
  detail::Statement* side[2] = {};         // rows before, rows at or after the current one
  detail::Statement* atRow[2] = {};        // n-th row from the start, from the end

  ~Impl() { detail::DropLockToken(token); }
  void ForgetOrderStatements() {
    edge[0] = edge[1] = nullptr;
    step[0].assign(order.size() + 1, nullptr);
    step[1].assign(order.size() + 1, nullptr);
    nearest.assign(order.size(), nullptr);
    exact.assign(order.size(), nullptr);
    count = side[0] = side[1] = atRow[0] = atRow[1] = nullptr;
  }
  // " WHERE " with the filter (always parameter ?1, so that it comes first)
  // and the condition; "" when there is neither.
  std::string Where(const std::string& condition) const {
    if (filter) return " WHERE " + detail::OrderExpr(*filter) + "=?1" + (condition.empty() ? "" : " AND " + condition);
    return condition.empty() ? std::string() : " WHERE " + condition;
  }
  // Binds the filter's value; returns the first parameter left for the statement.
  int BindFilter(sqlite3_stmt* st) const;
  template <class MakeSql>
  detail::Statement& Prepared(detail::Statement*& slot, MakeSql&& sql) {
    if (!slot) slot = &file->Cached(sql());
    return *slot;
  }
};

namespace {
// Rewinds a statement when a read ends, which ends its read of the file.
struct Rewind {
  detail::Statement& st;
  ~Rewind() { st.Rewind(); }
};
}  // namespace

Table::Table() : impl_(std::make_unique<Impl>()) {}
Table::Table(std::string databaseName, std::string tableName) : Table() {
  DatabaseName = std::move(databaseName);
  TableName = std::move(tableName);
}
std::unique_ptr<Table> OpenOwnTable(const Table& shared, const std::string& indexFieldNames) {
  auto own = std::make_unique<Table>(shared.DatabaseName, shared.TableName);
  own->SetIndexFieldNames(indexFieldNames);
  own->Open();
  return own;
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
                std::vector<const FieldDef*>& order, std::string& orderBy, std::string& orderByDesc) {
  order.clear();
  for (const auto& n : names) {
    const FieldDef* f = def.Field(n);
    if (!f) throw EngineError("Campo de índice '" + n + "' não existe em " + def.name);
    order.push_back(f);
  }
  orderBy.clear();
  orderByDesc.clear();
  for (const auto* f : order) {
    orderBy += detail::OrderExpr(*f) + ",";
    orderByDesc += detail::OrderExpr(*f) + " DESC,";
  }
  orderBy += "rowid";
  orderByDesc += "rowid DESC";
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
  std::string orderBy, orderByDesc;
  BuildOrder(*def_, list, order, orderBy, orderByDesc);
  impl_->order = std::move(order);
  impl_->orderBy = std::move(orderBy);
  impl_->orderByDesc = std::move(orderByDesc);
  impl_->ForgetOrderStatements();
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

void Table::SetFilter(const std::string& field, const std::string& value) {
  const FieldDef* f = nullptr;
  if (!field.empty() && Active()) {
    f = def_->Field(field);
    if (!f) throw EngineError("Campo de filtro '" + field + "' não existe em " + def_->name);
  }
  impl_->filterName = field;
  impl_->filterValue = value;
  impl_->filter = f;
  impl_->ForgetOrderStatements();
}

int Table::Impl::BindFilter(sqlite3_stmt* st) const {
  if (!filter) return 1;
  BindSearchValue(st, 1, *filter, filterValue);
  return 2;
}

bool Table::PassesFilter() {
  return !impl_->filter || FieldByName(impl_->filter->name).AsString() == impl_->filterValue;
}

void Table::Open() {
  if (Active()) return;
  const TableDef* def = FindTable(TableName);
  if (!def) throw EngineError("Tabela desconhecida: " + TableName);
  fs::path folder = ResolveDatabase(DatabaseName);
  std::error_code ec;
  path_ = sys::FindCaseInsensitive(folder, def->name + ".db");
  if (!fs::is_directory(folder, ec)) {
    // Refused at its opening, a read: the words say the table was not read.
    const detail::TableRead opening(path_.c_str());
    EngineError missing(EngineError::Code::MissingTable, MissingTableText(path_));
    throw missing.MarkReadRefused();
  }
  impl_->byRowid = nullptr;
  impl_->ForgetOrderStatements();
  impl_->file = detail::OpenTableFile(path_, *def);
  BindFields(def);
  impl_->keyAt.clear();
  if (const IndexDef* p = def->Primary())
    for (const auto& name : p->fields)
      if (const FieldDef* f = def->Field(name)) impl_->keyAt.push_back(static_cast<size_t>(f - def->fields.data()));
  impl_->columns = "rowid";
  for (const auto& f : def->fields) impl_->columns += "," + Quote(f.name);
  state_ = DatasetState::Browse;
  try {
    SetFilter(impl_->filterName, impl_->filterValue);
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
  if (impl_->inTransaction)
    throw EngineError(EngineError::Code::WrongState, "A tabela não pode ser fechada durante uma transação.");
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
    try {
      Cancel();
    } catch (...) {
    }
  }
  ReleaseLock();
  impl_->byRowid = nullptr;
  impl_->ForgetOrderStatements();
  detail::ReleaseTableFile(std::move(impl_->file));
  state_ = DatasetState::Inactive;
  rowid_ = 0;
  row_.clear();
  eof_ = bof_ = empty_ = true;
}

void Table::LoadCurrent(long long rowid) {
  auto& st = impl_->Prepared(impl_->byRowid, [&] {
    return "SELECT " + impl_->columns + " FROM " + impl_->file->qname() + " WHERE rowid=?";
  });
  Rewind rewind{st};
  sqlite3_bind_int64(st.get(), 1, rowid);
  if (!st.Step()) {
    rowid_ = 0;
    row_.assign(def_->fields.size(), std::nullopt);
    return;
  }
  ReadRow(st.get());
}

namespace {
std::atomic<long long> rowsRead{0};
}  // namespace

long long detail::RowsRead() { return rowsRead.load(std::memory_order_relaxed); }

void Table::ReadRow(sqlite3_stmt* st) {
  rowsRead.fetch_add(1, std::memory_order_relaxed);
  rowid_ = sqlite3_column_int64(st, 0);
  for (size_t i = 0; i < row_.size(); ++i) convert::StoredColumnInto(st, static_cast<int>(i + 1), row_[i]);
}

namespace {
// Binds the current row's value of an order field at `i`.
void BindOrderValue(sqlite3_stmt* st, int i, const FieldDef& f, const TableDef& def, const RowValues& row) {
  const auto& v = row[static_cast<size_t>(&f - def.fields.data())];
  if (detail::IsNumericKind(f.kind) && !v) sqlite3_bind_double(st, i, -9.0e18);
  else detail::BindAsStored(st, i, f.kind, v);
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

// The fields of a row at the places `at` (the primary key's).
RowValues KeyOf(const std::vector<size_t>& at, const RowValues& row) {
  RowValues key;
  key.reserve(at.size());
  for (const size_t i : at)
    if (i < row.size()) key.push_back(row[i]);
  return key;
}
}  // namespace

// A step from the current row looks first among the rows whose order fields
// all equal the current row's (by row id), then among those that share one
// field fewer, and so on: each look reads the index from its start, so a
// step through many rows of one key reads no more than a step elsewhere.
void Table::MoveTo(int direction, bool fromEdge) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  const int d = direction > 0 ? 0 : 1;
  const char* beyond = direction > 0 ? " > ?" : " < ?";
  const char* desc = direction > 0 ? "" : " DESC";
  const std::string select = "SELECT " + impl_->columns + " FROM " + impl_->file->qname();
  bool found = false;
  if (fromEdge) {
    auto& st = impl_->Prepared(impl_->edge[d], [&] {
      return select + impl_->Where("") + " ORDER BY " + (direction > 0 ? impl_->orderBy : impl_->orderByDesc) +
             " LIMIT 1";
    });
    Rewind rewind{st};
    impl_->BindFilter(st.get());
    found = st.Step();
    if (found) ReadRow(st.get());
  } else {
    const auto& order = impl_->order;
    for (size_t equal = order.size() + 1; equal-- > 0 && !found;) {
      auto& st = impl_->Prepared(impl_->step[d][equal], [&] {
        std::string where, orderBy;
        for (size_t i = 0; i < equal; ++i) where += detail::OrderExpr(*order[i]) + "=? AND ";
        if (equal == order.size()) {
          where += std::string("rowid") + beyond;
        } else {
          where += detail::OrderExpr(*order[equal]) + beyond;
          for (size_t i = equal; i < order.size(); ++i) orderBy += detail::OrderExpr(*order[i]) + desc + ",";
        }
        return select + impl_->Where(where) + " ORDER BY " + orderBy + "rowid" + desc + " LIMIT 1";
      });
      Rewind rewind{st};
      int p = impl_->BindFilter(st.get());
      for (size_t i = 0; i < equal; ++i) BindOrderValue(st.get(), p++, *order[i], *def_, row_);
      if (equal == order.size()) sqlite3_bind_int64(st.get(), p, rowid_);
      else BindOrderValue(st.get(), p, *order[equal], *def_, row_);
      found = st.Step();
      if (found) ReadRow(st.get());
    }
  }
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


bool Table::Seek(const std::vector<std::string>& values, bool exact) {
  const auto& order = impl_->order;
  size_t n = std::min(values.size(), order.size());
  auto& slot = (exact ? impl_->exact : impl_->nearest)[n - 1];
  auto& st = impl_->Prepared(slot, [&] {
    std::string where, orderBy = impl_->orderBy;
    if (exact) {
      // The fields sought are fixed: the rest of the order (and the row id)
      // is read from the index as it stands.
      orderBy.clear();
      for (size_t i = 0; i < n; ++i) where += (i ? " AND " : "") + detail::OrderExpr(*order[i]) + "=?";
      for (size_t i = n; i < order.size(); ++i) orderBy += detail::OrderExpr(*order[i]) + ",";
      orderBy += "rowid";
    } else if (n == 1) {  // a one-element row value is a plain comparison
      where = detail::OrderExpr(*order[0]) + " >= ?";
    } else {
      where = "(";
      for (size_t i = 0; i < n; ++i) where += (i ? "," : "") + detail::OrderExpr(*order[i]);
      where += ") >= (";
      for (size_t i = 0; i < n; ++i) where += i ? ",?" : "?";
      where += ")";
    }
    return "SELECT " + impl_->columns + " FROM " + impl_->file->qname() + impl_->Where(where) + " ORDER BY " +
           orderBy + " LIMIT 1";
  });
  Rewind rewind{st};
  const int first = impl_->BindFilter(st.get());
  for (size_t i = 0; i < n; ++i) BindSearchValue(st.get(), first + static_cast<int>(i), *order[i], values[i]);
  if (!st.Step()) return false;
  ReadRow(st.get());
  empty_ = bof_ = eof_ = false;
  return true;
}

bool Table::FindKey(const std::vector<std::string>& values) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  if (std::min(values.size(), impl_->order.size()) == 0) return false;
  return Seek(values, true);
}

void Table::FindNearest(const std::vector<std::string>& values) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  if (std::min(values.size(), impl_->order.size()) == 0) {
    First();
    return;
  }
  if (!Seek(values, false)) {
    Last();
    if (!empty_) eof_ = false;
  }
}

bool Table::Locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
                   bool caseInsensitive, bool partial) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  if (fieldNames.size() != values.size() || fieldNames.empty())
    throw EngineError("Locate: campos e valores não correspondem.");
  // Parameter ?1 is the filter's when there is one.
  const int shift = impl_->filter ? 2 : 1;
  std::string where;
  std::vector<const FieldDef*> fs;
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    const FieldDef* f = def_->Field(fieldNames[i]);
    if (!f) throw EngineError("Campo '" + fieldNames[i] + "' não encontrado em " + def_->name);
    fs.push_back(f);
    const std::string col = Quote(f->name), param = "?" + std::to_string(i + shift);
    if (i) where += " AND ";
    bool text = !detail::IsNumericKind(f->kind) && f->kind != FieldKind::Date;
    if (partial && text)
      where += caseInsensitive ? "lower(substr(" + col + ",1,length(" + param + ")))=lower(" + param + ")"
                               : "substr(" + col + ",1,length(" + param + "))=" + param;
    else if (caseInsensitive && text)
      where += "lower(" + col + ")=lower(" + param + ")";
    else
      where += detail::OrderExpr(*f) + "=" + param;
  }
  auto& st = impl_->file->Cached("SELECT rowid FROM " + impl_->file->qname() + impl_->Where(where) + " ORDER BY " +
                                 impl_->orderBy + " LIMIT 1");
  impl_->BindFilter(st.get());
  for (size_t i = 0; i < fs.size(); ++i)
    BindSearchValue(st.get(), static_cast<int>(i) + shift, *fs[i], values[i]);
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
  auto& st = impl_->Prepared(impl_->count, [&] { return "SELECT COUNT(*) FROM " + impl_->file->qname() + impl_->Where(""); });
  Rewind rewind{st};
  impl_->BindFilter(st.get());
  st.Step();
  return sqlite3_column_int64(st.get(), 0);
}

// The position is the rows before the current one plus one, or the rows in
// order less those at or after it plus one. Each side is counted the way a
// step looks for the next row: the rows with a smaller (greater) first
// field, those with an equal first field and a smaller (greater) second one,
// ..., those equal on every field with a smaller (not smaller) row id. Each
// count walks the index away from the current row comparing no text but the
// fields held equal (the rows before are walked backwards from the current
// row, not up to it from the start), and the walks are cut at a limit
// that grows until one side ends within it: a row near either end of a long
// table costs a few hundred rows. A row read before and gone since gets the
// place it had.
long long Table::RecNo() const {
  RequireActive();
  if (empty_ || rowid_ == 0) return 0;
  const auto& order = impl_->order;
  // Rows on one side, each level cut at `limit` (-1: no limit); parameter
  // ?1 is the filter's, ?2 the limit.
  auto count = [&](bool before, long long limit) {
    auto& st = impl_->Prepared(impl_->side[before ? 0 : 1], [&] {
      std::string sql = "SELECT 0";
      int p = 3;
      auto param = [&p] { return "?" + std::to_string(p++); };
      for (size_t equal = 0; equal <= order.size(); ++equal) {
        std::string where;
        for (size_t i = 0; i < equal; ++i) where += detail::OrderExpr(*order[i]) + "=" + param() + " AND ";
        if (equal == order.size()) where += std::string("rowid") + (before ? " < " : " >= ") + param();
        else where += detail::OrderExpr(*order[equal]) + (before ? " < " : " > ") + param();
        sql += "+(SELECT COUNT(*) FROM (SELECT 1 FROM " + impl_->file->qname() + impl_->Where(where) +
               " ORDER BY " + (before ? impl_->orderByDesc : impl_->orderBy) + " LIMIT ?2))";
      }
      return sql;
    });
    Rewind rewind{st};
    impl_->BindFilter(st.get());
    sqlite3_bind_int64(st.get(), 2, limit);
    int p = 3;
    for (size_t equal = 0; equal <= order.size(); ++equal) {
      for (size_t i = 0; i < equal; ++i) BindOrderValue(st.get(), p++, *order[i], *def_, row_);
      if (equal == order.size()) sqlite3_bind_int64(st.get(), p++, rowid_);
      else BindOrderValue(st.get(), p++, *order[equal], *def_, row_);
    }
    st.Step();
    return sqlite3_column_int64(st.get(), 0);
  };
  for (const long long limit : {256LL, 8192LL}) {
    const long long after = count(false, limit);
    if (after < limit) return RecordCount() - after + 1;
    const long long before = count(true, limit);
    if (before < limit) return before + 1;
  }
  return RecordCount() - count(false, -1) + 1;
}

bool Table::MoveToRecNo(long long n) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  const long long count = RecordCount();
  if (n < 1 || n > count) return false;
  // Counted from the nearer end.
  const int d = n <= count - n ? 0 : 1;
  auto& st = impl_->Prepared(impl_->atRow[d], [&] {
    return "SELECT " + impl_->columns + " FROM " + impl_->file->qname() + impl_->Where("") + " ORDER BY " +
           (d == 0 ? impl_->orderBy : impl_->orderByDesc) + " LIMIT 1 OFFSET ?";
  });
  bool found;
  {
    Rewind rewind{st};
    const int p = impl_->BindFilter(st.get());
    sqlite3_bind_int64(st.get(), p, d == 0 ? n - 1 : count - n);
    found = st.Step();
    if (found) ReadRow(st.get());
  }
  if (found) empty_ = bof_ = eof_ = false;
  return found;
}

Table::Bookmark Table::GetBookmark() const {
  const bool editing = state_ == DatasetState::Edit || state_ == DatasetState::Insert;
  const long long rid = editing ? impl_->savedRid : rowid_;
  if (!rid || !def_) return {};
  return {rid, KeyOf(impl_->keyAt, editing ? impl_->saved : row_)};
}

bool Table::GotoBookmark(const Bookmark& b) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  long long keep = rowid_;
  RowValues keepRow = row_;
  if (b.rowid) LoadCurrent(b.rowid);
  if (!b.rowid || rowid_ == 0 || KeyOf(impl_->keyAt, row_) != b.key) {
    rowid_ = keep;
    row_ = keepRow;
    return false;
  }
  empty_ = bof_ = eof_ = false;
  return true;
}

// ------------------------------------------------------------- row locks

void Table::ReleaseLock() {
  if (!impl_->lockedRid || !impl_->file) {
    impl_->lockedRid = 0;
    return;
  }
  long long rid = impl_->lockedRid;
  impl_->lockedRid = 0;
  detail::ReleaseLock(*impl_->file, rid, impl_->token);
}

void Table::RequireLockStillHeld() {
  if (!impl_->lockedRid || detail::StillHeld(*impl_->file, impl_->lockedRid, impl_->token)) return;
  const detail::LockLoss loss = detail::HowLockWasLost(*impl_->file, impl_->lockedRid, impl_->token);
  if (loss.renewed)
    throw EngineError("O bloqueio deste registro foi tomado por outra estação enquanto este programa o mantinha, "
                      "e ela pode tê-lo alterado. Nada foi gravado. Cancele e comece a alteração de novo.");
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(loss.lease).count();
  throw EngineError("O bloqueio deste registro expirou: por mais de " + std::to_string(seconds) +
                    " segundos este programa não conseguiu renová-lo na pasta de dados, e outra estação "
                    "pode tê-lo alterado. Nada foi gravado. Cancele e comece a alteração de novo.");
}

// ----------------------------------------------------------- editing

void Table::Edit() {
  RequireActive();
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
  if (empty_ || rowid_ == 0) {
    Insert();
    return;
  }
  detail::AcquireLock(*impl_->file, rowid_, impl_->token);
  impl_->lockedRid = rowid_;
  long long rid = rowid_;
  RowValues before = row_;
  try {
    LoadCurrent(rid);  // the row as it is on disk now
  } catch (...) {
    // Not read: no change begins, and the lock goes.
    rowid_ = rid;
    row_ = before;
    try {
      ReleaseLock();
    } catch (const EngineError&) {
    }
    throw;
  }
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

namespace {
// The number an insert gives an AutoInc field: past the one kept in _meta
// and past the highest stored (read through the field's index, so an insert
// does not read the whole table).
long long NextAutoInc(detail::TableFile& file, const FieldDef& f) {
  auto& m = file.Cached("SELECT value FROM _meta WHERE key=?");
  sqlite3_bind_text(m.get(), 1, f.name.c_str(), -1, SQLITE_TRANSIENT);
  long long next = m.Step() ? sqlite3_column_int64(m.get(), 0) : 0;
  m.Reset();
  const std::string key = detail::OrderExpr(f);
  auto& mx = file.Cached("SELECT " + key + " FROM " + file.qname() + " ORDER BY " + key + " DESC LIMIT 1");
  const long long highest = mx.Step() ? std::max<long long>(0, sqlite3_column_int64(mx.get(), 0)) : 0;
  mx.Reset();
  return std::max(next, highest + 1);
}

void SetNextAutoInc(detail::TableFile& file, const FieldDef& f, long long next) {
  auto& up = file.Cached("INSERT OR REPLACE INTO _meta(key,value) VALUES(?,?)");
  sqlite3_bind_text(up.get(), 1, f.name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(up.get(), 2, next);
  up.Step();
  up.Reset();
}

// INSERT of every field of the table, in declaration order.
std::string InsertSql(const detail::TableFile& file, const TableDef& def) {
  std::string sql = "INSERT INTO " + file.qname() + " (";
  std::string vals;
  for (size_t i = 0; i < def.fields.size(); ++i) {
    sql += (i ? "," : "") + Quote(def.fields[i].name);
    vals += i ? ",?" : "?";
  }
  return sql + ") VALUES (" + vals + ")";
}
}  // namespace

void Table::BindRow(sqlite3_stmt* st) {
  for (size_t i = 0; i < def_->fields.size(); ++i) {
    try {
      detail::BindStored(st, static_cast<int>(i + 1), def_->fields[i].kind, row_[i]);
    } catch (const ConversionError& e) {
      throw StoredValueError(e.what(), def_->name, RecordName(), def_->fields[i].name, true);
    }
  }
}

void Table::Post() {
  RequireActive();
  if (state_ == DatasetState::Browse) return;
  auto& file = *impl_->file;
  if (state_ == DatasetState::Insert) {
    long long newRid = 0;
    file.Transaction([&] {
      if (const FieldDef* k = impl_->newKey) {
        auto& mx = file.Cached("SELECT MAX(" + Quote(k->name) + ") FROM " + file.qname());
        mx.Step();
        const bool none = sqlite3_column_type(mx.get(), 0) == SQLITE_NULL;
        const long long next = none ? impl_->newKeyFirst : sqlite3_column_int64(mx.get(), 0) + 1;
        mx.Reset();
        row_[static_cast<size_t>(k - def_->fields.data())] = std::to_string(next);
      }
      for (size_t i = 0; i < def_->fields.size(); ++i) {
        const auto& f = def_->fields[i];
        if (f.kind != FieldKind::AutoInc || row_[i]) continue;
        const long long next = NextAutoInc(file, f);
        SetNextAutoInc(file, f, next + 1);
        row_[i] = std::to_string(next);
      }
      auto& st = file.Cached(InsertSql(file, *def_));
      BindRow(st.get());
      st.Step();
      st.Reset();
      newRid = sqlite3_last_insert_rowid(file.db());
    });
    rowid_ = newRid;
  } else {
    file.Transaction([&] {
      RequireLockStillHeld();
      std::string sql = "UPDATE " + file.qname() + " SET ";
      for (size_t i = 0; i < def_->fields.size(); ++i)
        sql += (i ? "," : "") + Quote(def_->fields[i].name) + "=?";
      sql += " WHERE rowid=?";
      auto& st = file.Cached(sql);
      BindRow(st.get());
      sqlite3_bind_int64(st.get(), static_cast<int>(def_->fields.size() + 1), rowid_);
      st.Step();
      st.Reset();
      if (sqlite3_changes(file.db()) != 1)
        throw EngineError(EngineError::Code::NotFound, "O registro foi excluído por outro usuário.");
    });
  }
  // Committed (no batch or outer transaction holds it): the row is stored,
  // whatever fails after; it stays as written when it cannot be read back.
  const bool committed = sqlite3_get_autocommit(file.db()) != 0;
  const bool edited = state_ == DatasetState::Edit;
  state_ = DatasetState::Browse;
  modified_ = false;
  empty_ = bof_ = eof_ = false;
  try {
    // Read back before the lock goes: a refusal says the table was not read.
    LoadCurrent(rowid_);
    if (edited) ReleaseLock();
    if (AfterPost) AfterPost(*this);
  } catch (EngineError& e) {
    if (edited) {
      try {
        ReleaseLock();  // a no-op once released; refused, it is the same refusal
      } catch (const EngineError&) {
      }
    }
    if (committed) e.MarkWriteStored();
    throw;
  }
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
  if (rowid_) {
    LoadCurrent(rowid_);
    // Its place taken by a new record meanwhile: the row is gone.
    if (rowid_ != 0 && !SameKey(*def_, impl_->saved, row_)) rowid_ = 0;
  }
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
  if (!hadLock) detail::AcquireLock(*impl_->file, rowid_, impl_->token);
  impl_->lockedRid = rowid_;
  // The row as stored positions the move (pending edits are dropped).
  RowValues old = hadLock ? impl_->saved : row_;
  long long rid = rowid_;
  try {
    impl_->file->Transaction([&] {
      if (hadLock) RequireLockStillHeld();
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
    try {
      ReleaseLock();  // refused, it is tried again; the deletion's refusal is said
    } catch (const EngineError&) {
    }
    if (hadLock) {  // the pending edit is dropped as the delete meant to
      state_ = DatasetState::Browse;
      row_ = old;
      modified_ = false;
    }
    throw;
  }
  // Committed (no batch or outer transaction holds it): the row is deleted,
  // whatever fails after.
  const bool committed = sqlite3_get_autocommit(impl_->file->db()) != 0;
  state_ = DatasetState::Browse;
  row_ = old;
  rowid_ = rid;
  try {
    // Move to the following row, else the one before; read before the lock
    // goes, so a refusal says the table was not read.
    MoveTo(+1, false);
    if (eof_) {
      row_ = old;
      rowid_ = rid;
      MoveTo(-1, false);
      if (bof_)
        First();
      else
        eof_ = true;
    }
    ReleaseLock();
  } catch (EngineError& e) {
    try {
      ReleaseLock();  // a no-op once released; refused, it is the same refusal
    } catch (const EngineError&) {
    }
    if (committed) e.MarkWriteStored();
    throw;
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
    if (rowid_ != 0 && !PassesFilter()) rowid_ = 0;               // changed into a row the filter hides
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

long long Table::PostNewKey(const std::string& field, long long first) {
  RequireActive();
  if (state_ != DatasetState::Insert)
    throw EngineError(EngineError::Code::WrongState, "PostNewKey: a tabela " + TableName + " não está em inclusão.");
  const Field& f = FieldByName(field);
  if (f.Kind() != FieldKind::Integer)
    throw EngineError("PostNewKey: o campo " + field + " não é um número inteiro.");
  impl_->newKey = &def_->fields[static_cast<size_t>(&f - fields_.data())];
  impl_->newKeyFirst = first;
  try {
    Post();
  } catch (...) {
    impl_->newKey = nullptr;
    throw;
  }
  impl_->newKey = nullptr;
  return FieldByName(field).AsInteger();
}

long long Table::AppendRows(const std::vector<std::string>& fieldNames,
                            const std::function<bool(std::vector<std::string>& texts)>& next) {
  RequireActive();
  if (state_ != DatasetState::Browse) Post();
  std::vector<size_t> at;
  for (const auto& name : fieldNames) {
    const FieldDef* f = def_->Field(name);
    if (!f) throw EngineError("Campo '" + name + "' não encontrado.");
    at.push_back(static_cast<size_t>(f - def_->fields.data()));
  }
  auto& file = *impl_->file;
  long long added = 0;
  file.Transaction([&] {
    // The AutoInc fields left out, numbered from where an insert would start.
    std::vector<std::pair<size_t, long long>> numbered;
    for (size_t i = 0; i < def_->fields.size(); ++i)
      if (def_->fields[i].kind == FieldKind::AutoInc && std::find(at.begin(), at.end(), i) == at.end())
        numbered.emplace_back(i, NextAutoInc(file, def_->fields[i]));
    auto& st = file.Cached(InsertSql(file, *def_));
    RowValues row(def_->fields.size());
    std::vector<std::string> texts(at.size());
    while (next(texts)) {
      if (texts.size() != at.size()) throw EngineError("AppendRows: a linha não tem os campos pedidos.");
      for (auto& v : row) v.reset();
      for (size_t k = 0; k < at.size(); ++k) row[at[k]] = StoredFromText(def_->fields[at[k]], texts[k]);
      for (auto& [i, n] : numbered) row[i] = std::to_string(n++);
      for (size_t i = 0; i < row.size(); ++i)
        detail::BindStored(st.get(), static_cast<int>(i + 1), def_->fields[i].kind, row[i]);
      st.Step();
      st.Reset();
      ++added;
    }
    if (added)
      for (const auto& [i, n] : numbered) SetNextAutoInc(file, def_->fields[i], n);
  });
  First();
  return added;
}

void Table::RunInTransaction(const std::function<void()>& work) {
  RequireActive();
  if (impl_->inTransaction) {
    work();
    return;
  }
  impl_->inTransaction = true;
  try {
    impl_->file->Transaction([&] { work(); });
  } catch (...) {
    impl_->inTransaction = false;
    // Rows the work read or wrote may be gone with the rollback.
    if (Active() && state_ == DatasetState::Browse) Refresh();
    throw;
  }
  impl_->inTransaction = false;
}

bool Table::InTransaction() const { return impl_->inTransaction; }

long long detail::VmSteps(const Table& table) { return table.impl_->file ? table.impl_->file->VmSteps() : 0; }

void Table::SaveAndFlush() {
  if (!Active()) return;
  if (impl_->inTransaction) return;  // the transaction's end is the flush
  // Posts commit with synchronous=FULL; make sure nothing is left open.
  if (!sqlite3_get_autocommit(impl_->file->db())) impl_->file->Exec("COMMIT");
}

void Table::EmptyTable() {
  RequireActive();
  if (state_ != DatasetState::Browse) Cancel();
  impl_->file->Transaction([&] {
    // Rows other holders keep locked are not taken from them.
    detail::RefuseIfAnyRowLocked(*impl_->file, impl_->token);
    impl_->file->Exec("DELETE FROM " + impl_->file->qname());
  });
  First();
}

}  // namespace tq::data
