// The composition root: what every subsystem adds to the program.
#pragma once

namespace tq::app {

// Declares every table, then registers each subsystem's windows, record
// picker branches, menu preparations and documents. Before start-up creates
// the windows.
void RegisterSubsystems();

}  // namespace tq::app
