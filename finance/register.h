// What this subsystem adds to the program: its windows, the record picker's
// branches into them, and the documents of the cash consolidation. Called
// from app/.
#pragma once

namespace tq::finance {

void RegisterWindows();

// The record picker's branches whose target is a finance window.
void RegisterCarryBranches();

}  // namespace tq::finance
