// Whether a data folder's byte-range locks reach every station writing it.
// Each table file keeps other writers out by POSIX byte-range locks
// (SQLite's rollback journal), and the numbering of inserts rests on it. A
// share that keeps the locks on each computer (CIFS mounted with nobrl, NFS
// with nolock or local_lock=all|posix, many FUSE and synchronised folders)
// lets two stations write one file at once: orders stored under one number,
// damaged indexes. So a station writes only where its locks exclude the
// others:
// - a mount whose options say it keeps locks local is refused (the option
//   named), before anything is written there;
// - a station whose lock on a file of the folder, held by its process as
//   SQLite holds a table's, is found free by another program of its computer
//   once that program has opened and closed the file, is refused as it joins
//   (a share that lets such locks go at any close, or takes every program's
//   locks as one program's);
// - every station writing a folder holds a lock of its own in it: a file of
//   its own in the folder's kStationsFolder, locked while the program runs
//   (a lock of the open file, so nothing this program does to another file
//   lets it go), holding its station, process and host name, readable by
//   every user whatever the umask. Before each write transaction a station
//   looks at the others' files: one whose lock it finds free while its
//   holder lives (a process of this station that runs; another station's
//   file written while its lock was seen free) shows that the locks do not
//   pass between them, and nothing is written; nor while one it may not
//   open is there (named with its user).
//   A station rewrites its file (its beat, every kStationBeat) only while it
//   finds another station's lock free: where the locks pass, the lock alone
//   shows it alive. Where the locks pass (the folder on a local disk, or on
//   a CIFS or NFS share without the options refused: MountPassesLocks; or
//   where this station once found another's lock held), a free lock whose
//   file stays still for kStationSilence is a dead station's, and a file of
//   this computer from an earlier boot (its host name, another boot id,
//   last changed before this boot began) is one at once; elsewhere that file
//   is one, without a question, once it stayed still for kStationSilence (a
//   live station of a clone of this computer, finding this station's lock
//   free, beats by then). A dead
//   station's file is removed (or, where this station may not remove it,
//   judged dead while it stays as it is, and said once).
// - before each commit a station checks again that its own file is still
//   the one it made and that no station whose lock it can take has come:
//   otherwise the transaction is rolled back; and under every read and
//   change of a table or journal the file layer confirms that it still
//   stands (detail::GatePasses), so a station paused long enough to be
//   taken for dead reads and changes nothing once it goes on.
// - elsewhere (a FUSE or unknown mount where no other station's lock was
//   ever found held: the share may keep the locks on each computer), a
//   silent station is not taken for dead by itself: the user is asked
//   (tq::sys::Ask) whether it was turned off, once while its file stays as
//   it is. Answered Não, or asked on a thread where nobody can answer,
//   nothing is written.
// The stations' folder is reached through a descriptor of it opened as a
// folder, never through a link; only the entries named and written as
// stations' files are read, locked or removed there.
// Each rule has its home: the mount (mounts.h), the stations' folder and its
// entries (station_files.h), this station's file and standing
// (own_station.h), the judge of the others' files (station_judge.h), when
// the user is asked (silent_question.h), the refusals' words
// (station_texts.h); share_check.cpp runs them (the stations' thread, the
// checks before a write, at its commit and under the gate).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/data/mounts.h"

