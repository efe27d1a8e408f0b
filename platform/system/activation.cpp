#include "platform/system/activation.h"

namespace tq::sys {
namespace {
ActivationHandler& Current() {
  static ActivationHandler handler;
  return handler;
}
}  // namespace

void SetActivationHandler(ActivationHandler handler) { Current() = std::move(handler); }

void RunActivationHandler() {
  // Copy: the handler may install another one while it runs.
  ActivationHandler h = Current();
  if (h) h();
}

bool HasActivationHandler() { return static_cast<bool>(Current()); }

}  // namespace tq::sys
