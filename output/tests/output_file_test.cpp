#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "output/output_file.h"
#include "output/writers.h"
#include "output/tests/output_testing.h"
#include "platform/system/paths.h"
#include "testing/child_process.h"

namespace {

using namespace tq::output;
using namespace tq::output::testing;

TEST(OutputFile, CommitReplacesTheFileOnlyWhenComplete) {
  WriterFixture f;
  const auto target = f.root() / "rel.txt";
  WriteBytes(target, "old contents");
  {
    OutputFile out;
    out.OpenFile(target);
    out.Write("new ");
    EXPECT_EQ(ReadBytes(target), "old contents");  // nothing replaced yet
    out.Write("contents");
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(target), "new contents");
  {
    OutputFile out;
    out.OpenFile(target);
    out.Write("half");
    // destroyed without Commit: an error ended the document
  }
  EXPECT_EQ(ReadBytes(target), "new contents");
  for (const auto& n : FilesIn(f.root())) EXPECT_NE(n.rfind(".tq-", 0), 0u) << "temporary file left: " << n;
}

// Replacing a file keeps what the user had: its permissions, a symbolic link
// to it, and any name the folder accepts.
TEST(OutputFile, ReplacingKeepsPermissionsLinksAndLongNames) {
  WriterFixture f;
  auto write = [](const std::filesystem::path& p, const char* text) {
    OutputFile out;
    out.OpenFile(p);
    out.Write(text);
    out.Commit();
  };
  const auto kept = f.root() / "privado.txt";
  WriteBytes(kept, "old");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  write(kept, "new");
  struct stat st{};
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadBytes(kept), "new");

  std::filesystem::create_directory(f.root() / "real");
  const auto real = f.root() / "real" / "rel.txt";
  WriteBytes(real, "old");
  const auto link = f.root() / "atalho.txt";
  std::filesystem::create_symlink(std::filesystem::path("real") / "rel.txt", link);
  write(link, "through");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "through");

  const std::string longName(250, 'a');  // valid: at most 255 bytes
  write(f.root() / (longName + ".txt"), "long");
  EXPECT_EQ(ReadBytes(f.root() / (longName + ".txt")), "long");
}

// The temporary a document is written into is its owner's alone from the
// moment it is made, whatever the umask, and stays so while it is written:
// a colleague listing the shared folder never reads a private document
// there. The file then has the mode of the file it replaced, or the one the
// umask gives a new file.
TEST(OutputFile, TheTemporaryIsPrivateFromItsFirstByteAndTheFileTakesItsMode) {
  WriterFixture f;
  struct Case {
    const char* what;
    int replaced;  // the mode of the file written over; -1: a new file
    mode_t umask;
    mode_t written;  // the file's mode once written
  };
  const std::vector<Case> cases = {
      {"a private file, the umask at 022", 0600, 022, 0600},
      {"a file the group shares, the umask at 077", 0660, 077, 0660},
      {"a file every user reads, the umask at 077", 0644, 077, 0644},
      // A document is no program: the set-id and sticky bits are not kept.
      {"a set-user-id file, the umask at 022", 04755, 022, 0755},
      {"a set-group-id file the group shares, the umask at 022", 02775, 022, 0775},
      {"a file with the sticky bit, the umask at 077", 01644, 077, 0644},
      {"a new file, the umask at 022", -1, 022, 0644},
      {"a new file, the umask at 027", -1, 027, 0640},
  };
  auto& created = OutputCreatedSeam();
  const mode_t umaskBefore = umask(022);
  struct Restore {
    std::function<void(int, const char*)>& seam;
    mode_t mask;
    ~Restore() {
      seam = nullptr;
      umask(mask);
    }
  } restore{created, umaskBefore};
  auto modeOf = [](int folder, const std::string& name) {
    struct stat st{};
    EXPECT_EQ(fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0) << name;
    return st.st_mode & 07777;
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = f.root() / ("documento" + std::to_string(++n) + ".txt");
    if (c.replaced >= 0) {
      WriteBytes(target, "documento de ontem");
      ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.replaced)), 0);
    }
    umask(c.umask);
    std::vector<mode_t> atCreation;
    std::string temporary;
    created = [&](int folder, const char* name) {
      temporary = name;
      atCreation.push_back(modeOf(folder, name));
    };
    OutputFile out;
    out.OpenFile(target);
    created = nullptr;
    out.Write("documento novo");
    ASSERT_EQ(atCreation.size(), 1u);
    EXPECT_EQ(atCreation.front() & 077, 0u) << std::oct << "at its creation: 0" << atCreation.front();
    EXPECT_EQ(modeOf(AT_FDCWD, (f.root() / temporary).string()) & 077, 0u) << "while it is written";
    out.Commit();
    EXPECT_EQ(ReadBytes(target), "documento novo");
    EXPECT_EQ(modeOf(AT_FDCWD, target.string()), c.written) << std::oct << "0" << modeOf(AT_FDCWD, target.string());
  }
}

