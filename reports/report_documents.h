// The documents of the report windows on the three writers: preview, HTML
// and text, registered with tq::output::RegisterDocument.
#pragma once

namespace tq::reports {

void RegisterReportDocuments();

}  // namespace tq::reports
