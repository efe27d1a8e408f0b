/*
 * Gives test code and helper processes the program's own table registration.
 */
#include "testing/program_tables.h"

#include "app/tables.h"

namespace tq::testing {

void DeclareProgramTables() { tq::app::RegisterTables(); }

}  // namespace tq::testing
