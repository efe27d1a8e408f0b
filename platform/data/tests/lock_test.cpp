#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;
using tq::testing::ChildProcess;
namespace fs = std::filesystem;

namespace {

// The lease of the lease tests.
constexpr std::chrono::milliseconds kTestLease{3000};

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    for (const char* cod : {"000001", "000002"}) {
      t.Insert();
      t.FieldByName("COD").SetAsString(cod);
      t.FieldByName("NOME").SetAsString("ORIGINAL");
      t.Post();
    }
  }
  // Edit of 000001 in this process: true when it got the lock.
  static bool TryEdit(Table& t) {
    EXPECT_TRUE(t.FindKey({"000001"}));
    try {
      t.Edit();
      return true;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineError::Code::RecordLocked) << e.what();
      return false;
    }
  }
  // Edits 000001 in `t` until the lock is taken over (a holder's lease ran
  // out), for at most 20 leases; false when it never was.
  static bool EditOnceTakenOver(Table& t) {
    for (auto until = std::chrono::steady_clock::now() + 20 * kTestLease; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      if (TryEdit(t)) return true;
    return false;
  }
  tq::testing::TempDataFolder folder_;
};

TEST_F(LockTest, OtherProcessHoldsTheRowUntilPostCancelCloseOrDeath) {
  for (const std::string release : {"post", "cancel", "close", "kill"}) {
    ChildProcess other(DATA_TEST_HELPER, {"edit", "000001"});
    ASSERT_EQ(other.ReadLine(), "LOCKED") << release;
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    EXPECT_FALSE(TryEdit(t)) << release;
    // Other rows are free.
    ASSERT_TRUE(t.FindKey({"000002"}));
    t.Edit();
    t.Cancel();
    if (release == "kill") {
      other.Kill(SIGKILL);
      other.Wait();
    } else {
      other.WriteLine(release);
      ASSERT_EQ(other.ReadLine(), "DONE") << release;
    }
    ASSERT_TRUE(TryEdit(t)) << "after " << release;
    if (release == "post") EXPECT_EQ(t.FieldByName("NOME").AsString(), "PELO OUTRO");
    t.Cancel();
    t.Close();
  }
}

TEST_F(LockTest, ThisProcessEditingBlocksTheOther) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(TryEdit(t));
  {
    ChildProcess other(DATA_TEST_HELPER, {"edit", "000001"});
    EXPECT_EQ(other.ReadLine(), "BUSY");
  }
  t.Post();
  ChildProcess again(DATA_TEST_HELPER, {"edit", "000001"});
  EXPECT_EQ(again.ReadLine(), "LOCKED");
  again.WriteLine("exit");
}

TEST_F(LockTest, TransactionKeepsItsDeletesTogetherOrNone) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000003");
  t.Post();
  auto count = [] {
    Table c("Tramelquin2007", "tbteste.db");
    c.Open();
    return c.RecordCount();
  };
  auto deleteAll = [&t](const std::vector<std::string>& keys) {
    t.RunInTransaction([&] {
      for (const auto& k : keys) {
        ASSERT_TRUE(t.FindKey({k}));
        t.Delete();
        t.SaveAndFlush();  // commits nothing inside
        EXPECT_TRUE(t.InTransaction());
      }
    });
  };
  {
    // A row another process edits stops the work: the rows deleted before it come back.
    ChildProcess other(DATA_TEST_HELPER, {"edit", "000002"});
    ASSERT_EQ(other.ReadLine(), "LOCKED");
    try {
      deleteAll({"000001", "000002", "000003"});
      ADD_FAILURE() << "the lock must stop the deletion";
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineError::Code::RecordLocked);
    }
    EXPECT_FALSE(t.InTransaction());
    EXPECT_EQ(count(), 3);
    ASSERT_TRUE(t.FindKey({"000001"}));
    EXPECT_THROW(t.RunInTransaction([&] { t.Close(); }), EngineError) << "the file stays open to the end";
    EXPECT_TRUE(t.Active());
    other.WriteLine("exit");
  }
  // A refused step caught inside is undone alone; the rest is kept.
  t.RunInTransaction([&] {
    ASSERT_TRUE(t.FindKey({"000001"}));
    t.Delete();
    t.Insert();
    t.FieldByName("COD").SetAsString("000002");
    EXPECT_THROW(t.Post(), EngineError);
    t.Cancel();
  });
  EXPECT_EQ(count(), 2);
  deleteAll({"000002", "000003"});
  EXPECT_EQ(count(), 0);
}

