// A station writes only where its byte-range locks exclude the other
// stations: a mount whose options keep the locks on each computer is named
// and refused; a station whose lock this one can take while its beat goes on
// stops every write here; the files of stations that are gone are removed
// and keep nothing back. (Two real stations on two mounts of one folder:
// issuing/tests/share_locks_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "test_tables.h"

using namespace tq::data;
using tq::testing::ChildProcess;
namespace fs = std::filesystem;

namespace {

// The mounts of a machine, as its mountinfo gives them, before the lines of
// each case.
constexpr char kMachine[] =
    "21 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    "22 21 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:5 - proc proc rw\n"
    "25 21 0:24 / /tmp rw,nosuid,nodev shared:9 - tmpfs tmpfs rw,size=812k\n";

TEST(MountOptions, TheMountOfTheFolderIsFoundAndAnOptionThatKeepsLocksLocalIsNamed) {
  struct Case {
    const char* what;
    std::string lines;   // after the machine's
    const char* folder;
    const char* mount;   // the mount point found
    const char* option;  // the option named; "" none
  };
  const Case cases[] = {
      {"CIFS with nobrl",
       "40 21 0:50 / /mnt/escritorio rw,relatime shared:30 - cifs //servidor/dados "
       "rw,vers=3.1.1,cache=strict,nobrl,uid=0\n",
       "/mnt/escritorio/Tramelquin2007", "/mnt/escritorio", "nobrl"},
      {"CIFS without it", "40 21 0:50 / /mnt/escritorio rw,relatime - cifs //servidor/dados rw,vers=3.1.1\n",
       "/mnt/escritorio/Tramelquin2007", "/mnt/escritorio", ""},
      {"SMB3 with nobrl", "40 21 0:50 / /mnt/escritorio rw - smb3 //servidor/dados rw,nobrl\n",
       "/mnt/escritorio/Tramelquin2007", "/mnt/escritorio", "nobrl"},
      {"NFS with nolock",
       "41 21 0:51 / /srv/dados rw,relatime - nfs servidor:/export/dados rw,vers=3,nolock,proto=tcp,local_lock=all\n",
       "/srv/dados/Tramelquin2007", "/srv/dados", "nolock"},
      {"NFS 4 with local_lock=all",
       "41 21 0:51 / /srv/dados rw,relatime - nfs4 servidor:/dados rw,vers=4.2,local_lock=all\n",
       "/srv/dados/Tramelquin2007", "/srv/dados", "local_lock=all"},
      {"NFS with local_lock=posix", "41 21 0:51 / /srv/dados rw - nfs servidor:/dados rw,vers=3,local_lock=posix\n",
       "/srv/dados/Tramelquin2007", "/srv/dados", "local_lock=posix"},
      {"NFS with local_lock=none", "41 21 0:51 / /srv/dados rw - nfs4 servidor:/dados rw,vers=4.2,local_lock=none\n",
       "/srv/dados/Tramelquin2007", "/srv/dados", ""},
      {"NFS with local_lock=flock (flock only; the tables use POSIX locks)",
       "41 21 0:51 / /srv/dados rw - nfs servidor:/dados rw,vers=3,local_lock=flock\n", "/srv/dados/Tramelquin2007",
       "/srv/dados", ""},
      {"a local disk", "", "/home/ana/Tramelquin2007", "/", ""},
      {"a FUSE mount (sshfs)",
       "42 21 0:52 / /mnt/ssh rw,nosuid,nodev - fuse.sshfs ana@servidor:/dados rw,user_id=0,group_id=0\n",
       "/mnt/ssh/Tramelquin2007", "/mnt/ssh", ""},
      {"a bindfs mount", "43 25 0:53 / /tmp/a rw,nosuid,nodev - fuse /tmp/src rw,user_id=0,group_id=0\n",
       "/tmp/a/Tramelquin2007", "/tmp/a", ""},
      {"a local disk mounted under a nobrl share",
       "40 21 0:50 / /mnt/escritorio rw - cifs //servidor/dados rw,nobrl\n"
       "44 40 8:17 / /mnt/escritorio/local rw - ext4 /dev/sdb1 rw\n",
       "/mnt/escritorio/local/Tramelquin2007", "/mnt/escritorio/local", ""},
      {"a folder beside a nobrl share whose name begins alike",
       "40 21 0:50 / /mnt/dados rw - cifs //servidor/dados rw,nobrl\n", "/mnt/dados2/Tramelquin2007", "/", ""},
      {"a share mounted over a local disk: the last on top",
       "45 21 8:17 / /mnt/escritorio rw - ext4 /dev/sdb1 rw\n"
       "46 45 0:50 / /mnt/escritorio rw - cifs //servidor/dados rw,nobrl\n",
       "/mnt/escritorio/Tramelquin2007", "/mnt/escritorio", "nobrl"},
      {"a local disk mounted over a share: the last on top",
       "46 21 0:50 / /mnt/escritorio rw - cifs //servidor/dados rw,nobrl\n"
       "47 46 8:17 / /mnt/escritorio rw - ext4 /dev/sdb1 rw\n",
       "/mnt/escritorio/Tramelquin2007", "/mnt/escritorio", ""},
      {"a mount point with a blank",
       "48 21 0:50 / /mnt/dados\\040do\\040escritorio rw shared:7 master:2 - cifs //servidor/dados rw,nobrl\n",
       "/mnt/dados do escritorio/Tramelquin2007", "/mnt/dados do escritorio", "nobrl"},
      {"the option among the mount's own", "49 21 0:50 / /mnt/e rw,nobrl - cifs //servidor/dados rw\n",
       "/mnt/e/Tramelquin2007", "/mnt/e", "nobrl"},
      {"an option that only begins like it", "49 21 0:50 / /mnt/e rw - cifs //servidor/dados rw,nobrlx,nolock\n",
       "/mnt/e/Tramelquin2007", "/mnt/e", ""},
      {"nolock of a file system that is not NFS", "49 21 0:50 / /mnt/e rw - ext4 /dev/sdc1 rw,nolock\n",
       "/mnt/e/Tramelquin2007", "/mnt/e", ""},
      {"the folder is the mount point", "40 21 0:50 / /mnt/escritorio rw - cifs //servidor/dados rw,nobrl\n",
       "/mnt/escritorio", "/mnt/escritorio", "nobrl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<MountEntry> m = MountOf(kMachine + c.lines, c.folder);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->mountPoint, c.mount);
    EXPECT_EQ(LockBreakingOption(*m), c.option);
  }
}

// The real mount of a test's folder (a local disk or a temporary file
// system) passes the locks: the start is not refused there.
TEST(MountOptions, TheRealMountOfALocalFolderIsNotRefused) {
  tq::testing::TempDataFolder folder;
  EXPECT_NO_THROW(RefuseMountWithoutLocks(folder.dataDir()));
  EXPECT_NO_THROW(RefuseMountWithoutLocks(folder.dataDir() / "nao-existe-ainda"));
}

class ShareCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testtables::Register();
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.Insert();
    t.FieldByName("COD").SetAsString("000001");
    t.Post();
    t.Close();
    EndNewFolder(folder_.dataDir());
  }
  fs::path Stations() const { return folder_.dataDir() / kStationsFolder; }
  // A station's file as a station writes it, not locked (its lock not seen).
  void WriteStation(const std::string& name, const std::string& station, long long pid, const std::string& start,
                    long long beat, const std::string& host = "OUTRA") const {
    std::ofstream out(Stations() / name, std::ios::binary | std::ios::trunc);
    out << "Tramelquin Advanced\nstation=" << station << "\nhost=" << host << "\npid=" << pid << "\nstart=" << start
        << "\nbeat=" << beat << "\n";
  }
  // Inserts a row; the engine's error, or "" when stored.
  static std::string Store(const std::string& cod) {
    try {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      t.Insert();
      t.FieldByName("COD").SetAsString(cod);
      t.Post();
      return {};
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineError::Code::LocksNotPassed) << e.what();
      return e.what();
    }
  }
  static long long Rows() {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    return t.RecordCount();
  }
  tq::testing::TempDataFolder folder_;
};

