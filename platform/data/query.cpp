/*
 * Runs SQL that names tables by their base names against one SQLite file per table. PrepareFiles
 * finds the table references, opens the first table's file as main, attaches each other table's
 * file as t1, t2 and so on, and rewrites each reference into a schema-qualified quoted name. Open
 * binds the :name parameters, runs the statement, settles each result column's kind and keeps
 * every row packed in memory; First, Next, Prior, Last and MoveToRecNo then unpack the current row
 * into row_. ExecSQL runs a changing statement inside a transaction and lets the file go
 * afterwards. The Param setters record a kind and a value, which BindParams reads by name.
 */
#include <map>

#include "platform/data/sqlite_file.h"
#include "platform/data/stored_number.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/paths.h"

namespace tq::data {
using detail::Quote;

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = tq::ascii::ToLower(c);
  return s;
}

// '.' and '$' count as identifier characters, so "t.col" is read as one word.
bool IsIdentChar(char c) {
  return tq::ascii::IsAlnum(c) || c == '_' || c == '.' || c == '$';
}

// begin and end are byte offsets, with end one past the name; for a quoted name the span includes
// both quotes.
struct TableRef {
  size_t begin, end;  // token span in the SQL text
  std::string base;   // table base name
};

// Finds the table names after FROM / JOIN / UPDATE / INTO, outside quotes
// and string literals. Only table names are rewritten; values never enter
// the text.
std::vector<TableRef> FindTableRefs(const std::string& sql) {
  std::vector<TableRef> refs;
  std::string lowerSql = Lower(sql);
  size_t i = 0;
  bool expectTable = false;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'') {  // string literal
      size_t j = i + 1;
      while (j < sql.size() && !(sql[j] == '\'' && (j + 1 >= sql.size() || sql[j + 1] != '\''))) j += sql[j] == '\'' ? 2 : 1;
      i = j + 1;
      expectTable = false;
      continue;
    }
    if (c == '"' || tq::ascii::IsAlpha(c) || c == '_') {
      size_t j = i;
      std::string word;
      if (c == '"') {
        j = sql.find('"', i + 1);
        // An unclosed double quote makes the word run to the end of the text.
        if (j == std::string::npos) j = sql.size() - 1;
        word = sql.substr(i + 1, j - i - 1);
        ++j;
      } else {
        while (j < sql.size() && IsIdentChar(sql[j])) ++j;
        word = sql.substr(i, j - i);
      }
      if (expectTable) {
        refs.push_back({i, j, TableBaseName(word)});
        expectTable = false;
      } else if (c != '"') {
        std::string w = Lower(word);
        expectTable = w == "from" || w == "join" || w == "update" || w == "into";
      }
      i = j;
      continue;
    }
    // Any other character that is not a blank ends the expectation. In "FROM (SELECT", for
    // example, the '(' clears it, and the inner FROM sets it again.
    if (!tq::ascii::IsSpace(c)) expectTable = false;
    // A comma after a table name in FROM lists another table.
    if (c == ',' && !refs.empty() && refs.back().end <= i) {
      size_t k = refs.back().end;
      bool onlySpace = true;
      for (size_t m = k; m < i; ++m)
        if (!tq::ascii::IsSpace(sql[m])) onlySpace = false;
      if (onlySpace) expectTable = true;
    }
    ++i;
  }
  return refs;
}

// Returns each :name used outside quotes once, keeping the first spelling and comparing names
// case-insensitively. A doubled '' inside a literal toggles inStr twice, which leaves it
// unchanged.
std::vector<std::string> ParamNames(const std::string& sql) {
  std::vector<std::string> names;
  bool inStr = false, inId = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'' && !inId) inStr = !inStr;
    else if (c == '"' && !inStr) inId = !inId;
    else if (!inStr && !inId && c == ':' && i + 1 < sql.size() &&
             (tq::ascii::IsAlpha(sql[i + 1]) || sql[i + 1] == '_')) {
      size_t j = i + 1;
      while (j < sql.size() && (tq::ascii::IsAlnum(sql[j]) || sql[j] == '_')) ++j;
      std::string n = sql.substr(i + 1, j - i - 1);
      bool seen = false;
      for (const auto& x : names)
        if (Lower(x) == Lower(n)) seen = true;
      if (!seen) names.push_back(n);
      // Setting i to j - 1 lets the loop's ++i land on the character right after the name.
      i = j - 1;
    }
  }
  return names;
}

}  // namespace

