#include "finance/register.h"

#include "forms/output_choice_dialog.h"

namespace tq::finance {

void RegisterWindows() {
  // The output choice dialogs of the cash-entry-type listing and of the
  // cash consolidation.
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0061_2");
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0064_1");
}

}  // namespace tq::finance
