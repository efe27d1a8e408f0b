// The start of the program as the clerks of one office meet it: each clerk a
// user of the computer with settings of its own, the data folder the
// office's group's. Each start is a process of its own run as that clerk
// (shell_clerk_start), so the tests need root to start them.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/system/settings.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"

namespace {
namespace fs = std::filesystem;
using tq::testing::ChildProcess;

constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002, kOutside = 41003;
const std::string kGroupName = "número 41000";

// What a start showed.
struct Start {
  std::vector<std::string> boxes;
  bool loginShown = false;
  std::string login, news, work;
  std::string end;

  std::string Said() const {
    std::string all;
    for (const std::string& b : boxes) all += "[box] " + b + "\n";
    return all + "LOGIN " + login + "\nNEWS " + news + "\nWORK" + work + "\nEND " + end;
  }
};

// An office: its data folder the group's, with `mode`, made new (its mark
// the first clerk's, as that clerk's first start finds it).
class Office {
 public:
  explicit Office(mode_t mode) {
    for (const fs::path& p : {folder_.root(), folder_.root() / "conf", folder_.driveC()})
      ::chmod(p.c_str(), 0755);
    ::chmod(folder_.configPath().c_str(), 0644);
    ::chown(Data().c_str(), 0, kGroup);
    ::chmod(Data().c_str(), mode);
    ::chown((Data() / tq::data::kNewFolderMarker).c_str(), kFirst, kGroup);
  }

  fs::path Data() const { return folder_.dataDir(); }
  fs::path DriveC() const { return folder_.driveC(); }
  fs::path Tbv() const { return Data() / "Backup" / "Relatorio" / "Tbv"; }

