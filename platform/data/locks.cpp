#include "platform/data/locks.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <sstream>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
constexpr const char* kHolderColumns = "rid,host,pid,pstart,token,COALESCE(beat,-1),COALESCE(station,'')";
LockHolder ReadHolder(sqlite3_stmt* st) {
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  return {sqlite3_column_int64(st, 0), text(1), sqlite3_column_int64(st, 2), text(3), text(4),
          sqlite3_column_int64(st, 5), text(6)};
}

// The beats this program has seen, per lock of another station: the beat and
// when it was first seen with that value (this program's steady clock).
class BeatsSeen {
 public:
  // True when the lock's beat has not changed for a whole lease.
  bool Expired(const LockHolder& h) {
    const auto now = std::chrono::steady_clock::now();
    const std::string key = h.station + '\n' + h.host + '\n' + std::to_string(h.pid) + '\n' + h.start + '\n' +
                            h.token + '\n' + std::to_string(h.rid);
    std::lock_guard lock(mutex_);
    auto it = seen_.find(key);
    if (it == seen_.end() || it->second.beat != h.beat) {
      if (seen_.size() > 4096) Forget(now);
      seen_[key] = {h.beat, now, now};
      return false;
    }
    it->second.last = now;
    return now - it->second.since >= LockLease();
  }