// Failures carry the system's code and say in Portuguese which file, what
// went wrong and what to do.
TEST(OutputFile, FailuresCarryTheSystemCode) {
  WriterFixture f;
  OutputFile out;
  const auto missing = f.root() / "no-such-folder";
  try {
    out.OpenFile(missing / "rel.txt");
    FAIL() << "opened a file in a missing folder";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(std::string(e.what()), "Não foi possível criar o arquivo " + (missing / "rel.txt").string() +
                                         ": a pasta " + missing.string() +
                                         " não existe. Escolha uma pasta que exista ou crie-a.");
  }
  // A target that is a folder is refused and leaves nothing behind.
  std::filesystem::create_directory(f.root() / "pasta.txt");
  try {
    out.OpenFile(f.root() / "pasta.txt");
    ADD_FAILURE() << "opened over a folder";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.code(), EISDIR);
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + (f.root() / "pasta.txt").string() +
                                         ": o caminho é uma pasta, não um arquivo. Renomeie ou remova essa pasta.");
  }
  EXPECT_TRUE(std::filesystem::is_directory(f.root() / "pasta.txt"));
  // A folder the user may not write in (root may write anywhere: the user
  // is "nobody" then).
  const auto shut = f.root() / "fechada";
  std::filesystem::create_directory(shut);
  ASSERT_EQ(chmod(shut.c_str(), 0555), 0);
  ASSERT_EQ(chmod(f.root().c_str(), 0755), 0);
  const int child = tq::testing::RunWithoutRootRights([&] {
    try {
      OutputFile o;
      o.OpenFile(shut / "rel.txt");
    } catch (const OutputError& e) {
      return std::string(e.what()) == "Não foi possível criar o arquivo " + (shut / "rel.txt").string() +
                                          ": permissão negada. Verifique as permissões do arquivo e da sua pasta."
                 ? 0
                 : 3;
    }
    return 4;
  });
  EXPECT_EQ(child, 0) << "3: another message; 4: no error";
  for (const auto& n : FilesIn(f.root())) EXPECT_NE(n.rfind(".tq-", 0), 0u) << "temporary file left: " << n;
  EXPECT_THROW(out.Write("y"), OutputError);
}

// What writing `text` to `name` said: the refusal, or empty when it wrote.
std::string WriteSays(const std::filesystem::path& name, const char* text) {
  try {
    OutputFile out;
    out.OpenFile(name);
    out.Write(text);
    out.Commit();
    return {};
  } catch (const OutputError& e) {
    return e.what();
  }
}

// The same, written by user `uid` (with `groups` beside its own).
std::string WriteSaysAs(unsigned uid, const std::vector<unsigned>& groups, const std::filesystem::path& name,
                        const char* text) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "<no pipe>";
  const int rc = tq::testing::RunWithoutRootRights(
      [&] {
        const std::string said = WriteSays(name, text);
        return ::write(pipeEnds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1;
      },
      uid, groups);
  close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  return rc == 0 ? said : "<the writer ended with " + std::to_string(rc) + ">";
}

// The same, written by "nobody" (a user other than root, the tests' own).
std::string WriteSaysAsNobody(const std::filesystem::path& name, const char* text) {
  return WriteSaysAs(tq::testing::kNobody, {}, name, text);
}

