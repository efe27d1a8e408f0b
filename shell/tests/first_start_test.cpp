#include "shell/first_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <unistd.h>

#include "platform/data/data_folder.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "testing/temp_data.h"
#include "platform/system/settings.h"
#include "platform/ui/message_box.h"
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
  int n = 0;
  for (const Case& c : {Case{"started", true}, Case{"not started", false}}) {
    SCOPED_TRACE(c.name);
    // A machine where the program never ran: a drive of its own (this
    // program joins no other folder at a data folder's name it joined).
    const fs::path drive = data.root() / ("C" + std::to_string(++n));
    std::filesystem::remove(data.configPath());
    data.SetSetting("drives", "C", drive.string());
    const fs::path dataDir = drive / "Tramelquin2007";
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
    EXPECT_TRUE(fs::exists(dataDir / "tbclientes.db"));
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
  // The files kept put back into the same folder (this station joins no
  // other folder at its name), the stations' folder apart; a station that
  // lost its file there joins again at its next read.
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != tq::data::kStationsFolder) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(keep))
      if (e.path().filename() != tq::data::kStationsFolder)
        fs::copy(e.path(), folder / e.path().filename(), fs::copy_options::recursive);
    Users();
  };
  // The users table emptied: the next start makes no first user.
  {
    tq::data::Table users("Tramelquin2007", "tbusuario.db");
    users.Open();
    users.Delete();
  }
  PrepareFirstStart();
  EXPECT_EQ(Users(), 0) << "the first user with the published password came back";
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
      {"the users table deleted", [&] { fs::remove(folder / "tbusuario.db"); },
       "A tabela \"tbusuario.db\" não está na pasta de dados \"" + folder.string() + "\""},
      // Last: no other folder is joined at its name after it.
      {"the folder gone (a share mounted above it)", [&] { fs::remove_all(folder); },
       "A pasta de dados \"" + folder.string() + "\" não existe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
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

// A station whose settings cannot be written cannot record the folder it
// sets up, so the office's folder emptied (its share not mounted) would look
// new at every start and get a new database with the published first
// password. Such a station says at start that its folder cannot be
// recorded, and asks before making tables where there are none; Não (the
// default) stops the start and writes nothing.
TEST_F(FirstStartTest, AStationThatCannotRecordItsFolderSaysSoAndAsksBeforeMakingTables) {
  tq::ui::MessageBoxRecorder boxes;
  tq::sys::Settings::Update(data.configPath(), [](tq::sys::Settings& s) {
    s.Set("aliases", "Tramelquin2007.type", "PARADOX");
    s.Set("aliases", "Tramelquin2007.params", "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"PARADOX\"");
  });
  const fs::path folder = data.dataDir();
  const std::string quoted = "\"" + folder.string() + "\"";
  // A folder where the settings' new copy would be written: they read, but
  // cannot be written.
  const fs::path blocked = data.configPath().string() + ".tmp." + std::to_string(::getpid());
  auto block = [&](bool on) {
    if (on) fs::create_directories(blocked / "x");
    else fs::remove_all(blocked);
  };
  const std::string cannotWrite = "Não foi possível gravar o arquivo de configuração " + data.configPath().string();
  const std::string asks = "A pasta de dados " + quoted;
  const std::string refused = "Nenhuma tabela foi criada na pasta de dados " + quoted + ". O sistema não foi iniciado.";
  auto empty = [&] {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
  };
  struct Step {
    const char* what;
    std::function<void()> before;
    tq::ui::Answer answer;       // None: the box's default
    tq::ui::Icon icon;           // of the one box shown; None: no box
    std::string says;            // the box's text holds it
    std::string error;           // the start stops with it ("": it goes on)
    std::function<void()> check;
  };
  const Step steps[] = {
      {"the first start, answered Não", [&] { block(true); }, tq::ui::Answer::No, tq::ui::Icon::Question,
       asks + " não existe, e este computador não pode registrar a pasta de dados que usa. " + cannotWrite, refused,
       [&] { EXPECT_FALSE(fs::exists(folder)) << "nothing made"; }},
      {"the first start, answered Sim", [] {}, tq::ui::Answer::Yes, tq::ui::Icon::Question,
       "Criar nessa pasta um banco de dados novo, vazio?", "", [&] { EXPECT_EQ(Users(), 1); }},
      {"the next start, the folder with its tables", [] {}, tq::ui::Answer::None, tq::ui::Icon::Exclamation,
       asks + " não pôde ser registrada neste computador. " + cannotWrite, "", [&] { EXPECT_EQ(Users(), 1); }},
      {"the folder emptied (its share not mounted), the default answer", empty, tq::ui::Answer::None,
       tq::ui::Icon::Question, asks + " está vazia, e este computador não pode registrar", refused,
       [&] { EXPECT_TRUE(fs::is_empty(folder)) << "a new database made in place of the office's"; }},
      {"the settings writable again: the folder set up again is recorded", [&] { block(false); },
       tq::ui::Answer::None, tq::ui::Icon::None, "", "", [&] { EXPECT_EQ(Users(), 1); }},
      {"then emptied: the start stops without a question", [&] {
         block(true);
         empty();
       },
       tq::ui::Answer::None, tq::ui::Icon::None, "", asks + " está vazia", [&] { EXPECT_TRUE(fs::is_empty(folder)); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    boxes.Clear();
    if (step.answer != tq::ui::Answer::None) boxes.QueueAnswer(step.answer);
    std::string error;
    try {
      PrepareFirstStart();
    } catch (const tq::data::EngineError& e) {
      EXPECT_EQ(e.code(), tq::data::EngineError::Code::MissingTable);
      error = e.what();
    }
    if (step.error.empty()) EXPECT_EQ(error, "");
    else EXPECT_EQ(error.rfind(step.error, 0), 0u) << error;
    if (step.icon == tq::ui::Icon::None) {
      EXPECT_TRUE(boxes.empty()) << boxes.last().text().toStdString();
    } else if (boxes.count() != 1u) {
      ADD_FAILURE() << boxes.count() << " boxes";
    } else {
      EXPECT_EQ(boxes.last().icon(), step.icon);
      EXPECT_EQ(boxes.last().caption(), "ATENÇÃO !!!");
      if (step.icon == tq::ui::Icon::Question) {
        EXPECT_EQ(boxes.last().buttons(), tq::ui::Buttons::YesNo);
        EXPECT_EQ(boxes.last().defaultButton(), 2) << "Não by default";
      }
      EXPECT_NE(boxes.last().text().toStdString().find(step.says), std::string::npos) << boxes.last().text().toStdString();
    }
    step.check();
  }
  block(false);
}

TEST(UpperText, Windows1252Letters) {
  EXPECT_EQ(UpperText("ação é ç ü ÿ œ x1"), "AÇÃO É Ç Ü Ÿ Œ X1");
}

}  // namespace
}  // namespace tq::shell
