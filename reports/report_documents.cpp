/*
 * Registers every report document with the output writers. The window reports go through their
 * text, HTML and preview registrars, and then each bill report member is registered once for each
 * writer it appears on.
 */
#include "reports/report_documents.h"

#include "reports/bill_reports.h"
#include "reports/report_html.h"
#include "reports/report_preview.h"
#include "reports/report_text.h"

namespace tq::reports {

void RegisterReportDocuments() {
  RegisterReportTextDocuments();
  RegisterReportHtmlDocuments();
  RegisterReportPreviewDocuments();
  RegisterBillReportDocuments();
}

void RegisterBillReportDocuments() {
  using tq::output::OutputChoice;
  using tq::output::RegisterDocument;
  for (const BillReportTextMember& m : BillReportTextMembers())
    RegisterDocument(tq::output::kText, m.code, [&m](const OutputChoice& c) { WriteBillReportText(m, c); });
  for (const BillReportHtmlMember& m : BillReportHtmlMembers())
    RegisterDocument(tq::output::kHtml, m.code, [&m](const OutputChoice& c) { WriteBillReportHtml(m, c); });
  for (const BillReportPreviewMember& m : BillReportPreviewMembers())
    RegisterDocument(tq::output::kPreview, m.code, [&m](const OutputChoice& c) { ShowBillReportPreview(m, c); });
}

}  // namespace tq::reports
