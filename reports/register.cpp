#include "reports/register.h"

#include "forms/output_choice_dialog.h"
#include "reports/report_documents.h"
#include "reports/report_windows.h"

namespace tq::reports {

void RegisterWindows() {
  // The output choice dialogs of the twenty report windows.
  for (const char* dialog :
       {"TTramelquin0041_1", "TTramelquin0042_1", "TTramelquin0043_1", "TTramelquin0044_1",
        "TTramelquin0045_1", "TTramelquin0046_1", "TTramelquin0047_1", "TTramelquin0048_1",
        "TTramelquin0049_011", "TTramelquin0049_021", "TTramelquin004a_011", "TTramelquin004a_021",
        "TTramelquin004b_011", "TTramelquin004b_021", "TTramelquin004c_1", "TTramelquin004d_1",
        "TTramelquin004e_011", "TTramelquin004e_021", "TTramelquin004f_011", "TTramelquin004f_021"})
    tq::forms::RegisterOutputChoiceDialog(dialog);
  // The report windows over orders, driver expenses and instalments, the
  // record picker's carries into them, and their documents on each writer.
  RegisterReportWindows();
  RegisterReportCarryBranches();
  RegisterReportDocuments();
}

}  // namespace tq::reports