  // A start of the clerk `uid` (its primary group `gid`, `groups` beside
  // it), under `umask`, typing `user` and `password` into the log-in.
  Start StartAs(unsigned uid, unsigned gid, const std::string& groups, mode_t umask,
                const std::string& user = "MARIA", const std::string& password = "SENHA1") {
    const fs::path home = folder_.root() / ("clerk" + std::to_string(uid));
    for (const char* sub : {"conf", "data", "run", "home"}) {
      fs::create_directories(home / sub);
      ::chown((home / sub).c_str(), uid, gid);
    }
    ::chown(home.c_str(), uid, gid);
    ::chmod((home / "run").c_str(), 0700);
    const fs::path config = home / "conf" / "tramelquin.conf";
    if (!fs::exists(config)) {
      tq::sys::Settings s = tq::sys::Settings::Load(config);
      s.Set("drives", "C", DriveC().string());
      s.Set("aliases", "Tramelquin2007.type", "PARADOX");
      s.Set("aliases", "Tramelquin2007.params",
            "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
      s.Save(config);
      ::chown(config.c_str(), uid, gid);
    }
    const std::vector<std::string> args = {
        "TRAMELQUIN_CONFIG=" + config.string(), "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_CONFIG_HOME=" + (home / "conf").string(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
        "HOME=" + (home / "home").string(), "/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
        "--regid=" + std::to_string(gid), groups.empty() ? "--clear-groups" : "--groups=" + groups, "--",
        SHELL_CLERK_START, user, password};
    const mode_t kept = ::umask(umask);
    ChildProcess clerk("/usr/bin/env", args);
    ::umask(kept);
    Start start;
    for (int i = 0; i < 100 && start.end.empty(); ++i) {
      const std::string line = clerk.ReadLine(std::chrono::seconds(120)).value_or("END <nothing>");
      if (line.rfind("[box] ", 0) == 0) start.boxes.push_back(line.substr(6));
      else if (line.rfind("LOGIN ", 0) == 0) start.loginShown = true, start.login = line.substr(6);
      else if (line.rfind("NEWS ", 0) == 0) start.news = line.substr(5);
      else if (line.rfind("WORK", 0) == 0) start.work = line.substr(4);
      else if (line.rfind("END ", 0) == 0) start.end = line.substr(4);
    }
    clerk.Wait(std::chrono::seconds(60));
    return start;
  }
  // The first clerk's start (its primary group `gid`).
  Start First(mode_t umask, unsigned gid = kGroup) {
    return StartAs(kFirst, gid, std::to_string(kGroup), umask);
  }

 private:
  tq::testing::TempDataFolder folder_;
};

std::string PristineRefusal(const fs::path& folder, const std::string& owner, const char* how) {
  return "A pasta \"" + folder.string() + "\", do usuário \"" + owner +
         "\", onde ficam as notícias e as cópias das tabelas de relatório, não pode ser " + how +
         " por este usuário; peça ao responsável pela rede que dê ao grupo \"" + kGroupName +
         "\" da pasta de dados permissão de leitura e gravação nela e nas pastas dentro dela.";
}

// A clerk not (yet) let into the office's group, whose data folder is closed
// to others (or the folder above it is): one message, naming the folder that
// stops it, its owner and group and what helps, and the start ends, making
// nothing there; no raw system error before it. So too for a clerk of the
// group where the group is let in on nothing.
TEST(SecondClerk, AClerkOutsideTheOfficesGroupMeetsOneMessageAndTheStartEnds) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  enum class Closed { Data, Above, ToTheGroup };
  struct Case {
    const char* what;
    Closed closed;
  };
  for (const Case& c : {Case{"the data folder closed to others", Closed::Data},
                        Case{"the folder above it closed to others", Closed::Above},
                        Case{"the data folder closed to its group too", Closed::ToTheGroup}}) {
    SCOPED_TRACE(c.what);
    Office office(02770);
    const Start first = office.First(002);
    ASSERT_EQ(first.end, "0") << first.Said();
    ASSERT_TRUE(first.boxes.empty()) << first.Said();
    if (c.closed == Closed::Above) {
      ::chown(office.DriveC().c_str(), 0, kGroup);
      ::chmod(office.DriveC().c_str(), 0750);
    }
    if (c.closed == Closed::ToTheGroup) ::chmod(office.Data().c_str(), 02700);
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(office.Data())) before.push_back(e.path().filename().string());
    const bool member = c.closed == Closed::ToTheGroup;
    const unsigned clerk = member ? kSecond : kOutside;
    const Start start = office.StartAs(clerk, clerk, member ? std::to_string(kGroup) : "", 002);
    EXPECT_EQ(start.end, "1") << start.Said();
    EXPECT_FALSE(start.loginShown) << start.Said();
    ASSERT_EQ(start.boxes.size(), 1u) << start.Said();
    const std::string where =
        c.closed == Closed::Above ? "à pasta \"" + office.DriveC().string() + "\", onde fica a pasta de dados \"" +
                                        office.Data().string() + "\""
                                  : "à pasta de dados \"" + office.Data().string() + "\"";
    const std::string help =
        member ? "dê a este usuário e ao grupo \"" + kGroupName + "\" permissão de leitura e gravação nessa pasta"
               : "inclua este usuário no grupo \"" + kGroupName +
                     "\" (quem já foi incluído sai do computador e entra de novo para que valha)";
    EXPECT_EQ(start.boxes[0], "Este usuário (\"número " + std::to_string(clerk) + "\") não tem acesso " + where +
                                  ", do usuário \"root\" e do grupo \"" + kGroupName +
                                  "\". Peça ao responsável pela rede que " + help +
                                  " e tente de novo. O sistema não foi iniciado.");
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(office.Data())) after.push_back(e.path().filename().string());
    EXPECT_EQ(after, before) << "the start made something in the data folder";
  }
}

