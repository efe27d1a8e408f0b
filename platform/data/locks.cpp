#include "platform/data/locks.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <sstream>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"

namespace tq::data::detail {

namespace {

std::string HostName() {
  char buf[256] = {};
  ::gethostname(buf, sizeof buf - 1);
  return buf;
}

std::string ProcessStart(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // Field 22 (starttime); after ')' we are at field 3.
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return field;
  return {};
}

bool ProcessAlive(pid_t pid, const std::string& start) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  std::string now = ProcessStart(pid);
  return now.empty() || now == start;  // empty: cannot tell, assume alive
}

// The names a test program plays another station under (PlayStation):
// fixed before the first lock, read once.
struct Played {
  std::string host, station;
};
Played& PlayedNames() {
  static Played played;
  return played;
}
std::atomic<bool> namesRead{false};

const std::string& ThisHost() {
  static const std::string h = [] {
    namesRead = true;
    const std::string& played = PlayedNames().host;
    return played.empty() ? HostName() : played;
  }();
  return h;
}

std::string FirstLine(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && tq::ascii::IsSpace(line.back())) line.pop_back();
  return line;
}

// The station a lock names: the running kernel (its boot id, new at every
// start of a computer, so two computers never share it, cloned or named
// alike) and the process id namespace. Two locks of one station name their
// processes by ids of the same processes, so a holder's process can be
// looked at; any other station's lock is judged by its beat. Without a boot
// id (no /proc), an id of this process alone: every other holder is then
// judged by its beat.
const std::string& StationId() {
  static const std::string id = [] {
    namesRead = true;
    if (!PlayedNames().station.empty()) return PlayedNames().station;
    const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
    char ns[64] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
    if (!boot.empty() && n > 0) return boot + "/" + std::string(ns, static_cast<size_t>(n));
    std::random_device random;
    return "process/" + std::to_string(::getpid()) + "/" + std::to_string(random()) + std::to_string(random());
  }();
  return id;
}
const std::string& ThisStart() {
  static const std::string s = ProcessStart(::getpid());
  return s;
}

// Tokens of this process's live table objects.
struct LiveTokens {
  std::mutex mutex;
  std::unordered_set<std::string> tokens;
};
LiveTokens& Live() {
  static LiveTokens live;
  return live;
}
bool IsLive(const std::string& token) {
  auto& l = Live();
  std::lock_guard lock(l.mutex);
  return l.tokens.count(token) != 0;
}


// Columns of a stored lock, in ReadHolder's order.
constexpr const char* kHolderColumns =
    "rid,host,pid,pstart,token,COALESCE(beat,-1),COALESCE(station,''),COALESCE(lease,0)";
LockHolder ReadHolder(sqlite3_stmt* st) {
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  return {sqlite3_column_int64(st, 0), text(1), sqlite3_column_int64(st, 2), text(3), text(4),
          sqlite3_column_int64(st, 5), text(6), sqlite3_column_int64(st, 7)};
}

// The beats this program has seen, per lock of another station: the beat and
// when it was first seen with that value (this program's steady clock).
class BeatsSeen {
 public:
  // True when the lock's beat has not changed for a whole lease (the
  // longer of this program's and the lock's).
  bool Expired(const LockHolder& h) {
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds lease = JudgedLease(h);
    const std::string key = h.station + '\n' + h.host + '\n' + std::to_string(h.pid) + '\n' + h.start + '\n' +
                            h.token + '\n' + std::to_string(h.rid);
    std::lock_guard lock(mutex_);
    auto it = seen_.find(key);
    if (it == seen_.end() || it->second.beat != h.beat) {
      if (seen_.size() > 4096) Forget(now);
      seen_[key] = {h.beat, now, now, lease};
      return false;
    }
    it->second.last = now;
    it->second.lease = lease;
    return now - it->second.since >= lease;
  }

