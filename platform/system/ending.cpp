/*
 * Keeps a process-wide flag that, once set, is never cleared; reads use relaxed order.
 */
#include "platform/system/ending.h"

#include <atomic>

namespace tq::sys {
namespace {
std::atomic<bool> ending{false};
}  // namespace

void BeginEnding() { ending = true; }
bool Ending() { return ending.load(std::memory_order_relaxed); }

}  // namespace tq::sys
