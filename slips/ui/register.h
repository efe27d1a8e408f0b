// What the slip screens add to the program. Called from app/.
#pragma once

namespace tq::slips_ui {

// The slip windows, their record picker branches and the menu preparation of
// the slip issue window.
void RegisterWindows();

}  // namespace tq::slips_ui
