#include "shell/first_start.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/data/table.h"
#include "testing/temp_data.h"
#include "platform/system/settings.h"
#include "core/data_module.h"
#include "shell/menu_table.h"
#include "core/passwords.h"
#include "testing/program_tables.h"

namespace tq::shell {
namespace {

using namespace tq::core;
namespace fs = std::filesystem;

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tq::testing::DeclareProgramTables();
    // A machine where the alias installer never ran.
    auto s = tq::sys::Settings::Load(data.configPath());
    s.Remove("aliases", "Tramelquin2007.type");
    s.Remove("aliases", "Tramelquin2007.params");
    s.Save(data.configPath());
    fs::remove_all(data.dataDir());
  }
  tq::testing::TempDataFolder data;
};

TEST_F(FirstStartTest, RegistersAliasCreatesTablesAndFirstUser) {
  ASSERT_FALSE(DefaultAliasRegistered(tq::sys::Settings::Load()));
  EXPECT_TRUE(PrepareFirstStart());
  EXPECT_TRUE(DefaultAliasRegistered(tq::sys::Settings::Load()));
  EXPECT_TRUE(fs::exists(data.dataDir() / "tbclientes.db"));
  EXPECT_TRUE(fs::exists(data.dataDir() / "tbusuario.db"));
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  ASSERT_EQ(users.RecordCount(), 1);
  EXPECT_EQ(users.FieldByName("Usuario").AsString(), kDefaultFirstUser);
  const std::string stored = users.FieldByName("Login1").AsString();
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(CheckPassword(stored, kDefaultFirstPassword));
  for (const PermissionDef& p : Permissions()) EXPECT_EQ(users.FieldByName(p.field).AsString(), "True") << p.field;
  users.Close();
  // A second start changes nothing.
  EXPECT_FALSE(PrepareFirstStart());
  users.Open();
  EXPECT_EQ(users.RecordCount(), 1);
  EXPECT_EQ(users.FieldByName("Login1").AsString(), stored);
}

TEST_F(FirstStartTest, UserFromSettingsInTheEditsCase) {
  data.SetSetting("first_user", "name", "joão da silva");
  data.SetSetting("first_user", "password", "segredo123456");
  PrepareFirstStart();
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  EXPECT_EQ(users.FieldByName("Usuario").AsString(), "JOÃO DA SILVA");
  // The login edit takes ten capitals.
  EXPECT_TRUE(CheckPassword(users.FieldByName("Login1").AsString(), "SEGREDO123"));
}

TEST_F(FirstStartTest, WorkLeftForLaterWritesTheFirstUserOnlyWithItsHash) {
  struct Case {
    const char* name;
    bool started;  // on other threads, or done by FinishFirstStart itself
  };
  for (const Case& c : {Case{"started", true}, Case{"not started", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data.dataDir());
    PrepareFirstStart(StartWork::Later);
    EXPECT_TRUE(DefaultAliasRegistered(tq::sys::Settings::Load()));
    EXPECT_EQ(PendingFirstUser(), kDefaultFirstUser);
    tq::data::Table users("Tramelquin2007", "tbusuario.db");
    users.Open();
    EXPECT_TRUE(users.IsEmpty()) << "no row before its password hash";
    users.Close();
    if (c.started) StartFirstStartWork();
    FinishFirstStart();
    EXPECT_EQ(PendingFirstUser(), "");
    EXPECT_TRUE(fs::exists(data.dataDir() / "tbclientes.db"));
    users.Open();
    ASSERT_EQ(users.RecordCount(), 1);
    EXPECT_EQ(users.FieldByName("Usuario").AsString(), kDefaultFirstUser);
    EXPECT_TRUE(CheckPassword(users.FieldByName("Login1").AsString(), kDefaultFirstPassword));
    EXPECT_EQ(users.FieldByName("Login2").AsString(), users.FieldByName("Login1").AsString());
    users.Close();
    FinishFirstStart();  // nothing left
    users.Open();
    EXPECT_EQ(users.RecordCount(), 1);
    users.Close();
  }
  // A later start has a user: nothing pending, nothing written.
  PrepareFirstStart(StartWork::Later);
  EXPECT_EQ(PendingFirstUser(), "");
  StartFirstStartWork();
  FinishFirstStart();
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  EXPECT_EQ(users.RecordCount(), 1);
}

TEST(UpperText, Windows1252Letters) {
  EXPECT_EQ(UpperText("ação é ç ü ÿ œ x1"), "AÇÃO É Ç Ü Ÿ Œ X1");
}

}  // namespace
}  // namespace tq::shell
