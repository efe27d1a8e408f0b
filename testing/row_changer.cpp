// A second station for the tests of changes made meanwhile: changes one
// field of one row of any table of the program, deletes the row, or deletes
// it and stores another record under its key, and exits.
//   tq_row_changer <table> <key field> <key> set <field> <value>
//   tq_row_changer <table> <key field> <key> delete
//   tq_row_changer <table> <key field> <key> reuse <field> <value>
// The record stored by "reuse" is a new row: its counters other than the key
// are given afresh, <field> holds <value> and the other fields the deleted
// row's values. Prints "done", "missing" (no row of that key) or "busy"
// (another station holds the row).
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "testing/program_tables.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 4 ? argv[4] : "";
  if (!((argc == 7 && (mode == "set" || mode == "reuse")) || (argc == 5 && mode == "delete"))) {
    std::fprintf(stderr,
                 "usage: %s table keyfield key set|reuse field value | table keyfield key delete\n", argv[0]);
    return 64;
  }
  tq::testing::DeclareProgramTables();
  try {
    tq::data::Table t("Tramelquin2007", argv[1]);
    t.SetIndexFieldNames(argv[2]);
    t.Open();
    if (!t.FindKey({argv[3]})) {
      std::cout << "missing" << std::endl;
      return 3;
    }
    if (mode == "delete") {
      t.Delete();
    } else if (mode == "reuse") {
      std::vector<std::optional<std::string>> values;
      for (const tq::data::Field& f : t.Fields())
        values.push_back(f.IsNull() ? std::nullopt : std::optional<std::string>(f.AsString()));
      t.RunInTransaction([&] {
        t.Delete();
        t.Insert();
        for (size_t i = 0; i < values.size(); ++i) {
          tq::data::Field& f = t.FieldByName(t.Fields()[i].FieldName());
          const bool key = f.FieldName() == t.FieldByName(argv[2]).FieldName();
          if (!values[i] || (f.Kind() == tq::data::FieldKind::AutoInc && !key)) continue;
          f.SetAsString(*values[i]);
        }
        t.FieldByName(argv[5]).SetAsString(argv[6]);
        t.Post();
      });
    } else {
      t.Edit();
      t.FieldByName(argv[5]).SetAsString(argv[6]);
      t.Post();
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