// A document goes only where it is meant to: in the shared folder of the
// reports, a symbolic link another user planted is not followed, and only a
// regular file the user may write is replaced (in the shared folder, with
// its sticky bit, only the user's own). Each refusal names the file, leaves
// what stands at the name as it was and no temporary file behind.
TEST(OutputFile, OnlyARegularFileOfTheUserIsReplacedAndNoLinkOfAnotherUserIsFollowed) {
  WriterFixture f;
  namespace fs = std::filesystem;
  const fs::path shared = f.data().dataDir() / "Relatorios";
  fs::create_directories(shared);
  // Every station's user writes there; the test's own folders let them in.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  for (fs::path p = f.data().dataDir(); p != f.root().parent_path(); p = p.parent_path())
    ASSERT_EQ(chmod(p.c_str(), 0755), 0) << p;
  const fs::path settings = f.data().configPath();  // the writing user's own private file
  const std::string settingsBytes = ReadBytes(settings);
  const fs::path table = f.data().dataDir() / "tbclientes.db";
  WriteBytes(table, std::string("SQLite format 3") + '\0' + "linhas dos clientes");
  const std::string tableBytes = ReadBytes(table);
  // A link made by another user ("nobody": the tests run as root).
  auto plantLink = [](const fs::path& to, const fs::path& link) {
    ASSERT_EQ(tq::testing::RunWithoutRootRights([&] { return symlink(to.c_str(), link.c_str()) == 0 ? 0 : 1; }), 0)
        << link;
  };

  struct Case {
    const char* what;
    std::function<void(const fs::path& name)> make;   // what stands at the name
    std::function<void(const fs::path& name)> check;  // it is as it was
    std::string says;                                 // in the refusal, after the name
    bool anotherUser = false;                         // made by another user
    bool byNobody = false;  // written by "nobody": what the tests make is another user's (root's) to it
  };
  const std::vector<Case> cases = {
      {"another user's link to the user's private settings",
       [&](const fs::path& name) { plantLink(settings, name); },
       [&](const fs::path& name) {
         EXPECT_TRUE(fs::is_symlink(name));
         EXPECT_EQ(ReadBytes(settings), settingsBytes);
       },
       ": ele é uma ligação simbólica de outro usuário, que não é seguida.", true},
      {"another user's link to a table of the data folder",
       [&](const fs::path& name) { plantLink("../tbclientes.db", name); },
       [&](const fs::path& name) {
         EXPECT_TRUE(fs::is_symlink(name));
         EXPECT_EQ(ReadBytes(table), tableBytes);
       },
       ": ele é uma ligação simbólica de outro usuário, que não é seguida.", true},
      {"a FIFO", [](const fs::path& name) { ASSERT_EQ(mkfifo(name.c_str(), 0666), 0); },
       [](const fs::path& name) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(name))); },
       ": o caminho não é um arquivo comum (é um FIFO) e não é substituído."},
      {"a read-only file",
       [](const fs::path& name) {
         WriteBytes(name, "relatório de ontem");
         ASSERT_EQ(chmod(name.c_str(), 0444), 0);
       },
       [](const fs::path& name) { EXPECT_EQ(ReadBytes(name), "relatório de ontem"); },
       ": o arquivo é somente leitura e não é substituído."},
      {"a folder", [](const fs::path& name) { fs::create_directory(name); },
       [](const fs::path& name) { EXPECT_TRUE(fs::is_directory(fs::symlink_status(name))); },
       ": o caminho é uma pasta, não um arquivo."},
      {"another user's file, writable by all",
       [](const fs::path& name) {
         WriteBytes(name, "relatório de ontem");
         ASSERT_EQ(chmod(name.c_str(), 0666), 0);
       },
       [](const fs::path& name) { EXPECT_EQ(ReadBytes(name), "relatório de ontem"); },
       ": o arquivo pertence a outro usuário (root), e nesta pasta compartilhada cada usuário só substitui os "
       "próprios arquivos.",
       false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only root can act as another user.
    if ((c.anotherUser || c.byNobody) && !tq::testing::RunningAsRoot()) continue;
    const fs::path name = shared / ("rel" + std::to_string(++n) + ".txt");
    c.make(name);
    const std::string said = c.byNobody ? WriteSaysAsNobody(name, "relatório novo") : WriteSays(name, "relatório novo");
    EXPECT_EQ(said.rfind("Não foi possível gravar o arquivo " + name.string() + c.says, 0), 0u)
        << (said.empty() ? "written" : said);
    c.check(name);
  }
  for (const auto& name : FilesIn(shared)) EXPECT_NE(name.rfind(".tq-", 0), 0u) << "temporary file left: " << name;

  // Something put at the name while the document was written is not replaced either.
  const fs::path late = shared / "tarde.txt";
  OutputFile out;
  out.OpenFile(late);
  out.Write("relatório");
  ASSERT_EQ(mkfifo(late.c_str(), 0666), 0);
  EXPECT_THROW(out.Commit(), OutputError);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(late)));
  for (const auto& name : FilesIn(shared)) EXPECT_NE(name.rfind(".tq-", 0), 0u) << "temporary file left: " << name;
}

// In a shared folder with the sticky bit a document replaces a file as the
// system lets its writer rename over it: the writer's own file in another
// user's folder, and any file the writer may write in his own folder, also
// one of another user.
TEST(OutputFile, InASharedStickyFolderTheFilesOwnerAndTheFoldersOwnerReplaceIt) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can act as another user";
  WriterFixture f;
  namespace fs = std::filesystem;
  for (fs::path p = f.data().dataDir(); p != f.root().parent_path(); p = p.parent_path())
    ASSERT_EQ(chmod(p.c_str(), 0755), 0) << p;
  const uid_t nobody = tq::testing::kNobody;
  struct Case {
    const char* what;
    uid_t folderOwner;
    uid_t fileOwner;
    mode_t fileMode;
  };
  // The writer is "nobody"; root stands for the other user.
  const std::vector<Case> cases = {
      {"the folder's owner, another user's file writable by all", nobody, 0, 0666},
      {"the file's owner, another user's folder", 0, nobody, 0644},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = f.data().dataDir() / ("Compartilhada" + std::to_string(++n));
    fs::create_directories(shared);
    ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const fs::path name = shared / "rel.txt";
    WriteBytes(name, "relatório de ontem");
    ASSERT_EQ(chown(name.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(chmod(name.c_str(), c.fileMode), 0);
    EXPECT_EQ(WriteSaysAsNobody(name, "relatório novo"), "");
    EXPECT_EQ(ReadBytes(name), "relatório novo");
    struct stat st{};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode) << std::oct << "0" << (st.st_mode & 07777);
    for (const auto& left : FilesIn(shared)) EXPECT_NE(left.rfind(".tq-", 0), 0u) << "temporary file left: " << left;
  }
}

