// Waiting for another program: while a table file is being written by another
// station, the code that waits for it calls WhileWaiting() every few tens of
// milliseconds on the waiting thread. The user-interface layer installs a
// handler that keeps the windows painted meanwhile.
#pragma once

#include <functional>

namespace tq::sys {

using WaitHandler = std::function<void()>;

// Replaces the handler in force (an empty handler removes it).
void SetWaitHandler(WaitHandler handler);
WaitHandler WaitHandlerInForce();
// Runs the handler in force, if any, unless it is already running on this
// thread (a wait inside the handler only waits).
void WhileWaiting();

}  // namespace tq::sys
