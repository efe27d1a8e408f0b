/*
 * Keeps one wait handler, shared by every thread, behind a mutex; WhileWaiting copies it under the
 * lock and runs the copy outside it, while a per-thread flag keeps a wait inside the handler from
 * running it again.
 */
#include "platform/system/waiting.h"

#include <mutex>

namespace tq::sys {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
WaitHandler& Current() {
  static WaitHandler handler;
  return handler;
}
thread_local bool running = false;
}  // namespace

void SetWaitHandler(WaitHandler handler) {
  std::lock_guard lock(Mutex());
  Current() = std::move(handler);
}

WaitHandler WaitHandlerInForce() {
  std::lock_guard lock(Mutex());
  return Current();
}

void WhileWaiting() {
  if (running) return;
  WaitHandler h;
  {
    std::lock_guard lock(Mutex());
    h = Current();
  }
  if (!h) return;
  running = true;
  // Clears the flag even when the handler throws, so later waits on this thread still run it.
  struct Done {
    ~Done() { running = false; }
  } done;
  h();
}

}  // namespace tq::sys
