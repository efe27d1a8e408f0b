// The report documents in the print preview: "41_0" to "48_0", "49_01",
// "49_02", "4a_01".
#pragma once

namespace tq::reports {

void RegisterReportPreviewDocuments();

}  // namespace tq::reports
