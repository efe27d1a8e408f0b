// The services-totals work tables (tbrelatorio8_1, tbrelatorio8_2): reset at
// every start from their pristine copies. Each running program works on a
// private copy, so two programs never share them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/work_tables.h"

namespace tq::shell {

// This program's private folder of work tables (core/work_tables.h, where the
// reports reach it too).
using tq::core::PrivateWorkTableFolder;
using tq::core::WorkTableDatabaseName;

// The reset of the work tables, run by the main window's creation step:
// from the pristine folder C:\Tramelquin2007\Backup\Relatorio\Tbv when it
// holds a file named tb*, else (first start) the folders are created and the
// pristine copies taken from the data folder. Each failed copy is reported
// through `copyFailed` with the text "Erro ao copiar <source> para <target>"
// and the other files are still copied.
void ResetWorkTables(const std::function<void(const std::string&)>& copyFailed);

// Removes this program's private folder and those of programs that are no
// longer running.
void RemovePrivateWorkTables();

}  // namespace tq::shell
