// Moves over many rows of one key, row positions (RecNo) and the filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;

namespace {

std::string Cod(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", i);
  return buf;
}

void Add(Table& t, const std::string& cod, const char* nome, const char* cidade, const char* qtd) {
  t.Insert();
  t.FieldByName("COD").SetAsString(cod);
  t.FieldByName("NOME").SetAsString(nome);
  t.FieldByName("CIDADE").SetAsString(cidade);
  t.FieldByName("QTD").SetAsString(qtd);
  t.Post();
}

std::vector<std::string> Walk(Table& t) {
  std::vector<std::string> out;
  for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName("COD").AsString());
  return out;
}

// 2,000 rows of one name, city and quantity between a row before and a row
// after them in every order.
class RepeatedKeysTest : public ::testing::Test {
 protected:
  static constexpr int kRepeats = 2000;
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.RunInTransaction([&] {
      Add(t, Cod(900000), "ZECA", "TAUBATE", "9");
      for (int i = 1; i <= kRepeats; ++i) Add(t, Cod(kRepeats + 1 - i), "ANA", "SANTOS", "7");
      Add(t, Cod(0), "ABEL", "ARARAS", "1");
    });
  }
  tq::testing::TempDataFolder folder_;
};

// A step reads the index from the current row on, whatever the number of
// rows sharing its key: the work of a walk grows with its rows, not with
// their square.
TEST_F(RepeatedKeysTest, AStepReadsNoMoreAmongRepeatedKeysThanElsewhere) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  for (const char* order : {"NOME", "CIDADE;NOME", "QTD"}) {
    SCOPED_TRACE(order);
    t.SetIndexFieldNames(order);
    t.First();
    long long before = detail::VmSteps(t);
    int rows = 1;
    for (t.Next(); !t.Eof(); t.Next()) ++rows;
    ASSERT_EQ(rows, kRepeats + 2);
    EXPECT_LT((detail::VmSteps(t) - before) / rows, 150) << "work of one step forward";
    t.Last();
    before = detail::VmSteps(t);
    for (t.Prior(); !t.Bof(); t.Prior()) {
    }
    EXPECT_LT((detail::VmSteps(t) - before) / rows, 150) << "work of one step back";
  }
  // An exact seek on a repeated key lands on its first row without sorting the repeats.
  t.SetIndexFieldNames("QTD");
  const long long before = detail::VmSteps(t);
  ASSERT_TRUE(t.FindKey({"7"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), Cod(kRepeats)) << "the first stored of the repeats";
  EXPECT_LT(detail::VmSteps(t) - before, 150);
}

TEST_F(RepeatedKeysTest, RepeatsComeInTheOrderTheyWereStored) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.SetIndexFieldNames("NOME");
  const std::vector<std::string> rows = Walk(t);
  ASSERT_EQ(rows.size(), size_t(kRepeats + 2));
  EXPECT_EQ(rows.front(), Cod(0));
  EXPECT_EQ(rows[1], Cod(kRepeats));
  EXPECT_EQ(rows[kRepeats], Cod(1));
  EXPECT_EQ(rows.back(), Cod(900000));
  // Row positions over the repeats, both ways.
  for (size_t i = 0; i < rows.size(); i += 97) {
    ASSERT_TRUE(t.MoveToRecNo(static_cast<long long>(i + 1)));
    EXPECT_EQ(t.FieldByName("COD").AsString(), rows[i]) << i;
    EXPECT_EQ(t.RecNo(), static_cast<long long>(i + 1));
    t.Next();
    if (i + 1 < rows.size()) EXPECT_EQ(t.FieldByName("COD").AsString(), rows[i + 1]);
  }
}

// A row's position is the place of its row in a walk, near either end and
// in the middle of many rows of one key, in orders of one field and more,
// filtered or not.
TEST_F(RepeatedKeysTest, RowPositionsAmongRepeatedKeysFollowTheWalk) {
  struct Case {
    const char* order;
    const char* filterField;
    const char* filterValue;
    size_t rows;
  };
  for (const Case& c : {Case{"NOME", "", "", kRepeats + 2}, Case{"CIDADE;NOME", "", "", kRepeats + 2},
                        Case{"QTD;NOME;CIDADE", "", "", kRepeats + 2}, Case{"NOME", "CIDADE", "SANTOS", kRepeats},
                        Case{"COD", "QTD", "7", kRepeats}}) {
    SCOPED_TRACE(std::string(c.order) + " " + c.filterValue);
    Table t("Tramelquin2007", "tbteste.db");
    t.SetFilter(c.filterField, c.filterValue);
    t.SetIndexFieldNames(c.order);
    t.Open();
    const std::vector<std::string> rows = Walk(t);
    ASSERT_EQ(rows.size(), c.rows);
    std::vector<size_t> places;
    for (size_t i = 0; i < 300; ++i) places.push_back(i);                  // near the start
    for (size_t i = rows.size() - 300; i < rows.size(); ++i) places.push_back(i);  // near the end
    for (size_t i = 300; i < rows.size() - 300; i += 37) places.push_back(i);
    size_t i = 0;
    for (t.First(); !t.Eof(); t.Next(), ++i) {
      if (std::find(places.begin(), places.end(), i) == places.end()) continue;
      ASSERT_EQ(t.FieldByName("COD").AsString(), rows[i]);
      ASSERT_EQ(t.RecNo(), static_cast<long long>(i + 1)) << rows[i];
    }
  }
}

class PositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    Add(t, "000003", "CARLOS", "SANTOS", "2");
    Add(t, "000001", "ANA", "SAO PAULO", "");
    Add(t, "000005", "EVA", "SANTOS", "2");
    Add(t, "000002", "BRUNO", "SAO PAULO", "-1");
    Add(t, "000004", "ANA", "CAMPINAS", "2");
  }
  tq::testing::TempDataFolder folder_;
};

// RecNo and MoveToRecNo agree with a walk in every order, filtered or not.
TEST_F(PositionTest, RowPositionsFollowTheWalk) {
  struct Case {
    const char* order;
    const char* filterField;
    const char* filterValue;
    std::vector<std::string> walk;
  };
  for (const Case& c : std::vector<Case>{
           {"COD", "", "", {"000001", "000002", "000003", "000004", "000005"}},
           {"NOME", "", "", {"000001", "000004", "000002", "000003", "000005"}},
           {"CIDADE;NOME", "", "", {"000004", "000003", "000005", "000001", "000002"}},
           {"QTD", "", "", {"000001", "000002", "000003", "000005", "000004"}},
           {"NOME", "CIDADE", "SANTOS", {"000003", "000005"}},
           {"QTD;NOME", "QTD", "2", {"000004", "000003", "000005"}},
           {"COD", "CIDADE", "RECIFE", {}},
       }) {
    SCOPED_TRACE(std::string(c.order) + " " + c.filterValue);
    Table t("Tramelquin2007", "tbteste.db");
    t.SetFilter(c.filterField, c.filterValue);
    t.SetIndexFieldNames(c.order);
    t.Open();
    EXPECT_EQ(Walk(t), c.walk);
    EXPECT_EQ(t.RecordCount(), static_cast<long long>(c.walk.size()));
    std::vector<std::string> back;
    for (t.Last(); !t.Bof(); t.Prior()) back.insert(back.begin(), t.FieldByName("COD").AsString());
    EXPECT_EQ(back, c.walk);
    for (size_t i = 0; i < c.walk.size(); ++i) {
      ASSERT_TRUE(t.MoveToRecNo(static_cast<long long>(i + 1)));
      EXPECT_EQ(t.FieldByName("COD").AsString(), c.walk[i]);
      EXPECT_EQ(t.RecNo(), static_cast<long long>(i + 1));
    }
    t.First();
    const std::string first = t.FieldByName("COD").AsString();
    for (long long beyond : {0LL, static_cast<long long>(c.walk.size() + 1), -1LL}) {
      EXPECT_FALSE(t.MoveToRecNo(beyond)) << beyond;
      EXPECT_EQ(t.FieldByName("COD").AsString(), first) << "a row that is not there keeps the current one";
    }
    if (c.walk.empty()) {
      EXPECT_TRUE(t.IsEmpty());
      EXPECT_EQ(t.RecNo(), 0);
    }
  }
}

TEST_F(PositionTest, TheFilterHoldsForSeeksLocateAndRefresh) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.SetFilter("CIDADE", "SAO PAULO");
  t.SetIndexFieldNames("NOME");
  t.FindNearest({"B"});
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000002");
  t.FindNearest({"C"});
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000002") << "past the last row shown: the last one";
  EXPECT_TRUE(t.FindKey({"ANA"}));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000001") << "not the ANA of CAMPINAS";
  EXPECT_FALSE(t.FindKey({"EVA"}));
  EXPECT_FALSE(t.Locate({"COD"}, {"000005"}));
  EXPECT_TRUE(t.Locate({"NOME"}, {"bru"}, true, true));
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000002");

  // Another station moves BRUNO to another city: a refresh leaves his row.
  Table other("Tramelquin2007", "tbteste.db");
  other.Open();
  ASSERT_TRUE(other.FindKey({"000002"}));
  other.Edit();
  other.FieldByName("CIDADE").SetAsString("RECIFE");
  other.Post();
  t.Refresh();
  EXPECT_EQ(t.FieldByName("COD").AsString(), "000001");
  EXPECT_EQ(t.RecordCount(), 1);

  // Without the filter every row is seen again.
  t.SetFilter("", "");
  EXPECT_EQ(t.RecordCount(), 5);
  EXPECT_TRUE(t.FindKey({"EVA"}));
  EXPECT_THROW(t.SetFilter("NADA", "X"), EngineError);
}

}  // namespace
