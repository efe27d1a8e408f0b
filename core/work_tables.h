// This program's private folder of work tables (the services-totals tables
// tbrelatorio8_1 and tbrelatorio8_2): each running program has its own, so
// two programs never fill or print each other's rows.
#pragma once

#include <filesystem>
#include <string>

namespace tq::core {

// The root under which every running program has its folder
// (tq::sys::PrivateRuntimeRoot: this user's private folders, checked for
// owner and mode; std::runtime_error when they are not).
std::filesystem::path WorkTableRoot();

// This program's folder, tq::sys::ProgramPrivateFolder() (made and checked
// on use; a new folder, tq::data::MarkNewFolder, so work tables missing there
// are made).
// Windows open the work tables with WorkTableDatabaseName() as their
// DatabaseName.
std::filesystem::path PrivateWorkTableFolder();
std::string WorkTableDatabaseName();

}  // namespace tq::core
