#include "reports/report_documents.h"

#include "reports/report_text.h"

namespace tq::reports {

void RegisterReportDocuments() {
  RegisterReportTextDocuments();
}

}  // namespace tq::reports
