// Table of this layer: users and their menu permissions.
#pragma once

namespace tq::core {

// Declares tbusuario (idempotent).
void RegisterTables();

}  // namespace tq::core
