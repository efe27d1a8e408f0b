// What the engine says when the table file or its folder is not usable, and
// SQL text that holds more than one statement.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/waiting.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "obey_permissions.h"
#include "test_tables.h"

using namespace tq::data;
using tq::testing::ChildProcess;
using testtables::ObeyPermissions;
namespace fs = std::filesystem;

namespace {

class EngineErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    for (const char* cod : {"000001", "000002", "000003"}) {
      t.Insert();
      t.FieldByName("COD").SetAsString(cod);
      t.FieldByName("NOME").SetAsString("ORIGINAL");
      t.Post();
    }
    file_ = t.FilePath();
  }
  // The text of the EngineError `run` raises ("" when none).
  static std::string ErrorOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const EngineError& e) {
      EXPECT_NE(e.code(), EngineError::Code::KeyViolation) << e.what();
      EXPECT_NE(e.code(), EngineError::Code::RecordLocked) << e.what();
      return e.what();
    }
    return {};
  }
  static void Has(const std::string& text, const std::vector<std::string>& parts) {
    EXPECT_FALSE(text.empty()) << "an error was expected";
    for (const auto& p : parts) EXPECT_NE(text.find(p), std::string::npos) << "\"" << p << "\" in: " << text;
  }
  static void OpenAndWalk(const char* table = "tbteste.db") {
    Table t("Tramelquin2007", table);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) t.FieldByName("NOME").AsString();
  }
  tq::testing::TempDataFolder folder_;
  fs::path file_;
};

TEST_F(EngineErrorTest, DamagedFileIsNamedWithWhatToDo) {
  struct Case { const char* what; std::function<void(const fs::path&)> damage; };
  const Case cases[] = {
      {"not a table file", [](const fs::path& f) {
         std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
       }},
      {"pages overwritten", [](const fs::path& f) {
         auto size = fs::file_size(f);
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(4096);
         io << std::string(size - 4096, '\xA5');
       }},
  };
  const fs::path pristine = file_.string() + ".copia";
  fs::copy_file(file_, pristine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(pristine, file_, fs::copy_options::overwrite_existing);
    c.damage(file_);
    Has(ErrorOf([] { OpenAndWalk(); }),
        {file_.string(), "danificado", "restaure esse arquivo da cópia de segurança mais recente",
         "A cópia traz de volta só o que a tabela tinha quando ela foi feita: o que foi gravado nessa tabela depois "
         "disso se perde"});
  }
}

// A read a share lost in transit (refused with EIO, which SQLite reports as
// a malformed file; cut short within the file, which it reads as zeros; or
// garbled once), at a page of a table being walked: the station is told that
// the data folder did not answer, never that the file is damaged, and the
// same walk works at the next try. So too where the program's own read of
// the whole file again meets the share's failure once more.
TEST_F(EngineErrorTest, AReadTheShareLostIsTheShareNotAnsweringAndTheNextTryReads) {
  {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.RunInTransaction([&] {
      for (int i = 4; i <= 2000; ++i) {
        t.Insert();
        t.FieldByName("COD").SetAsString(std::to_string(100000 + i));
        t.FieldByName("NOME").SetAsString(std::string(60, 'N'));
        t.Post();
      }
    });
  }
  for (const char* kind : {"eio", "short", "garbage", "eiotwice", "shorttwice"}) {
    SCOPED_TRACE(kind);
    ChildProcess station(DATA_TEST_HELPER, {"readfault", kind});
    const std::string first = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
    const std::string second = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
    station.Wait();
    EXPECT_EQ(first.rfind("ERROR Não foi possível ler ou gravar a tabela \"" + file_.string() + "\": a pasta de dados \"" +
                              file_.parent_path().string() + "\" não respondeu (erro de disco ou de rede).",
                          0),
              0u)
        << first;
    EXPECT_NE(first.find("(erro de disco ou de rede). A tabela não foi lida. Verifique"), std::string::npos) << first;
    EXPECT_EQ(first.find("danificado"), std::string::npos) << first;
    EXPECT_EQ(first.find("cópia de segurança"), std::string::npos) << first;
    EXPECT_EQ(second, "READ 2000 2000") << "the next try";
  }
}

