// Rows stored with an older meaning given the meaning declared now: each
// upgrade step once, by its own record, in the transaction that brings the
// file up to date, all or nothing, also when the program is killed half way
// or two stations open the file at once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/paths.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "obey_permissions.h"
#include "test_tables.h"

using namespace tq::data;
namespace fs = std::filesystem;

namespace {

// How an earlier state of this program left the file.
enum class Earlier {
  Previous,     // the previous version: no text order recorded, byte order, a lock table without beats
  WithoutStep,  // opened by a build without the upgrade step: text order recorded, rows it wrote without the package
  WithStep,     // opened by a build that ran the step: its record kept
  BeforeLeases, // ... and by the build whose locks named their station but carried no lease
};

const char* Name(Earlier e) {
  switch (e) {
    case Earlier::Previous: return "previous version";
    case Earlier::WithoutStep: return "opened by a build without the step";
    case Earlier::WithStep: return "opened by a build with the step";
    case Earlier::BeforeLeases: return "opened by the build before leases";
  }
  return "";
}

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override { testtables::Register(); }

  // The file as `state` left it: `rows` rows, every other one a package
  // (VALOR 10, TOTAL 15 with the package inside: 5 without it). In a file a
  // build of this program opened, every other package row was written by
  // that build (TOTAL 5). The field OBS, added since, is missing.
  fs::path WriteEarlier(const char* table, int rows, Earlier state = Earlier::Previous) {
    const fs::path file = folder_.dataDir() / (std::string(table) + ".db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    RegisterTextOrder(db);
    const bool opened = state != Earlier::Previous;
    const std::string t = table;
    const std::string text = opened ? "TEXT COLLATE PTBR NOT NULL DEFAULT ''" : "TEXT NOT NULL DEFAULT ''";
    std::string sql = "CREATE TABLE " + t + " (COD " + text + ", NOME " + text + ", PACOTE " + text +
                      ", VALOR REAL, TOTAL REAL);"
                      "CREATE UNIQUE INDEX " + t + "_pk ON " + t + " (COD);"
                      "CREATE TABLE _locks (rid INTEGER NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL,"
                      " pstart TEXT NOT NULL, token TEXT NOT NULL, " + (opened ? "beat INTEGER, " : "") +
                      (state == Earlier::BeforeLeases ? "station TEXT, " : "") +
                      "PRIMARY KEY (rid, token));"
                      "CREATE TABLE _meta (key TEXT PRIMARY KEY, value INTEGER);";
    if (opened) sql += "INSERT INTO _meta VALUES ('text_order', 1);";
    if (state == Earlier::WithStep || state == Earlier::BeforeLeases)
      sql += "INSERT INTO _meta VALUES ('upgrade:package_out_of_total', 1);";
    sql += "BEGIN;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + t + " VALUES (?, ?, ?, 10, ?)").c_str(), -1, &st, nullptr);
    for (int i = 1; i <= rows; ++i) {
      char cod[8];
      std::snprintf(cod, sizeof cod, "%06d", i);
      const bool package = i % 2 == 1, older = package && !(opened && i % 4 == 3);
      sqlite3_bind_text(st, 1, cod, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, "NOME", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, package ? "True" : "False", -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 4, older ? 15 : 5);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return file;
  }

  // What the file holds, read with SQLite itself: its package rows by what
  // they hold (the package inside TOTAL or not) and by the form of the step
  // that rewrote them (NOME marked "*" by the previous version's, "+" by
  // the rows' own), rows a rewrite spoiled, the records of the text order
  // and of the step, and whether the added field is there.
  struct State {
    long long older = 0, newer = 0, byPrevious = 0, byMixed = 0, other = 0;
    bool textOrder = false, recorded = false, added = false;
  };
  static State Read(const fs::path& file) {
    State s;
    sqlite3* db = nullptr;
    // Read-write: a journal a killed writer left is rolled back first.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    RegisterTextOrder(db);
    sqlite3_stmt* st = nullptr;
    const std::string table = file.stem().string();
    sqlite3_prepare_v2(db, ("SELECT PACOTE, NOME, TOTAL FROM " + table).c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string package = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const double total = sqlite3_column_double(st, 2);
      if (package != "True") {
        if (name != "NOME" || total != 5) ++s.other;
      } else if (name == "NOME" && total == 15) {
        ++s.older;
      } else if (name == "NOME" && total == 5) {
        ++s.newer;
      } else if (name == "NOME*" && total == 5) {
        ++s.byPrevious;
      } else if (name == "NOME+" && total == 5) {
        ++s.byMixed;
      } else {
        ++s.other;
      }
    }
    sqlite3_finalize(st);
    auto exists = [db](const std::string& sql) {
      sqlite3_stmt* q = nullptr;
      const bool found = sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK &&
                         sqlite3_step(q) == SQLITE_ROW;
      sqlite3_finalize(q);
      return found;
    };
    s.textOrder = exists("SELECT 1 FROM _meta WHERE key = 'text_order'");
    s.recorded = exists("SELECT 1 FROM _meta WHERE key = 'upgrade:package_out_of_total'");
    s.added = exists("SELECT 1 FROM pragma_table_info('" + table + "') WHERE name = 'OBS'");
    sqlite3_close(db);
    return s;
  }

  // What the file of `rows` rows left at `state` holds once this version
  // opened it.
  static void ExpectUpgraded(const State& s, Earlier state, int rows) {
    const long long packages = (rows + 1) / 2, ownRows = state == Earlier::Previous ? 0 : (rows + 1) / 4;
    switch (state) {
      case Earlier::Previous:
        EXPECT_EQ(s.byPrevious, packages) << "every package row, once";
        break;
      case Earlier::WithoutStep:
        EXPECT_EQ(s.byMixed, packages - ownRows) << "the package rows that still held the package, once";
        EXPECT_EQ(s.newer, ownRows) << "the rows the build wrote are left alone";
        break;
      case Earlier::WithStep:
      case Earlier::BeforeLeases:
        EXPECT_EQ(s.older, packages - ownRows) << "a step recorded never runs again";
        EXPECT_EQ(s.newer, ownRows);
        break;
    }
    EXPECT_EQ(s.older + s.newer + s.byPrevious + s.byMixed, packages);
    EXPECT_EQ(s.other, 0);
    EXPECT_TRUE(s.textOrder);
    EXPECT_TRUE(s.recorded);
    EXPECT_TRUE(s.added);
  }

  tq::testing::TempDataFolder folder_;
};

// Each upgrade step runs because its own record is missing: the previous
// version's rows all hold the older meaning; a build without the step left
// rows of both meanings (the text order it recorded says nothing of the
// step); a step recorded never runs again. Opened twice, nothing more.
TEST_F(UpgradeTest, EachStepRunsOnceByItsOwnRecord) {
  for (Earlier state : {Earlier::Previous, Earlier::WithoutStep, Earlier::WithStep}) {
    SCOPED_TRACE(Name(state));
    const fs::path file = WriteEarlier("tbantigo", 8, state);
    for (int open = 1; open <= 2; ++open) {
      SCOPED_TRACE(open);
      Table t("Tramelquin2007", "tbantigo.db");
      t.Open();
      t.SetIndexFieldNames("COD");
      ASSERT_TRUE(t.FindKey({"000002"}));
      EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "5") << "a row without a package is left alone";
      if (state != Earlier::WithStep) {
        for (const char* cod : {"000001", "000003"}) {
          ASSERT_TRUE(t.FindKey({cod}));
          EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "5") << cod;
        }
      }
      t.Close();
      ExpectUpgraded(Read(file), state, 8);
    }
    fs::remove(file);
  }
}

