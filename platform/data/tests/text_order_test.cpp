// Texts in the order a Brazilian office reads them: in the comparison, in
// tables and queries, and in table files written before that order.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "testing/temp_data.h"
#include "obey_permissions.h"
#include "test_tables.h"

using namespace tq::data;
namespace fs = std::filesystem;

namespace {

// In the order expected, each text before the next.
const std::vector<std::string> kOrdered = {
    "",        " X",       "0001",       "123",       "ABC LTDA", "ABEL",  "aguia",   "AGUIA",
    "águia",   "ÁGUIA",    "AGUIAR",     "BETA",      "CA",       "ÇA",    "CAFE",    "CAFÉ",
    "CAFETERIA", "CB",     "DZ",         "EDEN",      "ÉDEN",     "EVA",   "ÊXITO",     "ÍNDIGO",
    "INDIO",   "OTICA",    "ÓTICA",      "OTTO",      "PAÇOCA",   "PACOTE", "SÃO PAULO", "SAO ROQUE",
    "ÚNICA",   "URSO",     "ZEBRA",      "ZÉLIA",
};

TEST(TextOrder, AccentsAndCaseSortBesideTheirBaseLetters) {
  for (size_t i = 0; i < kOrdered.size(); ++i) {
    EXPECT_EQ(CompareText(kOrdered[i], kOrdered[i]), 0) << kOrdered[i];
    for (size_t j = i + 1; j < kOrdered.size(); ++j) {
      EXPECT_LT(CompareText(kOrdered[i], kOrdered[j]), 0) << kOrdered[i] << " before " << kOrdered[j];
      EXPECT_GT(CompareText(kOrdered[j], kOrdered[i]), 0) << kOrdered[j] << " after " << kOrdered[i];
    }
  }
  // Digits and codes keep their byte order; only identical texts are equal.
  for (auto [a, b] : {std::pair{"000009", "000010"}, std::pair{"11.222.333/0001-81", "11.222.333/0002-62"},
                      std::pair{"ABC-0001", "ABC-0010"}, std::pair{"A", "A "}})
    EXPECT_LT(CompareText(a, b), 0) << a << " before " << b;
  EXPECT_NE(CompareText("ÁGUIA", "AGUIA"), 0);
  EXPECT_NE(CompareText("\xC3", "\xC3\x81"), 0) << "a malformed text still compares";
}

class TextOrderTableTest : public ::testing::Test {
 protected:
  void SetUp() override { testtables::Register(); }
  static std::vector<std::string> Names(Table& t) {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName("NOME").AsString());
    return out;
  }
  static std::vector<std::string> Names(Query& q) {
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("NOME").AsString());
    return out;
  }
  tq::testing::TempDataFolder folder_;
};

// The names are stored in reverse, so neither the stored order nor byte
// order gives the order expected.
TEST_F(TextOrderTableTest, IndexesSeeksAndQueriesFollowTheOrder) {
  const std::vector<std::string> names = {"ZEBRA", "ÓTICA", "EVA", "ÉDEN", "BETA", "ÁGUIA", "AGUIA", "ABC LTDA"};
  {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    int n = 0;
    for (const auto& name : names) {
      t.Insert();
      t.FieldByName("COD").SetAsString(std::to_string(++n));
      t.FieldByName("NOME").SetAsString(name);
      t.Post();
    }
  }
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.SetIndexName("NOME");
  EXPECT_EQ(Names(t), std::vector<std::string>({"ABC LTDA", "AGUIA", "ÁGUIA", "BETA", "ÉDEN", "EVA", "ÓTICA",
                                                "ZEBRA"}));
  struct Seek { const char* typed; const char* found; };
  for (const Seek s : {Seek{"AG", "AGUIA"}, Seek{"AGUIAS", "BETA"}, Seek{"E", "ÉDEN"}, Seek{"ED", "ÉDEN"},
                       Seek{"EV", "EVA"}, Seek{"O", "ÓTICA"}, Seek{"OTICA", "ÓTICA"}, Seek{"Z", "ZEBRA"}}) {
    t.FindNearest({s.typed});
    EXPECT_EQ(t.FieldByName("NOME").AsString(), s.found) << s.typed;
  }
  EXPECT_TRUE(t.FindKey({"ÉDEN"}));
  EXPECT_FALSE(t.FindKey({"EDEN"})) << "equal only when identical";

  Query q("Tramelquin2007", "SELECT * FROM tbteste WHERE NOME >= :de ORDER BY NOME");
  q.ParamByName("de").SetAsString("B");
  q.Open();
  EXPECT_EQ(Names(q), std::vector<std::string>({"BETA", "ÉDEN", "EVA", "ÓTICA", "ZEBRA"}));
}