// In a group's folder without the set-group-id bit, whose clerks each have
// a primary group of their own and the office's group beside it, a clerk
// replacing a document keeps its group (and its mode), so the office still
// writes it; its owner becomes the writer where it cannot be kept. A writer
// outside the group still writes where the file lets it.
TEST(OutputFile, ReplacingAnotherClerksDocumentKeepsItsGroup) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can act as another user";
  WriterFixture f;
  namespace fs = std::filesystem;
  for (fs::path p = f.data().dataDir(); p != f.root().parent_path(); p = p.parent_path())
    ASSERT_EQ(chmod(p.c_str(), 0755), 0) << p;
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  struct Case {
    const char* what;
    unsigned fileOwner, writer;
    std::vector<unsigned> writersGroups;
    mode_t folderMode, fileMode;
    unsigned owner, group;  // the document's once written
  };
  const std::vector<Case> cases = {
      {"another clerk's document", kFirst, kSecond, {kGroup}, 0775, 0664, kSecond, kGroup},
      {"the clerk's own document", kSecond, kSecond, {kGroup}, 0775, 0664, kSecond, kGroup},
      {"a writer outside the group, in a folder all write", kFirst, kSecond, {}, 0777, 0666, kSecond, kSecond},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = f.data().dataDir() / ("Escritorio" + std::to_string(++n));
    fs::create_directories(shared);
    ASSERT_EQ(chown(shared.c_str(), 0, kGroup), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    const fs::path name = shared / "rel.txt";
    WriteBytes(name, "relatório de ontem");
    ASSERT_EQ(chown(name.c_str(), c.fileOwner, kGroup), 0);
    ASSERT_EQ(chmod(name.c_str(), c.fileMode), 0);
    EXPECT_EQ(WriteSaysAs(c.writer, c.writersGroups, name, "relatório novo"), "");
    EXPECT_EQ(ReadBytes(name), "relatório novo");
    struct stat st{};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode) << std::oct << "0" << (st.st_mode & 07777);
  }
}

// A folder on the way to the document can be a link too: another user's
// link in any folder below the drive folder (the shared "Relatorios" made a
// link to a user's private folder, a folder under it, one reached through
// the user's own link) is refused naming that folder, and nothing is
// written or made where it leads. The user's own folder links are written
// through, and so is a link above the drive folder (the settings chose it).
TEST(OutputFile, ALinkOfAnotherUserInAnyFolderOfThePathIsRefused) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  WriterFixture f;
  namespace fs = std::filesystem;
  const fs::path dados = f.data().dataDir();
  const fs::path privado = f.root() / "privado";  // the writing user's own folder, elsewhere
  fs::create_directories(privado / "Mensal");
  WriteBytes(privado / "rel.txt", "dados privados");
  WriteBytes(privado / "Mensal" / "rel.txt", "dados privados do mês");
  const auto before = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(privado))
      files[e.path().string()] = e.is_regular_file() ? ReadBytes(e.path()) : "(pasta)";
    return files;
  }();
  // A link made by another user (its owner changed to nobody's).
  auto link = [](const fs::path& to, const fs::path& at, bool anotherUser) {
    fs::create_directories(at.parent_path());
    fs::create_directory_symlink(to, at);
    if (anotherUser) ASSERT_EQ(lchown(at.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0) << at;
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string path;        // as the dialog gives it
    bool makeFolder;         // the dialog's default folder: made when missing
    std::string refusedAt;   // the folder named in the refusal; "": written
    fs::path written;        // where the document lands when written
  };
  const std::vector<Case> cases = {
      {"Relatorios is another user's link to the user's private folder",
       [&] { link(privado, dados / "Relatorios", true); }, "C:\\Tramelquin2007\\Relatorios\\rel.txt", false,
       (dados / "Relatorios").string(), {}},
      {"the same, the dialog making a missing folder under it",
       [&] { link(privado, dados / "Relatorios2", true); }, "C:\\Tramelquin2007\\Relatorios2\\Novos\\rel.txt", true,
       (dados / "Relatorios2").string(), {}},
      {"a folder deeper down is the link",
       [&] { link(privado / "Mensal", dados / "Relatorios3" / "Mensal", true); },
       "C:\\Tramelquin2007\\Relatorios3\\Mensal\\rel.txt", false, (dados / "Relatorios3" / "Mensal").string(), {}},
      {"another user's link reached through the user's own",
       [&] {
         link(privado, dados / "Compartilhada" / "Sub", true);
         link(dados / "Compartilhada", dados / "Atalho", false);
       },
       "C:\\Tramelquin2007\\Atalho\\Sub\\rel.txt", false, (dados / "Compartilhada" / "Sub").string(), {}},
      {"the user's own folder link is written through",
       [&] {
         fs::create_directories(f.root() / "meus");
         link(f.root() / "meus", dados / "MeusRelatorios", false);
       },
       "C:\\Tramelquin2007\\MeusRelatorios\\rel.txt", false, "", f.root() / "meus" / "rel.txt"},
      {"another user's link above the drive folder: the settings chose it",
       [&] {
         fs::create_directories(f.root() / "unidadeD" / "Relatorios");
         link(f.root() / "unidadeD", f.root() / "atalhoD", true);
         f.data().SetSetting("drives", "D", (f.root() / "atalhoD").string());
       },
       "D:\\Relatorios\\rel.txt", false, "", f.root() / "unidadeD" / "Relatorios" / "rel.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const fs::path target = tq::sys::ResolvePath(c.path);
    try {
      OutputFile out;
      out.OpenFile(target, c.makeFolder);
      out.Write("relatório novo");
      out.Commit();
      if (!c.refusedAt.empty()) {
        ADD_FAILURE() << "written";
        continue;
      }
      EXPECT_EQ(ReadBytes(c.written), "relatório novo");
    } catch (const OutputError& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + target.string() + ": a pasta " +
                                           c.refusedAt +
                                           " é uma ligação simbólica de outro usuário, que não é seguida. Remova a "
                                           "ligação ou escolha outra pasta.");
      EXPECT_EQ(e.code(), EPERM);
    }
  }
  std::map<std::string, std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(privado))
    after[e.path().string()] = e.is_regular_file() ? ReadBytes(e.path()) : "(pasta)";
  EXPECT_EQ(after, before) << "nothing written or made in the private folder";
}

