#include "shell/work_tables.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/work_tables.h"
#include "testing/child_process.h"
#include "testing/fifo_release.h"
#include "testing/temp_data.h"

namespace tq::shell {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WorkTablesTest : public ::testing::Test {
 protected:
  void TearDown() override { RemovePrivateWorkTables(); }
  tq::testing::TempDataFolder data;
  fs::path tbv() const { return data.dataDir() / "Backup" / "Relatorio" / "Tbv"; }
  std::vector<std::string> errors;
  std::function<void(const std::string&)> report = [this](const std::string& e) { errors.push_back(e); };
};

TEST_F(WorkTablesTest, PrivateFolderIsPerProcess) {
  const fs::path folder = tq::core::PrivateWorkTableFolder();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(folder.filename().string(), std::to_string(::getpid()));
  EXPECT_EQ(tq::core::WorkTableDatabaseName(), folder.string());
}

TEST_F(WorkTablesTest, FirstStartTakesPristineCopiesFromDataFolder) {
  Write(data.dataDir() / "tbrelatorio8_1.db", "one");
  Write(data.dataDir() / "tbrelatorio8_2.db", "two");
  ResetWorkTables(report);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(fs::is_directory(data.dataDir() / "Backup" / "Relatorio"));
  EXPECT_EQ(Read(tbv() / "tbrelatorio8_1.db"), "one");
  EXPECT_EQ(Read(tbv() / "tbrelatorio8_2.db"), "two");
  EXPECT_EQ(Read(tq::core::PrivateWorkTableFolder() / "tbrelatorio8_1.db"), "one");
  EXPECT_EQ(Read(tq::core::PrivateWorkTableFolder() / "tbrelatorio8_2.db"), "two");
}

TEST_F(WorkTablesTest, FirstStartWithoutTablesMakesFoldersOnly) {
  ResetWorkTables(report);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(fs::is_directory(tbv()));
  EXPECT_TRUE(fs::is_empty(tbv()));
}

// Another user's link in the place of a folder on the way to the pristine
// copies (Backup, Relatorio, Tbv) is never followed: nothing is made where
// it points, the copy there fails as a failed copy does, and the work
// tables are still taken.
TEST_F(WorkTablesTest, AnotherUsersLinkOnTheWayToThePristineCopiesIsNeverFollowed) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  Write(data.dataDir() / "tbrelatorio8_1.db", "one");
  const fs::path backup = data.dataDir() / "Backup", elsewhere = data.root() / "fora";
  struct Case {
    const char* what;
    fs::path link, pointsTo;
  };
  const Case cases[] = {
      {"Backup", backup, elsewhere},
      {"Relatorio", backup / "Relatorio", elsewhere / "Relatorio"},
      {"Tbv", backup / "Relatorio" / "Tbv", elsewhere / "Relatorio" / "Tbv"},
  };
  const fs::path work = tq::core::PrivateWorkTableFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(backup);
    fs::remove_all(elsewhere);
    fs::remove(work / "tbrelatorio8_1.db");
    errors.clear();
    fs::create_directories(elsewhere / "Relatorio" / "Tbv");
    fs::create_directories(c.link.parent_path());
    fs::create_symlink(c.pointsTo, c.link);
    ASSERT_EQ(::lchown(c.link.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
    ResetWorkTables(report);
    EXPECT_EQ(errors, std::vector<std::string>{"Erro ao copiar " + (data.dataDir() / "tbrelatorio8_1.db").string() +
                                               " para " + (tbv() / "tbrelatorio8_1.db").string()});
    EXPECT_TRUE(fs::is_empty(elsewhere / "Relatorio" / "Tbv")) << "made where the link points";
    EXPECT_EQ(Read(work / "tbrelatorio8_1.db"), "one");
  }
}

TEST_F(WorkTablesTest, LaterStartResetsFromPristineAndReportsFailedCopies) {
  Write(tbv() / "tbrelatorio8_1.db", "pristine");
  Write(tbv() / "tbrelatorio9.db", "extra");
  Write(data.dataDir() / "tbrelatorio8_1.db", "data folder copy is not used");
  ResetWorkTables(report);
  EXPECT_TRUE(errors.empty());
  const fs::path work = tq::core::PrivateWorkTableFolder();
  EXPECT_EQ(Read(work / "tbrelatorio8_1.db"), "pristine");
  // A report filled the work table; the next reset brings the pristine copy back.
  Write(work / "tbrelatorio8_1.db", "filled");
  ResetWorkTables(report);
  EXPECT_EQ(Read(work / "tbrelatorio8_1.db"), "pristine");
  // The extra file is not among the eight replaced ones: its copy now fails.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Erro ao copiar " + (tbv() / "tbrelatorio9.db").string() + " para " +
                           (work / "tbrelatorio9.db").string());
}

