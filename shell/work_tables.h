// The services-totals work tables (tbrelatorio8_1, tbrelatorio8_2): reset at
// every start from their pristine copies. Each running program works on a
// private copy (core/work_tables.h), so two programs never share them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tq::shell {

// The reset of the work tables, run by the main window's creation step:
// from the pristine folder C:\Tramelquin2007\Backup\Relatorio\Tbv when it
// holds a file named tb*, else (first start) the folders are created and the
// pristine copies taken from the data folder. Each failed copy is reported
// through `copyFailed` with the text "Erro ao copiar <source> para <target>"
// and the other files are still copied. A pristine copy this user may not
// read is taken from the data folder instead, and said once through
// `folderRefused` (PristineFileRefusal). Where this user may not write the
// pristine folder (nor make it), no copy is tried there: `folderRefused`
// gets PristineFolderRefusal(true) once (`copyFailed` when not given), and
// the work tables are still taken from the data folder.
void ResetWorkTables(const std::function<void(const std::string&)>& copyFailed,
                     const std::function<void(const std::string&)>& folderRefused = {});

// Why this user may not use the pristine folder, where the news pictures
// and text are kept too: one sentence naming the first folder on its way
// from the data folder (Backup, Relatorio, Tbv) that this user may not
// read (`write` false), or also write or make the next one in (`write`),
// that folder's owner, and what helps; "" when it may.
std::string PristineFolderRefusal(bool write);

// Why this user may not read `file`, a regular file of the pristine folder
// (a copy or a news item another clerk made private): one sentence
// naming it, its owner and what helps; "" when it may, or it is not there.
std::string PristineFileRefusal(const std::filesystem::path& file);

// Removes this program's private folder and those of programs that are no
// longer running.
void RemovePrivateWorkTables();

}  // namespace tq::shell