 private:
  struct Seen {
    long long beat;
    std::chrono::steady_clock::time_point since, last;
    std::chrono::milliseconds lease;
  };
  // Locks not looked at for a while (released, or long taken over).
  void Forget(std::chrono::steady_clock::time_point now) {
    for (auto it = seen_.begin(); it != seen_.end();)
      it = now - it->second.last > 4 * it->second.lease ? seen_.erase(it) : std::next(it);
  }
  std::mutex mutex_;
  std::unordered_map<std::string, Seen> seen_;
};

BeatsSeen& Beats() {
  static BeatsSeen beats;
  return beats;
}

// The locks this program holds, renewed by a thread of their own every
// renewal period: the renewal never waits for the windows' thread, so a
// holder behind a modal box, or busy, keeps its locks. A lock its holder
// let go stays known until its release is written (its row deleted, or found
// gone, in a committed transaction): a release refused (the file held, this
// station taken for dead, the folder's locks found not to pass) is tried
// again by the same thread, at the next period, at the next lock taken or
// let go, once this station is let in again, and at the program's end.
class Renewer {
 public:
  using Clock = std::chrono::steady_clock;
  static Renewer* Get() {
    // Made after the values it reads, so it ends (its thread stopped) before them.
    (void)ThisHost();
    (void)StationId();
    (void)ThisStart();
    static Renewer renewer;
    return ended_ ? nullptr : &renewer;
  }
  // The same once made, else nullptr (nothing to renew or let go).
  static Renewer* IfMade() { return made_ ? Get() : nullptr; }
  Renewer() { made_ = true; }
  // The program ends: the thread stops, then every lock still known is let
  // go (see LetGoAll) while this station still stands in its folders.
  ~Renewer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    LetGoAll();
    ended_ = true;
  }
  // Before a lock is taken: a release of it still to be written is no
  // longer tried (the taking writes its row anew), once a try under way has
  // ended. True when there was one.
  bool Claim(const std::string& path, long long rid, const std::string& token) {
    std::unique_lock lock(mutex_);
    const Held key{path, rid, token};
    tried_.wait(lock, [&] { return !trying_.count(key); });
    return releasing_.erase(key) != 0;
  }
  // The taking of a claimed lock failed: its release is tried again.
  void Unclaim(const std::string& path, long long rid, const std::string& token) {
    std::lock_guard lock(mutex_);
    releasing_.insert({path, rid, token});
  }
  // A lock taken with `lease`, its beat written at `written` or later.
  void Add(const std::string& path, long long rid, const std::string& token, std::chrono::milliseconds lease,
           Clock::time_point written) {
    std::lock_guard lock(mutex_);
    Entry& e = held_[{path, rid, token}];
    ++e.count;
    e.lease = lease;
    e.renewed = written;
    changed_ = true;  // a shorter lease than the others' is renewed sooner
    if (!releasing_.empty()) retryNow_ = true;
    wake_.notify_all();
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  // Its holder lets the lock go: no longer renewed, known until its release
  // is written (Released).
  void Releasing(const std::string& path, long long rid, const std::string& token) {
    std::lock_guard lock(mutex_);
    const Held key{path, rid, token};
    auto it = held_.find(key);
    if (it != held_.end() && --it->second.count == 0) {
      held_.erase(it);
      releasing_.insert(key);
    }
  }
  void Released(const std::string& path, long long rid, const std::string& token) {
    std::lock_guard lock(mutex_);
    releasing_.erase({path, rid, token});
  }
  // The releases still to be written are tried now (on the renewer's thread).
  void TryReleasesNow() {
    std::lock_guard lock(mutex_);
    if (releasing_.empty()) return;
    retryNow_ = true;
    ++asked_;
    wake_.notify_all();
  }
  // See SettleLockReleases.
  std::vector<ReleaseLeft> Settle(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (releasing_.empty()) return {};
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    retryNow_ = true;
    const unsigned long long mine = ++asked_;
    wake_.notify_all();
    tried_.wait_for(lock, wait, [&] { return releasing_.empty() || served_ >= mine; });
    std::vector<ReleaseLeft> left;
    for (const auto& [path, rid, token] : releasing_) left.push_back({path, rid, token});
    return left;
  }
  // See LetGoEveryLock.
  void LetGoAll() {
    Locks byFile;
    {
      std::unique_lock lock(mutex_);
      tried_.wait(lock, [&] { return trying_.empty(); });
      for (const auto& [held, e] : held_) byFile[std::get<0>(held)].push_back({std::get<1>(held), std::get<2>(held)});
      for (const Held& held : releasing_) byFile[std::get<0>(held)].push_back({std::get<1>(held), std::get<2>(held)});
      held_.clear();
      releasing_.clear();
    }
    const Clock::time_point until = Clock::now() + kLetGoWait;
    for (const auto& [path, locks] : byFile) {
      // A write of this program left open on the file (its wait for another
      // program under way further up this thread) keeps the file: its locks
      // there go with the program (their holder ended).
      if (WriteLeftOpen(path)) continue;
      // Taken for dead there, this station joins again to let them go,
      // never waiting nor asking.
      if (WritesStopped(path) && !JoinAgainToLetGo(path)) continue;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      WriteLocks(path, locks, kLetGo, std::max(left, std::chrono::milliseconds(0)));
    }
  }
  // See HowLockWasLost.
  LockLoss Lost(const std::string& path, long long rid, const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = held_.find({path, rid, token});
    if (it == held_.end()) return {false, LockLease()};
    return {Clock::now() - it->second.renewed < it->second.lease, it->second.lease};
  }

 private:
  using Held = std::tuple<std::string, long long, std::string>;  // file, rid, token
  using Locks = std::map<std::string, std::vector<std::pair<long long, std::string>>>;
  struct Entry {
    int count = 0;  // taken this many times, released as often
    std::chrono::milliseconds lease{0};
    Clock::time_point renewed;  // when its last renewal (or its taking) began
  };
  // A sixth of the shortest lease held.
  std::chrono::milliseconds Period() const {
    std::chrono::milliseconds shortest = kLockLease;
    for (const auto& [held, e] : held_) shortest = std::min(shortest, e.lease);
    return std::max(shortest / 6, std::chrono::milliseconds(1));
  }
  void Run() {
    std::unique_lock lock(mutex_);
    for (Clock::time_point last = Clock::now();;) {
      periodMs_ = Period().count();
      wake_.wait_until(lock, last + Period(), [this] { return stop_ || changed_ || retryNow_; });
      if (stop_) return;
      // Woken by a lock taken meanwhile: the time left of a period it shortened.
      changed_ = false;
      const bool retry = std::exchange(retryNow_, false);
      const unsigned long long asked = asked_;  // the tries asked for so far, served by the one below
      if (Clock::now() >= last + Period()) {
        last = Clock::now();
        Locks byFile;
        for (const auto& [held, e] : held_) byFile[std::get<0>(held)].push_back({std::get<1>(held), std::get<2>(held)});
        lock.unlock();
        std::vector<std::pair<std::string, std::vector<std::pair<long long, std::string>>>> renewed;
        // Nothing is written into a folder whose locks do not reach the other
        // stations: the locks held there run out.
        for (const auto& [path, locks] : byFile)
          if (!WritesStopped(path)) renewed.push_back({path, RenewFile(path, locks)});
        lock.lock();
        for (const auto& [path, locks] : renewed)
          for (const auto& [rid, token] : locks)
            if (auto it = held_.find({path, rid, token}); it != held_.end()) it->second.renewed = last;
      } else if (!retry) {
        continue;
      }
      TryReleases(lock);
      served_ = asked;
      tried_.notify_all();
    }
  }
  // One try of the releases still to be written, each file's in one
  // transaction that waits a moment at most for another program's write.
  void TryReleases(std::unique_lock<std::mutex>& lock) {
    if (releasing_.empty()) return;
    Locks byFile;
    for (const Held& held : releasing_) byFile[std::get<0>(held)].push_back({std::get<1>(held), std::get<2>(held)});
    trying_ = releasing_;
    lock.unlock();
    std::vector<std::string> written;
    for (const auto& [path, locks] : byFile)
      if (!WritesStopped(path) && WriteLocks(path, locks, kLetGo, kReleaseWait, &stop_).committed)
        written.push_back(path);
    lock.lock();
    for (const std::string& path : written)
      for (const auto& [rid, token] : byFile[path]) releasing_.erase({path, rid, token});
    trying_.clear();
    tried_.notify_all();
  }
  // The statements of a renewal and of letting go every lock.
  static constexpr const char* kRenew =
      "UPDATE _locks SET beat=COALESCE(beat,0)+1 WHERE rid=? AND token=? AND station=? AND pid=? AND pstart=?";
  static constexpr const char* kLetGo = "DELETE FROM _locks WHERE rid=? AND token=? AND station=? AND pid=? AND pstart=?";
  // How long the program's end waits for another program's write, over
  // all its files: a station's long read or write of a table ends well
  // within it.
  static constexpr std::chrono::milliseconds kLetGoWait{10000};
  // How long one try of a release waits for another program's write (it
  // is tried again at the next period).
  static constexpr std::chrono::milliseconds kReleaseWait{200};
  // Waits for another program's write, in short steps, for at most `wait`
  // ms, and not at all once the program ends.
  struct FileWait {
    const std::atomic<bool>* stop;
    long long waitMs;
  };
  static int WaitForFile(void* arg, int attempt) {
    auto* w = static_cast<FileWait*>(arg);
    if (attempt * 5 >= w->waitMs) return 0;
    if (w->stop && *w->stop) return 0;
    ::usleep(5000);
    return 1;
  }
  // One transaction per file: one more beat on each lock held there. A file
  // that cannot be reached now is tried again at the next period. Returns
  // the locks renewed (a lock taken over by another station is not).
  std::vector<std::pair<long long, std::string>> RenewFile(const std::string& path,
                                                           const std::vector<std::pair<long long, std::string>>& locks) {
    return WriteLocks(path, locks, kRenew, std::chrono::milliseconds(periodMs_.load()), &stop_).changed;
  }
  struct Written {
    bool committed = false;
    std::vector<std::pair<long long, std::string>> changed;  // the locks whose row it changed
  };
  // One transaction on the file at `path` running `sql` on each of `locks`
  // (this process's own rows only), waiting at most `wait` for another
  // program's write. None changed when the transaction did not commit.
  static Written WriteLocks(const std::string& path, const std::vector<std::pair<long long, std::string>>& locks,
                            const char* sql, std::chrono::milliseconds wait,
                            const std::atomic<bool>* stop = nullptr) {
    Written written;
    // Refused as a table's opening refuses it (the locks held there run
    // out): another user's link in the table's place.
    try {
      RefuseTableLinkOfAnotherUser(path);
    } catch (const EngineError&) {
      return {};
    }
    sqlite3* db = nullptr;
    if (OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db) != SQLITE_OK) {
      sqlite3_close(db);
      return {};
    }
    FileWait fileWait{stop, wait.count()};
    sqlite3_busy_handler(db, WaitForFile, &fileWait);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    for (const auto& [rid, token] : locks) {
      if (!ok) break;
      sqlite3_bind_int64(st, 1, rid);
      sqlite3_bind_text(st, 2, token.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 4, ::getpid());
      sqlite3_bind_text(st, 5, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(st) == SQLITE_DONE;
      if (ok && sqlite3_changes(db) == 1) written.changed.push_back({rid, token});
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The folder may have been found unsound while this waited for the file
    // (or this station taken for dead meanwhile), or a station have come
    // whose lock this one can take: nothing is kept then, as at any commit.
    if (ok && (WritesStopped(path) || !CommitRefusal(path).empty())) ok = false;
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      written = {};
    } else {
      written.committed = true;
    }
    sqlite3_close(db);
    return written;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable tried_;  // a try of the releases ended
  unsigned long long asked_ = 0, served_ = 0;  // tries asked for (TryReleasesNow, Settle), and served
  std::atomic<bool> stop_{false};
  bool changed_ = false;   // a lock was taken since the wait began
  bool retryNow_ = false;  // the releases are to be tried now
  std::atomic<long long> periodMs_{10000};
  std::map<Held, Entry> held_;
  std::set<Held> releasing_;  // let go by their holders, their release not yet written
  std::set<Held> trying_;     // of those, the ones a try under way writes
  std::thread thread_;
  static inline std::atomic<bool> made_{false}, ended_{false};
};

}  // namespace

