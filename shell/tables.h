// Table owned by the shell: users and their menu permissions.
#pragma once

namespace tq::shell {

// Declares tbusuario (idempotent).
void RegisterTables();

}  // namespace tq::shell
