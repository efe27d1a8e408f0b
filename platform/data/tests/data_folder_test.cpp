// Table files are made only in a new folder: elsewhere a missing table file,
// a file without its table, or a folder emptied under a running program (a
// network share that dropped), is an error naming the folder or the file,
// and nothing is written there.
#include <gtest/gtest.h>
#include <cstring>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/system/error_text.h"
#include "obey_permissions.h"
#include "testing/child_process.h"
#include "testing/fifo_release.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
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
    t.Close();
    Table a("Tramelquin2007", "tbauto.db");
    a.Open();
    a.Close();
    // Set up: from now on it is the office's folder.
    EndNewFolder(folder_.dataDir());
  }
  // Every name under the drive, with the bytes of each file.
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder_.root() / "C", ec), end; !ec && it != end; it.increment(ec)) {
      std::string bytes;
      if (it->is_regular_file(ec)) {
        std::ifstream in(it->path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      names[it->path().string()] = bytes;
    }
    return names;
  }
  // The EngineError `run` raises.
  static EngineError ErrorOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const EngineError& e) {
      return e;
    }
    ADD_FAILURE() << "no error";
    return EngineError("");
  }
  tq::testing::TempDataFolder folder_;
};

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// Puts the files of `kept` back into `folder`, the same folder (made anew
// only when it is gone), the stations' folder apart: the station goes on in
// the folder it joined. A station that lost its file there joins again at
// its next read.
void RestoreInPlace(const fs::path& kept, const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != kStationsFolder) fs::remove_all(entry.path());
  for (const auto& entry : fs::directory_iterator(kept))
    if (entry.path().filename() != kStationsFolder)
      fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
  try {
    Table("Tramelquin2007", "tbauto.db").Open();
  } catch (const EngineError&) {
    // Not let in again here: a folder put in place of the one it joined.
  }
}