// The lock table of every earlier state gains what this version's locks
// carry (beat, station, lease): a row of each is locked, changed and posted,
// and a second table object finds it locked meanwhile.
TEST_F(UpgradeTest, EveryEarlierLockTableTakesLocksOnceOpened) {
  for (Earlier state : {Earlier::Previous, Earlier::WithoutStep, Earlier::WithStep, Earlier::BeforeLeases}) {
    SCOPED_TRACE(Name(state));
    const fs::path file = WriteEarlier("tbantigo", 4, state);
    {
      Table t("Tramelquin2007", "tbantigo.db");
      t.Open();
      t.SetIndexFieldNames("COD");
      ASSERT_TRUE(t.FindKey({"000002"}));
      t.Edit();
      t.FieldByName("OBS").SetAsString("ALTERADO");
      Table other("Tramelquin2007", "tbantigo.db");
      other.Open();
      other.SetIndexFieldNames("COD");
      ASSERT_TRUE(other.FindKey({"000002"}));
      EXPECT_THROW(other.Edit(), EngineError) << "the lock is held";
      t.Post();
    }
    Table r("Tramelquin2007", "tbantigo.db");
    r.Open();
    r.SetIndexFieldNames("COD");
    ASSERT_TRUE(r.FindKey({"000002"}));
    EXPECT_EQ(r.FieldByName("OBS").AsString(), "ALTERADO");
    r.Edit();
    r.Cancel();
    r.Close();
    fs::remove(file);
  }
}