TEST_F(LockTest, TwoTableObjectsOfOneProgramAreTwoHolders) {
  Table a("Tramelquin2007", "tbteste.db"), b("Tramelquin2007", "tbteste.db");
  a.Open();
  b.Open();
  ASSERT_TRUE(TryEdit(a));
  a.FieldByName("NOME").SetAsString("PELA JANELA A");
  EXPECT_FALSE(TryEdit(b)) << "the second object is refused as another station is";
  ASSERT_TRUE(b.FindKey({"000001"}));
  try {
    b.Delete();
    ADD_FAILURE() << "a row another object edits is not deleted";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineError::Code::RecordLocked) << e.what();
    EXPECT_NE(std::string(e.what()).find("Registro bloqueado"), std::string::npos) << e.what();
  }
  EXPECT_EQ(b.State(), DatasetState::Browse);
  a.Post();
  ASSERT_TRUE(TryEdit(b)) << "free once the first one posted";
  EXPECT_EQ(b.FieldByName("NOME").AsString(), "PELA JANELA A");
  EXPECT_FALSE(TryEdit(a));
  b.Cancel();
  // A table object that is gone holds nothing.
  {
    Table c("Tramelquin2007", "tbteste.db");
    c.Open();
    ASSERT_TRUE(TryEdit(c));
    EXPECT_FALSE(TryEdit(a));
  }
  ASSERT_TRUE(TryEdit(a));
  a.Cancel();
}

// Writes through SQL and emptying a table, beside a row locked by another
// live holder: refused with the lock message, nothing changed.
TEST_F(LockTest, SqlWritesAndEmptyingRefuseLockedRows) {
  auto names = [] {
    std::vector<std::string> out;
    Query q("Tramelquin2007", "SELECT COD, NOME FROM tbteste ORDER BY COD");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("COD").AsString() + "=" + q.FieldByName("NOME").AsString());
    return out;
  };
  const std::vector<std::string> untouched{"000001=ORIGINAL", "000002=ORIGINAL"};
  struct Write { const char* what; std::function<void()> run; };
  const std::vector<Write> writes{
      {"update of every row", [] { Query("Tramelquin2007", "UPDATE tbteste SET NOME = 'POR SQL'").ExecSQL(); }},
      {"update of the row",
       [] {
         Query u("Tramelquin2007", "UPDATE tbteste SET NOME = :n WHERE COD = :c");
         u.ParamByName("n").SetAsString("POR SQL");
         u.ParamByName("c").SetAsString("000001");
         u.ExecSQL();
       }},
      {"delete of the row", [] { Query("Tramelquin2007", "DELETE FROM tbteste WHERE COD = '000001'").ExecSQL(); }},
      {"delete of every row", [] { Query("Tramelquin2007", "DELETE FROM \"tbteste.DB\"").ExecSQL(); }},
      {"replace of the row",
       [] { Query("Tramelquin2007", "INSERT OR REPLACE INTO tbteste(COD, NOME) VALUES('000001', 'NOVO')").ExecSQL(); }},
      {"emptying the table",
       [] {
         Table t("Tramelquin2007", "tbteste.db");
         t.Open();
         t.EmptyTable();
       }},
  };
  auto expectRefused = [&](const Write& w, const std::string& holder) {
    try {
      w.run();
      ADD_FAILURE() << w.what << " went through beside " << holder;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineError::Code::RecordLocked) << w.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Registro bloqueado por outro usuário"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(names(), untouched) << w.what << " beside " << holder;
  };

  ChildProcess other(DATA_TEST_HELPER, {"edit", "000001"});
  ASSERT_EQ(other.ReadLine(), "LOCKED");
  for (const Write& w : writes) expectRefused(w, "another process");
  // Rows nobody holds are written as before.
  Query free("Tramelquin2007", "UPDATE tbteste SET CIDADE = 'SANTOS' WHERE COD = '000002'");
  free.ExecSQL();
  EXPECT_EQ(free.RowsAffected(), 1);
  // The holder's own change is what lands.
  other.WriteLine("post");
  ASSERT_EQ(other.ReadLine(), "DONE");
  {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000001"}));
    EXPECT_EQ(t.FieldByName("NOME").AsString(), "PELO OUTRO");
    // A table object of this program holds its row the same way.
    ASSERT_TRUE(TryEdit(t));
    Query u("Tramelquin2007", "UPDATE tbteste SET NOME = 'POR SQL' WHERE COD = '000001'");
    EXPECT_THROW(u.ExecSQL(), EngineError);
    t.Cancel();
  }
  // A lock whose process died holds nothing.
  ChildProcess gone(DATA_TEST_HELPER, {"edit", "000002"});
  ASSERT_EQ(gone.ReadLine(), "LOCKED");
  gone.Kill(SIGKILL);
  gone.Wait();
  Query all("Tramelquin2007", "UPDATE tbteste SET NOME = 'POR SQL'");
  all.ExecSQL();
  EXPECT_EQ(all.RowsAffected(), 2);
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.EmptyTable();
  EXPECT_EQ(t.RecordCount(), 0);
}

