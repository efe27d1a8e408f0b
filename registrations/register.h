// What this subsystem adds to the program: its windows and look-up dialogs,
// and the record picker's branches into them. Called from app/.
#pragma once

namespace tq::registrations {

void RegisterWindows();

}  // namespace tq::registrations
