// Rows of the previous version given the meaning declared now: once, in the
// transaction that rewrites the file on its first open by this version, all
// or nothing, also when the program is killed half way.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/data/table.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "obey_permissions.h"
#include "test_tables.h"

using namespace tq::data;
namespace fs = std::filesystem;

namespace {

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override { testtables::Register(); }

  // A file as the previous version wrote it: texts in byte order, no text
  // order recorded; `rows` rows, every other one a package (VALOR 10, TOTAL
  // 15 with the package inside: 5 without it).
  fs::path WritePrevious(const char* table, int rows) {
    const fs::path file = folder_.dataDir() / (std::string(table) + ".db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string t = table;
    const std::string sql =
        "CREATE TABLE " + t + " (COD TEXT NOT NULL DEFAULT '', NOME TEXT NOT NULL DEFAULT '', PACOTE TEXT NOT NULL "
        "DEFAULT '', VALOR REAL, TOTAL REAL);"
        "CREATE UNIQUE INDEX " + t + "_pk ON " + t + " (COD);"
        "CREATE TABLE _locks (rid INTEGER NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL,"
        " pstart TEXT NOT NULL, token TEXT NOT NULL, PRIMARY KEY (rid, token));"
        "CREATE TABLE _meta (key TEXT PRIMARY KEY, value INTEGER);"
        "BEGIN;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + t + " VALUES (?, ?, ?, 10, ?)").c_str(), -1, &st, nullptr);
    for (int i = 1; i <= rows; ++i) {
      char cod[8];
      std::snprintf(cod, sizeof cod, "%06d", i);
      const bool package = i % 2 == 1;
      sqlite3_bind_text(st, 1, cod, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, "NOME", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, package ? "True" : "False", -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 4, package ? 15 : 5);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return file;
  }

  // What the file holds, read with SQLite itself: rows whose TOTAL is 5
  // and NOME marked as upgraded, rows still as the previous version wrote
  // them, and whether the text order is recorded.
  struct State {
    long long upgraded = 0, previous = 0, other = 0;
    bool textOrder = false;
  };
  static State Read(const fs::path& file) {
    State s;
    sqlite3* db = nullptr;
    // Read-write: a journal a killed writer left is rolled back first.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    const std::string table = file.stem().string();
    sqlite3_prepare_v2(db, ("SELECT PACOTE, NOME, TOTAL FROM " + table).c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string package = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const double total = sqlite3_column_double(st, 2);
      if (package == "True" && name == "NOME*" && total == 5) ++s.upgraded;
      else if (package == "True" && name == "NOME" && total == 15) ++s.previous;
      else if (package != "True" && name == "NOME" && total == 5) continue;
      else ++s.other;
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT value FROM _meta WHERE key = 'text_order'", -1, &st, nullptr) == SQLITE_OK) {
      s.textOrder = sqlite3_step(st) == SQLITE_ROW;
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return s;
  }

  tq::testing::TempDataFolder folder_;
};

TEST_F(UpgradeTest, AFileOfThePreviousVersionIsUpgradedOnceOnItsFirstOpen) {
  const fs::path file = WritePrevious("tbantigo", 6);
  for (int open = 1; open <= 2; ++open) {
    SCOPED_TRACE(open);
    Table t("Tramelquin2007", "tbantigo.db");
    t.Open();
    t.SetIndexFieldNames("COD");
    ASSERT_TRUE(t.FindKey({"000001"}));
    EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "5");
    ASSERT_TRUE(t.FindKey({"000002"}));
    EXPECT_EQ(t.FieldByName("TOTAL").AsString(), "5") << "a row without a package is left alone";
    t.Close();
    const State s = Read(file);
    EXPECT_EQ(s.upgraded, 3);
    EXPECT_EQ(s.previous + s.other, 0);
    EXPECT_TRUE(s.textOrder);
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
}

// A statement of the upgrade fails: the file is left as the previous
// version wrote it (the first statement and the rewrite undone), and the
// open says why.
TEST_F(UpgradeTest, AnUpgradeIsAllOrNothing) {
  const fs::path file = WritePrevious("tbfalho", 4);
  Table t("Tramelquin2007", "tbfalho.db");
  EXPECT_THROW(t.Open(), EngineError);
  const State s = Read(file);
  EXPECT_EQ(s.previous, 2);
  EXPECT_EQ(s.upgraded + s.other, 0);
  EXPECT_FALSE(s.textOrder);
}

// Killed while upgrading: the file is either as before or upgraded whole,
// and the next open upgrades it exactly once.
TEST_F(UpgradeTest, AKilledUpgradeLeavesTheFileWholeAndIsDoneOnce) {
  for (int delayMs : {0, 20, 80, 300}) {
    SCOPED_TRACE(delayMs);
    const fs::path file = WritePrevious("tbantigo", 100000);
    {
      tq::testing::ChildProcess child(DATA_TEST_HELPER, {"upgrade"});
      ASSERT_EQ(child.ReadLine(), std::optional<std::string>("OPENING"));
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      child.Kill(SIGKILL);
      child.Wait();
    }
    const State killed = Read(file);
    EXPECT_EQ(killed.other, 0);
    EXPECT_TRUE((killed.upgraded == 50000 && killed.previous == 0 && killed.textOrder) ||
                (killed.previous == 50000 && killed.upgraded == 0 && !killed.textOrder))
        << killed.upgraded << " upgraded, " << killed.previous << " as before";
    {
      Table t("Tramelquin2007", "tbantigo.db");
      t.Open();
    }
    const State after = Read(file);
    EXPECT_EQ(after.upgraded, 50000);
    EXPECT_EQ(after.previous + after.other, 0);
    fs::remove(file);
    fs::remove(fs::path(file.string() + "-journal"));
  }
}

// A file of the previous version this user may not write would be read with
// the wrong meaning: it is refused, naming the file, and left as it is.
TEST_F(UpgradeTest, AFileThatMustBeUpgradedButCannotBeWrittenIsRefused) {
  const fs::path file = WritePrevious("tbantigo", 2);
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
  EXPECT_EQ(Read(file).previous, 1);
}

}  // namespace