 private:
  struct Seen {
    long long beat;
    std::chrono::steady_clock::time_point since, last;
  };
  // Locks not looked at for a while (released, or long taken over).
  void Forget(std::chrono::steady_clock::time_point now) {
    for (auto it = seen_.begin(); it != seen_.end();)
      it = now - it->second.last > 4 * LockLease() ? seen_.erase(it) : std::next(it);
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
// holder behind a modal box, or busy, keeps its locks.
class Renewer {
 public:
  static Renewer* Get() {
    // Made after the values it reads, so it ends (its thread stopped) before them.
    (void)ThisHost();
    (void)StationId();
    (void)ThisStart();
    static Renewer renewer;
    return ended_ ? nullptr : &renewer;
  }
  ~Renewer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    ended_ = true;
  }
  void Add(const std::string& path, long long rid, const std::string& token) {
    // Read here, not on the renewal thread: the environment is not read
    // while another thread may change it.
    periodMs_ = LockRenewalPeriod().count();
    std::lock_guard lock(mutex_);
    held_.insert({path, rid, token});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  void Remove(const std::string& path, long long rid, const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = held_.find({path, rid, token});
    if (it != held_.end()) held_.erase(it);
  }

 private:
  using Held = std::tuple<std::string, long long, std::string>;  // file, rid, token
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait_for(lock, std::chrono::milliseconds(periodMs_.load()), [this] { return stop_.load(); });
      if (stop_) return;
      std::map<std::string, std::vector<std::pair<long long, std::string>>> byFile;
      for (const auto& [path, rid, token] : held_) byFile[path].push_back({rid, token});
      lock.unlock();
      for (const auto& [path, locks] : byFile) RenewFile(path, locks);
      lock.lock();
    }
  }
  // Waits for another program's write while the renewal is due, in short
  // steps, and not at all once the program ends.
  static int WaitForFile(void* self, int attempt) {
    auto* r = static_cast<Renewer*>(self);
    if (attempt * 5 >= r->periodMs_.load()) return 0;
    if (r->stop_) return 0;
    ::usleep(5000);
    return 1;
  }
  // One transaction per file: one more beat on each lock held there. A file
  // that cannot be reached now is tried again at the next period.
  void RenewFile(const std::string& path, const std::vector<std::pair<long long, std::string>>& locks) {
    sqlite3* db = nullptr;
    if (OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db) != SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_handler(db, WaitForFile, this);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "UPDATE _locks SET beat=COALESCE(beat,0)+1 WHERE rid=? AND token=? AND station=? "
                                 "AND pid=? AND pstart=?",
                                 -1, &st, nullptr) == SQLITE_OK;
    for (const auto& [rid, token] : locks) {
      if (!ok) break;
      sqlite3_bind_int64(st, 1, rid);
      sqlite3_bind_text(st, 2, token.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 4, ::getpid());
      sqlite3_bind_text(st, 5, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> periodMs_{10000};
  std::multiset<Held> held_;
  std::thread thread_;
  static inline std::atomic<bool> ended_{false};
};

}  // namespace

namespace {
std::atomic<long long> leaseMs{kLockLease.count()};
}  // namespace

void SetLockLease(std::chrono::milliseconds lease) {
  leaseMs = lease.count() > 0 ? lease.count() : kLockLease.count();
}

const std::string& ThisStation() { return StationId(); }

void PlayStation(const std::string& host, const std::string& station) {
  if (namesRead) throw std::logic_error("PlayStation after this program named its station");
  PlayedNames() = {host, station};
}

std::chrono::milliseconds LockLease() { return std::chrono::milliseconds(leaseMs.load()); }

std::chrono::milliseconds LockRenewalPeriod() { return std::max(LockLease() / 6, std::chrono::milliseconds(1)); }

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

LockVerdict JudgeLock(const LockHolder& h, const std::string& mine) {
  if (h.station == ThisStation()) {
    if (h.pid == ::getpid() && h.start == ThisStart()) {
      if (!mine.empty() && h.token == mine) return LockVerdict::Mine;
      // Another table object of this program is another holder while it lives.
      return IsLive(h.token) ? LockVerdict::Held : LockVerdict::Stale;
    }
    return ProcessAlive(static_cast<pid_t>(h.pid), h.start) ? LockVerdict::Held : LockVerdict::Stale;
  }
  // Another station's process cannot be looked at (whatever its host name:
  // computers may be named alike), nor can that of a lock written before
  // locks named their station: its beat tells.
  return Beats().Expired(h) ? LockVerdict::Stale : LockVerdict::Held;
}

std::string LockedMessage(const std::string& host, long long pid) {
  return "Registro bloqueado por outro usuário (" + host + ", processo " + std::to_string(pid) + ").";
}

void AcquireLock(TableFile& file, long long rid, const std::string& token) {
  file.Transaction([&] {
    auto& q = file.Cached(std::string("SELECT ") + kHolderColumns + " FROM _locks WHERE rid=?");
    sqlite3_bind_int64(q.get(), 1, rid);
    std::vector<LockHolder> holders;
    while (q.Step()) holders.push_back(ReadHolder(q.get()));
    q.Reset();
    for (const LockHolder& h : holders) {
      switch (JudgeLock(h, token)) {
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
    auto& ins =
        file.Cached("INSERT OR REPLACE INTO _locks(rid,host,pid,pstart,token,beat,station) VALUES(?,?,?,?,?,0,?)");
    sqlite3_bind_int64(ins.get(), 1, rid);
    sqlite3_bind_text(ins.get(), 2, ThisHost().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins.get(), 3, ::getpid());
    sqlite3_bind_text(ins.get(), 4, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 5, token.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 6, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
    ins.Step();
    ins.Reset();
  });
  if (Renewer* r = Renewer::Get()) r->Add(file.path().string(), rid, token);
}

void ReleaseLock(TableFile& file, long long rid, const std::string& token) {
  if (Renewer* r = Renewer::Get()) r->Remove(file.path().string(), rid, token);
  auto& d = file.Cached("DELETE FROM _locks WHERE rid=? AND token=? AND station=? AND pid=?");
  sqlite3_bind_int64(d.get(), 1, rid);
  sqlite3_bind_text(d.get(), 2, token.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(d.get(), 3, ThisStation().c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(d.get(), 4, ::getpid());
  d.Step();
  d.Reset();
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
  auto& q = file.Cached(std::string("SELECT ") + kHolderColumns + " FROM _locks WHERE rid IN (SELECT rowid FROM " +
                        file.qname() + ")");
  std::vector<LockHolder> holders;
  while (q.Step()) holders.push_back(ReadHolder(q.get()));
  q.Reset();
  for (const LockHolder& h : holders)
    if (JudgeLock(h, mine) == LockVerdict::Held)
      throw EngineError(EngineError::Code::RecordLocked, LockedMessage(h.host, h.pid));
}

namespace {
// tq_refuse_locked(rid, host, pid, pstart, token, beat, station): fails the statement
// when the lock belongs to a live holder; the guard's triggers call it for
// each lock of a row about to change.
void RefuseLocked(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto text = [&](int i) {
    const unsigned char* t = sqlite3_value_text(argv[i]);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  LockHolder h{sqlite3_value_int64(argv[0]), text(1), sqlite3_value_int64(argv[2]), text(3), text(4),
               sqlite3_value_type(argv[5]) == SQLITE_NULL ? -1 : sqlite3_value_int64(argv[5]), text(6)};
  if (JudgeLock(h, "") != LockVerdict::Held) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string message = LockedMessage(h.host, h.pid);
  *static_cast<std::string*>(sqlite3_user_data(ctx)) = message;
  sqlite3_result_error(ctx, message.c_str(), -1);
}
}  // namespace

void TableFile::GuardLockedRows() {
  if (guarded_) return;
  if (sqlite3_create_function(db_, "tq_refuse_locked", 7, SQLITE_UTF8, &lockRefusal_, RefuseLocked,
                              nullptr, nullptr) != SQLITE_OK)
    RaiseSqlite(db_, "Erro no banco de dados (" + def_.name + ")");
  // REPLACE removes a conflicting row through the delete trigger only with this.
  Exec("PRAGMA recursive_triggers=ON");
  for (const char* event : {"UPDATE", "DELETE"}) {
    Exec(std::string("CREATE TEMP TRIGGER IF NOT EXISTS \"tq_guard_") + event + "\" BEFORE " + event +
         " ON main." + qname_ +
         " BEGIN SELECT tq_refuse_locked(rid,host,pid,pstart,token,beat,station) FROM main._locks WHERE rid=OLD.rowid;"
         " END");
  }
  guarded_ = true;
}

std::string TableFile::TakeLockRefusal() {
  std::string m = std::move(lockRefusal_);
  lockRefusal_.clear();
  return m;
}

}  // namespace tq::data::detail