// What a folder holds, file by file (without following links), to see that
// nothing was written or made in it.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    files[e.path().string()] = e.is_symlink()        ? "(ligação)"
                               : e.is_regular_file() ? ReadBytes(e.path())
                                                     : "(pasta)";
  return files;
}

// The temporary files left anywhere under a folder.
std::vector<std::string> TemporariesUnder(const std::filesystem::path& folder) {
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().filename().string().rfind(".tq-", 0) == 0) left.push_back(e.path().string());
  return left;
}

// Another user swaps a folder of the path, or the file's name, for a link to
// the writing user's private folder while the document is written: inside
// OpenFile, before it opened anything, or after it, before Commit. Swapped
// inside OpenFile, the document is refused naming the link (also where the
// dialog's default folder was missing, to be made); after it, the document
// lands in the folder OpenFile opened (now under the name it was moved to),
// and a link at the file's name is refused at Commit. Nothing is written or
// made in the private folder and no temporary file stays.
TEST(OutputFile, ASwapForALinkOfAnotherUserWhileWritingIsNeverFollowed) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  WriterFixture f;
  namespace fs = std::filesystem;
  const fs::path dados = f.data().dataDir();
  const fs::path privado = f.root() / "privado";
  const std::string path = "C:\\Tramelquin2007\\Relatorios\\Mensal\\Consolidacao.txt";
  auto& seam = OutputOpenSeam();
  struct Restore {
    std::function<void(const fs::path&)>& seam;
    ~Restore() { seam = nullptr; }
  } restore{seam};
  struct Case {
    const char* what;
    const char* swapped;  // under the data folder: moved aside (".antiga") and another user's link put there
    fs::path to;          // where the link leads
    bool inOpenFile;      // swapped inside OpenFile, else between OpenFile and Commit
    bool makeFolder;      // the dialog's default folder: Relatorios missing, to be made
    std::string refusal;  // the message after "Não foi possível gravar o arquivo <target>: "; "": written
    const char* landsIn;  // under the data folder, where the document is when written
  };
  const std::string folderLink = " é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou "
                                 "escolha outra pasta.";
  const std::string nameLink =
      "ele é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou escolha outro nome.";
  const std::vector<Case> cases = {
      {"Relatorios, inside OpenFile", "Relatorios", privado, true, false,
       "a pasta " + (dados / "Relatorios").string() + folderLink, nullptr},
      {"a missing Relatorios the dialog makes, inside OpenFile", "Relatorios", privado, true, true,
       "a pasta " + (dados / "Relatorios").string() + folderLink, nullptr},
      {"a folder under Relatorios, inside OpenFile", "Relatorios/Mensal", privado / "Mensal", true, false,
       "a pasta " + (dados / "Relatorios" / "Mensal").string() + folderLink, nullptr},
      {"the file's name, inside OpenFile", "Relatorios/Mensal/Consolidacao.txt",
       privado / "Mensal" / "Consolidacao.txt", true, false, nameLink, nullptr},
      {"Relatorios, before Commit", "Relatorios", privado, false, false, "",
       "Relatorios.antiga/Mensal/Consolidacao.txt"},
      {"a folder under Relatorios, before Commit", "Relatorios/Mensal", privado / "Mensal", false, false, "",
       "Relatorios/Mensal.antiga/Consolidacao.txt"},
      {"the file's name, before Commit", "Relatorios/Mensal/Consolidacao.txt",
       privado / "Mensal" / "Consolidacao.txt", false, false, nameLink, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& old : {dados / "Relatorios", dados / "Relatorios.antiga", privado}) fs::remove_all(old);
    fs::create_directories(privado / "Mensal");
    WriteBytes(privado / "Mensal" / "Consolidacao.txt", "consolidação privada");
    const auto before = Contents(privado);
    if (!c.makeFolder) {
      fs::create_directories(dados / "Relatorios" / "Mensal");
      WriteBytes(dados / "Relatorios" / "Mensal" / "Consolidacao.txt", "consolidação de ontem");
    }
    const fs::path target = tq::sys::ResolvePath(path);
    auto swap = [&] {
      const fs::path at = dados / c.swapped;
      if (fs::exists(fs::symlink_status(at))) fs::rename(at, at.string() + ".antiga");
      fs::create_symlink(c.to, at);
      ASSERT_EQ(lchown(at.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
    };
    seam = c.inOpenFile ? [&](const fs::path&) { swap(); } : std::function<void(const fs::path&)>();
    try {
      OutputFile out;
      out.OpenFile(target, c.makeFolder);
      seam = nullptr;
      out.Write("consolidação nova");
      if (!c.inOpenFile) swap();
      out.Commit();
      if (!c.refusal.empty()) ADD_FAILURE() << "written";
      else EXPECT_EQ(ReadBytes(dados / c.landsIn), "consolidação nova");
    } catch (const OutputError& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + target.string() + ": " + c.refusal);
    }
    seam = nullptr;
    EXPECT_EQ(Contents(privado), before) << "nothing written or made in the private folder";
    EXPECT_EQ(TemporariesUnder(dados), std::vector<std::string>{});
    EXPECT_EQ(TemporariesUnder(privado), std::vector<std::string>{});
  }
}