// Waits for this station's own look (once a second) to take it for dead in
// `folder`, as it does once its file is gone from there: its file layer then
// lets nothing through (it confirms the station's standing itself once the
// look is late).
void TakenForDeadByItsOwnLook(const fs::path& folder) {
  std::string refusal;
  for (int i = 0; i < 1000 && detail::GatePasses(detail::StandingOf(folder), 0, refusal); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(detail::GatePasses(detail::StandingOf(folder), 0, refusal)) << "the station stands in the folder";
}

// A table or the whole folder missing, or a file there without its table:
// every use names the folder or the file and writes nothing. So too where a
// folder is emptied under the running station or another folder is put in
// its place (a share that dropped, its mount point left empty; a folder
// restored under the program), once the station's own look took it for dead
// for its file gone: it joins again only the folder it joined, still set up,
// and makes nothing in any other.
TEST_F(DataFolderTest, AMissingTableOrFolderIsAnErrorNamingTheFolderAndNothingIsWritten) {
  const fs::path dir = folder_.dataDir();
  const fs::path keep = folder_.root() / "copia";
  fs::copy(dir, keep, fs::copy_options::recursive);
  {
    // The second table of a query is the missing one.
    RestoreInPlace(keep, dir);
    fs::remove(dir / "tbauto.db");
    const auto before = Listing();
    const EngineError e = ErrorOf(
        [] { Query("Tramelquin2007", "SELECT * FROM tbteste WHERE COD IN (SELECT Texto FROM tbauto)").Open(); });
    EXPECT_EQ(e.code(), EngineError::Code::MissingTable) << e.what();
    EXPECT_NE(std::string(e.what()).find("A tabela \"tbauto.db\" não está na pasta de dados \"" + dir.string() + "\""),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("A tabela \"" + (dir / "tbauto.db").string() + "\" não foi lida."),
              std::string::npos)
        << e.what();
    EXPECT_EQ(Listing(), before) << "nothing is written";
  }
  const fs::path aside = folder_.root() / "pasta-antiga";
  // Another folder put at the data folder's name: a copy of it as a backup
  // holds it (the stations' folder among it), but for the files named.
  auto putInItsPlace = [&](std::vector<std::string> without) {
    fs::remove_all(aside);
    fs::rename(dir, aside);
    fs::copy(keep, dir, fs::copy_options::recursive);
    for (const std::string& name : without) fs::remove_all(dir / name);
  };
  struct Spoil {
    const char* name;
    std::function<void()> spoil;
    std::string says;
    bool lostItsFile = false;  // the station's file goes with it
  };
  // Those that put another folder in its place come last: this station
  // joins no other folder again.
  const Spoil spoils[] = {
      {"its file deleted", [&] { fs::remove(dir / "tbteste.db"); },
       "A tabela \"tbteste.db\" não está na pasta de dados \"" + dir.string() + "\""},
      // A file there without its table: a copy or restore that failed, or
      // the file of another table.
      {"its file of 0 bytes", [&] { fs::resize_file(dir / "tbteste.db", 0); },
       "O arquivo \"tbteste.db\" da pasta de dados \"" + dir.string() + "\" não contém a tabela"},
      {"another table's file in its place",
       [&] { fs::copy_file(dir / "tbauto.db", dir / "tbteste.db", fs::copy_options::overwrite_existing); },
       "O arquivo \"tbteste.db\" da pasta de dados \"" + dir.string() + "\" não contém a tabela"},
      {"a link to another table's file in its place",
       [&] {
         fs::remove(dir / "tbteste.db");
         fs::create_symlink("tbauto.db", dir / "tbteste.db");
       },
       "O arquivo \"tbteste.db\" da pasta de dados \"" + dir.string() + "\" não contém a tabela"},
      {"the folder emptied", [&] { Clear(dir); }, "A pasta de dados \"" + dir.string() + "\" está vazia", true},
      {"an empty folder put in its place (a share's mount point left empty)",
       [&] {
         fs::remove_all(aside);
         fs::rename(dir, aside);
         fs::create_directory(dir);
       },
       "A pasta de dados \"" + dir.string() + "\" está vazia", true},
      {"a copy without the table put in its place", [&] { putInItsPlace({"tbteste.db"}); },
       "A tabela \"tbteste.db\" não está na pasta de dados \"" + dir.string() + "\"", true},
      {"a copy holding every table put in its place", [&] { putInItsPlace({}); },
       "A pasta de dados \"" + dir.string() + "\" não é mais a pasta em que esta estação entrou", true},
      {"a copy holding every table but the stations' folder put in its place",
       [&] { putInItsPlace({kStationsFolder}); },
       "A pasta de dados \"" + dir.string() + "\" não é mais a pasta em que esta estação entrou", true},
      {"the folder gone", [&] { fs::remove_all(dir); }, "A pasta de dados \"" + dir.string() + "\" não existe", true},
  };
  struct Use {
    const char* name;
    std::function<void()> run;
  };
  const Use uses[] = {
      {"open", [] { Table("Tramelquin2007", "tbteste.db").Open(); }},
      {"query", [] { Query("Tramelquin2007", "SELECT * FROM tbteste").Open(); }},
      {"sql insert", [] { Query("Tramelquin2007", "INSERT INTO tbteste (COD) VALUES ('000009')").ExecSQL(); }},
  };
  for (const Spoil& s : spoils) {
    for (const Use& u : uses) {
      SCOPED_TRACE(std::string(s.name) + ", " + u.name);
      RestoreInPlace(keep, dir);
      s.spoil();
      if (s.lostItsFile) ASSERT_NO_FATAL_FAILURE(TakenForDeadByItsOwnLook(dir));
      const auto before = Listing();
      const EngineError e = ErrorOf(u.run);
      EXPECT_EQ(e.code(), EngineError::Code::MissingTable) << e.what();
      const std::string text = e.what();
      EXPECT_NE(text.find(s.says), std::string::npos) << text;
      // Refused at the table's opening, a read: its last words say that the
      // table was not read, never that nothing was stored, and it is marked
      // a read's refusal (a window says then that nothing was stored).
      EXPECT_TRUE(e.ReadRefused()) << text;
      EXPECT_NE(text.find("A tabela \"" + (dir / "tbteste.db").string() + "\" não foi lida."), std::string::npos)
          << text;
      EXPECT_EQ(text.find("ada foi gravado"), std::string::npos) << text;
      EXPECT_EQ(Listing(), before) << "nothing is written";
    }
  }
}

// The folder is emptied while the program has the table open: a post, an
// edit's lock and a deletion write nothing (into the deleted file or the
// empty folder) and name the folder.
TEST_F(DataFolderTest, AFolderEmptiedUnderAnOpenTableStoresNothing) {
  const fs::path dir = folder_.dataDir();
  struct Case {
    const char* name;
    std::function<void(Table&)> write;
  };
  const Case cases[] = {
      {"insert",
       [](Table& t) {
         t.Insert();
         t.FieldByName("COD").SetAsString("000009");
         t.Post();
       }},
      {"edit", [](Table& t) { ASSERT_TRUE(t.FindKey({"000001"})); t.Edit(); }},
      {"delete", [](Table& t) { ASSERT_TRUE(t.FindKey({"000002"})); t.Delete(); }},
  };
  const fs::path keep = folder_.root() / "copia";
  fs::copy(dir, keep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreInPlace(keep, dir);
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 2);
    Clear(dir);
    const EngineError e = ErrorOf([&] { c.write(t); });
    EXPECT_EQ(e.code(), EngineError::Code::MissingTable) << e.what();
    EXPECT_NE(std::string(e.what()).find("A pasta de dados \"" + dir.string() + "\" está vazia"), std::string::npos)
        << e.what();
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing is written into the emptied folder";
    if (t.State() != DatasetState::Browse) {
      // Cancelar reads the row again: the emptied folder is named again.
      EXPECT_EQ(ErrorOf([&] { t.Cancel(); }).code(), EngineError::Code::MissingTable);
      EXPECT_TRUE(fs::is_empty(dir));
    }
  }
}