// A clerk of the group whose colleague made Backup\Relatorio\Tbv so that
// this clerk may not write it (under umask 022, its copies not yet there) or
// read it (a private Tbv or Backup): one sentence naming the folder, its
// owner and what helps, in the news text beside the log-in, and no message
// box: the log-in typed at once keeps every key, and the work tables are
// still taken from the data folder.
TEST(SecondClerk, APristineFolderThisClerkMayNotUseIsSaidOnceBesideTheLogIn) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  enum class Shut { None, Tbv, Backup };
  struct Case {
    const char* what;
    mode_t umask;  // the first clerk's
    int starts;    // of the first clerk: the second one keeps the copies in Tbv
    Shut shut;     // made private to its owner after
    std::string folder;  // named ("" none), relative to the data folder
    const char* how;
  };
  const Case cases[] = {
      {"made by a clerk under umask 022, its copies not yet there", 022, 1, Shut::None, "Backup/Relatorio/Tbv",
       "gravada"},
      {"Tbv private to its owner", 002, 2, Shut::Tbv, "Backup/Relatorio/Tbv", "lida"},
      {"Backup private to its owner", 002, 2, Shut::Backup, "Backup", "lida"},
      {"the group's, as its umask 002 made it", 002, 1, Shut::None, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Office office(02770);
    for (int i = 0; i < c.starts; ++i) {
      const Start first = office.First(c.umask);
      ASSERT_EQ(first.end, "0") << first.Said();
      ASSERT_TRUE(first.boxes.empty()) << first.Said();
    }
    // The news its owner keeps there.
    std::ofstream(office.Tbv() / "Texto.txt") << "Bom dia";
    fs::copy_file(fs::path(TQ_SOURCE_DIR) / "shell" / "images" / "splash.jpg", office.Tbv() / "1.jpg");
    for (const char* name : {"Texto.txt", "1.jpg"}) {
      ::chown((office.Tbv() / name).c_str(), kFirst, kGroup);
      ::chmod((office.Tbv() / name).c_str(), 0640);
    }
    if (c.shut == Shut::Tbv) ::chmod(office.Tbv().c_str(), 0700);
    if (c.shut == Shut::Backup) ::chmod((office.Data() / "Backup").c_str(), 0700);
    // Twice: said at each start while it stands so, once each time.
    for (int start = 0; start < 2; ++start) {
      const Start second = office.StartAs(kSecond, kSecond, std::to_string(kGroup), 002);
      EXPECT_EQ(second.end, "0") << second.Said();
      EXPECT_TRUE(second.boxes.empty()) << second.Said();
      EXPECT_EQ(second.login, "MARIA|SENHA1") << "the log-in lost keys typed into it";
      EXPECT_EQ(second.work, " tbrelatorio8_1.db tbrelatorio8_2.db") << second.Said();
      if (c.folder.empty()) {
        EXPECT_EQ(second.news, "Bom dia") << second.Said();
      } else {
        const std::string refusal = PristineRefusal(office.Data() / c.folder, "número 41001", c.how);
        EXPECT_EQ(second.news, c.umask == 022 ? refusal + "\\n\\nBom dia" : refusal) << second.Said();
      }
    }
  }
}

