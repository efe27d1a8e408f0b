/*
 * Drives the built Ostrevan program against the fixture's temporary data folder and checks what it
 * leaves in the settings file. The cases cover how each command line maps to entries,
 * re-registration with a leading hyphen, concurrent runs, a file that cannot be replaced, cannot
 * be read or sits on a full disk, help, and the main program opening a table through the alias
 * written. RunCommand merges the child's output streams so that messages can be searched.
 * ToOemText and FromOemText are tested directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/program_tables.h"
#include "alias_installer/alias.h"
#include "platform/data/data_folder.h"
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
  // -100 marks a run for which Wait gave no exit code.
  return p.Wait().value_or(-100);
}

// Runs the real program; its exit code and everything it wrote (standard
// output and error together).
struct ProgramRun {
  int rc;
  std::string output;
};
ProgramRun RunCommand(const std::string& program, const std::vector<std::string>& args) {
  // The shell gets the program as $0 and the arguments as $@. exec makes the exit code the
  // program's own, and 2>&1 puts standard error into the lines read.
  std::vector<std::string> all = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
  all.insert(all.end(), args.begin(), args.end());
  tq::testing::ChildProcess p("/bin/sh", all);
  std::string output;
  while (auto line = p.ReadLine()) output += *line + "\n";
  return {p.Wait().value_or(-100), output};
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string Get(const std::string& key) {
  return tq::sys::Settings::Load().Get("aliases", key, "<none>");
}

class OstrevanTest : public ::testing::Test {
 protected:
  // Only the default alias is removed, because several tests register it without "-" and expect
  // success.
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
  // Every case names a different alias, so no run fails because its alias already exists.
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
  // Two keys mean the re-registration left only the new casing's type and params, with nothing of
  // the old entry.
  EXPECT_EQ(tq::sys::Settings::Load().Keys("aliases").size(), 2u);
  // Two hyphens leave a name that starts with one.
  ASSERT_EQ(RunProgram({"--x"}), 0);
  EXPECT_EQ(Get("-x.type"), "PARADOX");
  // A hyphen alone names no alias: failure, nothing written.
  EXPECT_NE(RunProgram({"-"}), 0);
  // Entries of other sections survive every rewrite.
  EXPECT_EQ(tq::sys::Settings::Load().Get("drives", "C"), tmp_.driveC().string());
}

// Eight processes register distinct aliases at the same time. Each alias must still be there, so
// no run's rewrite may drop another's entry.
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
  // RunOstrevan runs in this process, so the pid in the blocker's name is the one of the process
  // writing the file.
  blocker += ".tmp." + std::to_string(::getpid());
  // A directory with something inside stays in the way even for root, where file permissions would
  // not.
  fs::create_directories(blocker / "x");
  std::ostringstream out, err;
  EXPECT_NE(RunOstrevan({"-Tramelquin2007", "C:\\Novo"}, out, err), 0);
  EXPECT_NE(err.str().find("não foi registrado"), std::string::npos) << err.str();
  std::ifstream in(tmp_.configPath());
  std::stringstream after;
  after << in.rdbuf();
  EXPECT_EQ(after.str(), before);
  fs::remove_all(blocker);
}

TEST_F(OstrevanTest, HelpPrintsTheUsageAndChangesNothing) {
  ASSERT_EQ(RunProgram({}), 0);
  const std::string before = ReadFile(tmp_.configPath());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--HELP"}, {"-?"}, {"/?"}, {"Outro", "--help"}}) {
    ProgramRun run = RunCommand(OSTREVAN_PROGRAM, args);
    EXPECT_EQ(run.rc, 0) << args.back();
    EXPECT_NE(run.output.find("Uso: Ostrevan [alias [pasta [driver]]]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(tmp_.configPath().string()), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(tmp_.configPath()), before) << args.back();
  }
  // "-h" keeps the rule of the leading hyphen: alias "h", registered again.
  ProgramRun run = RunCommand(OSTREVAN_PROGRAM, {"-h", "C:\\H"});
  EXPECT_EQ(run.rc, 0) << run.output;
  // Empty output shows that a successful registration prints nothing.
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Get("h.params"), "PATH:\"C:\\H\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
}

TEST_F(OstrevanTest, SettingsFileThatCannotBeReadIsReportedAndLeftAsItIs) {
  // The user running the program has no right to read the file (root reads
  // anything: the program then runs as another user).
  fs::permissions(tmp_.root(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  fs::permissions(tmp_.configPath().parent_path(), fs::perms::all);
  tmp_.SetSetting("news", "password", "segredo");
  const std::string before = ReadFile(tmp_.configPath());
  // With no permissions at all, the run is refused the read. The permissions are given back to the
  // owner before the file is compared.
  fs::permissions(tmp_.configPath(), fs::perms::none);
  auto [program, args] = tq::testing::WithoutRootRights(OSTREVAN_PROGRAM, {"-Tramelquin2007", "C:\\Novo"});
  ProgramRun run = RunCommand(program, args);
  EXPECT_NE(run.rc, 0) << run.output;
  EXPECT_NE(run.output.find(tmp_.configPath().string()), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("permissão negada"), std::string::npos) << run.output;
  fs::permissions(tmp_.configPath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(tmp_.configPath()), before);
}

TEST_F(OstrevanTest, FullDiskIsReportedInPortugueseAndKeepsTheFile) {
  // A small file system of its own, filled up, in a private mount namespace.
  const fs::path disk = tmp_.root() / "disk";
  fs::create_directories(disk);
  // The 64 KiB tmpfs holds a copy of the settings, and dd fills what is left. TRAMELQUIN_CONFIG
  // points the program at the copy, and cmp reports "same" when the copy is unchanged.
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 90\n"
      "cp \"$2\" \"$1/tramelquin.conf\" || exit 91\n"
      "dd if=/dev/zero of=\"$1/fill\" bs=1k count=1000 2>/dev/null\n"
      "TRAMELQUIN_CONFIG=\"$1/tramelquin.conf\" \"$3\" -Tramelquin2007 'C:\\Novo'\n"
      "echo \"rc=$?\"\n"
      "cmp -s \"$2\" \"$1/tramelquin.conf\" && echo same\n";
  // As root, -m is enough for a private mount namespace. Otherwise -r maps the user to root in a
  // new user namespace so that mount is allowed.
  std::vector<std::string> args = {tq::testing::RunningAsRoot() ? "-m" : "-rm", "/bin/sh", "-c", script, "sh",
                                   disk.string(), tmp_.configPath().string(), OSTREVAN_PROGRAM};
  ProgramRun run = RunCommand("/usr/bin/unshare", args);
  // Exit 90 from the script, or no "rc=" line, means the namespace or mount could not be made, so
  // the test is skipped rather than failed.
  if (run.rc == 90 || run.output.find("rc=") == std::string::npos)
    GTEST_SKIP() << "no private mount namespace here: " << run.output;
  EXPECT_NE(run.output.find("rc=1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("same"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find((disk / "tramelquin.conf").string()), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("não há espaço livre no disco. Libere espaço no disco e tente de novo."),
            std::string::npos)
      << run.output;
  // The system's own English message must not leak into the report.
  EXPECT_EQ(run.output.find("No space"), std::string::npos) << run.output;
}

TEST_F(OstrevanTest, MainProgramOpensTablesThroughTheAliasWritten) {
  fs::create_directories(tmp_.driveC() / "Empresa" / "Dados");
  tq::data::MarkNewFolder(tmp_.driveC() / "Empresa" / "Dados");  // a new data folder, as start-up sets it up
  ASSERT_EQ(RunProgram({"Tramelquin2007", "C:\\Empresa\\Dados"}), 0);
  tq::testing::DeclareProgramTables();
  tq::data::Table t("Tramelquin2007", "tbempresa.DB");
  t.Open();
  // The table is opened by the name "tbempresa.DB" but found as "tbempresa.db" in the folder the
  // alias names.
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
    // Round trip is checked only where no '?' was produced, since '?' loses the original
    // character; in the last case the second character has no byte in the table.
    if (c.out.find('?') == std::string::npos) EXPECT_EQ(FromOemText(c.out), c.in);
  }
}

}  // namespace
