#include "reports/register.h"

#include "reports/report_documents.h"
#include "reports/report_windows.h"

namespace tq::reports {

void RegisterWindows() {
  // The report windows over orders, driver expenses, instalments, the cash
  // book and slips (with their dialogs and the record picker's carries), and
  // their documents on each writer.
  RegisterReportWindows();
  RegisterReportDocuments();
}

}  // namespace tq::reports
