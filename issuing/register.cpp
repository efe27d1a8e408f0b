#include "issuing/register.h"

#include "forms/output_choice_dialog.h"

namespace tq::issuing {

void RegisterWindows() {
  // The output choice dialogs of the service order and of the receipt.
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0021_5");
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0023_4");
}

}  // namespace tq::issuing
