// The issuing subsystem's windows, look-up dialogs and record picker
// branches, registered with start-up (called from app/).
#pragma once

namespace tq::issuing {

void RegisterWindows();

}  // namespace tq::issuing