// Start time of a process as /proc/<pid>/stat gives it (field 22).
std::string StartOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return field;
  return {};
}

std::string ThisHost() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return host;
}

// Runs `sql` on the file as another program would: waiting, as a station
// does, for the renewals that stations (this one too) write meanwhile.
int ExecBeside(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open(file.c_str(), &db);
  if (rc == SQLITE_OK) {
    RegisterTextOrder(db);
    sqlite3_busy_timeout(db, 30000);
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  return rc;
}

// Writes a lock on `rid` straight into the file, as another program would
// (`station` empty: a lock of a build before locks named their station; no
// `lease`: one of a build before locks carried their lease).
void WriteLock(const fs::path& file, long long rid, const std::string& station, const std::string& host, long long pid,
               const std::string& start, std::optional<std::chrono::milliseconds> lease = std::nullopt) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The station's renewals write the same file meanwhile.
  sqlite3_busy_timeout(db, 30000);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO _locks(rid,host,pid,pstart,token,station,lease) VALUES(?,?,?,?,'x',NULLIF(?,''),?)",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, rid);
  sqlite3_bind_text(st, 2, host.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 3, pid);
  sqlite3_bind_text(st, 4, start.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 5, station.c_str(), -1, SQLITE_TRANSIENT);
  if (lease) sqlite3_bind_int64(st, 6, lease->count());
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A station's file in the stations' folder of `dataDir`, as a live station
// keeps it (its lock held while this lives): the process `pid` of
// `station`, started at `start`.
class StationFile {
 public:
  StationFile(const fs::path& dataDir, const std::string& station, const std::string& host, long long pid,
              const std::string& start) {
    static int made = 0;
    const fs::path folder = dataDir / kStationsFolder;
    fs::create_directories(folder);
    path_ = folder / ("5" + std::string(30, '0') + std::to_string(++made % 10));
    const fs::path making = folder / ".nova-teste";
    fd_ = ::open(making.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd_, 0);
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = kStationLockByte;
    lk.l_len = 1;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lk), 0);
    const std::string record = "Tramelquin Advanced: uma estação\nstation=" + station + "\nhost=" + host +
                               "\npid=" + std::to_string(pid) + "\nstart=" + start + "\nbeat=1\n";
    EXPECT_EQ(::pwrite(fd_, record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
    fs::rename(making, path_);
  }
  ~StationFile() {
    fs::remove(path_);
    ::close(fd_);
  }
  StationFile(const StationFile&) = delete;
  StationFile& operator=(const StationFile&) = delete;

 private:
  fs::path path_;
  int fd_ = -1;
};

// The station's file of the process `pid` in the stations' folder of `dataDir`.
fs::path StationFileOf(const fs::path& dataDir, pid_t pid) {
  for (const auto& e : fs::directory_iterator(dataDir / kStationsFolder)) {
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find("\npid=" + std::to_string(pid) + "\n") != std::string::npos) return e.path();
  }
  return {};
}

// A lock of a process of this station is judged by whether that process
// runs; any other lock (another station, whatever its host name: computers
// cloned or named alike; a lock an older build wrote without its station) by
// its beat, so it is kept until its lease runs out. A holder whose station's
// file is gone from the folder (it ended, or another station took it for
// dead) holds nothing, on this computer or another.
TEST_F(LockTest, LocksOfDeadOwnersOfThisStationAreTakenOver) {
  const std::string host = ThisHost(), station = detail::ThisStation();
  pid_t dead;
  {
    ChildProcess gone(DATA_TEST_HELPER, {"count"});
    dead = gone.pid();
    gone.Wait();
  }
  struct Case {
    std::string station, host;
    long long pid;
    std::string start;
    bool stationFile;  // its station's file in the folder, its lock held
    bool takenOver;
  };
  const Case cases[] = {
      {station, host, dead, "1", true, true},                     // the owner died
      {station, host, 1, "reused", true, true},                   // its pid now belongs to another process
      {station, host, 1, StartOf(1), true, false},                // the owner runs
      {station, host, 1, StartOf(1), false, true},                // the owner runs, taken for dead in the folder
      {"outra-estacao", host, dead, "1", true, false},            // a computer of the same name: its pids are not ours
      {"outra-estacao", "outra-maquina", dead, "1", true, false}, // another computer's owner cannot be checked
      {"outra-estacao", "outra-maquina", dead, "1", false, true}, // its station's file is gone
      {"", host, dead, "1", false, false},                        // an older build's lock names no station
      {station, host, ::getpid(), StartOf(::getpid()), true, true},  // a table object of this program that is gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station + " " + c.host + " " + std::to_string(c.pid) + " " + c.start +
                 (c.stationFile ? "" : ", no station's file"));
    std::optional<StationFile> file;
    if (c.stationFile) file.emplace(folder_.dataDir(), c.station, c.host, c.pid, c.start);
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000001"}));
    WriteLock(t.FilePath(), t.GetBookmark().rowid, c.station, c.host, c.pid, c.start);
    EXPECT_EQ(TryEdit(t), c.takenOver);
    t.Close();
    ASSERT_EQ(ExecBeside(t.FilePath(), "DELETE FROM _locks"), SQLITE_OK);
  }
}