// Another program shrinks or replaces a table file a station has open (a
// copy of a backup over it truncates it first, a restore left half way):
// the station's next read is the damaged-file error naming the file, never
// a signal that ends it. A whole copy of the table copied over it is read.
TEST_F(EngineErrorTest, AFileThatShrinksOrChangesUnderAStationIsAnErrorNeverASignal) {
  {
    Table other("Tramelquin2007", "tbauto.db");
    other.Open();
    other.Insert();
    other.FieldByName("Texto").SetAsString("OUTRA");
    other.Post();
  }
  {
    // Enough rows that the file spans many pages.
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.RunInTransaction([&] {
      for (int i = 4; i <= 2000; ++i) {
        t.Insert();
        t.FieldByName("COD").SetAsString(std::to_string(100000 + i));
        t.FieldByName("NOME").SetAsString(std::string(60, 'N'));
        t.Post();
      }
    });
  }
  const fs::path full = file_.string() + ".inteira", older = file_.string() + ".antiga";
  fs::copy_file(file_, full);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    RegisterTextOrder(db);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM tbteste WHERE COD > '000003'; VACUUM", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    fs::copy_file(file_, older);
  }
  const std::string size = std::to_string(fs::file_size(full));
  const std::string half = std::to_string(fs::file_size(full) / 2);
  // Cut short within the table's last page (the pages after it gone), its
  // header's page count no longer kept: the page count is read from the
  // file's size, and that page is read short, past the file's end.
  long long cutAt = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(full.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT max(pageno) * (SELECT page_size FROM pragma_page_size) FROM dbstat "
                                 "WHERE name = 'tbteste'",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    if (sqlite3_step(st) == SQLITE_ROW) cutAt = sqlite3_column_int64(st, 0) - 1000;
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_GT(cutAt, 0);
  const fs::path cut = file_.string() + ".cortada";
  fs::copy_file(full, cut);
  {
    std::fstream io(cut, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(24);
    char counter[4];
    io.read(counter, 4);
    ++counter[3];
    io.seekp(24);
    io.write(counter, 4);  // changed: a station reads the file anew
    ++counter[3];
    io.seekp(92);
    io.write(counter, 4);  // not the change counter: the page count is not kept
  }
  fs::resize_file(cut, static_cast<std::uintmax_t>(cutAt));
  struct Case {
    const char* what;
    std::vector<std::string> command;  // the other program
    std::string answer;                // the start of the station's answer
  };
  const Case cases[] = {
      {"truncated to nothing", {"/usr/bin/truncate", "-s", "0", file_.string()}, "ERROR"},
      {"truncated to half", {"/usr/bin/truncate", "-s", half, file_.string()}, "ERROR"},
      {"its last page cut short, its page count not kept, copied over it",
       {"/usr/bin/cp", cut.string(), file_.string()}, "ERROR"},
      {"another table's file copied over it",
       {"/usr/bin/cp", (folder_.dataDir() / "tbauto.db").string(), file_.string()}, "ERROR"},
      {"an older copy of the table copied over it", {"/usr/bin/cp", older.string(), file_.string()}, "READ 3 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(full, file_, fs::copy_options::overwrite_existing);
    ChildProcess station(DATA_TEST_HELPER, {"readagain"});
    ASSERT_EQ(station.ReadLine(), "READ 2000 2000");
    {
      ChildProcess other(c.command.front(), {c.command.begin() + 1, c.command.end()});
      ASSERT_EQ(other.Wait(), 0);
    }
    station.WriteLine("read");
    const std::optional<std::string> read = station.ReadLine(std::chrono::seconds(60));
    if (!read) {
      ADD_FAILURE() << "the station ended on its read, its exit " << station.Wait().value_or(0)
                    << " (minus a signal)";
      continue;
    }
    const std::string& answer = *read;
    EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
    if (c.answer == "ERROR") Has(answer, {file_.string(), "danificado", "cópia de segurança"});
    station.WriteLine("read");
    EXPECT_EQ(station.ReadLine(std::chrono::seconds(60)).value_or("(no answer)").rfind(c.answer, 0), 0u)
        << "the same again";
    station.Kill(SIGTERM);
    EXPECT_EQ(station.Wait(), -SIGTERM) << "the station ran until it was told to end";
  }
}

// Every connection to a table file is opened without a memory map, whatever
// the library's default: a table object's, the lock renewer's (its own
// connection, on a thread of its own) and the import's read of a file.
TEST_F(EngineErrorTest, EveryConnectionToATableFileReadsItWithoutAMemoryMap) {
  folder_.SetSetting("data", "lock_lease_ms", "600");  // renewed every 100 ms
  ChildProcess program(DATA_TEST_HELPER, {"mapped", "800"});
  const std::string answer = program.ReadLine(std::chrono::seconds(60)).value_or("(no answer)");
  int renewed = 0, mapped = -1;
  ASSERT_EQ(std::sscanf(answer.c_str(), "RENEWED %d MAPPED %d", &renewed, &mapped), 2) << answer;
  EXPECT_GT(renewed, 0) << "no renewal ran";
  EXPECT_EQ(mapped, 0) << "statements on a connection that may map its file";
}

TEST_F(EngineErrorTest, ReadOnlyFolderOrFileIsNamedWithWhatToDo) {
  const fs::path folder = folder_.dataDir();
  {
    ObeyPermissions asUser;
    ::chmod(folder.c_str(), 0555);
    // Reading goes on; writing names the folder.
    Has(ErrorOf([] {
          Table t("Tramelquin2007", "tbteste.db");
          t.Open();
          EXPECT_EQ(t.RecordCount(), 3);
          ASSERT_TRUE(t.FindKey({"000001"}));
          t.Edit();
        }),
        {file_.string(), "pasta \"" + folder.string() + "\"", "permissão de gravação"});
    // A missing table file cannot be made there.
    Has(ErrorOf([] { OpenAndWalk("tbauto.db"); }),
        {(folder / "tbauto.db").string(), "pasta \"" + folder.string() + "\"", "permissão de gravação"});
    ::chmod(folder.c_str(), 0755);
    ::chmod(file_.c_str(), 0444);
    Has(ErrorOf([] {
          Table t("Tramelquin2007", "tbteste.db");
          t.Open();
          t.Insert();
          t.FieldByName("COD").SetAsString("000009");
          t.Post();
        }),
        {file_.string(), "somente leitura", "permissão de gravação"});
    ::chmod(file_.c_str(), 0644);
  }
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 3) << "nothing was written";
}

// A file of an older edition, written without the key's index, may hold one
// key twice: the table cannot be opened and the text says which key.
TEST_F(EngineErrorTest, DuplicateKeysOfAnOlderFileAreNamed) {
  fs::remove(file_);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE tbteste (COD TEXT NOT NULL DEFAULT '', NOME TEXT NOT NULL DEFAULT '');"
                         "INSERT INTO tbteste VALUES ('000001','ANA'), ('000002','BIA'), ('000002','BETE');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto before = fs::file_size(file_);
  Has(ErrorOf([] { OpenAndWalk(); }), {file_.string(), "repetidos", "COD \"000002\"", "suporte"});
  EXPECT_EQ(fs::file_size(file_), before) << "the file is left as it was";
}

// Another program keeps the file locked past the wait: an answer in
// Portuguese that says another station is writing (no program to close),
// not SQLite's English text.
TEST_F(EngineErrorTest, FileLockedByAnotherProgramIsNamed) {
  folder_.SetSetting("data", "write_wait_ms", "500");
  struct Case { const char* mode; std::function<void()> run; const char* notDone; };
  const Case cases[] = {
      {"exclusive", [] { OpenAndWalk(); }, "A tabela não foi lida"},
      {"immediate", [] {
         Table t("Tramelquin2007", "tbteste.db");
         t.Open();
         ASSERT_TRUE(t.FindKey({"000002"}));
         t.Edit();
       }, "Nada foi gravado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ChildProcess other(DATA_TEST_HELPER, {"holdfile", file_.string(), c.mode});
    ASSERT_EQ(other.ReadLine(), "HELD");
    const std::string text = ErrorOf(c.run);
    Has(text, {file_.string(), "sendo gravada por outro programa ou estação", c.notDone, "tente de novo"});
    EXPECT_EQ(text.find("Feche"), std::string::npos) << text;
    other.WriteLine("");
    EXPECT_EQ(other.Wait(), 0);
  }
  OpenAndWalk();  // usable again
}

// Another station writes the file for longer than a moment (the first
// open's index rewrite of a big table, a deletion by period): a post waits
// for it and is stored, and the windows are kept painting meanwhile; work
// run while waiting cannot use the waiting table's connection.
TEST_F(EngineErrorTest, AWriteOfAnotherStationIsWaitedFor) {
  int paints = 0;
  std::string refused;
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  tq::sys::SetWaitHandler([&] {
    ++paints;
    if (refused.empty()) refused = ErrorOf([&] { t.RecordCount(); });
  });
  ChildProcess other(DATA_TEST_HELPER, {"writefor", file_.string(), "3500"});
  ASSERT_EQ(other.ReadLine(), "WRITING");
  t.Insert();
  t.FieldByName("COD").SetAsString("000009");
  EXPECT_NO_THROW(t.Post());
  tq::sys::SetWaitHandler({});
  EXPECT_EQ(other.ReadLine(), "COMMITTED");
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_GT(paints, 0) << "the wait let nothing paint";
  Has(refused, {file_.string(), "aguardando outra estação"});
  t.Close();
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(EngineErrorTest, FullDiskIsNamedWithWhatToDo) {
  ChildProcess writer(DATA_TEST_HELPER, {"fulldisk"});
  auto line = writer.ReadLine(std::chrono::seconds(120));
  ASSERT_TRUE(line.has_value());
  if (*line == "SKIP") GTEST_SKIP() << "no permission to mount a small file system here";
  ASSERT_EQ(line->rfind("ERROR ", 0), 0u) << *line;
  Has(*line, {file_.string(), "disco está cheio", "Libere espaço"});
}

TEST_F(EngineErrorTest, OnlyOneStatementPerQuery) {
  for (const char* sql : {"SELECT * FROM tbteste; DELETE FROM tbteste",
                          "SELECT * FROM tbteste;SELECT * FROM tbauto",
                          "SELECT * FROM tbteste WHERE NOME = ';' ; UPDATE tbteste SET NOME = 'X'"}) {
    Query q("Tramelquin2007", sql);
    Has(ErrorOf([&] { q.Open(); }), {"mais de um comando", ";"});
  }
  for (const char* sql : {"UPDATE tbteste SET NOME = 'X'; DELETE FROM tbteste",
                          "DELETE FROM tbteste WHERE COD = '000001'; -- fim\nDELETE FROM tbteste"}) {
    Query q("Tramelquin2007", sql);
    Has(ErrorOf([&] { q.ExecSQL(); }), {"mais de um comando"});
  }
  Query names("Tramelquin2007", "SELECT COUNT(*) AS N FROM tbteste WHERE NOME = 'ORIGINAL';");
  names.Open();
  EXPECT_EQ(names.FieldByName("N").AsString(), "3") << "nothing ran; a closing ';' is fine";
  Query commented("Tramelquin2007", "UPDATE tbteste SET NOME = 'Y' WHERE COD = '000003' ; -- fim\n;");
  commented.ExecSQL();
  EXPECT_EQ(commented.RowsAffected(), 1);
}

}  // namespace
namespace {

// A file the previous build last wrote (its lock table without the lease)
// in a folder, or as a file, this program may not write is read as it is;
// a lock or a write there is refused as every write there is, naming the
// folder or the file and what to do.
TEST_F(EngineErrorTest, AnOlderFileThatCannotBeWrittenReadsAndRefusesLocksNamingWhy) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    RegisterTextOrder(db);
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE _locks DROP COLUMN lease", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  const fs::path folder = folder_.dataDir();
  struct Shut {
    const char* what;
    fs::path path;
    std::string says;
  };
  const Shut shut[] = {
      {"the folder", folder, "a pasta \"" + folder.string() + "\" não permite gravação"},
      {"the file", file_, "o arquivo é somente leitura"},
  };
  struct Write {
    const char* what;
    std::function<void()> run;
  };
  const Write writes[] = {
      {"Alterar",
       [] {
         Table t("Tramelquin2007", "tbteste.db");
         t.Open();
         ASSERT_TRUE(t.FindKey({"000001"}));
         t.Edit();
       }},
      {"a write through SQL", [] { Query("Tramelquin2007", "UPDATE tbteste SET NOME = 'POR SQL'").ExecSQL(); }},
      {"emptying the table",
       [] {
         Table t("Tramelquin2007", "tbteste.db");
         t.Open();
         t.EmptyTable();
       }},
  };
  ObeyPermissions asUser;
  for (const Shut& s : shut) {
    ASSERT_EQ(::chmod(s.path.c_str(), s.path == folder ? 0555 : 0444), 0);
    for (const Write& w : writes) {
      SCOPED_TRACE(std::string(s.what) + ", " + w.what);
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      EXPECT_EQ(t.RecordCount(), 3);
      Has(ErrorOf(w.run), {file_.string(), s.says, "permissão de gravação"});
    }
    ::chmod(s.path.c_str(), s.path == folder ? 0755 : 0644);
  }
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000001"}));
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "ORIGINAL") << "nothing was written";
}

}  // namespace
