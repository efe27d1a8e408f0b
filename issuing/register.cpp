#include "issuing/register.h"

#include "core/form_registry.h"
#include "forms/output_choice_dialog.h"
#include "forms/record_edit_form.h"
#include "issuing/carries.h"
#include "issuing/documents.h"
#include "issuing/mailing_window.h"
#include "issuing/order_guard.h"
#include "issuing/order_lookups.h"
#include "issuing/order_window.h"
#include "issuing/period_deletion.h"
#include "issuing/receipt_window.h"

namespace tq::issuing {

void RegisterWindows() {
  using tq::core::RegisterForm;
  // The order and receipt windows, with their own branches of the order and
  // receipt look-ups (CarryServiceOrder, CarryReceipt).
  tq::forms::RegisterRecordWindow(Tramelquin0021_0);
  tq::forms::RegisterRecordWindow(Tramelquin0023_0);
  RegisterForm("TTramelquin0024_0", Tramelquin0024_0);
  RegisterForm("TTramelquin0021_1", Tramelquin0021_1);
  RegisterForm("TTramelquin0021_3", Tramelquin0021_3);
  RegisterForm("TTramelquin0022_0", Tramelquin0022_0);
  RegisterForm("TTramelquin0022_1", Tramelquin0022_1);
  RegisterForm("TTramelquin0022_2", Tramelquin0022_2);
  RegisterForm("TTramelquin0023_1", Tramelquin0023_1);
  RegisterCarryBranches();
  // The output choice dialogs of the service order and of the receipt.
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0021_5");
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0023_4");
  // Their documents on the preview, as HTML and as text.
  RegisterOrderDocuments();
  RegisterReceiptDocuments();
}

}  // namespace tq::issuing