// A new folder gets the table files it lacks until it is set up; a folder
// of the previous version (every table file, no mark) opens as it did.
TEST_F(DataFolderTest, OnlyANewFolderGetsNewTableFiles) {
  const fs::path dir = folder_.dataDir();
  EXPECT_FALSE(IsNewFolder(dir));
  EXPECT_EQ(ErrorOf([] { Table("Tramelquin2007", "tbnumerado.db").Open(); }).code(), EngineError::Code::MissingTable);
  EXPECT_FALSE(fs::exists(dir / "tbnumerado.db"));
  MarkNewFolder(dir);
  Table("Tramelquin2007", "tbnumerado.db").Open();
  EXPECT_TRUE(fs::exists(dir / "tbnumerado.db"));
  EndNewFolder(dir);
  // An emptied mark (a set-up ended where the mark could not go) marks
  // nothing; marking the folder writes it again.
  std::ofstream(dir / kNewFolderMarker).close();
  EXPECT_FALSE(IsNewFolder(dir));
  MarkNewFolder(dir);
  EXPECT_TRUE(IsNewFolder(dir));
  EndNewFolder(dir);
  EXPECT_FALSE(fs::exists(dir / kNewFolderMarker));
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_FALSE(HoldsNoTable(dir));
  EXPECT_TRUE(HoldsNoTable(folder_.root() / "conf"));
}

