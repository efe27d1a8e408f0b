// Look-up dialogs of service orders and receipts.
#pragma once

#include "forms/lookup_dialog.h"

namespace tq::issuing {

// "Pesquisa de Ordens de Serviços": opens on the newest order.
class TTramelquin0021_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0021_1(QWidget* parent = nullptr);
};

// "Pesquisa de Recibo dos Clientes": only Retornar confirms.
class TTramelquin0023_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0023_1(QWidget* parent = nullptr);
};

extern TTramelquin0021_1* Tramelquin0021_1;
extern TTramelquin0023_1* Tramelquin0023_1;

}  // namespace tq::issuing
