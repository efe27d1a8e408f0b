// "Senha de Acesso" in front of the service order's Alterar and Excluir.
#pragma once

#include "forms/record_guard_gate.h"

namespace tq::issuing {

class TTramelquin0021_3 : public tq::forms::RecordGuardGate {
  Q_OBJECT
 public:
  explicit TTramelquin0021_3(QWidget* parent = nullptr);
};

extern TTramelquin0021_3* Tramelquin0021_3;

}  // namespace tq::issuing
