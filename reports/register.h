// What this subsystem adds to the program: its windows. Called from app/.
#pragma once

namespace tq::reports {

void RegisterWindows();

}  // namespace tq::reports
