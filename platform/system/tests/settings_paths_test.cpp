/*
 * Tests Settings, path resolution, private folders and the activation handler inside a throw-away
 * folder from TempDataFolder, which also supplies the config path Settings::Load finds. Settings
 * is read from text or from a file, changed with Set and Remove, and written with Save or Update.
 * The tests check that comments and lines it does not understand survive a rewrite, and that
 * unreadable, oversized or binary files are refused and left byte for byte as they were. Some
 * cases change rights or run in a child as another user through RunWithoutRootRights, and they
 * skip checks that running as root would make meaningless.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "platform/system/activation.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"

using namespace tq::sys;
namespace fs = std::filesystem;

TEST(Settings, ParsesWritesAndKeepsOtherEntries) {
  tq::testing::TempDataFolder tmp;
  // Load with no argument finds the config file TempDataFolder prepared, which already maps drive
  // C.
  Settings s = Settings::Load();
  EXPECT_EQ(s.path(), tmp.configPath());
  EXPECT_EQ(s.Get("drives", "c"), tmp.driveC().string()) << "keys match without regard to case";
  s.Set("news", "url", "ftp://127.0.0.1:2121/httpdocs/");
  s.Set("news", "timeout", "5");
  s.Save();
  Settings again = Settings::Load();
  EXPECT_EQ(again.Get("NEWS", "URL"), "ftp://127.0.0.1:2121/httpdocs/");
  EXPECT_EQ(again.GetInt("news", "timeout", 0), 5);
  EXPECT_EQ(again.GetInt("news", "missing", 7), 7);
  // Each value makes GetInt return the default: 4294970296 and -4294967296 fall outside 32 bits,
  // the third is past 64 bits, 5s has trailing text, and the last is empty.
  for (const char* bad : {"4294970296", "-4294967296", "99999999999999999999", "5s", ""}) {
    again.Set("news", "timeout", bad);
    EXPECT_EQ(again.GetInt("news", "timeout", 7), 7) << bad;
  }
  EXPECT_EQ(again.Get("drives", "C"), tmp.driveC().string());
  // The saved file must end up with mode 0600, readable and writable by its owner alone.
  EXPECT_EQ(fs::status(tmp.configPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A newline in a key or a value would split the entry into two lines when saved, so Set refuses
  // it.
  EXPECT_THROW(s.Set("news", "bad\nkey", "x"), std::invalid_argument);
  EXPECT_THROW(s.Set("news", "key", "two\nlines"), std::invalid_argument);
}

TEST(Settings, FromTextIgnoresCommentsAndJunk) {
  // stray=1 comes before any section, so it is not found even under an empty section name. [a] and
  // [A] merge into one section, and a value keeps its inner = but loses its outer blanks.
  Settings s = Settings::FromText("; comment\nstray=1\n[a]\n k = v = w \n# x\n[A]\nother=2\n");
  EXPECT_EQ(s.Get("a", "k"), "v = w");
  EXPECT_EQ(s.Get("a", "other"), "2");
  EXPECT_FALSE(s.Find("", "stray"));
}

TEST(Settings, FilesFromOtherEditorsRead) {
  struct Case { const char* text; };
  const Case cases[] = {
      {"\xEF\xBB\xBF[drives]\nC=/dados\n"},           // UTF-8 mark of Windows editors
      {"[drives]\r\nC = /dados \r\n"},                  // CRLF lines, blanks around =
      {"[drives] ; mapa de letras\nC=/dados\n"},        // comment after the section name
      {"[outra]\nC=/x\n[ drives ]\nC=/dados\n"},
  };
  for (const Case& c : cases) {
    Settings s = Settings::FromText(c.text);
    EXPECT_EQ(s.Get("drives", "C"), "/dados") << c.text;
  }
}

TEST(Settings, UnwritableFileKeepsTheOldOne) {
  tq::testing::TempDataFolder tmp;
  fs::path dir = tmp.root() / "ro";
  fs::create_directories(dir);
  fs::path file = dir / "t.conf";
  Settings s;
  s.Set("x", "y", "1");
  s.Save(file);
  // Without write rights on the folder Save must fail, and the file must still read 1 afterwards.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  s.Set("x", "y", "2");
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_THROW(s.Save(file), std::runtime_error);
    EXPECT_EQ(Settings::Load(file).Get("x", "y"), "1");
  }
  // Rights are given back so TempDataFolder can delete the folder.
  fs::permissions(dir, fs::perms::owner_all);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// What Load and Update say about a file, or "" when they did not refuse it.
std::string Refusal(const fs::path& file) {
  std::string text;
  try {
    Settings::Load(file);
  } catch (const std::runtime_error& e) {
    text = e.what();
  }
  try {
    Settings::Update(file, [](Settings& s) { s.Set("aliases", "Novo.type", "PARADOX"); });
    return {};
  } catch (const std::runtime_error& e) {
    return text.empty() ? std::string() : e.what();
  }
}

const char kUserFile[] =
    "; configuração da empresa\n"
    "[drives]\n"
    "C=/srv/dados\n"
    "[news]\n"
    "url=ftp://noticias.example/\n"
    "password=segredo\n";

TEST(Settings, FileThatCannotBeReadIsAnErrorAndStaysAsItIs) {
  tq::testing::TempDataFolder tmp;
  // Another user must reach the folder for the case of a file without rights.
  fs::permissions(tmp.root(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  fs::permissions(tmp.root() / "conf", fs::perms::all);
  const fs::path file = tmp.root() / "conf" / "user.conf";
  WriteAll(file, kUserFile);
  fs::permissions(file, fs::perms::none);
  // The user of the program has no right to read the file: a clear error that
  // names it, and nothing written over it.
  const int rc = tq::testing::RunWithoutRootRights([&] {
    std::string text = Refusal(file);
    if (text.empty()) return 1;
    if (text.find(file.string()) == std::string::npos || text.find("permissão negada") == std::string::npos)
      return 2;
    return 0;
  });
  EXPECT_EQ(rc, 0) << "1: read as empty and overwritten; 2: the message does not name the file";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // Rights are given back only to compare the bytes, which must be exactly those written.
  EXPECT_EQ(ReadAll(file), kUserFile);
  // The .lock file beside the config is removed so that later cases start clean.
  fs::remove(file.string() + ".lock");

  // A folder where the file should be.
  const fs::path folder = tmp.root() / "conf" / "folder.conf";
  fs::create_directories(folder);
  // A folder under a config file's name must be refused with its path named, and left in place as
  // a folder.
  const std::string text = Refusal(folder);
  EXPECT_NE(text.find(folder.string()), std::string::npos) << text;
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(Settings, FilesTooLargeOrNotTextAreRefusedAndKept) {
  tq::testing::TempDataFolder tmp;
  struct Case { const char* name; std::string bytes; const char* says; };
  std::string huge = kUserFile;
  while (huge.size() <= Settings::kMaxFileBytes) huge += "; " + std::string(78, '-') + "\n";
  const Case cases[] = {
      {"huge.conf", huge, "1024 KB"},
      {"nul.conf", std::string(kUserFile) + std::string(64, '\0'), "linha 7"},
      {"binary.conf", std::string("\x7f" "ELF\2\1\1\0\0\0", 10) + kUserFile, "linha 1"},
  };
  for (const Case& c : cases) {
    const fs::path file = tmp.root() / "conf" / c.name;
    WriteAll(file, c.bytes);
    const std::string text = Refusal(file);
    EXPECT_NE(text.find(file.string()), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ": " << text;
    // After both refusals the bytes on disk must be unchanged.
    EXPECT_TRUE(ReadAll(file) == c.bytes) << c.name;
  }
}

TEST(Settings, RewritingKeepsCommentsAndLinesItDoesNotUnderstand) {
  tq::testing::TempDataFolder tmp;
  struct Case { const char* name; std::string before, after; };
  const Case cases[] = {
      {"comments and unknown lines",
       "; mapa de letras\n"
       "solta=1\n"
       "\n"
       "[drives] ; discos\n"
       "# a letra C é a dos dados\n"
       "C = /srv/dados\n"
       "linha sem sinal de igual\n"
       "\n"
       "; notícias\n"
       "[news]\n"
       "url=ftp://velho/\n"
       "user=a\n"
       "[sem fim\n",
       "; mapa de letras\n"
       "solta=1\n"
       "\n"
       "[drives] ; discos\n"
       "# a letra C é a dos dados\n"
       "C = /srv/dados\n"
       "D=/srv/outro\n"
       "linha sem sinal de igual\n"
       "\n"
       "; notícias\n"
       "[news]\n"
       "url=ftp://novo/\n"
       "[sem fim\n"
       "\n"
       "[aliases]\n"
       "Novo.type=PARADOX\n"},
      {"Windows editor: mark and CRLF",
       "\xEF\xBB\xBF[drives]\r\n;x\r\nC=/a\r\n[news]\r\nurl=ftp://velho/\r\nuser=a\r\n",
       "\xEF\xBB\xBF[drives]\r\n;x\r\nC=/a\r\nD=/srv/outro\r\n[news]\r\nurl=ftp://novo/\r\n\r\n"
       "[aliases]\r\nNovo.type=PARADOX\r\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = tmp.root() / "conf" / "kept.conf";
    WriteAll(file, c.before);
    // An existing key is rewritten in place on its own line, a new key goes straight after its
    // section's last entry, and Remove drops the line. A new section is added at the end after a
    // blank line, and everything uses the file's own line ending and keeps its leading mark.
    Settings::Update(file, [](Settings& s) {
      s.Set("DRIVES", "D", "/srv/outro");
      s.Set("news", "URL", "ftp://novo/");
      s.Remove("news", "user");
      s.Set("aliases", "Novo.type", "PARADOX");
    });
    EXPECT_EQ(ReadAll(file), c.after) << c.name;
    Settings again = Settings::Load(file);
    // The first case's name starts with c and the second's with W, which picks the value of C that
    // each file held.
    EXPECT_EQ(again.Get("drives", "c"), c.name[0] == 'c' ? "/srv/dados" : "/a") << c.name;
    // Only C and D count as keys; the line without = is kept in the text but is not a key.
    EXPECT_EQ(again.Keys("drives").size(), 2u) << c.name;
  }
  // The same key twice: the last one is in force, and stays so after a change.
  Settings twice = Settings::FromText("[a]\nk=1\nk=2\n");
  // With duplicates, the later line wins.
  EXPECT_EQ(twice.Get("a", "k"), "2");
  twice.Set("a", "k", "3");
  // After Set, reading the text back must still give 3, so the earlier duplicate cannot take over
  // again.
  EXPECT_EQ(Settings::FromText(twice.ToText()).Get("a", "k"), "3");
  EXPECT_EQ(twice.Keys("a"), std::vector<std::string>{"k"});
  // A copy is a settings object of its own.
  Settings copy = twice;
  copy.Set("a", "novo", "x");
  copy.Remove("a", "k");
  EXPECT_FALSE(twice.Find("a", "novo"));
  EXPECT_EQ(twice.Get("a", "k"), "3");
  // The copy's own changes leave the original untouched, and its text holds only its own entry.
  EXPECT_EQ(copy.ToText(), "[a]\nnovo=x\n");
}

TEST(Paths, WindowsPathsResolveThroughTheDriveMap) {
  tq::testing::TempDataFolder tmp;
  // The file and folders are made in a case different from the paths below, so the lookup has to
  // match names without regard to case.
  fs::create_directories(tmp.dataDir() / "Backup" / "Relatorio");
  std::ofstream(tmp.dataDir() / "LOGO.BMP") << "x";
  Settings s = Settings::Load();
  struct Case { const char* in; fs::path out; };
  const Case cases[] = {
      {"C:\\Tramelquin2007\\logo.bmp", tmp.dataDir() / "LOGO.BMP"},
      {"c:\\TRAMELQUIN2007\\backup\\relatorio\\Tbv", tmp.dataDir() / "Backup" / "Relatorio" / "Tbv"},
      {"C:/Tramelquin2007/", tmp.dataDir()},
      {"/etc/hostname", "/etc/hostname"},
  };
  // A path that is already absolute on this system passes through unchanged.
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in, s), c.out) << c.in;
  Settings empty;
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  // With empty settings, a drive letter maps to an upper-case folder under XDG_DATA_HOME, so d
  // becomes /x/data/tramelquin/D.
  EXPECT_EQ(DriveFolder('d', empty), fs::path("/x/data/tramelquin/D"));
  EXPECT_EQ(ResolvePath("D:\\a\\b.txt", empty), fs::path("/x/data/tramelquin/D/a/b.txt"));
}

TEST(Paths, PrinterPorts) {
  tq::testing::TempDataFolder tmp;
  Settings s = Settings::Load();
  // Port names match in any case, with or without a trailing colon; a bare LPT or LPTX is not a
  // port.
  for (const char* p : {"LPT1", "lpt2:", "PRN", "COM1"}) EXPECT_TRUE(IsPrinterPort(p)) << p;
  for (const char* p : {"LPT", "C:\\x.txt", "LPTX", ""}) EXPECT_FALSE(IsPrinterPort(p)) << p;
  // LPT1 resolves under the temporary root, while LPT2 falls back to a .prn file in the ports
  // folder under DataHome.
  EXPECT_EQ(ResolvePort("lpt1:", s), tmp.root() / "LPT1.prn");
  EXPECT_EQ(ResolvePort("LPT2", s), DataHome() / "ports" / "LPT2.prn");
}

// A private folder is used only when it is this user's folder that no one
// else may enter; a missing one is made so. Another user's folder (or an
// open one) made in advance under the shared temporary folder is refused
// with a message naming it and saying what to do.
TEST(Paths, PrivateFoldersAreThisUsersAlone) {
  tq::testing::TempDataFolder temp;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    const char* refusal;  // nullptr: used
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, nullptr},
      {"this user's, shut", [](const fs::path& p) { ::mkdir(p.c_str(), 0700); }, nullptr},
      {"open to all",
       [](const fs::path& p) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0777);
       },
       "pode ser usada por outros usuários (permissões 0777). Restrinja-a a este usuário (chmod 700)"},
      {"readable by the group",
       [](const fs::path& p) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0750);
       },
       "(permissões 0750)"},
      {"a link to this user's folder",
       [&](const fs::path& p) {
         // The link's target is this user's own shut folder, so only the link itself causes the
         // refusal.
         fs::create_directory(temp.root() / "alvo");
         ::chmod((temp.root() / "alvo").c_str(), 0700);
         fs::create_directory_symlink(temp.root() / "alvo", p);
       },
       "deveria ser uma pasta deste usuário, mas não é. Apague-a"},
      {"a file", [](const fs::path& p) { std::ofstream(p) << "x"; }, "deveria ser uma pasta"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = temp.root() / ("privada" + std::to_string(++n));
    c.prepare(folder);
    // A folder that is used must end with mode 0700 exactly, whether it was made here or already
    // existed.
    if (!c.refusal) {
      EXPECT_NO_THROW(MakePrivateFolder(folder));
      struct stat st{};
      ASSERT_EQ(::stat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      continue;
    }
    try {
      MakePrivateFolder(folder);
      ADD_FAILURE() << "used";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
  // Giving a folder to another user needs root, so this case runs only then, and the message names
  // the owner's id.
  if (tq::testing::RunningAsRoot()) {  // a folder of another user
    const fs::path folder = temp.root() / "alheia";
    ::mkdir(folder.c_str(), 0700);
    ASSERT_EQ(::chown(folder.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
    try {
      MakePrivateFolder(folder);
      ADD_FAILURE() << "used";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "A pasta " + folder.string() + " pertence a outro usuário (65534). " +
                                           "Apague-a (ou renomeie-a) e inicie o programa de novo.");
    }
  }
}

// Without HOME (unset or empty) the settings and the drives' folders are the
// user's own: under the home the password database gives the user, or, for
// a user it does not know, under the user's private temporary folder; never
// under a folder every user shares.
TEST(Paths, WithoutHomeTheFoldersAreTheUsersOwn) {
  tq::testing::TempDataFolder temp;
  // These variables are removed so that only HOME, the password database and TMPDIR decide the
  // paths.
  for (const char* name : {"TRAMELQUIN_CONFIG", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::unsetenv(name);
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string keptTmpdir = tmpdir ? tmpdir : "";
  const fs::path shared = temp.root() / "tmp";  // a temporary folder every user writes
  // Others get execute rights on the root so a process running as another uid can reach the shared
  // folder.
  fs::permissions(temp.root(), fs::perms::others_exec, fs::perm_options::add);
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  ::setenv("TMPDIR", shared.c_str(), 1);
  struct Case {
    const char* what;
    const char* home;  // nullptr: unset
    unsigned uid;      // 0: this user
    fs::path folder;   // where the user's folders go
  };
  // The expected home is the password database's entry for this user; if it has none, the expected
  // folder is tramelquin-<uid> under the shared temporary folder.
  fs::path home = shared / ("tramelquin-" + std::to_string(::getuid()));
  if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
  // A case runs as this uid, which getpwuid must not know, so its folder falls under the shared
  // one.
  constexpr unsigned kUnknown = 41001;  // a user the password database does not know
  const Case cases[] = {
      {"HOME unset", nullptr, 0, home},
      {"HOME empty", "", 0, home},
      {"HOME unset, a user the system does not know", nullptr, kUnknown,
       shared / ("tramelquin-" + std::to_string(kUnknown))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.home) ::setenv("HOME", c.home, 1);
    else ::unsetenv("HOME");
    // The settings file and the data home must both lie under the same expected folder.
    auto right = [&] {
      return Settings::DefaultPath() == c.folder / ".config" / "tramelquin" / "tramelquin.conf" &&
             DataHome() == c.folder / ".local" / "share" / "tramelquin";
    };
    if (!c.uid) {
      EXPECT_TRUE(right()) << Settings::DefaultPath() << " " << DataHome();
      continue;
    }
    // Running a child as another uid needs root, so without root this case is skipped.
    if (!tq::testing::RunningAsRoot()) continue;  // another user's process needs root
    EXPECT_EQ(tq::testing::RunWithoutRootRights([&] { return right() ? 0 : 1; }, c.uid), 0);
    struct stat st {};
    // lstat, not stat, so a link planted at that name fails the S_ISDIR and owner checks instead
    // of being followed.
    ASSERT_EQ(::lstat(c.folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // TMPDIR is restored, or removed if it was unset before, so later tests see the environment as
  // it was.
  if (tmpdir) ::setenv("TMPDIR", keptTmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST(Activation, LastInstalledHandlerRuns) {
  std::string ran;
  // Each Set replaces the previous handler, so only b runs. An empty function removes it, and
  // running with none installed does nothing.
  SetActivationHandler([&] { ran += "a"; });
  SetActivationHandler([&] { ran += "b"; });
  RunActivationHandler();
  EXPECT_EQ(ran, "b");
  SetActivationHandler({});
  RunActivationHandler();
  EXPECT_EQ(ran, "b");
}
