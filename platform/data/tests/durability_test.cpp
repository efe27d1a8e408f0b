/*
 * Checks that a posted row of tbteste.db is seen by another process at once and survives a writer
 * killed with SIGKILL. SetUp registers the test tables, and each test gets a fresh temporary data
 * folder. A helper child process either counts the rows or streams posts, writing a "posted N"
 * line after each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/data/table.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;
using tq::testing::ChildProcess;

namespace {

class DurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override { testtables::Register(); }
  tq::testing::TempDataFolder folder_;
};

TEST_F(DurabilityTest, PostIsVisibleToAnotherProcessAtOnce) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000001");
  t.Post();
  ChildProcess reader(DATA_TEST_HELPER, {"count"});
  EXPECT_EQ(reader.ReadLine(), "1");
}

TEST_F(DurabilityTest, KilledWriterLosesNoReturnedPost) {
  // Killed right after one post returned, then in the middle of a stream.
  for (int stopAfter : {1, 40}) {
    {
      // The table is emptied first, so rows from the previous round, including its 999999 row, do
      // not count.
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      t.EmptyTable();
    }
    ChildProcess writer(DATA_TEST_HELPER, {"posts", "100000"});
    int lastPosted = 0;
    while (lastPosted < stopAfter) {
      auto line = writer.ReadLine();
      ASSERT_TRUE(line.has_value());
      ASSERT_EQ(line->rfind("posted ", 0), 0u) << *line;
      // "posted " is seven characters, so substr(7) leaves the number; "posted 40" gives 40.
      lastPosted = std::stoi(line->substr(7));
    }
    writer.Kill(SIGKILL);
    writer.Wait();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    long long count = t.RecordCount();
    // At least, not equal: the writer may post more rows after its last line was read and before
    // the kill lands.
    EXPECT_GE(count, lastPosted);
    for (int i = 1; i <= lastPosted; ++i) {
      char key[8];
      // Keys are zero-padded to six digits, so 7 becomes "000007".
      std::snprintf(key, sizeof key, "%06d", i);
      ASSERT_TRUE(t.FindKey({key})) << key;
    }
    // The table is readable and writable after the crash.
    t.Last();
    t.Insert();
    t.FieldByName("COD").SetAsString("999999");
    t.Post();
  }
}

}  // namespace
