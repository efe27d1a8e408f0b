/*
 * Runs the holder helper as child processes to check three things: a name can be held by one
 * process at a time, the lock comes free when its holder exits or is killed, and distinct names,
 * including one with path parts, are held independently. Each child prints one line after it tries
 * the lock and keeps the lock until a line is written to it. So every test writes an empty line to
 * a child and then waits for it to end.
 */
#include "platform/system/single_instance.h"

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/temp_data.h"

namespace {

using tq::sys::SingleInstance;
using tq::testing::ChildProcess;

// Shared name that the children and the test process all try to lock in the first two tests.
const char* kMutex = "CodigoParaExcucaoUnicaDoAplicativo";

// A child that never answers yields a text matching neither expected answer, so the comparison
// fails with a readable value instead of dereferencing an empty optional.
std::string Start(ChildProcess& p) { return p.ReadLine().value_or("<no answer>"); }

TEST(SingleInstance, SecondProcessIsRefusedWhileTheFirstRuns) {
  tq::testing::TempDataFolder temp;
  ChildProcess first(TQ_SINGLE_INSTANCE_HOLDER, {kMutex});
  ASSERT_EQ(Start(first), "acquired");

  ChildProcess second(TQ_SINGLE_INSTANCE_HOLDER, {kMutex});
  EXPECT_EQ(Start(second), "refused");
  second.WriteLine("");
  EXPECT_EQ(second.Wait(), 0);

  // While the first child holds the name, the test process itself is refused as well.
  SingleInstance here(kMutex);
  EXPECT_FALSE(here.acquired());
  // The lock file lives directly inside the lock folder.
  EXPECT_EQ(here.lockFile().parent_path(), SingleInstance::LockFolder());

  // The first copy is not disturbed by the refused ones.
  ChildProcess third(TQ_SINGLE_INSTANCE_HOLDER, {kMutex});
  EXPECT_EQ(Start(third), "refused");
  third.WriteLine("");
  third.Wait();
  first.WriteLine("");
  EXPECT_EQ(first.Wait(), 0);
}

TEST(SingleInstance, FreedWhenTheHolderEndsNormallyOrIsKilled) {
  tq::testing::TempDataFolder temp;
  {
    ChildProcess holder(TQ_SINGLE_INSTANCE_HOLDER, {kMutex});
    ASSERT_EQ(Start(holder), "acquired");
    holder.WriteLine("");
    ASSERT_EQ(holder.Wait(), 0);
  }
  {
    ChildProcess holder(TQ_SINGLE_INSTANCE_HOLDER, {kMutex});
    ASSERT_EQ(Start(holder), "acquired");
    // The test expects a child killed by signal 9 to report -9 from Wait, and the name must still
    // come free afterwards.
    holder.Kill(9);
    ASSERT_EQ(holder.Wait(), -9);
  }
  // Both earlier holders are gone, so this process gets the name.
  SingleInstance here(kMutex);
  EXPECT_TRUE(here.acquired());
  // While this process holds it, a new process is refused.
  ChildProcess other(TQ_SINGLE_INSTANCE_HOLDER, {kMutex});
  EXPECT_EQ(Start(other), "refused");
  other.WriteLine("");
  other.Wait();
}

TEST(SingleInstance, DifferentNamesDoNotMeetAndSlashesStayInTheFolder) {
  tq::testing::TempDataFolder temp;
  SingleInstance a("one");
  SingleInstance b("two");
  // A name with separators and '..' still gets its lock file directly inside the lock folder.
  SingleInstance c("../escape/name");
  EXPECT_TRUE(a.acquired());
  EXPECT_TRUE(b.acquired());
  EXPECT_TRUE(c.acquired());
  EXPECT_EQ(c.lockFile().parent_path(), SingleInstance::LockFolder());
}

}  // namespace
