// The slip search "Pesquisa de Boletos Emitidos" and the deletion window
// behind the parameters password.
#pragma once

#include "forms/lookup_dialog.h"
#include "forms/password_gate.h"

namespace tq::slips_ui {

class TTramelquin0071_1 : public tq::forms::LookupDialog {
  Q_OBJECT
 public:
  explicit TTramelquin0071_1(QWidget* parent = nullptr);
  static tq::forms::LookupDescription Description();
};

// "Senha de Acesso" of the slip window's Excluir: on the right password it
// asks once more and deletes the slip on view (or, when the slip window was
// put to "Alterar" meanwhile, lets it change the slip).
class TTramelquin0071_2 : public tq::forms::ParameterPasswordGate {
  Q_OBJECT
 public:
  explicit TTramelquin0071_2(QWidget* parent = nullptr);

 protected:
  void SuccessAction() override;
  void CloseFurtherTables() override;
  const char* NothingDoneText() const override;
};

extern TTramelquin0071_1* Tramelquin0071_1;
extern TTramelquin0071_2* Tramelquin0071_2;

}  // namespace tq::slips_ui
