#include "shell/first_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/data/data_folder.h"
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
    // A machine where the program never ran.
    fs::remove_all(data.dataDir());
    std::filesystem::remove(data.configPath());
    data.SetSetting("drives", "C", data.driveC().string());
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

// What the folder holds after a start (every file, with its size).
std::map<std::string, uintmax_t> Contents(const fs::path& folder) {
  std::map<std::string, uintmax_t> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    files[it->path().string()] = it->is_regular_file() ? it->file_size() : 0;
  return files;
}

long long Users() {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  return users.RecordCount();
}

// A station never starts an empty database in place of the office's: the
// data folder it opened before, now gone or emptied (its disk or network
// share missing), or one without its users table, stops the start with a
// message naming the folder, and nothing is written; no first user is made
// there either.
TEST_F(FirstStartTest, AFolderOpenedBeforeThatLostItsTablesStopsTheStartAndGetsNoFirstUser) {
  PrepareFirstStart();
  ASSERT_EQ(Users(), 1);
  const fs::path folder = data.dataDir();
  const fs::path keep = data.root() / "copia";
  fs::copy(folder, keep, fs::copy_options::recursive);
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string says;
  };
  const Case cases[] = {
      {"the folder emptied (an empty mount point)",
       [&] {
         for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
       },
       "A pasta de dados \"" + folder.string() + "\" está vazia"},
      {"the folder gone (a share mounted above it)", [&] { fs::remove_all(folder); },
       "A pasta de dados \"" + folder.string() + "\" não existe"},
      {"the users table deleted", [&] { fs::remove(folder / "tbusuario.db"); },
       "A tabela \"tbusuario.db\" não está na pasta de dados \"" + folder.string() + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::copy(keep, folder, fs::copy_options::recursive);
    c.spoil();
    const auto before = Contents(data.driveC());
    try {
      PrepareFirstStart();
      ADD_FAILURE() << "the start went on";
    } catch (const tq::data::EngineError& e) {
      EXPECT_EQ(e.code(), tq::data::EngineError::Code::MissingTable);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(PendingFirstUser(), "");
    FinishFirstStart();
    EXPECT_EQ(Contents(data.driveC()), before) << "nothing is written";
  }
  // The users table emptied: the next start makes no first user.
  fs::remove_all(folder);
  fs::copy(keep, folder, fs::copy_options::recursive);
  {
    tq::data::Table users("Tramelquin2007", "tbusuario.db");
    users.Open();
    users.Delete();
  }
  PrepareFirstStart();
  EXPECT_EQ(Users(), 0) << "the first user with the published password came back";
}

// A new data folder: the first start, a folder the user registered with
// Ostrevan, or a setup left unfinished (the program ended before the first
// user was written) gets its tables and first user; a folder of the
// previous version (every table, no mark, never recorded) opens as it did.
TEST_F(FirstStartTest, ANewFolderIsSetUpAndAFolderOfThePreviousVersionOpensAsItDid) {
  PrepareFirstStart();
  ASSERT_EQ(Users(), 1);
  EXPECT_FALSE(tq::data::IsNewFolder(data.dataDir()));

  // Registered at a new folder.
  tq::sys::Settings::Update(tq::sys::Settings::DefaultPath(), [](tq::sys::Settings& s) {
    s.Set("aliases", "Tramelquin2007.params", "PATH:\"C:\\Dados\";DEFAULT DRIVER:\"PARADOX\"");
  });
  const fs::path dados = data.driveC() / "Dados";
  // The printer record stays in the station's own C:\Tramelquin2007, made
  // there when missing.
  fs::remove(data.dataDir() / "tbimpressora.db");
  EXPECT_FALSE(PrepareFirstStart());
  EXPECT_TRUE(fs::exists(dados / "tbclientes.db"));
  EXPECT_EQ(Users(), 1);
  EXPECT_FALSE(tq::data::IsNewFolder(dados));
  EXPECT_NO_THROW(tq::data::Table("C:\\Tramelquin2007", "tbimpressora.db").Open());
  EXPECT_FALSE(tq::data::IsNewFolder(data.dataDir()));

  // A setup left unfinished: the mark is still there, the users table empty.
  fs::remove(dados / "tbclientes.db");
  {
    tq::data::Table users("Tramelquin2007", "tbusuario.db");
    users.Open();
    users.Delete();
  }
  tq::data::MarkNewFolder(dados);
  PrepareFirstStart();
  EXPECT_TRUE(fs::exists(dados / "tbclientes.db"));
  EXPECT_EQ(Users(), 1);
  EXPECT_FALSE(tq::data::IsNewFolder(dados));

  // A folder the previous version wrote, on a station that has no record.
  tq::sys::Settings::Update(tq::sys::Settings::DefaultPath(), [](tq::sys::Settings& s) { s.Remove("data", "opened_folder"); });
  {
    tq::data::Table users("Tramelquin2007", "tbusuario.db");
    users.Open();
    users.Delete();
  }
  const auto before = Contents(dados);
  PrepareFirstStart();
  EXPECT_EQ(Users(), 0) << "no first user in a folder set up before";
  EXPECT_EQ(Contents(dados).size(), before.size());
  // Now recorded: emptied, it stops the start.
  for (const auto& e : fs::directory_iterator(dados)) fs::remove_all(e.path());
  EXPECT_THROW(PrepareFirstStart(), tq::data::EngineError);
  EXPECT_TRUE(fs::is_empty(dados));
}

TEST(UpperText, Windows1252Letters) {
  EXPECT_EQ(UpperText("ação é ç ü ÿ œ x1"), "AÇÃO É Ç Ü Ÿ Œ X1");
}

}  // namespace
}  // namespace tq::shell