std::string ProcessStart(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  std::string field;
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return field;
  return {};
}

// Files of stations that hold no lock, as a share that does not pass the
// locks shows them, or as stations that are gone leave them: a station
// that lives (its beat renewed while its lock is free) stops every write
// here with a message naming the folder and that station; one that is gone
// (a process of this station that ended, this program's own file copied
// with the folder, another station's beat still for kStationSilence) has
// its file removed and keeps nothing back.
TEST_F(ShareCheckTest, AFreeLockOfALiveStationStopsTheWriteAndADeadStationsFileGoes) {
  ASSERT_TRUE(fs::is_directory(Stations())) << "this station joined the folder at its first write";
  ChildProcess sleeper("/bin/sleep", {"60"});
  pid_t ended;
  {
    ChildProcess gone("/bin/true", {});
    ended = gone.pid();
    gone.Wait();
  }
  struct Case {
    const char* what;
    std::function<void(std::atomic<bool>& stop)> station;  // writes the file; runs until `stop`
    bool refused;
    bool waitsForSilence;  // kept a while before it is judged
  };
  const std::string here = detail::ThisStation();
  int n = 0;
  const Case cases[] = {
      {"a process of this station that ended",
       [&](std::atomic<bool>&) { WriteStation("a", here, ended, "1", 7); }, false, false},
      {"this program's own file, copied with the folder",
       [&](std::atomic<bool>&) { WriteStation("b", here, ::getpid(), detail::ThisProcessStart(), 7); }, false, false},
      {"another station whose beat stands still",
       [&](std::atomic<bool>&) { WriteStation("c", "outra-estacao", 4242, "9", 7); }, false, true},
      {"a process of this station that runs, its beat renewed",
       [&](std::atomic<bool>& stop) {
         for (long long beat = 1; !stop; ++beat) {
           WriteStation("d", here, sleeper.pid(), ProcessStart(sleeper.pid()), beat, "ESTA");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       },
       true, false},
      {"another station, its beat renewed",
       [&](std::atomic<bool>& stop) {
         for (long long beat = 1; !stop; ++beat) {
           WriteStation("e", "outra-estacao", 4343, "9", beat, "CAIXA-2");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> stop{false};
    std::thread station([&] { c.station(stop); });
    while (fs::is_empty(Stations()) || std::distance(fs::directory_iterator(Stations()), {}) < 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long long before = Rows();
    const auto start = std::chrono::steady_clock::now();
    const std::string error = Store("1" + std::to_string(++n));
    const auto took = std::chrono::steady_clock::now() - start;
    stop = true;
    station.join();
    if (c.refused) {
      EXPECT_EQ(Rows(), before) << "stored";
      EXPECT_NE(error.find("A pasta de dados \"" + folder_.dataDir().string() +
                           "\" não repassa os bloqueios de arquivo entre as estações"),
                std::string::npos)
          << error;
      EXPECT_NE(error.find("nada foi gravado"), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Rows(), before + 1);
      EXPECT_EQ(std::distance(fs::directory_iterator(Stations()), {}), 1) << "its file was kept";
      if (c.waitsForSilence) EXPECT_GE(took, kStationSilence);
    }
    for (const auto& e : fs::directory_iterator(Stations()))
      if (e.path().filename().string().size() == 1) fs::remove(e.path());
    EXPECT_EQ(Store("9" + std::to_string(n)), "") << "the write goes on once that station is gone";
  }
  sleeper.Kill(9);
}

// Another program of this station writing the folder holds its lock: its
// file stays, and neither stops the other.
TEST_F(ShareCheckTest, AStationWhoseLockIsHeldIsKeptAndStopsNothing) {
  ChildProcess other(DATA_TEST_HELPER, {"edit", "000001", "outra-maquina", "outra-estacao"});
  ASSERT_EQ(other.ReadLine(), "LOCKED");
  EXPECT_EQ(Store("000002"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(Stations()), {}), 2);
  other.WriteLine("post");
  EXPECT_EQ(other.ReadLine(), "DONE");
  other.WriteLine("exit");
  other.Wait();
  EXPECT_EQ(std::distance(fs::directory_iterator(Stations()), {}), 1) << "a program that ends takes its file away";
}

}  // namespace
