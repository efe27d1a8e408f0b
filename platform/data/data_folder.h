// Where table files may be created. A table file is created only in a new
// folder: one the program is setting up (a new data folder, until its tables
// and first user are written) or a folder of its own (the private work
// tables), marked by the file kNewFolderMarker. Anywhere else a missing table
// file is an error naming the folder, and nothing is written: a data folder
// emptied under a running station (a network share that dropped) never
// becomes an empty database.
#pragma once

#include <filesystem>
#include <string>

namespace tq::data {

inline constexpr char kNewFolderMarker[] = ".tramelquin-pasta-nova";

// Writes the marker into `folder` (which must exist).
void MarkNewFolder(const std::filesystem::path& folder);
// Only a marker with its text marks the folder: an emptied one marks nothing.
bool IsNewFolder(const std::filesystem::path& folder);
// Removes the marker (nothing else put in its place): from now on a missing
// table file there is an error. Another user's marker this user may not
// remove (the sticky bit) is emptied; one it may not empty either is an
// EngineError naming it and its user.
void EndNewFolder(const std::filesystem::path& folder);

// True when `folder` holds the file of no declared table (or does not exist).
bool HoldsNoTable(const std::filesystem::path& folder);

// Why this user may not open `folder` (list it, or reach it through the
// folders above it): a sentence naming the folder that stops it, its owner
// and group, and what helps (to be let into that group); "" when it may, and
// when the folder is not there.
std::string ClosedFolderText(const std::filesystem::path& folder);

// What a backup brings back, said wherever a table file is to be restored
// from one: only what it held, the rows stored since lost.
std::string BackupHoldsOnlyText();

// The text of the error for a table file missing from its folder: it names
// the folder, and says when the folder holds no table at all. It ends, as
// every refusal of the folder, with what was not done (stations::NotDone).
std::string MissingTableText(const std::filesystem::path& file);
// The same error for a file that is there without its table (empty, or the
// file of another table copied or linked under its name): it names the file.
std::string FileWithoutTableText(const std::filesystem::path& file);

}  // namespace tq::data