// Texts equal on every level of the order (the same base letters, marks and
// case) but not the same bytes ("Ø" and "Œ" are both an O with a letter of
// its own) are still two texts: the last tie-break, the bytes, keeps them
// apart, so a unique key holds both as two rows and a seek finds each.
TEST_F(TextOrderTableTest, TextsEqualOnEveryLevelButNotInTheirBytesStayTwoKeys) {
  const std::pair<std::string, std::string> pairs[] = {{"ØLE", "ŒLE"}, {"Nº 1", "Nø 1"}, {"RUA ß", "RUA ſ"}};
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a + " / " + b);
    const int ab = CompareText(a, b), ba = CompareText(b, a);
    EXPECT_NE(ab, 0);
    EXPECT_EQ(ab < 0, ba > 0) << "one sorts before the other, whichever is asked first";
    EXPECT_EQ(ab < 0, a < b) << "by their bytes";
    for (const std::string& code : {a, b}) {
      t.Insert();
      t.FieldByName("COD").SetAsString(code);
      t.FieldByName("NOME").SetAsString(code);
      EXPECT_NO_THROW(t.Post()) << code;
      if (t.State() != DatasetState::Browse) t.Cancel();
    }
  }
  EXPECT_EQ(t.RecordCount(), 6);
  t.SetIndexFieldNames("COD");
  for (const auto& [a, b] : pairs)
    for (const std::string& code : {a, b}) {
      ASSERT_TRUE(t.FindKey({code})) << code;
      EXPECT_EQ(t.FieldByName("NOME").AsString(), code);
    }
}

// A table file written before text fields had the order: opening it makes
// its text fields and indexes follow the order, keeping every row, its row
// id and its lock; a file that cannot be written is read as it is.
TEST_F(TextOrderTableTest, AFileInByteOrderIsRebuiltOnOpen) {
  const fs::path file = folder_.dataDir() / "tbteste.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* older =
        "CREATE TABLE tbteste (COD TEXT NOT NULL DEFAULT '', NOME TEXT NOT NULL DEFAULT '',"
        " CIDADE TEXT NOT NULL DEFAULT '', DATA TEXT NOT NULL DEFAULT '', HORA TEXT NOT NULL DEFAULT '',"
        " VALOR REAL, QTD INTEGER, OBS TEXT NOT NULL DEFAULT '', ATIVO TEXT NOT NULL DEFAULT '',"
        " ANTIGO TEXT NOT NULL DEFAULT 'x');"
        "CREATE UNIQUE INDEX tbteste_pk ON tbteste (COD);"
        "CREATE INDEX tbteste_ix0 ON tbteste (NOME);"
        "CREATE INDEX tbteste_ix1 ON tbteste (CIDADE, NOME);"
        "CREATE TABLE _locks (rid INTEGER NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL,"
        " pstart TEXT NOT NULL, token TEXT NOT NULL, PRIMARY KEY (rid, token));"
        "CREATE TABLE _meta (key TEXT PRIMARY KEY, value INTEGER);"
        "INSERT INTO tbteste(rowid, COD, NOME, VALOR, ANTIGO) VALUES (7, '000001', 'ZEBRA', 1.5, 'a'),"
        " (3, '000002', 'ÉDEN', NULL, 'b'), (9, '000003', 'EVA', 2, 'c'), (4, '000004', 'ÁGUIA', 3, 'd');";
    ASSERT_EQ(sqlite3_exec(db, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // Read-only, the file opens and reads in the order it has.
  ::chmod(file.c_str(), 0444);
  {
    testtables::ObeyPermissions asUser;
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.SetIndexName("NOME");
    EXPECT_EQ(Names(t), std::vector<std::string>({"EVA", "ZEBRA", "ÁGUIA", "ÉDEN"})) << "byte order";
  }
  ::chmod(file.c_str(), 0644);

  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.SetIndexName("NOME");
  EXPECT_EQ(Names(t), std::vector<std::string>({"ÁGUIA", "ÉDEN", "EVA", "ZEBRA"}));
  t.SetIndexName("CIDADE_NOME");
  EXPECT_EQ(Names(t), std::vector<std::string>({"ÁGUIA", "ÉDEN", "EVA", "ZEBRA"}));
  struct Kept { const char* cod; long long rowid; const char* valor; };
  t.SetIndexFieldNames("COD");
  for (const Kept k : {Kept{"000001", 7, "1,5"}, Kept{"000002", 3, ""}, Kept{"000003", 9, "2"},
                       Kept{"000004", 4, "3"}}) {
    ASSERT_TRUE(t.FindKey({k.cod}));
    EXPECT_EQ(t.GetBookmark().rowid, k.rowid) << k.cod;
    EXPECT_EQ(t.FieldByName("VALOR").AsString(), k.valor) << k.cod;
  }
  // A key of the older file is still refused twice.
  t.Insert();
  t.FieldByName("COD").SetAsString("000001");
  EXPECT_THROW(t.Post(), EngineError);
  t.Cancel();
  t.Close();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name='tbteste'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  EXPECT_NE(sql.find("\"NOME\" TEXT COLLATE PTBR"), std::string::npos) << sql;
  EXPECT_NE(sql.find("\"ANTIGO\" TEXT NOT NULL DEFAULT 'x'"), std::string::npos) << "a column of its own is kept";
  sqlite3_prepare_v2(db, "SELECT ANTIGO FROM tbteste ORDER BY rowid", -1, &st, nullptr);
  std::string kept;
  while (sqlite3_step(st) == SQLITE_ROW) kept += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  EXPECT_EQ(kept, "bdac");
  sqlite3_close(db);
}

}  // namespace