namespace {
std::atomic<long long> leaseMs{kLockLease.count()};
}  // namespace

void SetLockLease(std::chrono::milliseconds lease) {
  leaseMs = lease.count() > 0 ? std::min(lease.count(), kMaxLockLease.count()) : kLockLease.count();
}

std::chrono::milliseconds JudgedLease(const LockHolder& h) {
  const std::chrono::milliseconds carried =
      h.leaseMs > 0 ? std::chrono::milliseconds(std::min<long long>(h.leaseMs, kMaxLockLease.count())) : kLockLease;
  return std::max(LockLease(), carried);
}

const std::string& ThisStation() { return StationId(); }
const std::string& ThisHostName() { return ThisHost(); }
const std::string& ThisProcessStart() { return ThisStart(); }
bool ProcessRuns(long long pid, const std::string& start) { return ProcessAlive(static_cast<pid_t>(pid), start); }

void PlayStation(const std::string& host, const std::string& station) {
  if (namesRead) throw std::logic_error("PlayStation after this program named its station");
  PlayedNames() = {host, station};
}

std::chrono::milliseconds LockLease() { return std::chrono::milliseconds(leaseMs.load()); }


std::string NewLockToken() {
  static std::atomic<long long> counter{0};
  std::string token = std::to_string(::getpid()) + "-" + std::to_string(++counter);
  auto& l = Live();
  std::lock_guard lock(l.mutex);
  l.tokens.insert(token);
  return token;
}