void Param::SetAsString(const std::string& v) {
  kind_ = Kind::Text;
  text_ = v;
}
void Param::SetAsDate(const std::string& ddmmyyyy) {
  kind_ = Kind::Text;
  // The date is stored as the text that convert::DateToIso makes of it.
  text_ = convert::DateToIso(ddmmyyyy);
}
void Param::SetAsFloat(double v) {
  kind_ = Kind::Real;
  real_ = v;
}
void Param::SetAsMoney(tq::values::Money amount) {
  kind_ = Kind::Real;
  real_ = amount.ToReal();
}
void Param::SetAsInteger(long long v) {
  kind_ = Kind::Int;
  int_ = v;
}
// Only the kind changes, so BindParams binds NULL and the text or number left behind is ignored.
void Param::Clear() { kind_ = Kind::Null; }

namespace {
// The rows of a result are kept packed, one text per row: each value as its
// length plus one (0 for no value) in 7-bit groups, then its bytes.
void PackValue(std::string& packed, const std::optional<std::string>& v) {
  // The length is stored plus one, so an empty string (1) differs from no value (0). For example,
  // a value of 200 bytes gives n = 201: the bytes 0xC9 (low group 0x49 with the continue bit set)
  // and 0x01, then the 200 bytes. No value is a single 0 byte.
  size_t n = v ? v->size() + 1 : 0;
  do {
    const auto group = static_cast<unsigned char>(n & 0x7F);
    n >>= 7;
    packed += static_cast<char>(n ? group | 0x80 : group);
  } while (n);
  if (v) packed += *v;
}

// Low groups come first, as PackValue writes them. row must already hold one slot per column, as
// ShowRow sizes it, and strings already in the slots are reused through assign.
void UnpackRow(const std::string& packed, RowValues& row) {
  size_t i = 0;
  for (auto& v : row) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
      const auto group = static_cast<unsigned char>(packed[i++]);
      n |= size_t(group & 0x7F) << shift;
      if (!(group & 0x80)) break;
    }
    if (n == 0) {
      v.reset();
      continue;
    }
    if (v) v->assign(packed, i, n - 1);
    else v.emplace(packed, i, n - 1);
    i += n - 1;
  }
}
}  // namespace

struct Query::Impl {
  std::unique_ptr<detail::TableFile> file;
  TableDef resultDef;
  // The file is held only while the query is open, and each row is a single packed string.
  std::vector<std::string> rows;  // packed
};

Query::Query() : impl_(std::make_unique<Impl>()) {}
Query::Query(std::string databaseName, std::string sql) : Query() {
  DatabaseName = std::move(databaseName);
  SetSQL(sql);
}
Query::~Query() = default;

// The SQL is closed first, and the parameters are rebuilt from its :names, so any values set
// before are lost.
void Query::SetSQL(const std::string& sql) {
  Close();
  sql_ = sql;
  params_.clear();
  for (const auto& n : ParamNames(sql)) params_.emplace_back(n);
}

Param& Query::ParamByName(const std::string& name) {
  for (auto& p : params_)
    if (Lower(p.Name()) == Lower(name)) return p;
  // Names match case-insensitively; a name the SQL never used throws.
  throw EngineError("Parâmetro '" + name + "' não encontrado.");
}

