// A person read by code: a client, a driver, an expense type or a cash-entry
// type. Each person's table in the data module, its key order and key field
// are written here once; every reader of a person's row by its code seeks it
// with SeekPerson, through a table object of its own, so the data module's
// table objects (their position, a lock a window holds through them) stay
// as they are.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tq::data {
class Table;
}

namespace tq::core {

class TDataModule1;

// Whose code it is.
enum class Person { Client, Driver, ExpenseType, EntryType };

// Where a person is kept: the data module's table, its key order and key field.
struct PersonFile {
  tq::data::Table TDataModule1::*table;
  const char* keyOrder;  // "Codcli"
  const char* keyField;  // "CODCLI"
};
const PersonFile& PersonFileOf(Person person);

// A table object of its own over the file of the person's table in the data
// module (or of `file`, a table object made outside it), open in key order.
std::unique_ptr<tq::data::Table> OpenPersonTable(Person person);
std::unique_ptr<tq::data::Table> OpenPersonTable(Person person, const tq::data::Table& file);

// Seeks `code` in `own` (an OpenPersonTable): true when a row's key is
// exactly `code` (no padding, no trimming), the row then current.
bool SeekPerson(tq::data::Table& own, Person person, const std::string& code);

// A person's row as values: each field's text as the table gives it
// (Field::AsString), kept after the table object is gone. A field holding a
// value its kind does not read (a damaged rate) is kept as stored with its
// word; the other fields read as ever.
class PersonRecord {
 public:
  explicit PersonRecord(tq::data::Table& row);  // the row current in `row`
  // The text of `field`, named in any case; an unknown name raises the
  // table's error, a value its kind does not read its word
  // (tq::data::StoredValueError's).
  const std::string& Field(std::string_view field) const;
  // The text of `field` as the window shows it: such a value as stored.
  const std::string& Shown(std::string_view field) const;

 private:
  struct Value {
    std::string name, text;
    std::optional<std::string> word;
  };
  const Value& Find(std::string_view field) const;
  std::string table_;
  std::vector<Value> fields_;
};

// The row of `person` whose key is exactly `code`; nullopt when there is none.
std::optional<PersonRecord> ReadPerson(Person person, const std::string& code);
std::optional<PersonRecord> ReadPerson(Person person, const std::string& code, const tq::data::Table& file);

}  // namespace tq::core
