// A second station for the tests of changes made meanwhile: changes fields
// of the rows of one key of any table of the program, deletes them, deletes
// the row and stores another record under its key, or stores another record
// made from the row, and exits.
//   tq_row_changer <table> <key fields> <key> set <field> <value> [<field> <value> ...]
//   tq_row_changer <table> <key fields> <key> delete
//   tq_row_changer <table> <key fields> <key> reuse <field> <value>
//   tq_row_changer <table> <key fields> <key> copy <field> <value> [<field> <value> ...]
// A key of several fields names them and gives their values separated by
// ";" ("CodCli;Duplicata" "000002;NF200"). "set" and "delete" act on every
// row of the key (an invoice's instalments), in one transaction. The record
// stored by "reuse" is a new row: its counters other than the key are given
// afresh, <field> holds <value> and the other fields the deleted row's
// values; <field> may be the key's, and the record is then stored under
// another key. "copy" stores a new record with the first row's values, its
// counters given afresh and the fields given set (the key's among them).
// Prints "done", "missing" (no row of that key) or "busy" (another station
// holds a row).
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "testing/program_tables.h"

namespace {

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type from = 0;
  for (;;) {
    const std::string::size_type to = text.find(';', from);
    parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return parts;
    from = to + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 4 ? argv[4] : "";
  const bool pairs = argc >= 7 && (argc - 5) % 2 == 0;
  if (!(((mode == "set" || mode == "copy") && pairs) || (mode == "reuse" && argc == 7) ||
        (mode == "delete" && argc == 5))) {
    std::fprintf(stderr,
                 "usage: %s table keyfields key set|copy field value [field value ...] | table keyfields key "
                 "reuse field value | table keyfields key delete\n",
                 argv[0]);
    return 64;
  }
  tq::testing::DeclareProgramTables();
  try {
    tq::data::Table t("Tramelquin2007", argv[1]);
    t.SetIndexFieldNames(argv[2]);
    t.Open();
    const std::vector<std::string> keyFields = Split(argv[2]), keyValues = Split(argv[3]);
    if (!t.FindKey(keyValues)) {
      std::cout << "missing" << std::endl;
      return 3;
    }
    auto onKey = [&] {
      if (t.Eof() || t.IsEmpty()) return false;
      for (size_t i = 0; i < keyFields.size() && i < keyValues.size(); ++i)
        if (t.FieldByName(keyFields[i]).AsString() != keyValues[i]) return false;
      return true;
    };
    if (mode == "delete") {
      t.RunInTransaction([&] {
        do t.Delete();
        while (t.FindKey(keyValues));
      });
    } else if (mode == "reuse") {
      std::vector<std::optional<std::string>> values;
      for (const tq::data::Field& f : t.Fields())
        values.push_back(f.IsNull() ? std::nullopt : std::optional<std::string>(f.AsString()));
      t.RunInTransaction([&] {
        t.Delete();
        t.Insert();
        for (size_t i = 0; i < values.size(); ++i) {
          tq::data::Field& f = t.FieldByName(t.Fields()[i].FieldName());
          bool key = false;
          for (const std::string& k : keyFields) key = key || f.FieldName() == t.FieldByName(k).FieldName();
          if (!values[i] || (f.Kind() == tq::data::FieldKind::AutoInc && !key)) continue;
          f.SetAsString(*values[i]);
        }
        t.FieldByName(argv[5]).SetAsString(argv[6]);
        t.Post();
      });
    } else if (mode == "copy") {
      std::vector<std::optional<std::string>> values;
      for (const tq::data::Field& f : t.Fields())
        values.push_back(f.IsNull() || f.Kind() == tq::data::FieldKind::AutoInc ? std::nullopt
                                                                                : std::optional<std::string>(f.AsString()));
      t.Insert();
      for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) t.FieldByName(t.Fields()[i].FieldName()).SetAsString(*values[i]);
      for (int i = 5; i + 1 < argc; i += 2) t.FieldByName(argv[i]).SetAsString(argv[i + 1]);
      t.Post();
    } else {
      t.RunInTransaction([&] {
        do {
          t.Edit();
          for (int i = 5; i + 1 < argc; i += 2) t.FieldByName(argv[i]).SetAsString(argv[i + 1]);
          t.Post();
          t.Next();
        } while (onKey());
      });
    }
    t.SaveAndFlush();
    t.Close();
    std::cout << "done" << std::endl;
    return 0;
  } catch (const tq::data::EngineError& e) {
    if (e.code() == tq::data::EngineError::Code::RecordLocked) {
      std::cout << "busy" << std::endl;
      return 2;
    }
    std::cout << "error " << e.what() << std::endl;
    return 1;
  }
}