// Another user's process swaps the shared Relatorios of a data folder every
// user may write for a link to the writing user's private folder and back,
// in a loop, while the user writes a document there again and again: each
// write lands in Relatorios or is refused naming the link, and none reaches
// the private folder.
TEST(OutputFile, ASwapRacingTheWritesNeverSendsOneThroughTheLink) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can act as another user";
  WriterFixture f;
  namespace fs = std::filesystem;
  const fs::path dados = f.data().dataDir();
  ASSERT_EQ(chmod(dados.c_str(), 0777), 0);
  for (fs::path p = dados.parent_path(); p != f.root().parent_path(); p = p.parent_path())
    ASSERT_EQ(chmod(p.c_str(), 0755), 0) << p;
  const fs::path privado = f.root() / "privado";
  fs::create_directories(privado);
  ASSERT_EQ(chmod(privado.c_str(), 0700), 0);
  WriteBytes(privado / "Consolidacao.txt", "consolidação privada");
  const auto before = Contents(privado);
  const fs::path relatorios = dados / "Relatorios";
  fs::create_directories(relatorios);
  const fs::path target = relatorios / "Consolidacao.txt";
  const std::string refusal = "Não foi possível gravar o arquivo " + target.string() + ": a pasta " +
                              relatorios.string() +
                              " é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou "
                              "escolha outra pasta.";
  auto [program, args] =
      tq::testing::WithoutRootRights(TQ_OUTPUT_FOLDER_SWAPPER, {relatorios.string(), privado.string()});
  tq::testing::ChildProcess swapper(program, args);
  ASSERT_EQ(swapper.ReadLine(), "swapping");
  // Until 100 documents are written: a refusal is quick, so many are tried
  // while the link stands.
  int written = 0, refused = 0;
  std::vector<std::string> failures;
  for (int i = 0; written < 100 && i < 3000; ++i) {
    try {
      OutputFile out;
      out.OpenFile(target);
      out.Write("consolidação " + std::to_string(i));
      out.Commit();
      ++written;
    } catch (const OutputError& e) {
      if (e.what() == refusal) ++refused;
      else failures.push_back(e.what());
    }
  }
  swapper.Kill(SIGTERM);
  const auto swaps = swapper.ReadLine();
  EXPECT_EQ(swapper.Wait(), 0);
  EXPECT_EQ(Contents(privado), before) << "nothing written or made in the private folder";
  EXPECT_EQ(TemporariesUnder(dados), std::vector<std::string>{});
  EXPECT_EQ(failures, std::vector<std::string>{}) << "only the refusal of the link";
  // The race was met: writes went both ways.
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(std::stol(swaps.value_or("0")), 0);
  EXPECT_EQ(ReadBytes(target).rfind("consolidação ", 0), 0u) << "the last document written is in Relatorios";
  std::printf("%d written, %d refused, %s swaps\n", written, refused, swaps.value_or("?").c_str());
}

