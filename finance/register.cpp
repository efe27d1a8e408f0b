#include "finance/register.h"

#include "core/form_registry.h"
#include "core/record_picker.h"
#include "finance/cash_book_windows.h"
#include "finance/consolidation_documents.h"
#include "finance/consolidation_window.h"
#include "finance/expense_entry_window.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_window.h"
#include "finance/settlement_window.h"
#include "forms/output_choice_dialog.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"

namespace tq::finance {

void RegisterCarryBranches() {
  using tq::core::RegisterCarryBranch;
  // The person code edits of the windows registered without their pattern.
  for (const auto& fills : {TTramelquin0031_0::PersonFills(), TTramelquin0051_0::PersonFills(),
                            TTramelquin0053_0::PersonFills()})
    tq::forms::RegisterPersonFills(fills);
  // A picked invoice or expense entry is shown by its window, as every
  // record window shows its own picked record.
  for (const tq::forms::RecordEditDescription& d : {TTramelquin0051_0::Description(), TTramelquin0031_0::Description()})
    RegisterCarryBranch(d.lookupClass, tq::forms::RecordEditForm::OwnCarryBranch(d));
}

void RegisterWindows() {
  using tq::core::RegisterForm;
  RegisterForm("TTramelquin0031_0", Tramelquin0031_0);
  RegisterForm("TTramelquin0031_1", Tramelquin0031_1);
  RegisterForm("TTramelquin0051_0", Tramelquin0051_0);
  RegisterForm("TTramelquin0051_1", Tramelquin0051_1);
  RegisterForm("TTramelquin0051_3", Tramelquin0051_3);
  RegisterForm("TTramelquin0052_0", Tramelquin0052_0);
  RegisterForm("TTramelquin0053_0", Tramelquin0053_0);
  // The cash book windows carry their own picked records back (cad_lanc,
  // entrada, saida).
  tq::forms::RegisterRecordWindow(Tramelquin0061_0);
  RegisterForm("TTramelquin0061_1", Tramelquin0061_1);
  tq::forms::RegisterRecordWindow(Tramelquin0062_0);
  RegisterForm("TTramelquin0062_1", Tramelquin0062_1);
  tq::forms::RegisterRecordWindow(Tramelquin0063_0);
  RegisterForm("TTramelquin0063_1", Tramelquin0063_1);
  RegisterForm("TTramelquin0064_0", Tramelquin0064_0);
  RegisterCarryBranches();
  RegisterConsolidationDocuments();
  // The output choice dialogs of the cash-entry-type listing and of the
  // cash consolidation.
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0061_2");
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0064_1");
}

}  // namespace tq::finance
