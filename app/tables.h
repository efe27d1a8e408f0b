// Every table of the program, each declared by the layer that owns it.
#pragma once

namespace tq::app {

// Declares every table (idempotent). Before any table opens.
void RegisterTables();

}  // namespace tq::app
