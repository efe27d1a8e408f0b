// The report documents as ESC/P text: "41_0" to "48_0".
#pragma once

namespace tq::reports {

void RegisterReportTextDocuments();

}  // namespace tq::reports
