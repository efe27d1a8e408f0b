// The documents "64_0" of the cash consolidation: the layout QRConsolidacao
// in the print preview, the ESC/P text and the HTML file, each reading the
// consolidation window's period and query.
#pragma once

#include <memory>

#include "platform/report/layout.h"

namespace tq::finance {

// The layout QRConsolidacao (the report layout window TTramelquin0064_2).
std::unique_ptr<tq::report::Layout> MakeConsolidationLayout();

// Registers the three writers' branches of "64_0".
void RegisterConsolidationDocuments();

}  // namespace tq::finance