// Commit puts the data on the disk before the document takes its name: the
// temporary file is synced, then renamed over the target, then its folder is
// synced (a crash between them leaves the old document, never a named file
// whose data never reached the disk).
TEST(OutputFile, TheDataIsSyncedBeforeTheFileTakesItsName) {
  WriterFixture f;
  const auto target = f.root() / "rel.txt";
  WriteBytes(target, "velho");
  std::vector<std::string> steps;
  CommitSteps& commit = OutputCommitSteps();
  const CommitSteps real = commit;
  struct Restore {
    CommitSteps& steps;
    CommitSteps saved;
    ~Restore() { steps = saved; }
  } restore{commit, real};
  struct stat root{};
  ASSERT_EQ(stat(f.root().c_str(), &root), 0);
  ino_t synced = 0;
  commit.sync = [&](int fd) {
    struct stat st{};
    fstat(fd, &st);
    if (S_ISDIR(st.st_mode)) {
      steps.push_back(st.st_ino == root.st_ino ? "sync of the folder" : "sync of another folder");
    } else {
      synced = st.st_ino;
      steps.push_back("sync");
    }
    return real.sync(fd);
  };
  commit.rename = [&](int folder, const char* from, const char* to) {
    struct stat st{}, in{};
    fstatat(folder, from, &st, AT_SYMLINK_NOFOLLOW);
    fstat(folder, &in);
    steps.push_back(st.st_ino == synced ? "rename of the synced file" : "rename of another file");
    EXPECT_EQ(in.st_ino, root.st_ino) << "renamed in the target's folder";
    EXPECT_EQ(std::string(to), "rel.txt");
    EXPECT_EQ(ReadBytes(f.root() / from), "novo") << "the data is whole before the rename";
    return real.rename(folder, from, to);
  };
  OutputFile out;
  out.OpenFile(target);
  out.Write("novo");
  EXPECT_TRUE(steps.empty()) << "nothing reaches the disk before Commit";
  out.Commit();
  EXPECT_EQ(steps, (std::vector<std::string>{"sync", "rename of the synced file", "sync of the folder"}));
  EXPECT_EQ(ReadBytes(target), "novo");
}

// A path in the dialog's default folder gets its folder made when missing;
// any other missing folder is an input/output error.
TEST(OutputFile, MissingFolderIsMadeOnlyWhenAsked) {
  WriterFixture f;
  const auto target = f.root() / "Relatorios" / "sub" / "cadcli.txt";
  {
    OutputFile out;
    EXPECT_THROW(out.OpenFile(target), OutputError);
  }
  EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
  OutputFile out;
  out.OpenFile(target, true);
  out.Write("x");
  out.Commit();
  EXPECT_EQ(ReadBytes(target), "x");
  // A folder that cannot be made (a file stands in its way) fails cleanly.
  WriteBytes(f.root() / "arquivo", "");
  EXPECT_THROW(out.OpenFile(f.root() / "arquivo" / "rel.txt", true), OutputError);
}