TEST_F(UpgradeTest, AFileThisVersionCreatedIsNeverUpgraded) {
  {
    Table t("Tramelquin2007", "tbantigo.db");
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString("000001");
    t.FieldByName("NOME").SetAsString("NOME");
    t.FieldByName("PACOTE").SetAsString("True");
    t.FieldByName("VALOR").SetAsString("10");
    t.FieldByName("TOTAL").SetAsString("15");
    t.Post();
  }
  Table t("Tramelquin2007", "tbantigo.db");
  t.Open();
  t.First();
  EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "15");
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "NOME");
  EXPECT_TRUE(Read(t.FilePath()).recorded) << "made with every step done";
}

// A statement of the upgrade fails: the file is left as the earlier state
// left it (the first statement, the added field and the rewrite undone), and
// the open says why.
TEST_F(UpgradeTest, AnUpgradeIsAllOrNothing) {
  for (Earlier state : {Earlier::Previous, Earlier::WithoutStep}) {
    SCOPED_TRACE(Name(state));
    const fs::path file = WriteEarlier("tbfalho", 4, state);
    Table t("Tramelquin2007", "tbfalho.db");
    EXPECT_THROW(t.Open(), EngineError);
    const State s = Read(file);
    EXPECT_EQ(s.older, state == Earlier::Previous ? 2 : 1);
    EXPECT_EQ(s.byPrevious + s.byMixed + s.other, 0);
    EXPECT_EQ(s.textOrder, state != Earlier::Previous);
    EXPECT_FALSE(s.recorded);
    EXPECT_FALSE(s.added);
    fs::remove(file);
  }
}

// Killed while upgrading: the file is either as the earlier state left it or
// upgraded whole, and the next open upgrades it exactly once.
TEST_F(UpgradeTest, AKilledUpgradeLeavesTheFileWholeAndIsDoneOnce) {
  constexpr int kRows = 100000;
  for (Earlier state : {Earlier::Previous, Earlier::WithoutStep}) {
    const long long packages = kRows / 2, own = state == Earlier::Previous ? 0 : kRows / 4;
    for (int delayMs : {0, 20, 80, 300}) {
      SCOPED_TRACE(std::string(Name(state)) + ", killed after " + std::to_string(delayMs) + " ms");
      const fs::path file = WriteEarlier("tbantigo", kRows, state);
      {
        tq::testing::ChildProcess child(DATA_TEST_HELPER, {"upgrade"});
        ASSERT_EQ(child.ReadLine(), std::optional<std::string>("OPENING"));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        child.Kill(SIGKILL);
        child.Wait();
      }
      const State killed = Read(file);
      const long long upgraded = state == Earlier::Previous ? killed.byPrevious : killed.byMixed;
      EXPECT_EQ(killed.other + (state == Earlier::Previous ? killed.byMixed : killed.byPrevious), 0);
      EXPECT_EQ(killed.newer, own);
      EXPECT_TRUE((upgraded == packages - own && killed.older == 0 && killed.recorded && killed.added) ||
                  (killed.older == packages - own && upgraded == 0 && !killed.recorded && !killed.added &&
                   killed.textOrder == (state != Earlier::Previous)))
          << upgraded << " upgraded, " << killed.older << " as before";
      {
        Table t("Tramelquin2007", "tbantigo.db");
        t.Open();
      }
      ExpectUpgraded(Read(file), state, kRows);
      fs::remove(file);
      fs::remove(fs::path(file.string() + "-journal"));
    }
  }
}

// Two stations open a file of an earlier state at the same moment: one of
// them upgrades it, the other waits for it and finds every step done (no
// field added twice, no row rewritten twice); both go on.
TEST_F(UpgradeTest, TwoStationsOpeningAnEarlierFileAtOnceUpgradeItOnce) {
  for (Earlier state : {Earlier::Previous, Earlier::WithoutStep}) {
    for (int round = 1; round <= 5; ++round) {
      SCOPED_TRACE(std::string(Name(state)) + ", round " + std::to_string(round));
      const fs::path file = WriteEarlier("tbantigo", 200, state);
      {
        tq::testing::ChildProcess a(DATA_TEST_HELPER, {"openwhen"}), b(DATA_TEST_HELPER, {"openwhen"});
        ASSERT_EQ(a.ReadLine(), std::optional<std::string>("READY"));
        ASSERT_EQ(b.ReadLine(), std::optional<std::string>("READY"));
        a.WriteLine("go");
        b.WriteLine("go");
        EXPECT_EQ(a.ReadLine(std::chrono::seconds(120)), std::optional<std::string>("OPENED"));
        EXPECT_EQ(b.ReadLine(std::chrono::seconds(120)), std::optional<std::string>("OPENED"));
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
      }
      ExpectUpgraded(Read(file), state, 200);
      fs::remove(file);
    }
  }
}

