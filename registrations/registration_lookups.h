// Look-up dialogs of clients, drivers and expense types.
#pragma once

#include "forms/lookup_dialog.h"

namespace tq::registrations {

// "Pesquisa de Clientes"
class TTramelquin0011_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0011_1(QWidget* parent = nullptr);
};

// "Pesquisa de Motorista"
class TTramelquin0012_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0012_1(QWidget* parent = nullptr);
};

// "Pesquisa de Despesas"
class TTramelquin0013_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0013_1(QWidget* parent = nullptr);
};

extern TTramelquin0011_1* Tramelquin0011_1;
extern TTramelquin0012_1* Tramelquin0012_1;
extern TTramelquin0013_1* Tramelquin0013_1;

}  // namespace tq::registrations
