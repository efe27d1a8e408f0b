// Table owned by the bank-slip windows.
#pragma once

namespace tq::slips_ui {

// Declares tbboleto (idempotent).
void RegisterTables();

}  // namespace tq::slips_ui
