#include "platform/data/locks.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "platform/data/table.h"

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

const std::string& ThisHost() {
  static const std::string h = HostName();
  return h;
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

using Holder = std::tuple<std::string, long long, std::string, std::string>;  // host, pid, start, token
Holder ReadHolder(sqlite3_stmt* st, int first) {
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  return {text(first), sqlite3_column_int64(st, first + 1), text(first + 2), text(first + 3)};
}

}  // namespace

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

LockVerdict JudgeLock(const std::string& host, long long pid, const std::string& start,
                      const std::string& token, const std::string& mine) {
  if (host == ThisHost() && pid == ::getpid() && start == ThisStart()) {
    if (!mine.empty() && token == mine) return LockVerdict::Mine;
    // Another table object of this program is another holder while it lives.
    return IsLive(token) ? LockVerdict::Held : LockVerdict::Stale;
  }
  if (host == ThisHost() && !ProcessAlive(static_cast<pid_t>(pid), start)) return LockVerdict::Stale;
  return LockVerdict::Held;
}

std::string LockedMessage(const std::string& host, long long pid) {
  return "Registro bloqueado por outro usuário (" + host + ", processo " + std::to_string(pid) + ").";
}

void AcquireLock(TableFile& file, long long rid, const std::string& token) {
  file.Transaction([&] {
    auto& q = file.Cached("SELECT host,pid,pstart,token FROM _locks WHERE rid=?");
    sqlite3_bind_int64(q.get(), 1, rid);
    std::vector<Holder> holders;
    while (q.Step()) holders.push_back(ReadHolder(q.get(), 0));
    q.Reset();
    for (const auto& [host, pid, start, tok] : holders) {
      switch (JudgeLock(host, pid, start, tok, token)) {
        case LockVerdict::Mine:
          break;
        case LockVerdict::Stale: {
          auto& d = file.Cached("DELETE FROM _locks WHERE rid=? AND token=?");
          sqlite3_bind_int64(d.get(), 1, rid);
          sqlite3_bind_text(d.get(), 2, tok.c_str(), -1, SQLITE_TRANSIENT);
          d.Step();
          d.Reset();
          break;
        }
        case LockVerdict::Held:
          throw EngineError(EngineError::Code::RecordLocked, LockedMessage(host, pid));
      }
    }
    auto& ins = file.Cached("INSERT OR REPLACE INTO _locks(rid,host,pid,pstart,token) VALUES(?,?,?,?,?)");
    sqlite3_bind_int64(ins.get(), 1, rid);
    sqlite3_bind_text(ins.get(), 2, ThisHost().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins.get(), 3, ::getpid());
    sqlite3_bind_text(ins.get(), 4, ThisStart().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 5, token.c_str(), -1, SQLITE_TRANSIENT);
    ins.Step();
    ins.Reset();
  });
}

void ReleaseLock(TableFile& file, long long rid, const std::string& token) {
  auto& d = file.Cached("DELETE FROM _locks WHERE rid=? AND token=?");
  sqlite3_bind_int64(d.get(), 1, rid);
  sqlite3_bind_text(d.get(), 2, token.c_str(), -1, SQLITE_TRANSIENT);
  d.Step();
  d.Reset();
}

void RefuseIfAnyRowLocked(TableFile& file, const std::string& mine) {
  auto& q = file.Cached("SELECT host,pid,pstart,token FROM _locks WHERE rid IN (SELECT rowid FROM " +
                        file.qname() + ")");
  std::vector<Holder> holders;
  while (q.Step()) holders.push_back(ReadHolder(q.get(), 0));
  q.Reset();
  for (const auto& [host, pid, start, tok] : holders)
    if (JudgeLock(host, pid, start, tok, mine) == LockVerdict::Held)
      throw EngineError(EngineError::Code::RecordLocked, LockedMessage(host, pid));
}

namespace {
// tq_refuse_locked(host, pid, pstart, token): fails the statement when the
// lock belongs to a live holder; the guard's triggers call it for each lock
// of a row about to change.
void RefuseLocked(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto text = [&](int i) {
    const unsigned char* t = sqlite3_value_text(argv[i]);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  std::string host = text(0), start = text(2), token = text(3);
  long long pid = sqlite3_value_int64(argv[1]);
  if (JudgeLock(host, pid, start, token, "") != LockVerdict::Held) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string message = LockedMessage(host, pid);
  *static_cast<std::string*>(sqlite3_user_data(ctx)) = message;
  sqlite3_result_error(ctx, message.c_str(), -1);
}
}  // namespace

void TableFile::GuardLockedRows() {
  if (guarded_) return;
  if (sqlite3_create_function(db_, "tq_refuse_locked", 4, SQLITE_UTF8, &lockRefusal_, RefuseLocked,
                              nullptr, nullptr) != SQLITE_OK)
    RaiseSqlite(db_, "Erro no banco de dados (" + def_.name + ")");
  // REPLACE removes a conflicting row through the delete trigger only with this.
  Exec("PRAGMA recursive_triggers=ON");
  for (const char* event : {"UPDATE", "DELETE"}) {
    Exec(std::string("CREATE TEMP TRIGGER IF NOT EXISTS \"tq_guard_") + event + "\" BEFORE " + event +
         " ON main." + qname_ +
         " BEGIN SELECT tq_refuse_locked(host,pid,pstart,token) FROM main._locks WHERE rid=OLD.rowid; END");
  }
  guarded_ = true;
}

std::string TableFile::TakeLockRefusal() {
  std::string m = std::move(lockRefusal_);
  lockRefusal_.clear();
  return m;
}

}  // namespace tq::data::detail
