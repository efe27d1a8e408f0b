/*
 * Builds the "Senha de Acesso" gate as a RecordGuardGate with its class name and caption, bound to
 * the service order window's class.
 */
#include "issuing/order_guard.h"

namespace tq::issuing {

TTramelquin0021_3* Tramelquin0021_3 = nullptr;

namespace {

tq::forms::GateDescription Gate() {
  tq::forms::GateDescription d;
  d.className = QStringLiteral("TTramelquin0021_3");
  d.caption = QStringLiteral("Senha de Acesso");
  return d;
}

}  // namespace

TTramelquin0021_3::TTramelquin0021_3(QWidget* parent) : RecordGuardGate(Gate(), "TTramelquin0021_0", parent) {}

}  // namespace tq::issuing
