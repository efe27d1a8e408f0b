#include "reports/report_documents.h"

#include "reports/report_html.h"
#include "reports/report_preview.h"
#include "reports/report_text.h"

namespace tq::reports {

void RegisterReportDocuments() {
  RegisterReportTextDocuments();
  RegisterReportHtmlDocuments();
  RegisterReportPreviewDocuments();
}

}  // namespace tq::reports
