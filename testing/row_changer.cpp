// A second station for the tests of changes made meanwhile: changes one
// field of one row of any table of the program, or deletes the row, and exits.
//   tq_row_changer <table> <key field> <key> set <field> <value>
//   tq_row_changer <table> <key field> <key> delete
// Prints "done", "missing" (no row of that key) or "busy" (another station
// holds the row).
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/data/table.h"
#include "testing/program_tables.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 4 ? argv[4] : "";
  if (!((argc == 7 && mode == "set") || (argc == 5 && mode == "delete"))) {
    std::fprintf(stderr, "usage: %s table keyfield key set field value | table keyfield key delete\n", argv[0]);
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
