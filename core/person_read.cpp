/*
 * Reads one record of a person table by its code. PersonFileOf maps a Person to the shared table
 * member, its index order and its key field. OpenPersonTable opens a table object of its own in
 * that order, and SeekPerson positions it on the code. PersonRecord then takes the row's field
 * texts by name, deferring any conversion error until that field is asked for.
 */
#include "core/person_read.h"

#include <strings.h>

#include "core/data_module.h"
#include "platform/data/schema.h"
#include "platform/data/table.h"

namespace tq::core {

const PersonFile& PersonFileOf(Person person) {
  using M = TDataModule1;
  // Indexed by the enumerator's value, so the entries stand in the order of the Person
  // enumerators. Each entry holds a member pointer into TDataModule1, the index order and the key
  // field name.
  static const PersonFile files[] = {
      {&M::TBClientes, "Codcli", "CODCLI"},
      {&M::TBMotociclista, "Cod", "COD"},
      {&M::TBDespesa, "Cod", "COD"},
      {&M::TBCadLanc, "Codigo", "Codigo"},
  };
  return files[static_cast<int>(person)];
}

std::unique_ptr<tq::data::Table> OpenPersonTable(Person person, const tq::data::Table& file) {
  return tq::data::OpenOwnTable(file, PersonFileOf(person).keyOrder);
}

std::unique_ptr<tq::data::Table> OpenPersonTable(Person person) {
  if (!DataModule1)
    throw tq::data::EngineError(tq::data::EngineError::Code::NotOpen, "O módulo de dados não foi criado.");
  // ->* picks this person's shared table out of the current data module.
  return OpenPersonTable(person, DataModule1->*(PersonFileOf(person).table));
}

bool SeekPerson(tq::data::Table& own, Person person, const std::string& code) {
  own.FindNearest({code});
  // FindNearest lands on the nearest key, so a match needs the key field to equal the code
  // exactly. Seeking "12" and landing on "120" gives false, as does an empty table.
  return !own.IsEmpty() && own.FieldByName(PersonFileOf(person).keyField).AsString() == code;
}

PersonRecord::PersonRecord(tq::data::Table& row) : table_(row.Definition().name) {
  fields_.reserve(row.Fields().size());
  for (const tq::data::Field& f : row.Fields()) {
    try {
      // A field whose stored value cannot convert keeps its display text and the error message, so
      // the record still builds. Field throws that message later, while Shown returns the text.
      fields_.push_back({f.FieldName(), f.AsString(), std::nullopt});
    } catch (const tq::data::StoredValueError& e) {
      fields_.push_back({f.FieldName(), f.DisplayText(), e.what()});
    }
  }
}

const PersonRecord::Value& PersonRecord::Find(std::string_view field) const {
  for (const Value& v : fields_)
    if (v.name.size() == field.size() && strncasecmp(v.name.data(), field.data(), v.name.size()) == 0) return v;
  throw tq::data::EngineError(tq::data::EngineError::Code::NotFound,
                              "Campo '" + std::string(field) + "' não encontrado em " + table_);
}

const std::string& PersonRecord::Field(std::string_view field) const {
  const Value& v = Find(field);
  if (v.word) throw tq::ConversionError(*v.word);
  return v.text;
}

const std::string& PersonRecord::Shown(std::string_view field) const { return Find(field).text; }

namespace {

std::optional<PersonRecord> Read(tq::data::Table& own, Person person, const std::string& code) {
  if (!SeekPerson(own, person, code)) return std::nullopt;
  return PersonRecord(own);
}

}  // namespace

std::optional<PersonRecord> ReadPerson(Person person, const std::string& code) {
  return Read(*OpenPersonTable(person), person, code);
}

std::optional<PersonRecord> ReadPerson(Person person, const std::string& code, const tq::data::Table& file) {
  return Read(*OpenPersonTable(person, file), person, code);
}

}  // namespace tq::core
