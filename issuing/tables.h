// Tables owned by issuing: service orders and receipts.
#pragma once

namespace tq::issuing {

// Declares tbordem and tbrecibo (idempotent).
void RegisterTables();

}  // namespace tq::issuing
