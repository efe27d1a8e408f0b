// The report documents as HTML files: "41_0" to "48_0".
#pragma once

namespace tq::reports {

void RegisterReportHtmlDocuments();

}  // namespace tq::reports
