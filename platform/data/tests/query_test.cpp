/*
 * Drives SQL queries over the test table that the fixture fills with four rows, checking results
 * through named parameters, walks in both directions, positions, aggregates, updates and deletes.
 * Dates are written day/month/year and decimals with a comma, both going in and coming back. Each
 * test builds its own Query and, where it checks stored rows, a Table on the same file, so rows
 * written by one are seen by the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;

namespace {

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    struct R { const char *cod, *nome, *data, *valor; };
    // Row 000004's name is the same text as one of the values in HostileValuesAreMatchedLiterally,
    // so that value is the only one expected to match a row. VALOR adds up to 10,50 + 5 + 7,25 + 1
    // = 23,75.
    for (R r : {R{"000001", "ANA", "05/01/2024", "10,50"}, R{"000002", "BRUNO", "20/01/2024", "5"},
                R{"000003", "CARLOS", "03/02/2024", "7,25"},
                R{"000004", "\" OR \"\"=\"", "10/02/2024", "1"}}) {
      t.Insert();
      t.FieldByName("COD").SetAsString(r.cod);
      t.FieldByName("NOME").SetAsString(r.nome);
      t.FieldByName("DATA").SetAsString(r.data);
      t.FieldByName("VALOR").SetAsString(r.valor);
      t.Post();
    }
  }
  tq::testing::TempDataFolder folder_;
};

TEST_F(QueryTest, PeriodQueryWithDateParametersAndOrder) {
  Query q("Tramelquin2007",
          "SELECT * FROM \"tbteste.DB\" WHERE DATA >= :ini AND DATA <= :fim ORDER BY DATA DESC");
  q.ParamByName("ini").SetAsDate("01/01/2024");
  q.ParamByName("fim").SetAsDate("31/01/2024");
  q.Open();
  // Of the four dates only 05/01 and 20/01 fall in January, so two rows come back, and the DESC
  // order puts BRUNO's 20/01 first.
  ASSERT_EQ(q.RecordCount(), 2);
  // The lowercase name still finds the NOME column.
  EXPECT_EQ(q.FieldByName("nome").AsString(), "BRUNO");
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "20/01/2024");
  EXPECT_EQ(q.FieldByName("VALOR").AsString(), "5");
  q.Next();
  // Stored as "10,50", the value comes back without its trailing zero.
  EXPECT_EQ(q.FieldByName("VALOR").AsString(), "10,5");
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.FieldByName("NOME").SetAsString("X"), EngineError) << "results are read-only";
}

// Every value of every row comes back as stored, whatever its length, and a
// value that is not there stays apart from an empty one.
TEST_F(QueryTest, RowsComeBackWholeBothWays) {
  // Lengths on both sides of 128, a long value ending in non-ASCII bytes, and an embedded NUL kept
  // by the three-character constructor.
  const std::vector<std::string> memos = {"", "A", std::string(127, 'x'), std::string(128, 'y'),
                                          std::string(20000, 'z') + "\xC3\x89", std::string("A\0B", 3)};
  {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    int n = 10;
    for (const auto& memo : memos) {
      t.Insert();
      // Codes 000010 to 000015 sort after the fixture's rows, so the query's COD >= '000010' picks
      // only these.
      t.FieldByName("COD").SetAsString("0000" + std::to_string(n++));
      t.FieldByName("OBS").SetAsString(memo);
      t.Post();
    }
  }
  // QTD is never set on these rows and NADA is a NULL literal; both must read as null, unlike the
  // empty OBS of the first row.
  Query q("Tramelquin2007", "SELECT COD, OBS, QTD, NULL AS NADA FROM tbteste WHERE COD >= '000010' ORDER BY COD");
  q.Open();
  ASSERT_EQ(q.RecordCount(), static_cast<long long>(memos.size()));
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<std::string> got;
    if (pass == 0)
      for (q.First(); !q.Eof(); q.Next()) got.push_back(q.FieldByName("OBS").AsString());
    else if (pass == 1)
      for (q.Last(); !q.Bof(); q.Prior()) got.insert(got.begin(), q.FieldByName("OBS").AsString());
    else  // by position, from the last
      for (long long n = q.RecordCount(); n >= 1; --n) {
        EXPECT_TRUE(q.MoveToRecNo(n));
        EXPECT_EQ(q.RecNo(), n);
        got.insert(got.begin(), q.FieldByName("OBS").AsString());
      }
    EXPECT_EQ(got, memos) << (pass == 0 ? "forwards" : pass == 1 ? "backwards" : "by position");
  }
  // No row before the first or past the last: the row stays.
  EXPECT_FALSE(q.MoveToRecNo(0));
  EXPECT_FALSE(q.MoveToRecNo(q.RecordCount() + 1));
  // The last by-position pass ended at row 1, and both failed moves leave it there.
  EXPECT_EQ(q.RecNo(), 1);
  q.First();
  EXPECT_TRUE(q.FieldByName("QTD").IsNull());
  EXPECT_TRUE(q.FieldByName("NADA").IsNull());
  EXPECT_EQ(q.FieldByName("COD").AsString(), "000010");
}

TEST_F(QueryTest, AggregatesComeBackAsNumbers) {
  Query q("Tramelquin2007", "SELECT COUNT(*) AS N, SUM(VALOR) AS TOTAL FROM tbteste.db");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsString(), "4");
  EXPECT_EQ(q.FieldByName("TOTAL").AsString(), "23,75");
}

TEST_F(QueryTest, HostileValuesAreMatchedLiterally) {
  const std::string hostile[] = {"\"", "\" OR \"\"=\"", "'", "' OR ''='", ";", "x; DELETE FROM tbteste",
                                 std::string("A\0B", 3)};
  for (const auto& v : hostile) {
    Query q("Tramelquin2007", "SELECT * FROM tbteste WHERE NOME = :nome");
    q.ParamByName("nome").SetAsString(v);
    q.Open();
    // Only this value equals a stored name, so only it finds a row.
    if (v == "\" OR \"\"=\"") {
      ASSERT_EQ(q.RecordCount(), 1);
      EXPECT_EQ(q.FieldByName("COD").AsString(), "000004");
    } else {
      EXPECT_EQ(q.RecordCount(), 0) << v;
    }
  }
  // Still four rows: no parameter value changed the table.
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(QueryTest, ExecUpdatesAndDeletesWithParameters) {
  Query u("Tramelquin2007", "UPDATE tbteste SET NOME = :n WHERE COD = :c");
  u.ParamByName("n").SetAsString("ANA MARIA");
  u.ParamByName("c").SetAsString("000001");
  u.ExecSQL();
  EXPECT_EQ(u.RowsAffected(), 1);
  Query d("Tramelquin2007", "DELETE FROM tbteste WHERE DATA < :d");
  d.ParamByName("d").SetAsDate("01/02/2024");
  d.ExecSQL();
  // Only 05/01 and 20/01 are before 01/02/2024, leaving 4 - 2 = 2 rows.
  EXPECT_EQ(d.RowsAffected(), 2);
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(QueryTest, RefreshSeesNewRowsAndUnknownParametersFail) {
  Query q("Tramelquin2007", "SELECT * FROM tbteste ORDER BY COD");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 4);
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000010");
  t.Post();
  q.Refresh();
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_THROW(q.ParamByName("nada"), EngineError);
  Query positional("Tramelquin2007", "SELECT * FROM tbteste WHERE COD = ?");
  // A positional placeholder is refused when the query opens.
  EXPECT_THROW(positional.Open(), EngineError);
}

TEST_F(QueryTest, OnlyRealTableNamesAreRewritten) {
  namespace fs = std::filesystem;
  struct Case { const char* sql; const char* count; };
  // The first two cases put a table name inside a string literal, and the second also has a
  // doubled quote. The third has ':nome' as a literal, so only NOME <> ANA filters, giving 4 - 1 =
  // 3. The last two add a quoted alias and a quoted table name, then newline and tab separators.
  const Case cases[] = {
      {"SELECT COUNT(*) AS N FROM tbteste WHERE NOME <> 'x FROM tbauto'", "4"},
      {"SELECT COUNT(*) AS N FROM tbteste WHERE NOME <> 'it''s FROM tbauto, tbnada'", "4"},
      {"SELECT COUNT(*) AS N FROM tbteste WHERE COD <> ':nome' AND NOME <> :nome", "3"},
      {"SELECT COUNT(*) AS \"from\" , COUNT(*) AS N FROM \"tbteste.DB\" WHERE \"NOME\" = :nome", "1"},
      {"SELECT COUNT(*) AS N FROM tbteste\nWHERE\tNOME = :nome", "1"},
  };
  for (const Case& c : cases) {
    Query q("Tramelquin2007", c.sql);
    // The leading space skips the third case's quoted ':nome', which is text and not a parameter.
    if (std::string(c.sql).find(" :nome") != std::string::npos) q.ParamByName("nome").SetAsString("ANA");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsString(), c.count) << c.sql;
  }
  EXPECT_FALSE(fs::exists(folder_.dataDir() / "tbauto.db")) << "a name inside a literal opens nothing";
  // Here tbauto comes after FROM in a subquery, and the query runs and counts no matching rows.
  Query sub("Tramelquin2007", "SELECT COUNT(*) AS N FROM tbteste WHERE COD IN (SELECT Texto FROM tbauto)");
  sub.Open();
  EXPECT_EQ(sub.FieldByName("N").AsString(), "0");
}

}  // namespace
