// Factories of the registration windows for start-up.
#pragma once

namespace tq::registrations {

// Registers the factories of the expense-type, client and driver windows,
// their look-up dialogs, the parameter-menu password gates and the password
// change window (idempotent).
void RegisterForms();

}  // namespace tq::registrations
