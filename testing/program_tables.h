// Test support shared by the tests of every layer: the program's tables.
#pragma once

namespace tq::testing {

// Declares every table of the program, as the program does at start.
void DeclareProgramTables();

}  // namespace tq::testing
