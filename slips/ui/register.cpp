#include "slips/ui/register.h"

#include "core/form_registry.h"
#include "forms/record_edit_form.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_lookup.h"
#include "slips/ui/slip_window.h"

namespace tq::slips_ui {

void RegisterWindows() {
  tq::forms::RegisterRecordWindow(Tramelquin0071_0);
  tq::forms::RegisterRecordWindow(Tramelquin0072_0);
  tq::core::RegisterForm("TTramelquin0071_1", Tramelquin0071_1);
  tq::core::RegisterForm("TTramelquin0071_2", Tramelquin0071_2);

  // "Emissão de Boletos Bancários": the company's bank and payee data, the
  // slip on view left as it is.
  tq::core::RegisterMenuPreparation("TTramelquin0071_0", [](QWidget* form) {
    if (auto* slip = dynamic_cast<TTramelquin0071_0*>(form)) slip->CarregarDadosEmpresa(false);
  });
}

}  // namespace tq::slips_ui
