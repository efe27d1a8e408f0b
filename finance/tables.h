// Tables owned by finance: driver expense items, invoice instalments,
// cash-entry types and receivables/payables.
#pragma once

namespace tq::finance {

// Declares tbentrdesp, tbdupfat, tbcadlanc and tblancamento (idempotent).
void RegisterTables();

}  // namespace tq::finance
