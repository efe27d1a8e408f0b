// What this subsystem adds to the program: its windows. Called from app/.
#pragma once

namespace tq::finance {

void RegisterWindows();

}  // namespace tq::finance