namespace {
// Opens the main table file of a statement, attaches the others, and
// returns the SQL with table references rewritten.
std::string PrepareFiles(const std::string& databaseName, const std::string& sql,
                         std::unique_ptr<detail::TableFile>& file) {
  auto refs = FindTableRefs(sql);
  // The first reference found decides the main file, and its TableDef serves as the result's name.
  if (refs.empty()) throw EngineError("Consulta sem tabela: " + sql);
  const TableDef* main = FindTable(refs[0].base);
  if (!main) throw EngineError("Tabela desconhecida: " + refs[0].base);
  auto folder = ResolveDatabase(databaseName);
  file = std::make_unique<detail::TableFile>(sys::FindCaseInsensitive(folder, main->name + ".db"), *main);
  std::map<std::string, std::string> schemaOf;
  schemaOf[main->name] = "main";
  int n = 0;
  for (const auto& r : refs) {
    // Each table is attached once, and the main table is never attached.
    if (schemaOf.count(r.base)) continue;
    const TableDef* def = FindTable(r.base);
    if (!def) throw EngineError("Tabela desconhecida: " + r.base);
    auto path = sys::FindCaseInsensitive(folder, def->name + ".db");
    { detail::TableFile check(path, *def); }  // its schema; made when missing only in a new folder
    std::string schema = "t" + std::to_string(++n);
    // The cached ATTACH statement is reset after each step so the next table can reuse it;
    // SQLITE_TRANSIENT makes SQLite copy the path.
    auto& st = file->Cached("ATTACH DATABASE ? AS " + schema);
    sqlite3_bind_text(st.get(), 1, path.c_str(), -1, SQLITE_TRANSIENT);
    st.Step();
    st.Reset();
    schemaOf[r.base] = schema;
  }
  std::string out;
  size_t pos = 0;
  // The references are rewritten in text order. For example, "SELECT * FROM a, b" becomes "SELECT
  // * FROM main.<a quoted>, t1.<b quoted>", with each name taken from its TableDef.
  for (const auto& r : refs) {
    out += sql.substr(pos, r.begin - pos);
    const TableDef* def = FindTable(r.base);
    out += schemaOf[r.base] + "." + Quote(def->name);
    pos = r.end;
  }
  out += sql.substr(pos);
  return out;
}

}  // namespace

void Query::BindParams(sqlite3_stmt* st) {
  int count = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(st, i);
    // SQLite reports an unnamed ? with a null name, and it is refused.
    if (!name) throw EngineError("Parâmetros posicionais (?) não são aceitos; use :nome.");
    // SQLite's names keep their ':' prefix, which name + 1 drops.
    Param& p = ParamByName(name + 1);
    switch (p.kind_) {
      case Param::Kind::Null: sqlite3_bind_null(st, i); break;
      case Param::Kind::Text: sqlite3_bind_text(st, i, p.text_.data(), static_cast<int>(p.text_.size()), SQLITE_TRANSIENT); break;
      case Param::Kind::Real: sqlite3_bind_double(st, i, p.real_); break;
      case Param::Kind::Int: sqlite3_bind_int64(st, i, p.int_); break;
    }
  }
}

void Query::Open() {
  // An open query is left as it is; to run it anew, call Refresh or Close it first.
  if (Active()) return;
  std::string sql = PrepareFiles(DatabaseName, sql_, impl_->file);
  detail::Statement st(impl_->file->db(), sql);
  BindParams(st.get());
  // Result columns: declared fields keep their kind, others take the kind of their values.
  const TableDef& mainDef = impl_->file->def();
  impl_->resultDef = TableDef{};
  impl_->resultDef.name = mainDef.name;
  int cols = sqlite3_column_count(st.get());
  std::vector<bool> declared(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) {
    std::string name = sqlite3_column_name(st.get(), c);
    const FieldDef* f = nullptr;
    // A table name comes back only for a column taken straight from a table column, so an
    // expression column starts as Text and gets its kind from its values.
    if (const char* table = sqlite3_column_table_name(st.get(), c)) {
      if (const TableDef* d = FindTable(table))
        if (const char* origin = sqlite3_column_origin_name(st.get(), c)) f = d->Field(origin);
    }
    FieldDef fd{name, FieldKind::Text, 0};
    if (f) fd.kind = f->kind, fd.size = f->size;
    declared[static_cast<size_t>(c)] = f != nullptr;
    impl_->resultDef.fields.push_back(fd);
  }
  impl_->rows.clear();
  std::optional<std::string> value;
  while (st.Step()) {
    std::string row;
    for (int c = 0; c < cols; ++c) {
      convert::StoredColumnInto(st.get(), c, value);
      PackValue(row, value);
      // Kinds only widen: any float makes the column Number, and an integer makes it Integer only
      // while it is still Text. Values 1, 2.5 give Integer and then Number, while 2.5, 1 stay
      // Number; NULLs and text change nothing.
      if (!declared[static_cast<size_t>(c)]) {
        int t = sqlite3_column_type(st.get(), c);
        auto& fd = impl_->resultDef.fields[static_cast<size_t>(c)];
        if (t == SQLITE_FLOAT) fd.kind = FieldKind::Number;
        else if (t == SQLITE_INTEGER && fd.kind == FieldKind::Text) fd.kind = FieldKind::Integer;
      }
    }
    impl_->rows.push_back(std::move(row));
  }
  BindFields(&impl_->resultDef);
  // The first row is shown before bof_ is set, because ShowRow clears bof_.
  state_ = DatasetState::Browse;
  pos_ = 0;
  ShowRow();
  bof_ = true;
}

