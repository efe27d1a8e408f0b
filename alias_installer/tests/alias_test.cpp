#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/program_tables.h"
#include "alias_installer/alias.h"
#include "platform/data/table.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "platform/system/settings.h"
#include "core/data_module.h"

using namespace tq::alias;
namespace fs = std::filesystem;

namespace {

// Runs the real program and reads back the entry it left.
int RunProgram(const std::vector<std::string>& args) {
  tq::testing::ChildProcess p(OSTREVAN_PROGRAM, args);
  return p.Wait().value_or(-100);
}

std::string Get(const std::string& key) {
  return tq::sys::Settings::Load().Get("aliases", key, "<none>");
}

class OstrevanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start with no alias at all.
    tq::sys::Settings s = tq::sys::Settings::Load();
    s.Remove("aliases", "Tramelquin2007.type");
    s.Remove("aliases", "Tramelquin2007.params");
    s.Save();
  }
  tq::testing::TempDataFolder tmp_;
};

TEST_F(OstrevanTest, CommandLinesGiveTheirEntries) {
  struct Case {
    std::vector<std::string> args;
    std::string alias, type, params;
  };
  const std::string std3 = "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"";
  const Case cases[] = {
      {{}, "Tramelquin2007", "PARADOX", std3},
      {{"Outro"}, "Outro", "PARADOX", std3},
      {{"Dados", "D:\\Dados"}, "Dados", "PARADOX",
       "PATH:\"D:\\Dados\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\""},
      {{"A1", "D:\\x", "paradox"}, "A1", "paradox",
       "PATH:\"D:\\x\";DEFAULT DRIVER:\"paradox\";ENABLE BCD:\"FALSE\""},
      {{"A2", "D:\\x", "Standard"}, "A2", "PARADOX",
       "PATH:\"D:\\x\";DEFAULT DRIVER:\"Standard\";ENABLE BCD:\"FALSE\""},
      {{"A3", "D:\\x", "dBase"}, "A3", "dBase",
       "PATH:\"D:\\x\";DEFAULT DRIVER:\"dBase\";ENABLE BCD:\"FALSE\""},
      {{"A4", "servidor:/db/x.gdb", "INTRBASE"}, "A4", "INTRBASE", "SERVER NAME:\"servidor:/db/x.gdb\""},
      {{"A5", "minha base", "MSSQL"}, "A5", "MSSQL", "DATABASE NAME:\"minha base\""},
      {{"A6", "", "FOXPRO", "extra", "mais"}, "A6", "FOXPRO",
       "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"FOXPRO\";ENABLE BCD:\"FALSE\""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunProgram(c.args), 0) << c.alias;
    EXPECT_EQ(Get(c.alias + ".type"), c.type) << c.alias;
    EXPECT_EQ(Get(c.alias + ".params"), c.params) << c.alias;
  }
}

TEST_F(OstrevanTest, DeleteFirstReRegistersAndNeverLosesTheAlias) {
  // "-" with no existing entry: the delete finds nothing, the add goes on.
  ASSERT_EQ(RunProgram({"-Tramelquin2007", "C:\\Um"}), 0);
  EXPECT_EQ(Get("Tramelquin2007.params"),
            "PATH:\"C:\\Um\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
  // Without "-", an existing alias is not replaced: message and failure.
  ASSERT_NE(RunProgram({"Tramelquin2007", "C:\\Dois"}), 0);
  EXPECT_EQ(Get("Tramelquin2007.params"),
            "PATH:\"C:\\Um\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
  // With "-" (any letter case of the stored name), it is replaced.
  ASSERT_EQ(RunProgram({"-TRAMELQUIN2007", "C:\\Tres"}), 0);
  EXPECT_EQ(Get("TRAMELQUIN2007.params"),
            "PATH:\"C:\\Tres\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
  EXPECT_EQ(tq::sys::Settings::Load().Keys("aliases").size(), 2u);
  // Two hyphens leave a name that starts with one.
  ASSERT_EQ(RunProgram({"--x"}), 0);
  EXPECT_EQ(Get("-x.type"), "PARADOX");
  // A hyphen alone names no alias: failure, nothing written.
  EXPECT_NE(RunProgram({"-"}), 0);
  // Entries of other sections survive every rewrite.
  EXPECT_EQ(tq::sys::Settings::Load().Get("drives", "C"), tmp_.driveC().string());
}

TEST_F(OstrevanTest, ConcurrentRunsKeepEveryAlias) {
  std::vector<std::unique_ptr<tq::testing::ChildProcess>> runs;
  for (int i = 0; i < 8; ++i)
    runs.push_back(std::make_unique<tq::testing::ChildProcess>(
        OSTREVAN_PROGRAM, std::vector<std::string>{"-Alias" + std::to_string(i), "C:\\A"}));
  for (auto& r : runs) EXPECT_EQ(r->Wait(), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Get("Alias" + std::to_string(i) + ".type"), "PARADOX") << i;
}

TEST_F(OstrevanTest, UnwritableSettingsFileReportsAndKeepsTheOldFile) {
  ASSERT_EQ(RunProgram({}), 0);
  std::string before;
  {
    std::ifstream in(tmp_.configPath());
    std::stringstream b;
    b << in.rdbuf();
    before = b.str();
  }
  // Something in the way of the new file (works for root too).
  fs::path blocker = tmp_.configPath();
  blocker += ".tmp." + std::to_string(::getpid());
  fs::create_directories(blocker / "x");
  std::ostringstream err;
  EXPECT_NE(RunOstrevan({"-Tramelquin2007", "C:\\Novo"}, err), 0);
  EXPECT_NE(err.str().find("não foi registrado"), std::string::npos) << err.str();
  std::ifstream in(tmp_.configPath());
  std::stringstream after;
  after << in.rdbuf();
  EXPECT_EQ(after.str(), before);
  fs::remove_all(blocker);
}

TEST_F(OstrevanTest, MainProgramOpensTablesThroughTheAliasWritten) {
  fs::create_directories(tmp_.driveC() / "Empresa" / "Dados");
  ASSERT_EQ(RunProgram({"Tramelquin2007", "C:\\Empresa\\Dados"}), 0);
  tq::testing::DeclareProgramTables();
  tq::data::Table t("Tramelquin2007", "tbempresa.DB");
  t.Open();
  EXPECT_EQ(t.FilePath(), tmp_.driveC() / "Empresa" / "Dados" / "tbempresa.db");
  // A driver this program cannot serve gives a clear error at open.
  ASSERT_EQ(RunProgram({"-Tramelquin2007", "banco", "MSSQL"}), 0);
  tq::data::Table u("Tramelquin2007", "tbempresa.DB");
  try {
    u.Open();
    FAIL();
  } catch (const tq::data::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("MSSQL"), std::string::npos) << e.what();
  }
}

TEST(OemText, ConvertsToCodePage850) {
  struct Case { std::string in, out; };
  const Case cases[] = {
      {"", ""},
      {"Tramelquin2007", "Tramelquin2007"},
      {"AÇÃO", std::string("A\x80\xC7O")},
      {"é€", std::string("\x82?")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToOemText(c.in), c.out) << c.in;
    if (c.out.find('?') == std::string::npos) EXPECT_EQ(FromOemText(c.out), c.in);
  }
}

}  // namespace