namespace tq::data {

// The folder, inside a data folder, of the files of the stations writing it.
inline constexpr char kStationsFolder[] = ".tramelquin-estacoes";
// The byte of its file each station keeps locked: one no program reads or
// writes (a server that enforces byte-range locks refuses reads of locked
// bytes).
inline constexpr long long kStationLockByte = 0x40000000;
// How often a station renews its beat, and how long a beat may stay still
// with its lock free before its station counts as dead.
inline constexpr std::chrono::milliseconds kStationBeat{1000};
inline constexpr std::chrono::milliseconds kStationSilence{5000};

// At a station's start, before it reads the folder (SQLite's reader may
// write: it rolls back a journal it takes for a dead writer's): this station
// joins the stations writing `folder` (a data folder set up before, or a new
// one) and looks at the others, as before a write. EngineError
// LocksNotPassed when a live station's lock was found free; this station
// has then left the folder again (the others go on).
void JoinDataFolder(const std::filesystem::path& folder);

// The end of a program that cannot return through its windows and tables
// (its display gone: the toolkit ends the process from inside its event
// loop, where nothing may unwind), on the window thread: what the ordinary
// end does as the windows and tables close and the process ends is done at
// once. Every write open on a table this thread uses is rolled back, every
// record lock the program holds let go, and its stations' files removed
// (their locks with them). The caller then ends the process without
// running anything more of it (_exit).
void EndAtOnce();

namespace detail {
// Before a write transaction on the table file `file`: the checks of
// JoinDataFolder on its folder. A station whose lock is free and whose life
// cannot be told yet (a beat not yet seen either way) is waited for, the
// windows painting. EngineError MissingTable when this station's file must
// be made again in a folder emptied under it or put in its place.
void RequireLocksPassed(const std::filesystem::path& file);
// True while the last look at the folder of `file` found that the locks do
// not pass there, or this station's own file is gone from it (renewals and
// releases of record locks then write nothing).
bool WritesStopped(const std::filesystem::path& file);
// Whether the holder of a record lock in the table file `file`, the process
// `pid` of `station` started at `start`, has left its folder: the stations'
// folder there was read whole and holds no station's file naming that
// process (it ended, or was taken for dead). False when that cannot be
// told (no stations' folder, an entry there not read).
bool HolderLeftFolder(const std::filesystem::path& file, const std::string& station, long long pid,
                      const std::string& start);
// At the program's end, before the record locks it keeps in the folder of
// `file` are let go: a station taken for dead there joins it again and
// looks at the others once, never waiting nor asking. True when it may
// write there.
bool JoinAgainToLetGo(const std::filesystem::path& file);
// Before the commit of a write transaction on `file`: "" when it may go on;
// else the refusal (this station's file removed under it, a station come
// meanwhile whose lock it can take, the locks found not to pass). Never
// waits.
std::string CommitRefusal(const std::filesystem::path& file);

// This station's standing in one data folder, which the program's file
// layer checks under every read and change of a table or journal there:
// once it has joined the folder, a call made more than a moment after its
// standing was last confirmed (on a clock that goes on through a suspend or
// a stop) confirms it again first; a station taken for dead (its own file
// gone, or a station it did not know come while it went unconfirmed) reads
// and changes nothing there until it has joined again and been let in. It
// joins again only the folder it joined, still set up: in a folder emptied
// under it or put in its place it makes nothing (EngineError MissingTable).
struct Standing;
Standing& StandingOf(const std::filesystem::path& folder);  // one per folder, kept for the whole program
// True when the call may go on; else false with the refusal. `epoch`: the
// standing's epoch the caller's transaction (or its file) began in, 0 for
// none: one that began before a death or a return goes no further.
bool GatePasses(Standing& s, unsigned long long epoch, std::string& refusal);
unsigned long long EpochOf(const Standing& s);
// How often the station was let in again to the folder (after a death, or
// after it joined again). A table file opened before its last return is
// opened anew before its next read: through a share, a file kept open may
// go on reading the bytes it had before the other stations' writes.
unsigned long long ReturnsOf(const Standing& s);
// Before a statement begins outside any transaction on the table file
// `file`: a station taken for dead in its folder (also one found so now, its
// standing due to be confirmed again) joins it again and looks at the others
// once, never waiting; EngineError LocksNotPassed while it is not let in (a
// write lets it in as RequireLocksPassed does), MissingTable where the
// folder it joined was emptied or another put in its place.
void BeforeRead(const char* file);

// A read of the table file `file` under way on this thread (a statement
// that writes nothing, outside a write transaction; a table's opening),
// while it lives: a refusal made meanwhile (the gate's, BeforeRead's,
// RaiseSqlite's) says that this file was not read, never that nothing was
// stored, and is marked EngineError::ReadRefused. nullptr: no read (a write
// inside a read is none).
class TableRead {
 public:
  explicit TableRead(const char* file) : previous_(current_) { current_ = file; }
  ~TableRead() { current_ = previous_; }
  TableRead(const TableRead&) = delete;
  TableRead& operator=(const TableRead&) = delete;
  // The file of the read under way on this thread; nullptr when none.
  static const char* File() { return current_; }

 private:
  static inline thread_local const char* current_ = nullptr;
  const char* previous_;
};

// A record lock's release being written on this thread (the write of a
// lock row, after the record's own write), while it lives: a refusal made
// meanwhile says that the release was not written and is tried again,
// never that nothing was stored.
class LockReleaseWrite {
 public:
  LockReleaseWrite() : previous_(current_) { current_ = true; }
  ~LockReleaseWrite() { current_ = previous_; }
  LockReleaseWrite(const LockReleaseWrite&) = delete;
  LockReleaseWrite& operator=(const LockReleaseWrite&) = delete;
  static bool UnderWay() { return current_; }

 private:
  static inline thread_local bool current_ = false;
  bool previous_;
};

// The words for a release refused: it is not written now, and tried again.
inline constexpr char kReleaseNotWritten[] = "a liberação do bloqueio do registro não foi gravada (o sistema tenta de novo)";
}  // namespace detail

}  // namespace tq::data
