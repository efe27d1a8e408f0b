#include <gtest/gtest.h>

#include "platform/data/table.h"
#include "platform/data/testing/child_process.h"
#include "platform/data/testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;
using tq::testing::ChildProcess;

namespace {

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

}  // namespace