void DropLockToken(const std::string& token) {
  auto& l = Live();
  std::lock_guard lock(l.mutex);
  l.tokens.erase(token);
}

LockVerdict JudgeLock(const LockHolder& h, const std::string& mine, const std::filesystem::path& file) {
  if (h.station == ThisStation() && h.pid == ::getpid() && h.start == ThisStart()) {
    if (!mine.empty() && h.token == mine) return LockVerdict::Mine;
    // Another table object of this program is another holder while it lives.
    return IsLive(h.token) ? LockVerdict::Held : LockVerdict::Stale;
  }
  if (h.station == ThisStation() && !ProcessAlive(static_cast<pid_t>(h.pid), h.start)) return LockVerdict::Stale;
  // A holder whose station's file is gone from the folder (it ended, or was
  // taken for dead) holds nothing there, on this computer or another.
  if (!h.station.empty() && HolderLeftFolder(file, h.station, h.pid, h.start)) return LockVerdict::Stale;
  if (h.station == ThisStation()) return LockVerdict::Held;
  // Another station's process cannot be looked at (whatever its host name:
  // computers may be named alike), nor can that of a lock written before
  // locks named their station: its beat tells.
  return Beats().Expired(h) ? LockVerdict::Stale : LockVerdict::Held;
}

std::string LockedMessage(const std::string& host, long long pid) {
  return "Registro bloqueado por outro usuário (" + host + ", processo " + std::to_string(pid) + ").";
}

