/*
 * Keeps a process-wide registry of table declarations keyed by lower-case base name, guarded by
 * one mutex, plus a generation counter bumped on every registration. FindTable normalises its
 * argument through TableBaseName, so quoted, pathed or extended names reach the same entry.
 */
#include "platform/data/schema.h"
#include "platform/system/ascii.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace tq::data {

namespace {
std::string Lower(std::string s) {
  for (auto& c : s) c = tq::ascii::ToLower(c);
  return s;
}
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<TableDef>> tables;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

// Compares lower-cased names, so "codcli" finds a field declared "CODCLI"; with duplicates the
// first match wins.
const FieldDef* TableDef::Field(const std::string& fieldName) const {
  std::string want = Lower(fieldName);
  for (const auto& f : fields)
    if (Lower(f.name) == want) return &f;
  return nullptr;
}

const IndexDef* TableDef::Primary() const {
  for (const auto& i : indexes)
    if (i.primary) return &i;
  return nullptr;
}

std::string TableBaseName(const std::string& tableName) {
  std::string n = tableName;
  // Strip quotes and any folder part.
  n.erase(std::remove(n.begin(), n.end(), '"'), n.end());
  size_t slash = n.find_last_of("/\\");
  if (slash != std::string::npos) n = n.substr(slash + 1);
  // Only the last dot is cut: "\"dir/tbClientes.DB\"" gives "tbclientes", "a.b.DB" gives "a.b".
  size_t dot = n.rfind('.');
  if (dot != std::string::npos) n = n.substr(0, dot);
  return Lower(n);
}

namespace {
std::atomic<unsigned long long> generation{0};
}  // namespace

unsigned long long SchemaGeneration() { return generation.load(); }

void RegisterTable(const TableDef& def) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Bumped even when an identical declaration is registered again.
  ++generation;
  // In both branches the stored name is overwritten by this lower-case key.
  std::string key = Lower(def.name);
  auto it = r.tables.find(key);
  if (it == r.tables.end()) {
    auto copy = std::make_unique<TableDef>(def);
    copy->name = key;
    r.tables.emplace(key, std::move(copy));
  } else {
    // Re-registration replaces the declaration in place (pointers stay valid).
    *it->second = def;
    it->second->name = key;
  }
}

const TableDef* FindTable(const std::string& tableName) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.tables.find(TableBaseName(tableName));
  // The pointer stays usable after the lock is released, since entries are never erased and
  // re-registration assigns in place.
  return it == r.tables.end() ? nullptr : it->second.get();
}

std::vector<const TableDef*> AllTables() {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<const TableDef*> out;
  for (const auto& [k, v] : r.tables) out.push_back(v.get());
  return out;
}

}  // namespace tq::data
