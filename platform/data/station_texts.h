// The words of the refusals and notices of the stations' folder
// (share_check.h): what each says of the data folder, of its stations'
// folder and of another station's file. The question about a
// silent station has its own home (silent_question.h), and so has the
// refusal of a mount (mounts.h).
#pragma once

#include <filesystem>
#include <string>

#include "platform/data/station_files.h"

namespace tq::data::stations {

// A path as the messages give it: between quotes.
std::string Quoted(const std::filesystem::path& p);
// A text of another station's file as a message may show it: printable,
// one line, 64 bytes at most (never half a character).
std::string Shown(const std::string& text);
// What a refusal says was not done: a write's "nada foi gravado", or the
// read of the table file a read under way was to read (detail::TableRead):
// "a tabela \"…\" não foi lida". `first`: it begins a sentence. Every
// refusal of the data folder ends its account of what happened with it.
std::string NotDone(bool first = false);

// A live station's lock taken by this one.
std::string LiveLockTakenText(const std::filesystem::path& folder, const std::string& host, long long pid);
// A station whose lock was free and whose life could not be told yet, come
// while this one wrote.
std::string ArrivedText(const FolderPaths& f, const Record& r);
// This station's file removed by another that took it for dead.
std::string TakenForDeadText(const FolderPaths& f);
// This station's standing in the folder lost (its file not in place, or it
// was taken for dead): TakenForDeadText while the stations' folder it
// opened (`stationsDir`, -1 when none) is still at its name; else the
// folder is out of reach or not the one it joined, and that is what is said
// (NotTheFolderJoinedText), never a death.
std::string StandingLostText(const FolderPaths& f, int stationsDir);
// A dead station's file this station may not remove.
std::string UnremovableText(const FolderPaths& f, const std::string& name, const Other& other, int error);
// A station's file this user may not open: whether its station writes
// cannot be told.
std::string UnreadableText(const FolderPaths& f, const std::string& name, const Other& other);

// As a station joins: a lock of its own found free by another program of
// this computer once that program opened and closed the file (see
// TableLocksHold); a file system that takes no lock; a disk full.
std::string TableLocksNotKeptText(const std::filesystem::path& folder);
std::string NoLocksText(const std::filesystem::path& folder, int error);
std::string DiskFullText(const std::filesystem::path& folder);
// Something that is not a folder (a link, a file) where the stations'
// folder goes in the data folder `data` (a descriptor of it).
std::string NotAFolderText(int data, const FolderPaths& f);
// The stations' folder this user may not write; a station's file that
// could not be made there for another reason.
std::string StationsUnwritableText(const FolderPaths& f);
std::string NotRegisteredText(const std::filesystem::path& folder, int error);
// A wait for another station's life cut short: the program is ending.
std::string EndingText();
// This station's file made and gone (or changed) at once.
std::string NotKeptText(const FolderPaths& f);
// The folder a station joined is no longer at its name (emptied, or another
// put in its place): said as the missing folder or table it is, or as a
// folder replaced. `named`: the file the refused call names.
std::string NotTheFolderJoinedText(const FolderPaths& f, const std::filesystem::path& named);

}  // namespace tq::data::stations