void Query::ExecSQL() {
  Close();
  std::string sql = PrepareFiles(DatabaseName, sql_, impl_->file);
  auto& file = *impl_->file;
  // Rows that a table object, a program or a station holds locked are not
  // changed under it: the statement fails and changes nothing.
  file.GuardLockedRows();
  try {
    file.Transaction([&] {
      detail::Statement st(file.db(), sql);
      BindParams(st.get());
      // Any rows the statement returns are stepped past and dropped.
      while (st.Step()) {
      }
      // The count is read inside the transaction, right after the last step.
      rowsAffected_ = sqlite3_changes(file.db());
    });
  } catch (const EngineError&) {
    // The refusal is taken before the file is reset, since the file holds it. A refusal that is
    // not empty turns the failure into RecordLocked; otherwise the original error is thrown again.
    std::string refusal = file.TakeLockRefusal();
    impl_->file.reset();
    if (!refusal.empty()) throw EngineError(EngineError::Code::RecordLocked, refusal);
    throw;
  }
  impl_->file.reset();
}

void Query::Close() {
  if (!impl_) return;
  impl_->rows.clear();
  impl_->file.reset();
  state_ = DatasetState::Inactive;
  row_.clear();
  eof_ = bof_ = empty_ = true;
}

void Query::Refresh() {
  if (!Active()) return;
  size_t keep = pos_;
  // Marking the query inactive keeps Open from returning early, and resetting the file makes Open
  // read it anew.
  state_ = DatasetState::Inactive;
  impl_->file.reset();
  Open();
  if (!impl_->rows.empty()) {
    // The position is clamped: with keep = 9 and 5 rows, the query lands on row index 4.
    pos_ = std::min(keep, impl_->rows.size() - 1);
    ShowRow();
  }
}

void Query::ShowRow() {
  empty_ = impl_->rows.empty();
  if (empty_) {
    // An empty result shows a row of NULLs, one per column, with both eof_ and bof_ set.
    row_.assign(impl_->resultDef.fields.size(), std::nullopt);
    eof_ = bof_ = true;
    return;
  }
  row_.resize(impl_->resultDef.fields.size());
  UnpackRow(impl_->rows[pos_], row_);
  eof_ = bof_ = false;
}

void Query::First() {
  RequireActive();
  pos_ = 0;
  ShowRow();
  bof_ = true;
}
void Query::Last() {
  RequireActive();
  pos_ = impl_->rows.empty() ? 0 : impl_->rows.size() - 1;
  ShowRow();
  // Last leaves eof_ set while it shows the last row, so a following Next does not move.
  eof_ = true;
}
void Query::Next() {
  RequireActive();
  if (eof_) return;
  // On the last row, Next only sets eof_, and the row shown stays the same.
  if (pos_ + 1 >= impl_->rows.size()) {
    eof_ = true;
    return;
  }
  ++pos_;
  ShowRow();
}
void Query::Prior() {
  RequireActive();
  if (bof_) return;
  if (pos_ == 0) {
    bof_ = true;
    return;
  }
  --pos_;
  ShowRow();
}
long long Query::RecNo() const {
  RequireActive();
  // Numbers are 1-based, and the result is 0 when there are no rows.
  return impl_->rows.empty() ? 0 : static_cast<long long>(pos_) + 1;
}
bool Query::MoveToRecNo(long long n) {
  RequireActive();
  // A number outside 1 to the count returns false and leaves the position as it is.
  if (n < 1 || n > static_cast<long long>(impl_->rows.size())) return false;
  pos_ = static_cast<size_t>(n - 1);
  ShowRow();
  return true;
}
long long Query::RecordCount() const {
  RequireActive();
  return static_cast<long long>(impl_->rows.size());
}

}  // namespace tq::data
