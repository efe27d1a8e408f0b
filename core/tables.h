// Table of this layer: users and their menu permissions.
#pragma once

#include <string>

namespace tq::data {
class Table;
}

namespace tq::core {

// Declares tbusuario (idempotent).
void RegisterTables();

// Writes a password hash into the row of `users` (tbusuario, open) on view:
// Login1 and its confirmation Login2; the row is saved at once.
void StoreUserPasswordHash(tq::data::Table& users, const std::string& hash);

}  // namespace tq::core
