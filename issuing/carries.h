// The record picker's branches into the windows of this subsystem: clients
// and drivers into the service order, clients into the receipt and the
// mailing selection, receipts into the receipt window. A whole order comes
// back through the order window's own branch (its record pattern).
#pragma once

namespace tq::issuing {

void RegisterCarryBranches();

}  // namespace tq::issuing
