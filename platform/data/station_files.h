// The stations' folder of a data folder (kStationsFolder) and its entries,
// reached only through a descriptor of the folder opened as a folder: the
// names and the record of a station's file, the lock each station keeps on
// its own, another station's file as one look reads it, and the probe of
// the tables' locks made as a station joins. Only the entries named and
// written as stations' files are read, locked or removed there.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/data/share_check.h"

namespace tq::data::stations {

// A data folder this program writes, and its stations' folder.
struct FolderPaths {
  explicit FolderPaths(const std::filesystem::path& data) : folder(data), stations(data / kStationsFolder) {}
  const std::filesystem::path folder, stations;
};

// The first line of every station's file.
inline constexpr char kRecordHead[] = "Tramelquin Advanced: ";
// A station's file is named by 32 hexadecimal digits (RandomName); a file
// being made has another name until its lock is held.
inline constexpr char kMakingPrefix[] = ".nova-";
bool IsStationName(const char* name);
std::string RandomName();

// A file as the folder's entries name it: its device and inode.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator<(const Identity& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  bool operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
};
inline Identity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// A station's file as written by OwnStation::Join and Beat.
struct Record {
  bool read = false;  // a station's record: its head, station and process found
  std::string station, host, start;
  long long pid = 0;
};
Record Parse(const std::string& text);

// Takes or lets go the station byte's lock on `fd` without waiting. The
// lock belongs to the open file, not to the process: closing another
// descriptor of the same file (a link to it looked at as another station's)
// never lets it go, as it would a process's lock. A file system without
// such locks gets the process's.
bool SetLock(int fd, short type);

// Another station's file as one look finds it: only a regular file with
// one link, none of this program's, whose content is a station's record.
struct Other {
  bool ok = false;
  int unreadable = 0;  // the error of opening such a file this user may not read
  bool free = false;
  std::string content;
  Record record;
  Identity id;
  uid_t owner = 0;
  timespec changed{};  // its last change
};
// The entry `name` of the stations' folder `dir` read as another station's
// file, its lock taken and let go at once. `own`: this program's files;
// `links`: the links a file made here has (1 where the file system counts
// them).
Other ReadOther(int dir, const char* name, const std::set<Identity>& own, nlink_t links);

// Calls `each` with the name of every entry of the stations' folder `dir`
// named as a station's file, until it returns false. False when the folder
// cannot be listed.
bool ForEachStationFile(int dir, const std::function<bool(const char* name)>& each);

// Whether another station's file in the stations' folder `dir` names the
// process `pid` of `station`, started at `start`: 1 one does, 0 none does,
// -1 it cannot be told (the folder not listed, a station's file not read,
// an entry with more links than `links`, never opened). `own`: this
// program's files, never opened (a close would let their locks go where
// the file system has no locks of the open file).
int NamesProcess(int dir, const std::string& station, long long pid, const std::string& start,
                 const std::set<Identity>& own, nlink_t links);

// Removes the entry `name` of `dir` if it is still the file `id`: 0 when it
// is gone (or another file is in its place, judged in its turn), else the
// error of its removal.
int RemoveEntry(int dir, const std::string& name, const Identity& id);

// True unless the lock of this process on `fd` (the file `name` of `dir`)
// is found free by another process of this computer once that process has
// opened and closed the file. A lock that cannot be taken, or a look that
// cannot be made, tells nothing here.
bool TableLocksHold(int dir, const char* name, int fd);

}  // namespace tq::data::stations