// The record locks of process `pid` in a table file, read as another
// program (the renewals and releases written meanwhile waited for).
int LocksOf(const fs::path& file, pid_t pid) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 30000);
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM _locks WHERE pid=?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(st, 1, pid);
      if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// A holder whose station's file another station removed (it took the
// holder for dead: paused, its network gone) holds its lock no more: the
// record is free at once, whether the holder is another program of this
// computer (still running) or a station of another computer.
TEST_F(LockTest, ALockWhoseHoldersStationFileIsGoneIsFreeAtOnce) {
  const std::vector<std::string> holders[] = {{"edit", "000001"},
                                              {"edit", "000001", "outra-maquina", "outra-estacao"}};
  for (const auto& args : holders) {
    SCOPED_TRACE(args.size() > 2 ? "a station of another computer" : "another program of this computer");
    ChildProcess holder(DATA_TEST_HELPER, args);
    ASSERT_EQ(holder.ReadLine(), "LOCKED");
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    EXPECT_FALSE(TryEdit(t)) << "taken while its holder stands in the folder";
    const fs::path file = StationFileOf(folder_.dataDir(), holder.pid());
    ASSERT_FALSE(file.empty());
    fs::remove(file);
    EXPECT_TRUE(TryEdit(t)) << "kept for a holder taken for dead";
    t.Cancel();
    t.Close();
    holder.Kill(SIGKILL);
    holder.Wait();
  }
}

