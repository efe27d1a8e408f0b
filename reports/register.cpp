#include "reports/register.h"

#include "reports/report_windows.h"

namespace tq::reports {

void RegisterWindows() {
  // The report windows over orders, driver expenses, instalments, the cash
  // book and slips, with their dialogs, the record picker's carries and their
  // documents on each writer.
  RegisterReportWindows();
}

}  // namespace tq::reports
