// The record picker's branches into the windows of this subsystem that their
// patterns do not register: clients into the mailing selection (its person
// fill). The order's client and driver and the receipt's client come with
// their record windows' person fills, a whole order or receipt through the
// window's own branch (its record pattern).
#pragma once

namespace tq::issuing {

void RegisterCarryBranches();

}  // namespace tq::issuing