// A file of an earlier state this user may not write would be read with
// the wrong meaning: it is refused, naming the file, and left as it is.
TEST_F(UpgradeTest, AFileThatMustBeUpgradedButCannotBeWrittenIsRefused) {
  for (Earlier state : {Earlier::Previous, Earlier::WithoutStep}) {
    SCOPED_TRACE(Name(state));
    const fs::path file = WriteEarlier("tbantigo", 2, state);
    ::chmod(file.c_str(), 0444);
    {
      testtables::ObeyPermissions asUser;
      Table t("Tramelquin2007", "tbantigo.db");
      try {
        t.Open();
        ADD_FAILURE() << "opened";
      } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      }
    }
    ::chmod(file.c_str(), 0644);
    const State s = Read(file);
    EXPECT_EQ(s.older, 1);
    EXPECT_FALSE(s.recorded);
    fs::remove(file);
  }
}

// A file of a build of this program that lacks a step's record, which this
// user may not write (the file, or only its folder, where the journal of a
// write goes): where the step would change no row, a read tells so and the
// file is read as it is, nothing written or recorded (the next opening looks
// again, and a write through it is refused even once it may be written);
// where it would change one, the file is refused, the words naming what
// stops the write, with its user and permissions.
TEST_F(UpgradeTest, AFileThatCannotBeWrittenIsReadAsItIsWhereNoStepWouldChangeARow) {
  const fs::path folder = folder_.dataDir();
  for (bool folderClosed : {false, true}) {
    for (bool pending : {false, true}) {
      SCOPED_TRACE(std::string(folderClosed ? "the folder" : "the file") + " not writable, " +
                   (pending ? "a row to rewrite" : "no row to rewrite"));
      const fs::path file = WriteEarlier("tbantigo", 4, Earlier::WithoutStep);
      {
        // Every package row as the build wrote it but the one asked for; the
        // field added since and the lock table of this version are there.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        RegisterTextOrder(db);
        std::string sql = "ALTER TABLE tbantigo ADD COLUMN OBS TEXT NOT NULL DEFAULT '';"
                          "ALTER TABLE _locks ADD COLUMN station TEXT; ALTER TABLE _locks ADD COLUMN lease INTEGER;"
                          "UPDATE tbantigo SET TOTAL = 5;";
        if (pending) sql += "UPDATE tbantigo SET TOTAL = 15 WHERE COD = '000003';";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
      }
      const auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
      };
      const std::string stored = bytes();
      const fs::path closed = folderClosed ? folder : file;
      struct stat was {};
      ASSERT_EQ(::stat(closed.c_str(), &was), 0);
      ::chmod(closed.c_str(), folderClosed ? 0555 : 0444);
      {
        testtables::ObeyPermissions asUser;
        Table t("Tramelquin2007", "tbantigo.db");
        try {
          t.Open();
          EXPECT_FALSE(pending) << "opened";
          t.SetIndexFieldNames("COD");
          ASSERT_TRUE(t.FindKey({"000003"}));
          EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "5");
          // Writable meanwhile, the file read as it is is still not written
          // through (its steps not recorded).
          ::chmod(closed.c_str(), was.st_mode & 07777);
          EXPECT_THROW(t.Edit(), EngineError);
        } catch (const EngineError& e) {
          EXPECT_TRUE(pending) << e.what();
          const std::string words = e.what();
          struct stat st {};
          ::stat(closed.c_str(), &st);
          for (const std::string& named :
               {"\"" + file.string() + "\"", std::string(folderClosed ? "a pasta \"" + folder.string() + "\"" : "o arquivo,"),
                "do usuário \"" + tq::sys::UserShownName(st.st_uid) + "\"",
                std::string(folderClosed ? "com as permissões r-xr-xr-x" : "com as permissões r--r--r--"),
                std::string("não permite gravação a este usuário"), std::string("A tabela não foi lida.")})
            EXPECT_NE(words.find(named), std::string::npos) << named << " in: " << words;
        }
      }
      ::chmod(closed.c_str(), was.st_mode & 07777);
      EXPECT_TRUE(bytes() == stored) << "nothing written";
      EXPECT_FALSE(Read(file).recorded);
      // Writable again, the next opening upgrades it.
      {
        Table t("Tramelquin2007", "tbantigo.db");
        t.Open();
      }
      const State s = Read(file);
      EXPECT_TRUE(s.recorded);
      EXPECT_EQ(s.older, 0);
      EXPECT_EQ(s.byMixed, pending ? 1 : 0);
      fs::remove(file);
    }
  }
}

}  // namespace
