// The services-totals work tables (tbrelatorio8_1, tbrelatorio8_2): reset at
// every start from their pristine copies. Each running program works on a
// private copy (core/work_tables.h), so two programs never share them.
#pragma once

#include <functional>
#include <string>

namespace tq::shell {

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
