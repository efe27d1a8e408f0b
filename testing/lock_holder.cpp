// A second process for the record-lock tests, on any table of the program.
//   tq_lock_holder <table> <key field> <key> hold   locks the row, prints "held",
//                                                  keeps it until a line (or EOF) on stdin
//   tq_lock_holder <table> <key field> <key> try    prints "ok" when the row can be
//                                                  locked now, "busy" when another holds it
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/data/table.h"
#include "testing/program_tables.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s table keyfield key hold|try\n", argv[0]);
    return 64;
  }
  tq::testing::DeclareProgramTables();
  const std::string mode = argv[4];
  try {
    tq::data::Table t("Tramelquin2007", argv[1]);
    t.SetIndexFieldNames(argv[2]);
    t.Open();
    if (!t.FindKey({argv[3]})) {
      std::cout << "missing" << std::endl;
      return 3;
    }
    t.Edit();
    if (mode == "try") {
      t.Cancel();
      std::cout << "ok" << std::endl;
      return 0;
    }
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    t.Cancel();
    t.Close();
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
