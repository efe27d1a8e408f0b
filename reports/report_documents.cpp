#include "reports/report_documents.h"

#include "reports/list_documents.h"
#include "reports/report_html.h"
#include "reports/report_preview.h"
#include "reports/report_text.h"

namespace tq::reports {

void RegisterReportDocuments() {
  RegisterReportTextDocuments();
  RegisterReportHtmlDocuments();
  RegisterReportPreviewDocuments();
  RegisterListDocuments();
}

void RegisterListDocuments() {
  using tq::output::OutputChoice;
  using tq::output::RegisterDocument;
  for (const ListTextMember& m : ListTextMembers())
    RegisterDocument(tq::output::kText, m.code, [&m](const OutputChoice& c) { WriteListText(m, c); });
  for (const ListHtmlMember& m : ListHtmlMembers())
    RegisterDocument(tq::output::kHtml, m.code, [&m](const OutputChoice& c) { WriteListHtml(m, c); });
  for (const ListPreviewMember& m : ListPreviewMembers())
    RegisterDocument(tq::output::kPreview, m.code, [&m](const OutputChoice& c) { ShowListPreview(m, c); });
}

}  // namespace tq::reports
