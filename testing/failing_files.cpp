#include "testing/failing_files.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "platform/data/own_station.h"
#include "platform/data/share_check.h"
#include "platform/data/sqlite_file.h"
#include "testing/watched_file.h"

namespace tq::testing {
namespace fs = std::filesystem;

const char* Name(Failure kind) {
  switch (kind) {
    case Failure::Eio: return "EIO";
    case Failure::NotConnected: return "ENOTCONN";
    case Failure::FolderGone: return "pasta fora";
    case Failure::TakenForDead: return "dada por encerrada";
  }
  return "?";
}

fs::path OwnStationFile(const fs::path& dataDir) {
  const std::string mine = "\npid=" + std::to_string(::getpid()) + "\n";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dataDir / tq::data::kStationsFolder, ec)) {
    if (e.is_symlink() || !e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find(mine) != std::string::npos) return e.path();
  }
  return {};
}

namespace {

// What the layer keeps of each file it opened: the name SQLite gave (kept
// by SQLite while the file is open) and whether it is a table file or a
// journal.
struct Head {
  sqlite3_file base;
  const char* name;
  bool tableOrJournal;
};
sqlite3_vfs* below = nullptr;
sqlite3_file* Below(sqlite3_file* f) { return WatchedFile<Head>::Below(f); }

// The arming, set and read by the armed thread; `armed` tells the others.
std::atomic<bool> armed{false};
std::thread::id armedThread;
std::string folder;  // the data folder, "/" ended
fs::path dataDir, away;
Failure kind = Failure::Eio;
int failAt = 0, seen = 0;
std::optional<FailedCall> failed;
int injected = 0;  // the system error of the failure made, for SQLite's look at it

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A table file or a journal of the armed folder, on the armed thread.
bool Watched(const char* name) {
  if (!armed.load(std::memory_order_acquire) || std::this_thread::get_id() != armedThread || !name) return false;
  const std::string_view n = name;
  if (n.size() <= folder.size() || n.substr(0, folder.size()) != folder) return false;
  const std::string_view rest = n.substr(folder.size());
  return rest.find('/') == std::string_view::npos && (EndsWith(rest, ".db") || EndsWith(rest, ".db-journal"));
}

// The station's standing confirmed again at its next gated call (and
// before the next statement), as after a pause.
void LookAgain() {
  tq::data::detail::StandingOf(dataDir).confirmed.store(0);
  tq::data::stations::standingsDue.store(0);
}

// Counts the call; true when it is the one that fails with the system's
// error. The folder's and the station's failures are made here, and the call
// goes on.
// `gated`: a call the program's file layer lets through only while the
// station stands in the folder (a read, a write, a truncate, a sync, an
// opening, a removal); the others (a lock, its release, a look for a
// journal) meet the share's error themselves, and a folder gone or a
// station taken for dead at the next gated call.
bool Fails(const char* call, const char* name, bool gated = true) {
  if (!Watched(name)) return false;
  if (!gated && kind != Failure::Eio && kind != Failure::NotConnected) return false;
  if (++seen != failAt) return false;
  failed = FailedCall{seen, call, name};
  switch (kind) {
    case Failure::Eio:
    case Failure::NotConnected:
      injected = kind == Failure::Eio ? EIO : ENOTCONN;
      errno = injected;
      return true;
    case Failure::FolderGone: {
      std::error_code ec;
      fs::rename(dataDir, away, ec);
      LookAgain();
      return false;
    }
    case Failure::TakenForDead: {
      std::error_code ec;
      if (const fs::path own = OwnStationFile(dataDir); !own.empty()) fs::remove(own, ec);
      LookAgain();
      return false;
    }
  }
  return false;
}

bool WatchedFileCall(sqlite3_file* f, const char* call, bool gated = true) {
  const auto* h = reinterpret_cast<Head*>(f);
  return h->tableOrJournal && Fails(call, h->name, gated);
}

int Close(sqlite3_file* f) { return Below(f)->pMethods->xClose(Below(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  if (WatchedFileCall(f, "leitura")) return SQLITE_IOERR_READ;
  return Below(f)->pMethods->xRead(Below(f), b, n, o);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (WatchedFileCall(f, "gravação")) return SQLITE_IOERR_WRITE;
  return Below(f)->pMethods->xWrite(Below(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) {
  if (WatchedFileCall(f, "truncamento")) return SQLITE_IOERR_TRUNCATE;
  return Below(f)->pMethods->xTruncate(Below(f), n);
}
int Sync(sqlite3_file* f, int flags) {
  if (WatchedFileCall(f, "sincronização")) return SQLITE_IOERR_FSYNC;
  return Below(f)->pMethods->xSync(Below(f), flags);
}
int Lock(sqlite3_file* f, int l) {
  if (WatchedFileCall(f, "bloqueio", false)) return SQLITE_IOERR_LOCK;
  return Below(f)->pMethods->xLock(Below(f), l);
}
// A release is the end of a call already made: counted nowhere.
int Unlock(sqlite3_file* f, int l) { return Below(f)->pMethods->xUnlock(Below(f), l); }

const sqlite3_io_methods kMethods = [] {
  sqlite3_io_methods m = WatchedMethods<Head, Sync>::kMethods;
  m.xClose = Close;
  m.xRead = Read;
  m.xWrite = Write;
  m.xTruncate = Truncate;
  m.xLock = Lock;
  m.xUnlock = Unlock;
  return m;
}();

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  auto* h = reinterpret_cast<Head*>(f);
  h->base.pMethods = nullptr;
  h->name = name;
  h->tableOrJournal = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
  if (h->tableOrJournal && Fails("abertura", name)) return SQLITE_CANTOPEN;
  Below(f)->pMethods = nullptr;
  const int rc = below->xOpen(below, name, Below(f), flags, out);
  if (rc == SQLITE_OK)
    h->base.pMethods = &kMethods;
  else if (Below(f)->pMethods)
    Below(f)->pMethods->xClose(Below(f));
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Fails("remoção", name)) return SQLITE_IOERR_DELETE;
  return below->xDelete(below, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  if (Fails("consulta", name, false)) return SQLITE_IOERR_ACCESS;
  return below->xAccess(below, name, flags, out);
}

int LastError(sqlite3_vfs*, int n, char* text) {
  if (injected) return injected;
  return below->xGetLastError(below, n, text);
}

}  // namespace

void LayerFailingFiles() {
  static const bool done = [] {
    tq::data::detail::ConfigureSqlite();
    static sqlite3_vfs layer;
    below = sqlite3_vfs_find(nullptr);
    layer = *below;
    layer.zName = "tq-test-failing-files";
    layer.szOsFile = static_cast<int>(WatchedFile<Head>::kHeadSize) + below->szOsFile;
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xGetLastError = LastError;
    sqlite3_vfs_register(&layer, 1);
    return true;
  }();
  (void)done;
}

FailingFiles::FailingFiles(const fs::path& data, Failure how, int at) {
  dataDir = data;
  away = data.parent_path() / (data.filename().string() + "-fora");
  folder = data.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  kind = how;
  failAt = at;
  seen = 0;
  failed.reset();
  injected = 0;
  armedThread = std::this_thread::get_id();
  armed.store(true, std::memory_order_release);
}

FailingFiles::~FailingFiles() { Disarm(); }

void FailingFiles::Disarm() {
  if (!armed_) return;
  armed_ = false;
  armed.store(false, std::memory_order_release);
  injected = 0;
  std::error_code ec;
  if (!fs::exists(dataDir, ec) && fs::exists(away, ec)) fs::rename(away, dataDir, ec);
}

int FailingFiles::Counted() const { return seen; }

std::optional<FailedCall> FailingFiles::Failed() const { return failed; }

}  // namespace tq::testing