// A record lock whose release is refused (another program holds the table
// past the wait) stays known to its holder, no longer renewed, and is let
// go once the table is free: while the program runs (another program of
// this computer then takes the record), and at its end, which waits for
// the table a while.
TEST_F(LockTest, ARecordLockWhoseReleaseIsRefusedIsLetGoOnceTheTableIsFree) {
  folder_.SetSetting("data", "lock_lease_ms", std::to_string(kTestLease.count()));
  folder_.SetSetting("data", "write_wait_ms", "300");
  const fs::path file = folder_.dataDir() / "tbteste.db";
  {
    SCOPED_TRACE("while the program runs");
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000001"}));
    t.Edit();
    {
      ChildProcess other(DATA_TEST_HELPER, {"holdfile", file.string(), "immediate"});
      ASSERT_EQ(other.ReadLine(), "HELD");
      EXPECT_THROW(t.Cancel(), EngineError) << "the release was not refused";
      EXPECT_EQ(LocksOf(file, ::getpid()), 1);
      other.WriteLine("");
      other.Wait();
    }
    for (auto until = std::chrono::steady_clock::now() + 20 * kTestLease;
         LocksOf(file, ::getpid()) != 0 && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(LocksOf(file, ::getpid()), 0) << "the refused release was never written";
    ChildProcess probe(DATA_TEST_HELPER, {"edit", "000001"});
    EXPECT_EQ(probe.ReadLine(), "LOCKED");
  }
  {
    SCOPED_TRACE("at the program's end");
    ChildProcess holder(DATA_TEST_HELPER, {"edit", "000001"});
    ASSERT_EQ(holder.ReadLine(), "LOCKED");
    ChildProcess other(DATA_TEST_HELPER, {"holdfile", file.string(), "immediate"});
    ASSERT_EQ(other.ReadLine(), "HELD");
    holder.WriteLine("cancel");
    const auto said = holder.ReadLine();
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(said->rfind("ERROR ", 0), 0u) << *said;  // refused: the holder ends
    // The other program lets go a moment after the holder began to end
    // (a holder that lets nothing go at its end is gone by then).
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
         std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    other.WriteLine("");
    other.Wait();
    EXPECT_TRUE(holder.Wait(std::chrono::seconds(60)).has_value());
    EXPECT_EQ(LocksOf(file, holder.pid()), 0) << "the lock outlived its holder";
  }
}

// Excluir during a change refused (another program holds the table past the
// wait) and its lock's release refused with it: the deletion's own refusal
// is what is said, the change ends as the deletion meant it to, and the
// lock is let go once the table is free.
TEST_F(LockTest, ADeletionRefusedWithItsReleaseEndsTheChangeAndLetsTheLockGo) {
  folder_.SetSetting("data", "lock_lease_ms", std::to_string(kTestLease.count()));
  folder_.SetSetting("data", "write_wait_ms", "300");
  const fs::path file = folder_.dataDir() / "tbteste.db";
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000001"}));
  t.Edit();
  t.FieldByName("NOME").SetAsString("DIGITADO");
  {
    ChildProcess other(DATA_TEST_HELPER, {"holdfile", file.string(), "immediate"});
    ASSERT_EQ(other.ReadLine(), "HELD");
    EXPECT_THROW(t.Delete(), EngineError);
    EXPECT_EQ(t.State(), DatasetState::Browse) << "the change went on after the refused deletion";
    EXPECT_EQ(t.FieldByName("NOME").AsString(), "ORIGINAL");
    other.WriteLine("");
    other.Wait();
  }
  for (auto until = std::chrono::steady_clock::now() + 20 * kTestLease;
       LocksOf(file, ::getpid()) != 0 && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(LocksOf(file, ::getpid()), 0) << "the refused release was never written";
  ASSERT_TRUE(t.FindKey({"000001"}));
}

// A station taken for dead as the release of its record lock commits (its
// change stored, the release's journal left for the next reader to undo):
// the lock whose holder left the folder is free at once to another program
// of this computer and to a station of another computer, and the holder
// lets it go at its end.
TEST_F(LockTest, ALockWhoseReleaseWasRefusedAtItsCommitIsFreeAtOnceAndGoneAtItsHoldersEnd) {
  const fs::path file = folder_.dataDir() / "tbteste.db";
  enum class Then { ThisComputer, AnotherComputer, HolderEnds };
  for (const Then then : {Then::ThisComputer, Then::AnotherComputer, Then::HolderEnds}) {
    SCOPED_TRACE(then == Then::ThisComputer      ? "another program of this computer"
                 : then == Then::AnotherComputer ? "a station of another computer"
                                                 : "the holder ends");
    ASSERT_EQ(ExecBeside(file, "UPDATE tbteste SET NOME='ORIGINAL'"), SQLITE_OK);
    ChildProcess holder(DATA_TEST_HELPER, {"deadatrelease", "000001"});
    ASSERT_EQ(holder.ReadLine(std::chrono::seconds(60)), "STORED");
    switch (then) {
      case Then::ThisComputer: {
        Table t("Tramelquin2007", "tbteste.db");
        t.Open();
        EXPECT_TRUE(TryEdit(t)) << "kept for a holder taken for dead";
        EXPECT_EQ(t.FieldByName("NOME").AsString(), "GRAVADO");
        t.Cancel();
        break;
      }
      case Then::AnotherComputer: {
        ChildProcess other(DATA_TEST_HELPER, {"edit", "000001", "outra-maquina", "outra-estacao"});
        EXPECT_EQ(other.ReadLine(), "LOCKED");
        other.WriteLine("exit");
        other.Wait();
        break;
      }
      case Then::HolderEnds:
        EXPECT_EQ(LocksOf(file, holder.pid()), 1) << "the release's journal was not left";
        break;
    }
    holder.WriteLine("end");
    EXPECT_EQ(holder.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(LocksOf(file, holder.pid()), 0) << "the lock outlived its holder";
  }
}

// A lock names this installation's station and host, whatever the
// environment of the program holds: no variable makes a program another
// station (one started with another's id would take its live locks).
TEST_F(LockTest, ALockNamesThisInstallationWhateverTheEnvironmentSays) {
  ChildProcess other("/usr/bin/env", {"TRAMELQUIN_LOCK_STATION=outra-estacao", "TRAMELQUIN_LOCK_HOST=outra-maquina",
                                      DATA_TEST_HELPER, "edit", "000001"});
  ASSERT_EQ(other.ReadLine(), "LOCKED");
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(t.FilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(db, 30000);  // the other's renewal being written
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT station, host FROM _locks", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), detail::ThisStation());
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), ThisHost());
  sqlite3_finalize(st);
  sqlite3_close(db);
  // A process of this station: its lock goes with it.
  other.Kill(SIGKILL);
  other.Wait();
  EXPECT_TRUE(TryEdit(t)) << "the lock of a dead process of this station was kept";
}

// A station that cannot renew its locks, as a station whose network went
// down: the holder's process stopped, at a moment it holds no lock on the
// table file (stopped inside a renewal it would keep every other station
// out of the file, as a station that froze inside a write does). Waits for
// every thread of it to be stopped, then for the file to be free.
void StopOutsideAWrite(ChildProcess& holder, const fs::path& file) {
  auto stopped = [&] {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(holder.pid()) + "/task", ec)) {
      std::ifstream in(task.path() / "stat");
      std::string stat;
      std::getline(in, stat);
      const size_t close = stat.rfind(')');
      if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'T') return false;
    }
    return !ec;
  };
  for (;;) {
    holder.Kill(SIGSTOP);
    while (!stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const bool free = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (free) return;
    holder.Kill(SIGCONT);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A station whose process cannot be looked at (another computer, or one of
// the same host name) keeps its lock while it renews it (its thread blocked
// reading its input, as behind a modal box, or busy), and loses it once it
// is dead and the lease has run out.
TEST_F(LockTest, LockOfAnotherStationIsKeptWhileRenewedAndTakenOverAfterItsLease) {
  folder_.SetSetting("data", "lock_lease_ms", std::to_string(kTestLease.count()));
  struct Holder {
    const char* mode;
    std::vector<std::string> station;  // host name, then station when another
  };
  const Holder holders[] = {
      {"edit", {"outra-estacao"}},
      {"spin", {"outra-estacao"}},
      {"edit", {ThisHost(), "outra-estacao"}},  // a computer of the same name
  };
  for (const Holder& h : holders) {
    SCOPED_TRACE(std::string(h.mode) + " " + h.station.front());
    std::vector<std::string> args{h.mode, "000001"};
    args.insert(args.end(), h.station.begin(), h.station.end());
    ChildProcess holder(DATA_TEST_HELPER, args);
    ASSERT_EQ(holder.ReadLine(), "LOCKED");
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    // Three leases while it lives: refused every time.
    int refused = 0, taken = 0;
    for (auto until = std::chrono::steady_clock::now() + 3 * kTestLease; std::chrono::steady_clock::now() < until;) {
      if (TryEdit(t)) {
        ++taken;
        t.Cancel();
      } else {
        ++refused;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(taken, 0) << "a live holder lost its lock";
    EXPECT_GT(refused, 0);
    holder.Kill(SIGKILL);
    holder.Wait();
    // Dead: its beat stops, and once a lease has passed the lock is taken over.
    ASSERT_TRUE(EditOnceTakenOver(t)) << "the dead holder's lock was never taken over";
    t.Cancel();
    t.Close();
  }
}

// A lock another station of this host name wrote and no longer renews (its
// computer went off) is kept a whole lease from when this station first met
// it, then taken over: the longer of the lease the lock carries and this
// station's own, so a station whose settings give a short lease never
// shortens another's. A lock an older build wrote carries none: its lease
// is the default minute.
TEST_F(LockTest, ALockOfAStationOfThisHostNameIsKeptForItsLease) {
  using std::chrono::milliseconds;
  pid_t dead;
  {
    ChildProcess gone(DATA_TEST_HELPER, {"count"});
    dead = gone.pid();
    gone.Wait();
  }
  struct Case {
    const char* what;
    std::optional<milliseconds> carried;  // the lease the lock carries
    milliseconds waiter;                  // this station's
    milliseconds kept;                    // kept at least this long from the first look
    bool takenOver;                       // then taken over (else only watched for `kept`)
  };
  const Case cases[] = {
      {"the same lease", kTestLease, kTestLease, kTestLease, true},
      {"this station's lease of 1 ms", kTestLease, milliseconds(1), kTestLease, true},
      {"the lock's lease short, this station's longer", milliseconds(300), kTestLease, kTestLease, true},
      {"an older build's lock, this station's lease of 1 ms", std::nullopt, milliseconds(1), milliseconds(1500),
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.SetSetting("data", "lock_lease_ms", std::to_string(c.waiter.count()));
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000001"}));
    // Each a lock this station has not seen before, of a station whose
    // file stays (stopped, its network gone).
    const StationFile station(folder_.dataDir(), "outra-estacao", ThisHost(), dead, std::to_string(++n));
    WriteLock(t.FilePath(), t.GetBookmark().rowid, "outra-estacao", ThisHost(), dead, std::to_string(n), c.carried);
    const auto met = std::chrono::steady_clock::now();
    const auto until = met + (c.takenOver ? 20 * kTestLease : c.kept);
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() < until) {
      taken = TryEdit(t);
      if (!taken) std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(taken, c.takenOver);
    if (taken) EXPECT_GE(std::chrono::steady_clock::now() - met, c.kept) << "taken before its lease ran out";
    t.Close();
  }
}

// Every lease is capped at ten minutes, a station's setting and the lease a
// lock carries alike: a crashed station whose lock carries 2^31 - 1 ms (or
// whose setting says so) keeps its row from the others ten minutes, not 24.8
// days; a lock carrying 9·10^15 ms (anyone who can write the share can write
// one) is judged by the cap, not by a duration that overflows (the lock was
// taken at the second look).
TEST_F(LockTest, EveryLeaseIsCappedAndAHugeOneIsKeptWithinTheCap) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    int setting;                       // this station's [data] lock_lease_ms; 0: none
    std::optional<long long> carried;  // the lease the lock carries; none: an older build's lock
    milliseconds judged;
  };
  const Case cases[] = {
      {"the defaults", 0, std::nullopt, detail::kLockLease},
      {"a lock's lease within the cap", 0, 300000, milliseconds(300000)},
      {"a lock's lease of 2^31 - 1 ms", 0, 2147483647, detail::kMaxLockLease},
      {"a lock's lease of 9e15 ms", 0, 9000000000000000, detail::kMaxLockLease},
      {"a lock's lease below zero", 0, -5, detail::kLockLease},
      {"a setting within the cap", 120000, 1000, milliseconds(120000)},
      {"a setting of 2^31 - 1 ms", 2147483647, 1000, detail::kMaxLockLease},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.SetSetting("data", "lock_lease_ms", std::to_string(c.setting));
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();  // the settings in force
    EXPECT_LE(detail::LockLease(), detail::kMaxLockLease);
    detail::LockHolder holder;
    holder.station = "outra-estacao";
    holder.leaseMs = c.carried.value_or(0);
    EXPECT_EQ(detail::JudgedLease(holder), c.judged);
  }
  folder_.SetSetting("data", "lock_lease_ms", "0");
  // A lock of a dead station carrying 9·10^15 ms: kept, look after look.
  pid_t dead;
  {
    ChildProcess gone(DATA_TEST_HELPER, {"count"});
    dead = gone.pid();
    gone.Wait();
  }
  const StationFile station(folder_.dataDir(), "outra-estacao", "outra-maquina", dead, "1");
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000001"}));
  WriteLock(t.FilePath(), t.GetBookmark().rowid, "outra-estacao", "outra-maquina", dead, "1",
            milliseconds(9000000000000000));
  for (int look = 0; look < 3; ++look) {
    EXPECT_FALSE(TryEdit(t)) << "taken at look " << look;
    std::this_thread::sleep_for(milliseconds(50));
  }
}

// A live holder at another station keeps its lock, renewed by its own lease,
// whatever lease the waiting station's settings give: a waiter whose lease
// is 1 ms is refused as long as the holder lives, and the holder's Gravar
// stores. Once the holder is dead its lock is kept for the longer of the two
// leases (its last beat may come a renewal period, a sixth of its lease,
// before its death, and a moment more).
TEST_F(LockTest, AWaitersShortLeaseNeverTakesALiveHoldersLock) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    milliseconds holder;  // the holder's lease; 0: its settings give none (the default minute)
    milliseconds waiter;  // the waiting station's
    bool killed;          // the holder then dies (else it posts)
  };
  const Case cases[] = {
      {"the holder's default lease, a waiter's of 1 ms", milliseconds(0), milliseconds(1), false},
      {"the holder's lease, a waiter's of 1 ms", kTestLease, milliseconds(1), true},
      {"the holder's lease short, the waiter's longer", milliseconds(300), kTestLease, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.SetSetting("data", "lock_lease_ms", std::to_string(c.holder.count()));
    ChildProcess holder(DATA_TEST_HELPER, {"edit", "000001", "outra-maquina", "outra-estacao"});
    ASSERT_EQ(holder.ReadLine(), "LOCKED");
    // The waiting station's own settings.
    folder_.SetSetting("data", "lock_lease_ms", std::to_string(c.waiter.count()));
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    int taken = 0;
    for (auto until = std::chrono::steady_clock::now() + milliseconds(1000); std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(milliseconds(20))) {
      if (TryEdit(t)) {
        ++taken;
        t.Cancel();
      }
    }
    EXPECT_EQ(taken, 0) << "the live holder's lock was taken";
    if (!c.killed) {
      holder.WriteLine("post");
      EXPECT_EQ(holder.ReadLine(), "DONE");
      t.Refresh();
      ASSERT_TRUE(t.FindKey({"000001"}));
      EXPECT_EQ(t.FieldByName("NOME").AsString(), "PELO OUTRO") << "the holder's Gravar stored";
      holder.WriteLine("exit");
      holder.Wait();
      continue;
    }
    holder.Kill(SIGKILL);
    holder.Wait();
    const auto died = std::chrono::steady_clock::now();
    ASSERT_TRUE(EditOnceTakenOver(t)) << "the dead holder's lock was never taken over";
    const milliseconds longer = std::max(c.holder, c.waiter);
    EXPECT_GE(std::chrono::steady_clock::now() - died, longer - c.holder / 6 - milliseconds(100))
        << "taken before the longer lease";
    t.Cancel();
  }
}

// A holder whose lock was taken over finds its Post writes nothing, and is
// told why: when it could not renew the lock for a whole lease (its station
// stopped), that its lock expired; when another station took it while it
// was renewing it (a station of an older build, judging by a shorter lease
// of its own, deleted the lock and wrote its own), that another station
// took it.
TEST_F(LockTest, AHolderWhoseLockWasTakenOverWritesNothingAndIsToldWhy) {
  folder_.SetSetting("data", "lock_lease_ms", std::to_string(kTestLease.count()));
  struct Case {
    const char* what;
    std::function<void(ChildProcess& holder, Table& t)> takeOver;  // leaves NOME "DESTA ESTACAO" stored
    std::string says;
  };
  const Case cases[] = {
      {"stopped for a whole lease",
       [](ChildProcess& holder, Table& t) {
         StopOutsideAWrite(holder, t.FilePath());
         ASSERT_TRUE(EditOnceTakenOver(t));
         t.FieldByName("NOME").SetAsString("DESTA ESTACAO");
         t.Post();
         holder.Kill(SIGCONT);
         // A renewal begun once it goes on finds the lock taken: it renews nothing.
         auto renewals = [&] {
           holder.WriteLine("renewals");
           const std::string said = holder.ReadLine().value_or("");
           return said.rfind("RENEWALS ", 0) == 0 ? std::stoll(said.substr(9)) : -1;
         };
         const long long before = renewals();
         ASSERT_GE(before, 0);
         for (auto until = std::chrono::steady_clock::now() + 20 * kTestLease;
              renewals() <= before && std::chrono::steady_clock::now() < until;)
           std::this_thread::sleep_for(std::chrono::milliseconds(20));
         ASSERT_GT(renewals(), before) << "no renewal after the holder went on";
       },
       "O bloqueio deste registro expirou: por mais de " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kTestLease).count()) +
           " segundos este programa não conseguiu renová-lo"},
      {"taken while it renewed it",
       [](ChildProcess&, Table& t) {
         ASSERT_EQ(ExecBeside(t.FilePath(), "BEGIN IMMEDIATE; DELETE FROM _locks; UPDATE tbteste SET "
                                            "NOME='DESTA ESTACAO' WHERE COD='000001'; COMMIT"),
                   SQLITE_OK);
         WriteLock(t.FilePath(), t.GetBookmark().rowid, "estacao-antiga", "maquina-antiga", 1, "1");
       },
       "O bloqueio deste registro foi tomado por outra estação enquanto este programa o mantinha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess holder(DATA_TEST_HELPER, {"edit", "000001", "outra-estacao"});
    ASSERT_EQ(holder.ReadLine(), "LOCKED");
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000001"}));
    c.takeOver(holder, t);
    holder.WriteLine("post");
    const auto answer = holder.ReadLine(std::chrono::seconds(120));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->rfind("ERROR " + c.says, 0), 0u) << *answer;
    EXPECT_NE(answer->find("Nada foi gravado"), std::string::npos) << *answer;
    t.Refresh();
    ASSERT_TRUE(t.FindKey({"000001"}));
    EXPECT_EQ(t.FieldByName("NOME").AsString(), "DESTA ESTACAO");
    holder.Kill(SIGKILL);
    holder.Wait();
    t.Close();
    ASSERT_EQ(ExecBeside(t.FilePath(), "DELETE FROM _locks; UPDATE tbteste SET NOME='ORIGINAL'"), SQLITE_OK);
  }
}

}  // namespace