// A printer's path whose folder does not exist is an error that says so and
// where to correct it; no folder is made for a printer or a port. A port no
// setting maps goes to the program's own folder, made when missing.
TEST(OutputFile, APrinterOrPortPathWhoseFolderIsMissingIsAnError) {
  WriterFixture f;
  const auto server = f.root() / "SERVIDOR";
  {
    OutputFile out;
    try {
      out.OpenDevice(server / "EPSON", "a impressora \\\\SERVIDOR\\EPSON", "Corrija o caminho da impressora.");
      ADD_FAILURE() << "opened";
    } catch (const OutputError& e) {
      EXPECT_EQ(e.code(), ENOENT);
      EXPECT_EQ(std::string(e.what()), "A impressora \\\\SERVIDOR\\EPSON não foi encontrada: o caminho " +
                                           (server / "EPSON").string() + " não existe (falta a pasta " +
                                           server.string() + "). Corrija o caminho da impressora.");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(server));

  const auto spool = f.root() / "spool";
  f.data().SetSetting("ports", "LPT2", (spool / "lpt2.prn").string());
  {
    OutputFile out;
    try {
      out.OpenPort("lpt2:");
      ADD_FAILURE() << "opened";
    } catch (const OutputError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("A porta lpt2: não foi encontrada: o caminho " + (spool / "lpt2.prn").string(), 0), 0u)
          << text;
      EXPECT_NE(text.find("Corrija a linha LPT2 da seção [ports] de " + f.data().configPath().string() + "."),
                std::string::npos)
          << text;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(spool));

  // A printer's file in a folder that exists is written.
  {
    OutputFile out;
    out.OpenDevice(f.root() / "etiquetas.prn", "a impressora C:\\ETIQUETAS.PRN", "");
    out.Write("ABC");
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(f.root() / "etiquetas.prn"), "ABC");
  // LPT3 is mapped nowhere: its file in the program's folder of ports.
  ASSERT_FALSE(std::filesystem::exists(tq::sys::DefaultPortFolder()));
  {
    OutputFile out;
    out.OpenPort("LPT3");
    out.Write("DEF");
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(tq::sys::DefaultPortFolder() / "LPT3.prn"), "DEF");
}

// An interrupted write (the program killed while writing) leaves a hidden
// temporary file that is never named like the document. When the document
// is written again, the temporaries of that document that nobody holds and
// that have not changed for a minute are removed; the one a live writer
// holds, a fresh one and those of other documents stay.
TEST(OutputFile, TemporariesOfInterruptedWritesGoWhenTheirDocumentIsNextWritten) {
  WriterFixture f;
  const auto target = f.root() / "Recibo0000000005.html";
  const auto other = f.root() / "Recibo0000000001.html";
  auto temporaries = [&] {
    std::set<std::string> names;
    for (const auto& n : FilesIn(f.root()))
      if (n.rfind(".tq-", 0) == 0) names.insert(n);
    return names;
  };
  // Starts a writer of `file`; returns the temporary name it made.
  auto start = [&](tq::testing::ChildProcess& writer) {
    const auto before = temporaries();
    EXPECT_EQ(writer.ReadLine(), "open");
    std::string made;
    for (const auto& n : temporaries())
      if (!before.count(n)) made = n;
    return made;
  };
  auto kill = [](tq::testing::ChildProcess& writer) {
    writer.Kill(9);
    writer.Wait();
  };
  auto age = [&](const std::string& name) {
    const struct timespec times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (f.root() / name).c_str(), times, 0), 0);
  };
  auto write = [&](const char* text) {
    OutputFile out;
    out.OpenFile(target);
    out.Write(text);
    out.Commit();
  };

  tq::testing::ChildProcess killed(TQ_OUTPUT_FILE_HOLDER, {target.string()});
  const std::string stale = start(killed);
  kill(killed);
  tq::testing::ChildProcess otherKilled(TQ_OUTPUT_FILE_HOLDER, {other.string()});
  const std::string otherStale = start(otherKilled);
  kill(otherKilled);
  tq::testing::ChildProcess alive(TQ_OUTPUT_FILE_HOLDER, {target.string()});
  const std::string held = start(alive);
  const std::string earlier = ".tq-0123456789abcdef.tmp";  // the name earlier versions gave every document
  WriteBytes(f.root() / earlier, "parte");
  ASSERT_EQ(temporaries(), (std::set<std::string>{stale, otherStale, held, earlier}));
  for (const auto& n : temporaries()) {
    EXPECT_EQ(n.size() - n.rfind(".tmp"), 4u) << n;
    EXPECT_EQ(n.find("Recibo"), std::string::npos) << n;
  }
  for (const auto& n : temporaries()) age(n);

  write("recibo 5");
  EXPECT_EQ(ReadBytes(target), "recibo 5");
  EXPECT_EQ(temporaries(), (std::set<std::string>{otherStale, held}));

  // The live writer ends its document; a write killed just now stays until
  // it has been left for a minute.
  alive.WriteLine("commit");
  EXPECT_EQ(alive.Wait(), 0);
  EXPECT_EQ(ReadBytes(target), "parte do documento\r\n");
  tq::testing::ChildProcess justKilled(TQ_OUTPUT_FILE_HOLDER, {target.string()});
  const std::string fresh = start(justKilled);
  kill(justKilled);
  write("recibo 5 de novo");
  EXPECT_EQ(temporaries(), (std::set<std::string>{otherStale, fresh}));
  age(fresh);
  write("recibo 5 outra vez");
  EXPECT_EQ(temporaries(), (std::set<std::string>{otherStale}));
}

TEST(OutputFile, PortGoesToItsDeviceOrFile) {
  WriterFixture f;
  {
    OutputFile out;
    out.OpenPort("LPT1");
    out.Write("\x1bM\r\n");
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(f.portFile()), "\x1bM\r\n");
  // A port mapped to a device (a FIFO here) is written directly.
  const auto fifo = f.root() / "lp0";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  f.data().SetSetting("ports", "LPT2", fifo.string());
  std::string got;
  std::thread reader([&] { got = ReadBytes(fifo); });
  {
    OutputFile out;
    out.OpenPort("LPT2");
    out.Write("ABC");
    out.Commit();
  }
  reader.join();
  EXPECT_EQ(got, "ABC");
}

}  // namespace

namespace {

TEST(OutputFile, AnEmptyPathIsRefused) {
  tq::output::OutputChoice choice;
  choice.itemIndex = 3;
  for (const char* p : {"", "   "}) {
    choice.path = p;
    try {
      tq::output::RequirePath(choice);
      FAIL() << "accepted '" << p << "'";
    } catch (const tq::output::OutputError& e) {
      EXPECT_STREQ(e.what(), "Informe o caminho aonde deve ser gravado e o nome do arquivo.");
    }
  }
  choice.path = "C:\\Tramelquin2007\\Relatorios\\Rel01";
  EXPECT_NO_THROW(tq::output::RequirePath(choice));
}

}  // namespace
