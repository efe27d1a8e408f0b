// Tables owned by registrations: expense types, clients, drivers, company,
// parameters and the printer record.
#pragma once

namespace tq::registrations {

// Declares tbdespesa, tbclientes, tbmotociclista, tbempresa, tbsenha and
// tbimpressora (idempotent).
void RegisterTables();

}  // namespace tq::registrations
