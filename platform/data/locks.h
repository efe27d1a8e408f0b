// Internal: record locks between table objects, programs and stations.
// A lock is a row of the table file's _locks table: the row's rowid, the
// holder's station (the running kernel and process id namespace it runs in,
// see ThisStation in locks.cpp), host name (for messages), process id,
// process start time and token (one token per table object), and its beat.
// A holder renews its locks in the background (a thread of its own,
// whatever its windows are doing): every renewal period it adds one to the
// beat of each lock it holds. A lock of a process of this station is judged
// by whether that process runs; a lock of another station (whatever its host
// name) or one written before locks named their station, by its beat: one
// whose beat this program has seen unchanged for a whole lease belongs to a
// dead holder and is taken over. A holder that has ended there is free at
// once: a process of this station that no longer runs, and any holder
// whose station's file is gone from the folder (it left, or was taken for
// dead: share_check.h). Each lock carries the lease its holder
// renews by (a lock of an older version, none: kLockLease); a station judges
// it by the longer of that lease and its own, so no station's setting
// shortens the lease of another's lock. Beats are compared on this program's
// own steady clock, never against another station's clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/sqlite_file.h"

namespace tq::data::detail {

// How long a lock of another station may go unrenewed before it is taken over;
// a holder renews its locks every sixth of the lease. The lease is six
// renewal periods, so a live holder whose renewals wait behind other
// stations' long writes keeps its locks, and a crashed station's locks are
// free about a minute after another station first finds them.
inline constexpr std::chrono::milliseconds kLockLease{60000};
// The longest lease a lock is kept by: a station's setting and the lease a
// lock carries (any station that can write the share can write one) are
// cut to it, so a crashed station keeps a lock from the others ten minutes
// at most.
inline constexpr std::chrono::milliseconds kMaxLockLease{600000};
std::chrono::milliseconds LockLease();
// The lease of the settings in force ([data] lock_lease_ms; not positive:
// kLockLease; over kMaxLockLease: kMaxLockLease), set by the thread that
// opens tables.
void SetLockLease(std::chrono::milliseconds lease);

// The id of the station this program runs on, as its locks name it.
const std::string& ThisStation();
// The host name this program's locks give (for messages), and the start
// time of this process as its locks give it.
const std::string& ThisHostName();
const std::string& ThisProcessStart();
// Whether the process `pid` of this station, started at `start`, runs.
bool ProcessRuns(long long pid, const std::string& start);

// Only for a test program that plays a station of another computer (the
// programs never call it): the host name and station id its locks name in
// place of this installation's. Called before its first lock; later it
// throws std::logic_error.
void PlayStation(const std::string& host, const std::string& station);

// A token for a new table object; it counts as a live holder until dropped.
std::string NewLockToken();
void DropLockToken(const std::string& token);

enum class LockVerdict {
  Mine,   // held by the asking table object
  Stale,  // its holder is gone (a dead process of this station, a destroyed table object, a lease run out)
  Held,   // another live holder: another table object, process or station
};
// One lock as stored.
struct LockHolder {
  long long rid = 0;
  std::string host;
  long long pid = 0;
  std::string start, token;
  long long beat = -1;  // -1: never renewed (a lock written before beats)
  std::string station;  // "": written before locks named their station
  long long leaseMs = 0;  // the lease its holder renews by; 0: written before locks carried it
};
// `mine` is the asking table object's token ("" for a query); `file` the
// table file the lock is in.
LockVerdict JudgeLock(const LockHolder& holder, const std::string& mine, const std::filesystem::path& file);
// The lease a lock of another station is judged by: the longer of this
// program's and the one the lock carries (kLockLease for a lock without
// one, kMaxLockLease at most).
std::chrono::milliseconds JudgedLease(const LockHolder& holder);

// The engine's text for a row another holder keeps.
std::string LockedMessage(const std::string& host, long long pid);

// Locks a row for `token`, taking over stale locks; EngineError RecordLocked
// when another holder keeps it. The lock is renewed until released.
void AcquireLock(TableFile& file, long long rid, const std::string& token);
// The lock is renewed no more, and stays known to this program until its
// release is written: refused (the file held past the wait, this station
// taken for dead, the folder's locks found not to pass), the release is
// tried again in the background, at the next lock taken or let go, once
// this station is let in again, and at the program's end. A release refused
// because the locks do not pass is not said; any other refusal is thrown.
void ReleaseLock(TableFile& file, long long rid, const std::string& token);
// The program ends (EndAtOnce, or the end of the process): every lock it
// holds or has let go without its release written is let go, each file's
// in one transaction, waiting at most ten seconds in all for other
// programs' writes, joining again first (never waiting nor asking) a
// folder where this station was taken for dead. None is renewed after. A
// lock it could not let go is free once its holder has ended.
void LetGoEveryLock();
// The releases still to be written are tried now, in the background.
void TryLockReleases();
// The same, and waits (at most `wait`) for that try to end: the releases
// left to write (one in a folder this station must be let in again first
// waits until it is; one whose row a refused transaction never wrote finds
// nothing to delete).
struct ReleaseLeft {
  std::string file;
  long long rid = 0;
  std::string token;
};
std::vector<ReleaseLeft> SettleLockReleases(std::chrono::milliseconds wait);
// True while `token` still holds the lock on `rid` (not taken over by
// another station after its lease ran out). Call inside a transaction.
bool StillHeld(TableFile& file, long long rid, const std::string& token);
// How a lock `token` no longer holds on `rid` was lost: with `renewed`, this
// program renewed it within its lease up to the end, so another station
// took it from a live holder; otherwise its renewals failed for the whole
// lease (`lease`, the one it was taken with) and it was taken over as a dead
// holder's.
struct LockLoss {
  bool renewed = false;
  std::chrono::milliseconds lease{0};
};
LockLoss HowLockWasLost(const TableFile& file, long long rid, const std::string& token);

// EngineError RecordLocked when any row of the table is locked by a holder
// other than `mine`. Call inside a write transaction.
void RefuseIfAnyRowLocked(TableFile& file, const std::string& mine);

}  // namespace tq::data::detail