// A pristine copy or a news item in Tbv that a colleague made private
// (an earlier build under umask 077): one sentence naming the first such
// file, its owner and what helps, in the news text beside the log-in, and
// no message box ("Erro ao copiar", an English system error); the work
// tables are still taken, a private copy from the data folder.
TEST(SecondClerk, APristineFileThisClerkMayNotReadIsSaidOnceBesideTheLogIn) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  struct Case {
    const char* what;
    std::vector<std::string> shut;  // made private to their owner, the first one named
    bool textShown;
  };
  const Case cases[] = {
      {"the copies of the report tables", {"tbrelatorio8_1.db", "tbrelatorio8_2.db"}, true},
      {"a picture", {"1.jpg"}, true},
      {"the news text", {"Texto.txt"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Office office(02770);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(office.First(002).end, "0");
    std::ofstream(office.Tbv() / "Texto.txt") << "Bom dia";
    fs::copy_file(fs::path(TQ_SOURCE_DIR) / "shell" / "images" / "splash.jpg", office.Tbv() / "1.jpg");
    for (const char* name : {"Texto.txt", "1.jpg"}) {
      ::chown((office.Tbv() / name).c_str(), kFirst, kGroup);
      ::chmod((office.Tbv() / name).c_str(), 0660);
    }
    for (const std::string& name : c.shut) ::chmod((office.Tbv() / name).c_str(), 0600);
    const std::string refusal = "O arquivo \"" + (office.Tbv() / c.shut[0]).string() +
                                "\", do usuário \"número 41001\", na pasta onde ficam as notícias e as cópias "
                                "das tabelas de relatório, não pode ser lido por este usuário; peça ao responsável "
                                "pela rede que dê ao grupo \"" + kGroupName +
                                "\" da pasta de dados permissão de leitura e gravação nele.";
    for (int start = 0; start < 2; ++start) {
      const Start second = office.StartAs(kSecond, kSecond, std::to_string(kGroup), 002);
      EXPECT_EQ(second.end, "0") << second.Said();
      EXPECT_TRUE(second.boxes.empty()) << second.Said();
      EXPECT_EQ(second.login, "MARIA|SENHA1") << "the log-in lost keys typed into it";
      EXPECT_EQ(second.work, " tbrelatorio8_1.db tbrelatorio8_2.db") << second.Said();
      EXPECT_EQ(second.news, c.textShown ? refusal + "\\n\\nBom dia" : refusal) << second.Said();
    }
  }
}

// Everything a start makes in a data folder shared with the office's group
// takes that folder's group, also without the set-group-id bit and where
// the clerk's own group is another, and gives other users nothing where
// the folder gives them nothing: the tables, the folders of Backup, the
// pristine copies, the stations' folder; so a second clerk whose own group
// is another starts with nothing to say. The data folder itself, made by the
// first start in a group's folder, too.
TEST(SecondClerk, EverythingAStartMakesInTheDataFolderTakesItsGroupAndIsClosedWhereItIs) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  struct Case {
    const char* what;
    mode_t dataMode;
    unsigned firstGid;  // the first clerk's own group
    mode_t umask;
    mode_t fileMode, folderMode;
    bool makesData = false;  // the first start makes the data folder in drive C, the group's folder
  };
  const Case cases[] = {
      {"a group's folder closed to others, umask 002", 02770, kGroup, 002, 0660, 02770},
      {"a group's folder open to others, umask 002", 02775, kGroup, 002, 0664, 02775},
      {"without the set-group-id bit, the clerk's own group another", 0770, kFirst, 002, 0660, 0770},
      {"a group's folder closed to others, umask 022", 02770, kFirst, 022, 0640, 02750},
      {"the data folder made by the first start in a group's folder", 02770, kFirst, 002, 0660, 02770, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Office office(c.dataMode);
    if (c.makesData) {
      fs::remove_all(office.Data());
      ::chown(office.DriveC().c_str(), 0, kGroup);
      ::chmod(office.DriveC().c_str(), c.dataMode);
    }
    for (int i = 0; i < 2; ++i) {
      const Start first = office.First(c.umask, c.firstGid);
      ASSERT_EQ(first.end, "0") << first.Said();
      ASSERT_TRUE(first.boxes.empty()) << first.Said();
    }
    auto expect = [&](const fs::path& p, mode_t mode) {
      struct stat st {};
      ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
      EXPECT_EQ(st.st_mode & 07777, mode) << p;
      EXPECT_EQ(st.st_gid, kGroup) << p;
    };
    if (c.makesData) expect(office.Data(), c.folderMode);
    int tables = 0;
    for (const auto& e : fs::directory_iterator(office.Data()))
      if (e.path().extension() == ".db") ++tables, expect(e.path(), c.fileMode);
    EXPECT_GT(tables, 10);
    for (const fs::path& f : {office.Data() / "Backup", office.Data() / "Backup" / "Relatorio", office.Tbv()})
      expect(f, c.folderMode);
    for (const char* copy : {"tbrelatorio8_1.db", "tbrelatorio8_2.db"}) expect(office.Tbv() / copy, c.fileMode);
    expect(office.Data() / ".tramelquin-estacoes", c.makesData ? c.folderMode : c.dataMode);
    const Start second = office.StartAs(kSecond, kSecond, std::to_string(kGroup), 002);
    EXPECT_EQ(second.end, "0") << second.Said();
    EXPECT_TRUE(second.boxes.empty()) << second.Said();
    EXPECT_EQ(second.news, "") << second.Said();
  }
}

}  // namespace
