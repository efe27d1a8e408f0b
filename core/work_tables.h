// This program's private folder of work tables (the services-totals tables
// tbrelatorio8_1 and tbrelatorio8_2): each running program has its own, so
// two programs never fill or print each other's rows.
#pragma once

#include <filesystem>
#include <string>

namespace tq::core {

// The root under which every running program has its folder:
// $XDG_RUNTIME_DIR/tramelquin-work (or a per-user folder under the temporary
// folder when XDG_RUNTIME_DIR is unset).
std::filesystem::path WorkTableRoot();

// This program's folder, <root>/<pid> (created on first use). Windows open the
// work tables with WorkTableDatabaseName() as their DatabaseName.
std::filesystem::path PrivateWorkTableFolder();
std::string WorkTableDatabaseName();

}  // namespace tq::core
