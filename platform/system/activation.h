// The application's single activation handler: the last one installed is the
// one that runs when the program becomes active again.
#pragma once

#include <functional>

namespace tq::sys {

using ActivationHandler = std::function<void()>;

// Replaces the handler in force (an empty handler removes it).
void SetActivationHandler(ActivationHandler handler);
// Runs the handler in force, if any. The UI layer calls this when the
// program becomes active after another program was.
void RunActivationHandler();
bool HasActivationHandler();

}  // namespace tq::sys