void AcquireLock(TableFile& file, long long rid, const std::string& token) {
  file.RequireCurrentLockTable();
  const std::chrono::milliseconds lease = LockLease();
  const auto written = std::chrono::steady_clock::now();
  const std::string path = file.path().string();
  Renewer* r = Renewer::Get();
  const bool claimed = r && r->Claim(path, rid, token);
  try {
    file.Transaction([&] {
      auto& q = file.Cached(std::string("SELECT ") + kHolderColumns + " FROM _locks WHERE rid=?");
      sqlite3_bind_int64(q.get(), 1, rid);
      std::vector<LockHolder> holders;
      while (q.Step()) holders.push_back(ReadHolder(q.get()));
      q.Reset();
      for (const LockHolder& h : holders) {
        switch (JudgeLock(h, token, file.path())) {
          case LockVerdict::Mine:
            break;
          case LockVerdict::Stale: {
            auto& d = file.Cached(
                "DELETE FROM _locks WHERE rid=? AND token=? AND host=? AND pid=? AND COALESCE(station,'')=?");
            sqlite3_bind_int64(d.get(), 1, rid);
            sqlite3_bind_text(d.get(), 2, h.token.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(d.get(), 3, h.host.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(d.get(), 4, h.pid);
            sqlite3_bind_text(d.get(), 5, h.station.c_str(), -1, SQLITE_TRANSIENT);
            d.Step();
            d.Reset();
            break;
          }
          case LockVerdict::Held:
            throw EngineError(EngineError::Code::RecordLocked, LockedMessage(h.host, h.pid));
        }
      }
      auto& ins = file.Cached(
          "INSERT OR REPLACE INTO _locks(rid,host,pid,pstart,token,beat,station,lease) VALUES(?,?,?,?,?,0,?,?)");
      sqlite3_bind_int64(ins.get(), 1, rid);
      sqlite3_bind_text(ins.get(), 2, ThisHost().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins.get(), 3, ::getpid());
      sqlite3_bind_text(ins.get(), 4, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins.get(), 5, token.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins.get(), 6, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins.get(), 7, lease.count());
      ins.Step();
      ins.Reset();
    });
  } catch (...) {
    if (claimed) r->Unclaim(path, rid, token);
    throw;
  }
  if (r) r->Add(path, rid, token, lease, written);
}

void ReleaseLock(TableFile& file, long long rid, const std::string& token) {
  const std::string path = file.path().string();
  Renewer* r = Renewer::Get();
  if (r) r->Releasing(path, rid, token);
  // A folder whose locks do not reach the other stations is not written
  // now: the release is tried again once it is sound.
  if (WritesStopped(file.path())) {
    if (r) r->TryReleasesNow();
    return;
  }
  auto& d = file.Cached("DELETE FROM _locks WHERE rid=? AND token=? AND station=? AND pid=?");
  sqlite3_bind_int64(d.get(), 1, rid);
  sqlite3_bind_text(d.get(), 2, token.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(d.get(), 3, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(d.get(), 4, ::getpid());
  try {
    // Its own write (the record's written before it): refused, the record
    // is not said unstored. Inside the caller's transaction it is the
    // caller's write.
    std::optional<LockReleaseWrite> releasing;
    if (sqlite3_get_autocommit(file.db())) releasing.emplace();
    d.Step();
  } catch (const EngineError& e) {
    d.Reset();
    if (r) r->TryReleasesNow();
    // Refused at its commit (the folder's locks found not to pass since the
    // look above): tried again as the others are, and nothing is said.
    if (e.code() != EngineError::Code::LocksNotPassed) throw;
    return;
  }
  d.Reset();
  // Written once committed: inside a transaction of the caller it is
  // written with it, or undone with it (then tried again).
  if (r && sqlite3_get_autocommit(file.db())) r->Released(path, rid, token);
  if (r) r->TryReleasesNow();
}

void LetGoEveryLock() {
  if (Renewer* r = Renewer::IfMade()) r->LetGoAll();
}

void TryLockReleases() {
  if (Renewer* r = Renewer::IfMade()) r->TryReleasesNow();
}

std::vector<ReleaseLeft> SettleLockReleases(std::chrono::milliseconds wait) {
  Renewer* r = Renewer::IfMade();
  return r ? r->Settle(wait) : std::vector<ReleaseLeft>{};
}

LockLoss HowLockWasLost(const TableFile& file, long long rid, const std::string& token) {
  Renewer* r = Renewer::IfMade();
  return r ? r->Lost(file.path().string(), rid, token) : LockLoss{false, LockLease()};
}

bool StillHeld(TableFile& file, long long rid, const std::string& token) {
  auto& q = file.Cached("SELECT 1 FROM _locks WHERE rid=? AND token=? AND station=? AND pid=? AND pstart=?");
  sqlite3_bind_int64(q.get(), 1, rid);
  sqlite3_bind_text(q.get(), 2, token.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q.get(), 3, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(q.get(), 4, ::getpid());
  sqlite3_bind_text(q.get(), 5, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
  const bool held = q.Step();
  q.Reset();
  return held;
}

void RefuseIfAnyRowLocked(TableFile& file, const std::string& mine) {
  file.RequireCurrentLockTable();
  auto& q = file.Cached(std::string("SELECT ") + kHolderColumns + " FROM _locks WHERE rid IN (SELECT rowid FROM " +
                        file.qname() + ")");
  std::vector<LockHolder> holders;
  while (q.Step()) holders.push_back(ReadHolder(q.get()));
  q.Reset();
  for (const LockHolder& h : holders)
    if (JudgeLock(h, mine, file.path()) == LockVerdict::Held)
      throw EngineError(EngineError::Code::RecordLocked, LockedMessage(h.host, h.pid));
}

namespace {
// tq_refuse_locked(rid, host, pid, pstart, token, beat, station, lease): fails the statement
// when the lock belongs to a live holder; the guard's triggers call it for
// each lock of a row about to change.
void RefuseLocked(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto text = [&](int i) {
    const unsigned char* t = sqlite3_value_text(argv[i]);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  LockHolder h{sqlite3_value_int64(argv[0]), text(1), sqlite3_value_int64(argv[2]), text(3), text(4),
               sqlite3_value_type(argv[5]) == SQLITE_NULL ? -1 : sqlite3_value_int64(argv[5]), text(6),
               sqlite3_value_int64(argv[7])};
  const char* file = sqlite3_db_filename(sqlite3_context_db_handle(ctx), "main");
  if (JudgeLock(h, "", file ? file : "") != LockVerdict::Held) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string message = LockedMessage(h.host, h.pid);
  *static_cast<std::string*>(sqlite3_user_data(ctx)) = message;
  sqlite3_result_error(ctx, message.c_str(), -1);
}
}  // namespace

void TableFile::GuardLockedRows() {
  RequireCurrentLockTable();
  if (guarded_) return;
  if (sqlite3_create_function(db_, "tq_refuse_locked", 8, SQLITE_UTF8, &lockRefusal_, RefuseLocked,
                              nullptr, nullptr) != SQLITE_OK)
    RaiseSqlite(db_, "Erro no banco de dados (" + def_.name + ")");
  // REPLACE removes a conflicting row through the delete trigger only with this.
  Exec("PRAGMA recursive_triggers=ON");
  for (const char* event : {"UPDATE", "DELETE"}) {
    Exec(std::string("CREATE TEMP TRIGGER IF NOT EXISTS \"tq_guard_") + event + "\" BEFORE " + event +
         " ON main." + qname_ +
         " BEGIN SELECT tq_refuse_locked(rid,host,pid,pstart,token,beat,station,lease) FROM main._locks"
         " WHERE rid=OLD.rowid; END");
  }
  guarded_ = true;
}

std::string TableFile::TakeLockRefusal() {
  std::string m = std::move(lockRefusal_);
  lockRefusal_.clear();
  return m;
}

}  // namespace tq::data::detail
