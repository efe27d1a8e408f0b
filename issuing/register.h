// What this subsystem adds to the program: its windows and the record
// picker's branches into them. Called from app/.
#pragma once

namespace tq::issuing {

void RegisterWindows();

}  // namespace tq::issuing