// A FIFO another user puts at a pristine copy's name in Tbv, itself or a
// link to it, even between the listing of Tbv and the copy, is not waited
// on: the copy is refused as a failed copy is, and the start-up goes on.
TEST_F(WorkTablesTest, AFifoSwappedInForAPristineCopyIsNotWaitedOn) {
  const fs::path name = tbv() / "tbrelatorio8_1.db", work = tq::core::PrivateWorkTableFolder() / "tbrelatorio8_1.db";
  const fs::path aside = data.root() / "troca";
  fs::create_directories(aside);
  struct Case {
    const char* what;
    fs::path swapped;  // what takes the name's place, back and forth
  };
  const Case cases[] = {
      {"a FIFO", aside / "fila"},
      {"a link to a FIFO", aside / "atalho"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tbv());
    Write(name, "pristine");
    ASSERT_EQ(::mkfifo((aside / "fila").c_str(), 0666), 0);
    if (c.swapped != aside / "fila") fs::create_symlink(aside / "fila", c.swapped);
    {
      // A reader waiting on the FIFO gets an empty file: a wait fails the row instead.
      const tq::testing::FifoRelease release({aside / "fila"}, std::chrono::milliseconds(200));
      std::atomic<bool> stop{false};
      std::thread swapper([&] {
        while (!stop) ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, c.swapped.c_str(), RENAME_EXCHANGE);
      });
      const std::vector<std::string> refused = {"Erro ao copiar " + name.string() + " para " + work.string()};
      std::string wrong;  // the first round that read the FIFO or failed otherwise
      for (int round = 0; round < 500 && wrong.empty(); ++round) {
        errors.clear();
        ResetWorkTables(report);
        const std::string got = fs::exists(work) ? Read(work) : "<none>";
        // Copied, refused, or (the listing saw no table) left for the first start.
        const bool fine = (got == "pristine" && errors.empty()) ||
                          (got == "<none>" && (errors.empty() || errors == refused));
        if (!fine) wrong = "the copy holds \"" + got + "\"" + (errors.empty() ? "" : ", said: " + errors.front());
      }
      stop = true;
      swapper.join();
      EXPECT_EQ(wrong, "") << "an empty copy: a FIFO was read, its wait let go by the test";
    }
    fs::remove(c.swapped);
    fs::remove(name);
    fs::remove(aside / "fila");
  }
}

// Without a runtime folder the work tables live in this user's folder under
// the temporary folder, made private; a folder of that name that another
// user made in advance, or that others may enter, is refused, as the
// single-instance check refuses it.
TEST_F(WorkTablesTest, WithoutARuntimeFolderTheWorkTablesLiveInThisUsersCheckedFolder) {
  struct Environment {
    std::string runtime = ::getenv("XDG_RUNTIME_DIR") ? ::getenv("XDG_RUNTIME_DIR") : "";
    std::string tmp = ::getenv("TMPDIR") ? ::getenv("TMPDIR") : "";
    bool hadTmp = ::getenv("TMPDIR") != nullptr;
    ~Environment() {
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      if (hadTmp) ::setenv("TMPDIR", tmp.c_str(), 1);
      else ::unsetenv("TMPDIR");
    }
  } restore;
  const fs::path temp = data.root() / "tmp";
  fs::create_directories(temp);
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", temp.c_str(), 1);
  const fs::path user = temp / ("tramelquin-" + std::to_string(::getuid()));

  const fs::path folder = tq::core::PrivateWorkTableFolder();
  EXPECT_EQ(folder, user / "tramelquin-work" / std::to_string(::getpid()));
  for (const fs::path& p : {user, user / "tramelquin-work", folder}) {
    struct stat st{};
    ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  RemovePrivateWorkTables();
  fs::remove_all(user);

  struct Case {
    const char* what;
    std::function<void()> prepare;
    fs::path refused;
  };
  std::vector<Case> cases = {
      {"the user's folder open to all",
       [&] {
         fs::create_directory(user);
         ::chmod(user.c_str(), 0777);
       },
       user},
      {"the work folder open to the group",
       [&] {
         fs::create_directories(user / "tramelquin-work");
         ::chmod(user.c_str(), 0700);
         ::chmod((user / "tramelquin-work").c_str(), 0770);
       },
       user / "tramelquin-work"},
  };
  if (tq::testing::RunningAsRoot()) {
    cases.push_back({"the user's folder made by another user",
                     [&] {
                       fs::create_directory(user);
                       ::chmod(user.c_str(), 0700);
                       ASSERT_EQ(::chown(user.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
                     },
                     user});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(user);
    c.prepare();
    try {
      tq::core::PrivateWorkTableFolder();
      ADD_FAILURE() << "used";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("A pasta " + c.refused.string() + " "), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(c.refused / std::to_string(::getpid())));
    RemovePrivateWorkTables();  // touches nothing of a refused folder
  }
  fs::remove_all(user);
}

TEST_F(WorkTablesTest, CleanupRemovesOwnAndDeadProgramsFoldersOnly) {
  const fs::path mine = tq::core::PrivateWorkTableFolder();
  const fs::path root = mine.parent_path();
  fs::create_directories(root / "999999999");  // no such process
  fs::create_directories(root / "1");          // init: alive
  RemovePrivateWorkTables();
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_FALSE(fs::exists(root / "999999999"));
  EXPECT_TRUE(fs::exists(root / "1"));
}

}  // namespace
}  // namespace tq::shell