namespace {

// A whole-number key numbered at the insert: the first number on an empty
// table, then the greatest stored number plus one, also over gaps.
TEST_F(LockTest, NewKeyIsTheGreatestPlusOneOrTheFirst) {
  Table n("Tramelquin2007", "tbnumerado");
  n.Open();
  n.Insert();
  EXPECT_EQ(n.PostNewKey("NUM", 20261), 20261);
  n.Insert();
  n.FieldByName("NUM").SetAsString("20270");  // typed past a gap
  n.Post();
  n.Insert();
  EXPECT_EQ(n.PostNewKey("NUM", 20261), 20271);
  EXPECT_EQ(n.FieldByName("NUM").AsString(), "20271");
  EXPECT_THROW(n.PostNewKey("NUM", 1), EngineError);  // not inserting
  n.Insert();
  EXPECT_THROW(n.PostNewKey("ORIGEM", 1), EngineError);  // not a whole number
  n.Cancel();
  EXPECT_EQ(n.RecordCount(), 3);
}

// Two processes numbering rows at the same time never get one number twice.
TEST_F(LockTest, TwoProcessesNumberingAtOnceGetDistinctNumbers) {
  {
    ChildProcess a(DATA_TEST_HELPER, {"newkeys", "150", "A"});
    ChildProcess b(DATA_TEST_HELPER, {"newkeys", "150", "B"});
    EXPECT_EQ(a.ReadLine(std::chrono::seconds(60)), "done");
    EXPECT_EQ(b.ReadLine(std::chrono::seconds(60)), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
  }
  Table n("Tramelquin2007", "tbnumerado");
  n.Open();
  EXPECT_EQ(n.RecordCount(), 300);
  long long expected = 1;
  int fromA = 0;
  for (n.First(); !n.Eof(); n.Next(), ++expected) {
    EXPECT_EQ(n.FieldByName("NUM").AsInteger(), expected);
    fromA += n.FieldByName("ORIGEM").AsString() == "A";
  }
  EXPECT_EQ(fromA, 150);
}

}  // namespace
