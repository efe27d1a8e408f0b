// What the slip screens add to the program. Called from app/.
#pragma once

namespace tq::slips_ui {

// The menu preparation of the slip window.
void RegisterWindows();

}  // namespace tq::slips_ui