// In a data folder other users may write, a table file or the new-folder
// mark replaced by a symbolic link leads nowhere: another user's link in a
// table's place is refused, naming it, and nothing is written where it
// points; the mark is made only in the folder itself. The user's own link is
// followed as before.
TEST_F(DataFolderTest, NoTableAndNoMarkIsReachedThroughALinkPutInItsPlace) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  const fs::path dir = folder_.dataDir();
  const fs::path elsewhere = folder_.root() / "fora";
  fs::create_directories(elsewhere);
  const fs::path table = dir / "tbteste.db";
  fs::rename(table, elsewhere / "tbteste.db");
  const fs::path kept = folder_.root() / "guardada.db";
  fs::copy_file(elsewhere / "tbteste.db", kept);
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* name;
    bool anotherUser;
    bool toNowhere;  // a new folder, the link pointing where no file is yet
    bool followed;
  };
  const Case cases[] = {
      {"another user's link to a table file elsewhere", true, false, false},
      {"another user's link to nowhere, in a new folder", true, true, false},
      {"the user's own link to a table file elsewhere", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = elsewhere / (c.toNowhere ? "nova.db" : "tbteste.db");
    fs::remove(elsewhere / "nova.db");
    fs::remove(elsewhere / "tbteste.db");
    fs::copy_file(kept, elsewhere / "tbteste.db");
    const std::string before = bytes(elsewhere / "tbteste.db");
    fs::remove(table);
    fs::create_symlink(target, table);
    if (c.anotherUser) ASSERT_EQ(::lchown(table.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
    if (c.toNowhere) MarkNewFolder(dir);
    const auto insert = [] {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      t.Insert();
      t.FieldByName("COD").SetAsString("000009");
      t.Post();
      t.Close();
    };
    if (c.followed) {
      insert();
      EXPECT_TRUE(bytes(target) != before) << "written where the user's own link points";
    } else {
      const EngineError e = ErrorOf(insert);
      EXPECT_NE(std::string(e.what()).find("A tabela \"tbteste.db\" da pasta de dados \"" + dir.string() +
                                           "\" é uma ligação simbólica de outro usuário (nobody)"),
                std::string::npos)
          << e.what();
      EXPECT_TRUE(bytes(elsewhere / "tbteste.db") == before) << "nothing written where the link points";
      EXPECT_FALSE(fs::exists(elsewhere / "nova.db")) << "nothing made where the link points";
    }
    if (c.toNowhere) EndNewFolder(dir);
  }

  // The mark's name taken by a link (to where no file is, to a file) or an
  // empty folder: the folder is not new, marking it makes nothing through
  // the link, and ending it leaves what is there.
  struct Taken {
    const char* what;
    std::function<void(const fs::path& mark)> put;
  };
  const Taken taken[] = {
      {"a link to where no file is", [&](const fs::path& mark) { fs::create_symlink(elsewhere / "marca", mark); }},
      {"a link to a file", [&](const fs::path& mark) { fs::create_symlink(kept, mark); }},
      {"an empty folder", [](const fs::path& mark) { fs::create_directory(mark); }},
  };
  for (const Taken& c : taken) {
    SCOPED_TRACE(c.what);
    const fs::path mark = dir / kNewFolderMarker;
    c.put(mark);
    const std::string before = bytes(kept);
    EXPECT_FALSE(IsNewFolder(dir));
    const EngineError e = ErrorOf([&] { MarkNewFolder(dir); });
    EXPECT_NE(std::string(e.what()).find("No lugar do arquivo \"" + mark.string() + "\""), std::string::npos)
        << e.what();
    EXPECT_FALSE(fs::exists(elsewhere / "marca"));
    EXPECT_TRUE(bytes(kept) == before);
    EXPECT_NO_THROW(EndNewFolder(dir));
    EXPECT_TRUE(fs::exists(fs::symlink_status(mark))) << "removed";
    fs::remove(mark);
  }
}

// Anything but a file where a table's journal goes (another user's link to
// where no file is, the user's own link to a letter, a folder) is neither
// followed nor removed: the table's use is refused with words that name it
// and what was not done (a write's nothing stored, a read's the table not
// read), nothing is made or changed where a link points, and once it is gone
// the table is used as before.
TEST_F(DataFolderTest, AnythingButAFileInAJournalsPlaceIsNamedAndNeverFollowed) {
  const bool root = tq::testing::RunningAsRoot();
  const fs::path dir = folder_.dataDir();
  const fs::path journal = dir / "tbteste.db-journal";
  const fs::path elsewhere = folder_.root() / "fora";
  fs::create_directories(elsewhere);
  const fs::path letter = elsewhere / "carta.txt";
  std::ofstream(letter) << "Prezado cliente";
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* what;
    std::function<void()> put;
    std::string named;  // what the refusal says is there
    bool readRefused;   // a link to where no file is looks like no journal to a read
  };
  const Case cases[] = {
      {"another user's link to where no file is",
       [&] {
         fs::create_symlink(elsewhere / "nova", journal);
         if (root) ASSERT_EQ(::lchown(journal.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
       },
       "há um atalho (link simbólico) para " + tq::sys::QuotedValue((elsewhere / "nova").string()) +
           (root ? " do usuário \"nobody\"" : ""),
       false},
      {"the user's own link to a letter", [&] { fs::create_symlink(letter, journal); },
       "há um atalho (link simbólico) para " + tq::sys::QuotedValue(letter.string()) + ". O sistema não o segue", true},
      {"an empty folder", [&] { fs::create_directory(journal); }, "há uma pasta. O sistema não o segue", true},
  };
  int added = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.put();
    const std::string cod = "00001" + std::to_string(++added);
    const auto read = [] {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      return t.RecordCount();
    };
    const auto insert = [&] {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      t.Insert();
      t.FieldByName("COD").SetAsString(cod);
      t.Post();
      t.Close();
    };
    const std::string refusal = "Não é possível usar a tabela \"" + (dir / "tbteste.db").string() +
                                "\": no lugar do arquivo \"" + journal.string() + "\" ao lado dela";
    // Each refused use, and what it says was not done (an insert whose
    // table's reading is refused is refused there).
    std::vector<std::pair<std::function<void()>, std::string>> refused{
        {insert, c.readRefused ? "a tabela não foi lida" : "nada foi gravado"}};
    if (c.readRefused)
      refused.emplace_back([&] { read(); }, "a tabela não foi lida");
    else
      EXPECT_EQ(read(), 1 + added);
    for (const auto& [run, notDone] : refused) {
      const std::string e = ErrorOf(run).what();
      EXPECT_NE(e.find(refusal), std::string::npos) << e;
      EXPECT_NE(e.find(c.named), std::string::npos) << e;
      EXPECT_NE(e.find(notDone + ". Peça ao responsável pela rede que remova"), std::string::npos) << e;
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(journal))) << "removed";
    EXPECT_FALSE(fs::exists(elsewhere / "nova")) << "made where the link points";
    EXPECT_EQ(bytes(letter), "Prezado cliente");
    fs::remove(journal);
    EXPECT_EQ(read(), 1 + added) << "stored while refused";
    insert();
    EXPECT_EQ(read(), 2 + added);
  }
}

// A link put where a table's journal goes after the program's look at the
// name (a journal is made anew by each write, so nothing stood there at the
// look) is never written through: put just before the opening, or renamed
// over the file the opening made right after it (what stands at the name is
// then not the file opened), a symbolic link or a hard link (a file that is
// also another file elsewhere). The write is refused naming what stands
// there, nothing is stored, the file it leads to is unchanged, and once it
// is gone the table is written as before.
TEST_F(DataFolderTest, ALinkPutInAJournalsPlaceAfterTheLookIsNeverWrittenThrough) {
  const fs::path dir = folder_.dataDir(), journal = dir / "tbteste.db-journal";
  const fs::path letter = folder_.root() / "fora" / "carta.txt";
  fs::create_directories(letter.parent_path());
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const auto count = [] {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    return t.RecordCount();
  };
  const std::string symbolic = "há um atalho (link simbólico) para " + tq::sys::QuotedValue(letter.string());
  const std::string hard = "há um arquivo que é também outro arquivo (um link físico, com 2 nomes)";
  const struct Case {
    const char* how;
    const std::string& said;
  } cases[] = {
      {"symbolic-before", symbolic},
      {"symbolic-after", symbolic},
      {"hard-before", hard},
      {"hard-after", hard},
  };
  long long stored = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::ofstream(letter, std::ios::trunc) << "Prezado cliente";
    tq::testing::ChildProcess station(DATA_TEST_HELPER, {"journallink", c.how, letter.string()});
    const std::string line = station.ReadLine().value_or("<nothing>");
    EXPECT_EQ(station.Wait(), 0);
    EXPECT_EQ(line.rfind("REFUSED ", 0), 0u) << line;
    EXPECT_NE(line.find("Não é possível usar a tabela \"" + (dir / "tbteste.db").string() + "\": no lugar do arquivo \"" +
                        journal.string() + "\" ao lado dela"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(c.said), std::string::npos) << line;
    EXPECT_EQ(bytes(letter), "Prezado cliente") << "written where the link leads";
    std::error_code ec;
    EXPECT_TRUE(fs::is_symlink(journal) || fs::equivalent(journal, letter, ec))
        << "the link was not put, or was removed";
    fs::remove(journal);
    EXPECT_EQ(count(), stored) << "stored while refused";
    // The next case on the same rows.
    Query("Tramelquin2007", "DELETE FROM tbteste WHERE COD = '000123'").ExecSQL();
    tq::testing::ChildProcess again(DATA_TEST_HELPER, {"store", std::to_string(124 + stored)});
    EXPECT_EQ(again.ReadLine().value_or("<nothing>"), "STORED");
    again.Wait();
    EXPECT_EQ(count(), ++stored);
  }
}

// Another user's link swapped into a table's place between the program's
// look at the name (a file there) and its open of the name to find where
// the user's own links lead: the link is not followed, the store is refused
// naming it, and the file it leads to (a copy of the table elsewhere) is
// unchanged.
TEST_F(DataFolderTest, AnotherUsersLinkSwappedInAfterTheLookIsNeverFollowed) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  const fs::path table = folder_.dataDir() / "tbteste.db", kept = table.string() + ".guardado";
  const fs::path elsewhere = folder_.root() / "fora" / "tbteste.db", link = folder_.dataDir() / "outro-link";
  fs::create_directories(elsewhere.parent_path());
  fs::copy_file(table, elsewhere);
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(elsewhere);
  fs::create_symlink(elsewhere, link);
  ASSERT_EQ(::lchown(link.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
  tq::testing::ChildProcess station(DATA_TEST_HELPER, {"linkatlook", link.string()});
  const std::string said = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  station.Wait();
  ASSERT_TRUE(fs::is_symlink(table)) << "the link was not swapped in: " << said;
  fs::rename(kept, table);
  EXPECT_EQ(said.rfind("REFUSED A tabela \"tbteste.db\" da pasta de dados \"" + folder_.dataDir().string() +
                           "\" é uma ligação simbólica de outro usuário",
                       0),
            0u)
      << said;
  EXPECT_EQ(bytes(elsewhere), before) << "written where the link leads";
}

// A data folder reached through the user's own link: the folder SQLite
// opens to make a journal durable (through that link) is swapped, between
// the program's look at the link and the open, for a link to another file:
// what was opened is not what was looked at, and it is not used (synced) in
// the folder's place; the store goes on as the folder is back.
TEST_F(DataFolderTest, AFileSwappedBetweenTheLookAndTheOpenIsNeverUsed) {
  const fs::path real = folder_.root() / "real", linked = folder_.root() / "ligada" / "Tramelquin2007";
  const fs::path bait = folder_.root() / "isca", swapped = folder_.root() / "ligada" / "troca";
  fs::create_directories(real);
  fs::create_directories(linked.parent_path());
  fs::copy_file(folder_.dataDir() / "tbteste.db", real / "tbteste.db");
  fs::create_directory_symlink(real, linked);
  std::ofstream(bait) << "isca";
  fs::create_symlink(bait, swapped);
  tq::testing::ChildProcess station(DATA_TEST_HELPER, {"dirswap", linked.string(), swapped.string(), bait.string()});
  const std::string stored = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  const std::string synced = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  station.Wait();
  EXPECT_FALSE(fs::exists(fs::symlink_status(swapped))) << "the link was not swapped in";
  EXPECT_EQ(fs::read_symlink(linked), real) << "the folder's link was not put back";
  EXPECT_EQ(stored, "STORED");
  EXPECT_EQ(synced, "BAIT SYNCED 0") << "the file swapped in was used in the folder's place";
}

// A FIFO, a folder or a device in a table file's place (the file moved away,
// something else put there), or a FIFO where its journal goes (none is there between
// two writes, so another user may put one even in a sticky folder), is named
// as such, not taken for an unreachable folder, and neither opened, read nor
// removed: a FIFO's opening would hold the station until someone writes into
// it. Each use is refused at its reading of the table, which says so. The
// file put back (the FIFO removed), the table is used as before.
TEST_F(DataFolderTest, AFifoOrAFolderInATableFilesOrItsJournalsPlaceIsNamedAndLeftAlone) {
  const fs::path dir = folder_.dataDir();
  const fs::path table = dir / "tbteste.db", journal = dir / "tbteste.db-journal",
                 aside = folder_.root() / "tbteste.db";
  const std::string usar = "Não é possível usar a tabela \"" + table.string() + "\": no lugar ";
  const auto inTable = [&](const std::string& what) {
    return usar + "do arquivo dela há " + what + ". O sistema não o lê nem apaga, e a tabela não foi lida.";
  };
  const std::string inJournal = usar + "do arquivo \"" + journal.string() + "\" ao lado dela, que guarda o que " +
                                "desfazer de cada gravação nessa tabela, há um FIFO. O sistema não o segue nem " +
                                "apaga nada por ele, e a tabela não foi lida.";
  struct Case {
    const char* what;
    fs::path place;
    mode_t fifo;  // 0: a folder
    bool obey;    // this user obeys the permission bits (root too)
    std::string refused;  // how the refusal of each use begins
    bool device = false;  // a character device (the system's null device), not a FIFO
  };
  const Case cases[] = {
      {"a FIFO", table, 0666, false, inTable("um FIFO")},
      {"a FIFO this user may not write", table, 0444, true, inTable("um FIFO")},
      {"a folder", table, 0, false, inTable("uma pasta")},
      {"a character device", table, 0666, false, inTable("um dispositivo"), true},
      {"a FIFO where the journal goes", journal, 0666, false, inJournal},
      {"a FIFO this user may not write where the journal goes", journal, 0644, true, inJournal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.device && !tq::testing::RunningAsRoot()) continue;  // only root makes a device
    if (c.place == table) fs::rename(table, aside);
    if (c.device) {
      ASSERT_EQ(::mknod(c.place.c_str(), S_IFCHR | c.fifo, makedev(1, 3)), 0) << std::strerror(errno);
    } else if (c.fifo) {
      ASSERT_EQ(::mkfifo(c.place.c_str(), c.fifo), 0);
      ASSERT_EQ(::chmod(c.place.c_str(), c.fifo), 0);
    } else {
      fs::create_directory(c.place);
    }
    const std::vector<std::function<void()>> uses = {
        [] {
          Table t("Tramelquin2007", "tbteste.db");
          t.Open();
          t.RecordCount();
        },
        [] {
          Table t("Tramelquin2007", "tbteste.db");
          t.Open();
          t.Insert();
          t.FieldByName("COD").SetAsString("000009");
          t.Post();
        },
        [] { Query("Tramelquin2007", "SELECT * FROM tbteste").Open(); },
    };
    for (const auto& use : uses) {
      std::string e;
      int waited = 0;
      {
        const tq::testing::FifoRelease release({c.place}, std::chrono::milliseconds(500));
        std::optional<testtables::ObeyPermissions> asUser;
        if (c.obey) asUser.emplace();
        e = ErrorOf(use).what();
        waited = release.released();
      }
      EXPECT_EQ(waited, 0) << "the station waited in the FIFO's opening";
      EXPECT_EQ(e.rfind(c.refused, 0), 0u) << e;
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(c.place))) << "removed";
    fs::remove(c.place);
    if (c.place == table) fs::rename(aside, table);
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
  }
}

}  // namespace
