// A station writes only where its byte-range locks exclude the other
// stations: a mount whose options keep the locks on each computer is named
// and refused; a station whose lock this one can take while its file is
// written stops every write here; the files of stations that are gone are
// removed and keep nothing back; nothing but the stations' own files, in
// the stations' own folder, is ever read, locked or removed. (Two real
// stations on two mounts of one folder: issuing/tests/share_locks_test.cpp.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/paths.h"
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
  // A station's file name: 32 hexadecimal digits.
  static std::string Name(char digit) { return std::string(32, digit); }
  // A station's file as a station writes it, not locked (its lock not seen).
  static void WriteStation(const fs::path& file, const std::string& station, long long pid, const std::string& start,
                           long long beat, const std::string& host = "OUTRA") {
    std::ostringstream text;
    text << "Tramelquin Advanced: uma estação\nstation=" << station << "\nhost=" << host << "\npid=" << pid
         << "\nstart=" << start << "\nbeat=" << beat << "\n";
    // As a station writes it, never seen empty or cut: made whole under
    // another name and put in place, then rewritten in place at each beat.
    const std::string record = text.str();
    const fs::path made = file.parent_path() / ".nova-teste";
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    const bool isNew = fd < 0;
    if (isNew) fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << file;
    EXPECT_EQ(::pwrite(fd, record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(record.size())), 0);
    ::close(fd);
    if (isNew) fs::rename(made, file);
  }
  void WriteStation(const std::string& name, const std::string& station, long long pid, const std::string& start,
                    long long beat, const std::string& host = "OUTRA") const {
    WriteStation(Stations() / name, station, pid, start, beat, host);
  }
  // This program's own station file.
  fs::path OwnFile() const {
    for (const auto& e : fs::directory_iterator(Stations())) {
      if (e.is_symlink() || !e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      if (text.find("\npid=" + std::to_string(::getpid()) + "\n") != std::string::npos &&
          text.find("\nstation=" + detail::ThisStation() + "\n") != std::string::npos)
        return e.path();
    }
    return {};
  }
  // Inserts a row; the engine's error, or "" when stored. `code`: the kind of
  // error expected.
  static std::string Store(const std::string& cod, EngineError::Code code = EngineError::Code::LocksNotPassed) {
    try {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      t.Insert();
      t.FieldByName("COD").SetAsString(cod);
      t.Post();
      return {};
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), code) << e.what();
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
       [&](std::atomic<bool>&) { WriteStation(Name('a'), here, ended, "1", 7); }, false, false},
      {"this program's own file, copied with the folder",
       [&](std::atomic<bool>&) { WriteStation(Name('b'), here, ::getpid(), detail::ThisProcessStart(), 7); }, false, false},
      {"another station whose beat stands still",
       [&](std::atomic<bool>&) { WriteStation(Name('c'), "outra-estacao", 4242, "9", 7); }, false, true},
      {"a process of this station that runs, its beat renewed",
       [&](std::atomic<bool>& stop) {
         for (long long beat = 1; !stop; ++beat) {
           WriteStation(Name('d'), here, sleeper.pid(), ProcessStart(sleeper.pid()), beat, "ESTA");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       },
       true, false},
      {"another station, its beat renewed",
       [&](std::atomic<bool>& stop) {
         for (long long beat = 1; !stop; ++beat) {
           WriteStation(Name('e'), "outra-estacao", 4343, "9", beat, "CAIXA-2");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> stop{false}, written{false};
    std::thread station([&] {
      c.station(stop);
      written = true;
    });
    const auto stations = [&] {
      return std::count_if(fs::directory_iterator(Stations()), {},
                           [](const fs::directory_entry& e) { return e.path().filename().string()[0] != '.'; });
    };
    // A file written once may already be gone: this station's own look
    // (once a beat) removes a file of an ended process of its own at once.
    while (stations() < 2 && !written) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    for (const char digit : {'a', 'b', 'c', 'd', 'e'}) fs::remove(Stations() / Name(digit));
    EXPECT_EQ(Store("9" + std::to_string(n)), "") << "the write goes on once that station is gone";
  }
  sleeper.Kill(9);
}

// A station this one found holding its lock that ends while this one
// writes (killed, its file left behind; or ending as it should) lets the
// commit go on: it is no station that came meanwhile.
TEST_F(ShareCheckTest, AStationThatEndsWhileThisOneWritesLetsItsCommitGoOn) {
  int n = 0;
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "ended");
    ChildProcess other(DATA_TEST_HELPER, {"join", "outra-maquina", "outra-estacao"});
    ASSERT_EQ(other.ReadLine(), "JOINED");
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.BeginBatch();
    t.Insert();
    t.FieldByName("COD").SetAsString("9" + std::to_string(++n));
    t.Post();
    if (killed) {
      other.Kill(SIGKILL);
    } else {
      other.WriteLine("");
    }
    other.Wait();
    EXPECT_NO_THROW(t.CommitBatch());
    t.Close();
    EXPECT_EQ(Rows(), 1 + n);
    // The killed station's file, which the next look would wait for.
    for (const auto& e : fs::directory_iterator(Stations()))
      if (e.path() != OwnFile()) fs::remove(e.path());
  }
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


// The beat and the number of lock rows of tbteste, read as another program.
std::pair<long long, long long> LockRows(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_busy_timeout(db, 5000);  // a renewal being written
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COALESCE(SUM(beat),0), COUNT(*) FROM _locks", -1, &st, nullptr);
  std::pair<long long, long long> out{-1, -1};
  if (sqlite3_step(st) == SQLITE_ROW) out = {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Once the locks are found not to pass, or this station's own file is gone
// (another station took it for dead), a record lock this station holds is
// neither renewed nor released there (its lease runs out): the renewals and
// the release do not touch the file, though another program keeps its
// writers out meanwhile.
TEST_F(ShareCheckTest, ARecordLockIsNeitherRenewedNorReleasedWhereTheLocksNoLongerHold) {
  folder_.SetSetting("data", "lock_lease_ms", "600");
  folder_.SetSetting("data", "write_wait_ms", "300");
  const fs::path file = folder_.dataDir() / "tbteste.db";
  struct Case {
    const char* what;
    bool liveStation;  // another station's lock free while its file changes; else this station's file removed
  };
  int n = 0;
  for (const Case c : {Case{"another station's lock found free", true}, Case{"this station taken for dead", false}}) {
    SCOPED_TRACE(c.what);
    ++n;
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    ASSERT_TRUE(t.FindKey({"000001"}));
    t.Edit();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto renewing = LockRows(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_GT(LockRows(file).first, renewing.first) << "the lock is not renewed where the locks pass";
    std::atomic<bool> stop{false};
    std::thread live;
    if (c.liveStation) {
      live = std::thread([&] {
        for (long long beat = 1; !stop; ++beat) {
          WriteStation(Name('e'), "outra-estacao", 4343, "9", beat, "CAIXA-2");
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      });
      while (!fs::exists(Stations() / Name('e'))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_NE(Store("7" + std::to_string(n)), "");
    } else {
      fs::remove(OwnFile());
    }
    // A renewal that began before may still end; none begins after.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stopped = LockRows(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(LockRows(file), stopped) << "renewed";
    {
      ChildProcess other(DATA_TEST_HELPER, {"holdfile", file.string(), "immediate"});
      ASSERT_EQ(other.ReadLine(), "HELD");
      EXPECT_NO_THROW(t.Cancel()) << "the release tried to write";
      other.WriteLine("");
      other.Wait();
    }
    EXPECT_EQ(LockRows(file).second, 1) << "released";
    stop = true;
    if (live.joinable()) live.join();
    fs::remove(Stations() / Name('e'));
    EXPECT_EQ(Store("8" + std::to_string(n)), "") << "the write goes on once the folder is sound again";
    // The lock left behind runs out.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
}

// A renewal that began before this station was taken for dead and waited
// for the file (another program writing it) keeps nothing once it gets it.
TEST_F(ShareCheckTest, ARenewalThatWaitedForTheFileKeepsNothingOnceThisStationIsTakenForDead) {
  folder_.SetSetting("data", "lock_lease_ms", "6000");  // renewed every second
  const fs::path file = folder_.dataDir() / "tbteste.db";
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000001"}));
  t.Edit();
  std::pair<long long, long long> taken;
  {
    ChildProcess other(DATA_TEST_HELPER, {"holdfile", file.string(), "immediate"});
    ASSERT_EQ(other.ReadLine(), "HELD");
    taken = LockRows(file);
    // The first renewal is due within this and waits for the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    fs::remove(OwnFile());
    other.WriteLine("");
    other.Wait();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(LockRows(file), taken) << "renewed";
  EXPECT_NO_THROW(t.Cancel());
  EXPECT_EQ(Store("90"), "") << "the write goes on once this station's file is made again";
}

// Everything in a folder, by name: its content, or "->target" for a link,
// "<folder>" for a folder.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink()) out[name] = "->" + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) out[name] = "<folder>";
    else {
      std::ifstream in(e.path(), std::ios::binary);
      out[name] = std::string((std::istreambuf_iterator<char>(in)), {});
    }
  }
  return out;
}

// What an office keeps beside a data folder: a letter, a spreadsheet, and a
// file written as a station's that no station locks (still, as a dead
// station's).
void FillOtherFolder(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream(folder / "carta.txt") << "Prezado cliente,\n";
  std::ofstream(folder / "planilha.xls", std::ios::binary) << std::string("\xd0\xcf\x11\xe0", 4);
  std::ofstream(folder / std::string(32, 'f'))
      << "Tramelquin Advanced: uma estação\nstation=longe\nhost=LONGE\npid=77\nstart=1\nbeat=1\n";
}

// In place of the stations' folder, a link (to another folder, to the data
// folder itself, relative) or a file, put there by anyone who may write the
// data folder: a station neither follows it nor removes anything through it;
// it refuses the write naming the entry, whether it meets it while running
// or at its start; the folder put back, it writes again.
TEST_F(ShareCheckTest, WhateverStandsInPlaceOfTheStationsFolderNothingOutsideItIsTouched) {
  const fs::path data = folder_.dataDir();
  const fs::path outside = folder_.root() / "outra-pasta";
  const fs::path relative = folder_.root() / "algum" / "lugar";
  FillOtherFolder(outside);
  FillOtherFolder(relative);
  struct Case {
    const char* what;
    std::function<void(const fs::path& at)> put;
    const char* named;  // what the refusal calls it
  };
  const Case cases[] = {
      {"a link to a folder holding files", [&](const fs::path& at) { fs::create_directory_symlink(outside, at); },
       "um atalho (link simbólico) para"},
      {"a link to the data folder itself", [&](const fs::path& at) { fs::create_directory_symlink(".", at); },
       "um atalho (link simbólico) para \".\""},
      {"a relative link, each computer resolving it its own way",
       [&](const fs::path& at) { fs::create_directory_symlink("../../algum/lugar", at); },
       "um atalho (link simbólico) para \"../../algum/lugar\""},
      {"a file", [&](const fs::path& at) { std::ofstream(at) << "não é uma pasta\n"; }, "um arquivo"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto tables = Contents(data), outer = Contents(outside), far = Contents(relative);
    const fs::path kept = folder_.root() / "estacoes-guardadas";
    fs::rename(Stations(), kept);
    c.put(Stations());
    const auto there = Contents(data);
    const long long before = Rows();
    for (const bool atStart : {false, true}) {
      SCOPED_TRACE(atStart ? "another station starting" : "this station writing");
      std::string error;
      if (atStart) {
        ChildProcess other(DATA_TEST_HELPER, {"checks", data.string(), "1", "0"});
        error = other.ReadLine().value_or("<nothing>");
        ASSERT_EQ(error.rfind("ERROR ", 0), 0u) << error;
        other.Wait();
      } else {
        error = Store("5" + std::to_string(++n), EngineError::Code::General);
      }
      EXPECT_NE(error.find("No lugar da pasta \"" + Stations().string() + "\""), std::string::npos) << error;
      EXPECT_NE(error.find(c.named), std::string::npos) << error;
      EXPECT_NE(error.find("nada foi gravado"), std::string::npos) << error;
      EXPECT_EQ(Rows(), before);
      EXPECT_EQ(Contents(data), there) << "the data folder changed";
      EXPECT_EQ(Contents(outside), outer) << "a file outside was touched";
      EXPECT_EQ(Contents(relative), far) << "a file outside was touched";
    }
    fs::remove(Stations());
    fs::rename(kept, Stations());
    EXPECT_EQ(Contents(data).size(), tables.size());
    EXPECT_EQ(Store("6" + std::to_string(n)), "") << "the folder back in its place, the write goes on";
  }
}

// Inside the stations' folder only what is named and written as a station's
// file is judged: a letter, a table file (copied, or linked under a
// station's name), a text under a station's name (another program's keys
// among it), a station's record under another name, a link and a folder
// under a station's name stay as they are, however long they stand still.
TEST_F(ShareCheckTest, OnlyAStationsFileIsEverJudgedInTheStationsFolder) {
  const fs::path outside = folder_.root() / "outra-pasta";
  FillOtherFolder(outside);
  std::ofstream(Stations() / "carta.txt") << "Prezado cliente,\n";
  fs::copy_file(folder_.dataDir() / "tbteste.db", Stations() / "tbteste.db");
  fs::create_hard_link(folder_.dataDir() / "tbteste.db", Stations() / Name('1'));
  std::ofstream(Stations() / Name('2')) << "Lista de compras: papel, toner\n";
  std::ofstream(Stations() / Name('5')) << "[outro programa]\nstation=caixa\npid=12\nhost=CAIXA\n";
  WriteStation(Stations() / "estacao-antiga.txt", "outra-estacao", 4242, "9", 7);
  fs::create_symlink(outside / std::string(32, 'f'), Stations() / Name('3'));
  fs::create_directory(Stations() / Name('4'));
  // What was put there: the table's link by its identity (its content is
  // the table's), this station's own file apart.
  auto put = [&] {
    auto c = Contents(Stations());
    c.erase(OwnFile().filename().string());
    struct stat st {};
    ::stat((Stations() / Name('1')).c_str(), &st);
    c[Name('1')] = std::to_string(st.st_ino);
    return c;
  };
  const auto inside = put();
  ASSERT_EQ(inside.size(), 8u);
  const auto outer = Contents(outside);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Store("000002"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kStationSilence) << "it waited to judge them";
  // Longer than a dead station's silence, the station looking meanwhile.
  std::this_thread::sleep_for(kStationSilence + std::chrono::milliseconds(1500));
  EXPECT_EQ(Store("000003"), "");
  EXPECT_EQ(put(), inside);
  EXPECT_EQ(Contents(outside), outer);
  EXPECT_EQ(Rows(), 3);
}

// A link made to this station's own file: no look of this station lets its
// own lock go (another station still finds it taken), and the next write
// makes its file again, so that the others see it.
TEST_F(ShareCheckTest, AStationsOwnLockOutlivesALinkMadeToItsFile) {
  const fs::path own = OwnFile();
  ASSERT_FALSE(own.empty());
  fs::create_hard_link(own, Stations() / Name('7'));
  // The station looks at its folder meanwhile, by itself.
  std::this_thread::sleep_for(kStationBeat * 2 + std::chrono::milliseconds(200));
  {
    ChildProcess probe(DATA_TEST_HELPER, {"probe", own.string()});
    EXPECT_EQ(probe.ReadLine().value_or("<nothing>"), "HELD") << "the station let its own lock go";
  }
  EXPECT_EQ(Store("000002"), "");
  const fs::path again = OwnFile();
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(Stations()), {}), 1) << "the link was left";
  {
    ChildProcess probe(DATA_TEST_HELPER, {"probe", again.string()});
    EXPECT_EQ(probe.ReadLine().value_or("<nothing>"), "HELD");
  }
  ChildProcess other(DATA_TEST_HELPER, {"store", "000009"});
  EXPECT_EQ(other.ReadLine().value_or("<nothing>"), "STORED");
  other.Wait();
  EXPECT_EQ(Rows(), 3);
}

// Silence is counted from a file's last change: a station whose file was
// written once while its lock was free, then stood still, is a dead
// station's once it stood still for kStationSilence.
TEST_F(ShareCheckTest, AFileThatChangedOnceAndThenStoodStillIsADeadStationsFile) {
  WriteStation(Name('c'), "outra-estacao", 4242, "9", 1, "CAIXA-3");
  std::thread beat([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WriteStation(Name('c'), "outra-estacao", 4242, "9", 2, "CAIXA-3");
  });
  const std::string error = Store("000002");
  beat.join();
  EXPECT_NE(error.find("esta estação conseguiu tomar o bloqueio da estação \"CAIXA-3\""), std::string::npos)
      << error;
  std::this_thread::sleep_for(kStationSilence + std::chrono::milliseconds(200));
  EXPECT_EQ(Store("000003"), "");
  EXPECT_FALSE(fs::exists(Stations() / Name('c')));
  EXPECT_EQ(Rows(), 2);
}

// Only while another station's lock is found free does a station rewrite
// its file: where the locks pass, the lock alone shows it alive.
TEST_F(ShareCheckTest, AStationRewritesItsFileOnlyWhileAnotherStationsLockIsFree) {
  const fs::path own = OwnFile();
  ASSERT_FALSE(own.empty());
  auto stillFor = [&](std::chrono::milliseconds span) {
    const auto before = Contents(Stations())[own.filename().string()];
    std::this_thread::sleep_for(span);
    return Contents(Stations())[own.filename().string()] == before;
  };
  EXPECT_TRUE(stillFor(kStationBeat * 3)) << "alone in its folder";
  ChildProcess other(DATA_TEST_HELPER, {"edit", "000001", "outra-maquina", "outra-estacao"});
  ASSERT_EQ(other.ReadLine(), "LOCKED");
  EXPECT_TRUE(stillFor(kStationBeat * 3)) << "beside a station whose lock it finds taken";
  other.WriteLine("exit");
  other.Wait();
  std::atomic<bool> stop{false};
  std::thread free([&] {
    for (long long beat = 1; !stop; ++beat) {
      WriteStation(Name('e'), "outra-estacao", 4343, "9", beat, "CAIXA-2");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  EXPECT_FALSE(stillFor(kStationBeat * 3)) << "beside a station whose lock it finds free";
  stop = true;
  free.join();
  fs::remove(Stations() / Name('e'));
}

// Processes of other users, as setpriv starts them (the tests run as root).
std::pair<std::string, std::vector<std::string>> AsUser(unsigned uid, unsigned gid, const std::string& groups,
                                                        std::vector<std::string> args) {
  std::vector<std::string> all = {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                                  groups.empty() ? "--clear-groups" : "--groups=" + groups, "--",
                                  DATA_TEST_HELPER};
  all.insert(all.end(), args.begin(), args.end());
  return {"/usr/bin/setpriv", all};
}

// The first line the helper prints, run to its end as that user.
std::string FirstLineAs(unsigned uid, unsigned gid, const std::string& groups, std::vector<std::string> args,
                        std::chrono::milliseconds wait = std::chrono::seconds(20)) {
  const auto [program, all] = AsUser(uid, gid, groups, std::move(args));
  ChildProcess p(program, all);
  const std::string line = p.ReadLine(wait).value_or("<nothing>");
  p.Wait();
  return line;
}

// Opens the folders down to the data folder to the other users of the test.
void LetOthersIn(const tq::testing::TempDataFolder& folder) {
  for (const fs::path& p : {folder.root(), folder.root() / "conf", folder.driveC()})
    fs::permissions(p, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                           fs::perms::group_exec,
                    fs::perm_options::add);
  fs::permissions(folder.configPath(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
}

// `folder` open to other users, its data folder the group's, with `mode`.
void ShareWithGroup(const tq::testing::TempDataFolder& folder, unsigned group, mode_t mode) {
  LetOthersIn(folder);
  ASSERT_EQ(::chown(folder.dataDir().c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(folder.dataDir().c_str(), mode), 0);
}

// The same, its new-folder mark `maker`'s, as that user's first start makes it.
void ShareNewFolderWithGroup(const tq::testing::TempDataFolder& folder, unsigned group, mode_t mode,
                             unsigned maker) {
  ASSERT_NO_FATAL_FAILURE(ShareWithGroup(folder, group, mode));
  ASSERT_EQ(::chown((folder.dataDir() / kNewFolderMarker).c_str(), maker, group), 0);
}

// In a folder where users may not remove each other's files (the sticky
// bit), a dead station's file of another user stays: it is judged dead
// once, said once naming it and its user, and no later write waits for it.
TEST(StationsOfOtherUsers, ADeadStationsFileThatCannotBeRemovedIsJudgedOnceAndSaidOnce) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  tq::testing::TempDataFolder folder;
  LetOthersIn(folder);
  const fs::path stations = folder.dataDir() / kStationsFolder;
  ::chmod(folder.dataDir().c_str(), 01777);
  fs::create_directory(stations);
  ::chown(stations.c_str(), 41000, 41000);
  ::chmod(stations.c_str(), 01777);
  const fs::path dead = stations / std::string(32, 'd');
  std::ofstream(dead) << "Tramelquin Advanced: uma estação\nstation=estacao-parada\nhost=CAIXA-9\npid=4545\nstart=9\n"
                         "beat=3\n";
  ::chown(dead.c_str(), 41001, 41001);
  const auto [program, args] = AsUser(tq::testing::kNobody, tq::testing::kNobody, "",
                                      {"checks", folder.dataDir().string(), "4", "1000"});
  ChildProcess station(program, args);
  std::vector<std::string> checked, notices;
  for (int i = 0; i < 20 && checked.size() < 4; ++i) {
    const std::string line = station.ReadLine().value_or("<nothing>");
    if (line.rfind("NOTICE ", 0) == 0) notices.push_back(line.substr(7));
    else if (line.rfind("CHECKED ", 0) == 0) checked.push_back(line.substr(8));
    else ADD_FAILURE() << line;
  }
  station.Wait();
  ASSERT_EQ(checked.size(), 4u);
  EXPECT_GE(std::stoll(checked[0]), kStationSilence.count()) << "judged before it stood still";
  for (size_t i = 1; i < checked.size(); ++i)
    EXPECT_LT(std::stoll(checked[i]), kStationSilence.count()) << "check " << i + 1 << " waited to judge it again";
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("\"" + dead.string() + "\" (estação \"CAIXA-9\", processo 4545, do usuário \"41001\")"),
            std::string::npos)
      << notices[0];
  EXPECT_NE(notices[0].find("não pôde ser apagado"), std::string::npos) << notices[0];
  EXPECT_TRUE(fs::exists(dead));
}

// A station of another user is seen whatever umask it runs under: its file
// is readable by every station, so its lock is tested; a station's file this
// user may not open (made so by an earlier build) stops every write here,
// naming the file and its user, instead of being passed over.
TEST(StationsOfOtherUsers, AStationIsSeenWhateverTheUmaskOfItsUser) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  const std::string group = std::to_string(kGroup);
  struct Case {
    const char* what;
    mode_t umask;
    mode_t shutTo;    // the mode its file is given after the start; 0 none
    mode_t fileMode;  // the mode of its file
    std::string second;  // another user's check: "CHECKED", or the refusal's beginning
  };
  const Case cases[] = {
      {"umask 077", 077, 0, 0644, "CHECKED"},
      {"umask 002", 002, 0, 0664, "CHECKED"},
      {"a file only its user may read", 077, 0600, 0600, "ERROR A pasta de dados"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareWithGroup(folder, kGroup, 02775));
    const fs::path data = folder.dataDir();
    const mode_t kept = ::umask(c.umask);
    const auto [program, args] = AsUser(kFirst, kGroup, group, {"join"});
    ChildProcess first(program, args);
    ::umask(kept);
    ASSERT_EQ(first.ReadLine().value_or("<nothing>"), "JOINED");
    fs::path file;
    for (const auto& e : fs::directory_iterator(data / kStationsFolder)) file = e.path();
    ASSERT_FALSE(file.empty());
    if (c.shutTo) ASSERT_EQ(::chmod(file.c_str(), c.shutTo), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode);
    const auto [checker, checks] = AsUser(kSecond, kGroup, group, {"checks", data.string(), "1", "0"});
    ChildProcess second(checker, checks);
    const std::string line = second.ReadLine().value_or("<nothing>");
    second.Wait();
    EXPECT_EQ(line.rfind(c.second, 0), 0u) << line;
    if (c.shutTo)
      EXPECT_NE(line.find("tem o registro de uma estação, \"" + file.string() +
                          "\", do usuário \"número 41001\", que esta estação não pode abrir"),
                std::string::npos)
          << line;
    first.WriteLine("");
    first.Wait();
  }
}

// A disk out of room (out of inodes) where the stations' folder goes: said
// as a full disk, as the tables say it.
TEST(StationsFolder, AFullDiskIsSaidAsAFullDisk) {
  tq::testing::TempDataFolder folder;
  ChildProcess full(DATA_TEST_HELPER, {"fullinodes"});
  const std::string line = full.ReadLine().value_or("<nothing>");
  full.Wait();
  if (line == "SKIP") GTEST_SKIP() << "not run: this user may not mount a file system of its own";
  EXPECT_EQ(line.rfind("ERROR O disco está cheio: não foi possível registrar esta estação na pasta de dados \"" +
                           folder.dataDir().string() + "\". Nada foi gravado. Libere espaço",
                       0),
            0u)
      << line;
}

// A shared folder of several users (a group's folder with the set-group-id
// bit, a folder everyone writes with the sticky bit): the first user's start
// makes every table file with the permissions its umask gives, the stations'
// folder with the data folder's own; so a second user of the group stores
// where the umask lets the group write.
TEST(GroupFolder, EveryFileMadeTakesTheUmaskAndTheStationsFolderTheDataFoldersMode) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  struct Case {
    const char* what;
    mode_t umask, folderMode;
    mode_t tableMode;
    const char* second;  // the second user of the group storing a row: "STORED", or the refusal's beginning
  };
  const Case cases[] = {
      {"a group's folder, umask 002", 002, 02775, 0664, "STORED"},
      {"a group's folder, umask 022", 022, 02775, 0644, "ERROR Não é possível gravar na tabela"},
      {"a folder everyone writes, umask 022", 022, 01777, 0644, "ERROR Não é possível gravar na tabela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, c.folderMode, kFirst));
    const fs::path data = folder.dataDir();
    const mode_t kept = ::umask(c.umask);
    auto run = [&](unsigned uid, const std::string& groups, std::vector<std::string> args) {
      return FirstLineAs(uid, groups.empty() ? uid : kGroup, groups, std::move(args));
    };
    const std::string made = run(kFirst, std::to_string(kGroup), {"tables"});
    const std::string second = run(kSecond, std::to_string(kGroup), {"store", "000777"});
    ::umask(kept);
    EXPECT_EQ(made, "MADE");
    for (const char* table : {"tbteste.db", "tbnumerado.db"}) {
      struct stat st {};
      ASSERT_EQ(::stat((data / table).c_str(), &st), 0) << table;
      EXPECT_EQ(st.st_mode & 07777, c.tableMode) << table;
      EXPECT_EQ(st.st_gid, kGroup) << table;
    }
    struct stat st {};
    ASSERT_EQ(::stat((data / kStationsFolder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.folderMode) << "the stations' folder";
    EXPECT_EQ(second.rfind(c.second, 0), 0u) << second;
  }
}

// A first start of one user stopped after it marked the group's folder new:
// the next user's start sets it up and ends it, removing the mark, or, where
// the sticky bit keeps another user's mark, emptying it (an emptied mark
// marks nothing, and marking the folder again writes it); where it may do
// neither, the refusal names the mark and its user. The mark's user ends it
// at its next start.
TEST(GroupFolder, ASetUpAnotherUserLeftIsEndedByTheNextUser) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  enum class Mark { Gone, Emptied, Kept };
  struct Case {
    const char* what;
    mode_t umask, folderMode;
    const char* second;  // the second user's start: "MADE", or the refusal's beginning
    Mark mark;
  };
  const Case cases[] = {
      {"a group's folder, umask 002", 002, 02775, "MADE", Mark::Gone},
      {"a group's folder with the sticky bit, umask 002", 002, 03775, "MADE", Mark::Emptied},
      {"a group's folder with the sticky bit, umask 022", 022, 03775, "ERROR A pasta de dados", Mark::Kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareWithGroup(folder, kGroup, c.folderMode));
    const fs::path data = folder.dataDir();
    const fs::path mark = data / kNewFolderMarker;
    fs::remove(mark);
    const mode_t kept = ::umask(c.umask);
    auto run = [&](unsigned uid, std::vector<std::string> args) {
      return FirstLineAs(uid, kGroup, std::to_string(kGroup), std::move(args));
    };
    EXPECT_EQ(run(kFirst, {"mark"}), "MARKED");
    const std::string second = run(kSecond, {"tables"});
    EXPECT_EQ(second.rfind(c.second, 0), 0u) << second;
    EXPECT_EQ(IsNewFolder(data), c.mark == Mark::Kept);
    struct stat st {};
    EXPECT_EQ(::lstat(mark.c_str(), &st) == 0, c.mark != Mark::Gone);
    if (c.mark == Mark::Kept) {
      EXPECT_NE(second.find("o arquivo \"" + mark.string() + "\", do usuário \"número 41001\", que a marca como "
                            "nova, não pode ser apagado nem esvaziado"),
                std::string::npos)
          << second;
    } else {
      // Set up: a table missing now is an error.
      fs::remove(data / "tbnumerado.db");
      const std::string missing = run(kSecond, {"newkeys", "1", "B"});
      EXPECT_EQ(missing.rfind("ERROR A tabela \"tbnumerado.db\" não está na pasta de dados", 0), 0u) << missing;
    }
    EXPECT_EQ(run(kSecond, {"mark"}), "MARKED");
    EXPECT_TRUE(IsNewFolder(data));
    EXPECT_EQ(run(kFirst, {"tables"}), "MADE");
    EXPECT_FALSE(fs::exists(fs::symlink_status(mark))) << "the mark's user left it";
    ::umask(kept);
  }
}

// A group's folder with the sticky bit (no user may remove another's file
// there): a station of the second user killed in the middle of a write
// leaves its journal, and the first user of the group goes on reading and
// storing in that table, the killed write rolled back. Where the first user
// may not write that journal (a folder without the set-group-id bit gave it
// the writer's own group) the refusal names it and its owner.
TEST(GroupFolder, AWriteAnotherUsersKilledStationLeftIsRolledBackByTheNextUser) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  struct Case {
    const char* what;
    mode_t folderMode;
    unsigned killedGid;  // the killed station's user's own group (the office's is among its groups)
    mode_t killedUmask;
    bool refused;        // the first user's read and store are refused naming the journal
  };
  const Case cases[] = {
      {"a group's folder with the sticky bit, umask 002", 03775, kGroup, 002, false},
      {"the same, the killed station's umask 022", 03775, kGroup, 022, false},
      {"a folder with the sticky bit without the set-group-id bit, the writer's group its own", 01775, kSecond,
       002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, c.folderMode, kFirst));
    const fs::path data = folder.dataDir();
    const fs::path file = data / "tbteste.db", journal = data / "tbteste.db-journal";
    const mode_t kept = ::umask(002);
    auto run = [&](unsigned uid, unsigned gid, std::vector<std::string> args) {
      return FirstLineAs(uid, gid, std::to_string(kGroup), std::move(args), std::chrono::seconds(60));
    };
    ASSERT_EQ(run(kFirst, kGroup, {"tables"}), "MADE");
    ASSERT_EQ(run(kFirst, kGroup, {"store", "000001"}), "STORED");
    ::umask(c.killedUmask);
    {
      const auto [program, all] = AsUser(kSecond, c.killedGid, std::to_string(kGroup), {"midwrite", "3000"});
      ChildProcess killed(program, all);
      ASSERT_EQ(killed.ReadLine(std::chrono::seconds(60)), "WRITING");
      killed.Kill(SIGKILL);
      killed.Wait();
    }
    ::umask(002);
    struct stat st {};
    ASSERT_EQ(::stat(journal.c_str(), &st), 0) << "no journal left";
    ASSERT_EQ(st.st_uid, kSecond);
    ASSERT_GT(st.st_size, 0);
    ASSERT_GT(fs::file_size(file), 1u << 20) << "the killed write did not reach the table file";
    const std::string read = run(kFirst, kGroup, {"count"});
    const std::string stored = run(kFirst, kGroup, {"store", "000777"});
    ::umask(kept);
    if (!c.refused) {
      EXPECT_EQ(read, "1");
      EXPECT_EQ(stored, "STORED");
      ASSERT_EQ(::stat(journal.c_str(), &st), 0);
      EXPECT_EQ(st.st_size, 0) << "the journal is emptied, not removed";
    } else {
      const std::string refusal = "ERROR Não é possível usar a tabela \"" + file.string() + "\": o arquivo \"" +
                                  journal.string() + "\" ao lado dela, do usuário \"" +
                                  tq::sys::UserShownName(kSecond) + "\"";
      EXPECT_EQ(read.rfind(refusal, 0), 0u) << read;
      EXPECT_EQ(stored.rfind(refusal, 0), 0u) << stored;
    }
    // Read again here (root rolls back whatever is left): the killed write
    // left nothing, and the file is sound.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegisterTextOrder(db);
    auto text = [&](const char* sql) {
      sqlite3_stmt* st = nullptr;
      std::string out;
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return std::string(sqlite3_errmsg(db));
      while (sqlite3_step(st) == SQLITE_ROW) out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
      return out;
    };
    EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(text("SELECT group_concat(COD, ' ') FROM (SELECT COD FROM tbteste ORDER BY COD)"),
              c.refused ? "000001" : "000001 000777");
    sqlite3_close(db);
  }
}

}  // namespace

namespace {

// A group's folder without the set-group-id bit, whose clerks each have a
// primary group of their own (Debian's default) and the office's group
// beside it: the stations' folder a clerk's start makes again (it need not
// be restored) takes the data folder's group as well as its mode, so every
// other clerk of the group registers its station there and stores. A clerk
// outside the group keeps its own group there, and the clerks the data
// folder lets in still store.
TEST(GroupFolder, TheStationsFolderTakesTheDataFoldersGroupWithoutTheSetGroupIdBit) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002, kThird = 41003;
  struct Case {
    const char* what;
    mode_t folderMode, umask;
    bool thirdInGroup;  // the clerk who makes the stations' folder again
  };
  const Case cases[] = {
      {"a group's folder without the set-group-id bit", 0775, 002, true},
      {"the same with the sticky bit", 01775, 002, true},
      {"a folder everyone writes, made again by a clerk outside the group", 01777, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, c.folderMode, kFirst));
    const fs::path data = folder.dataDir();
    const mode_t kept = ::umask(c.umask);
    auto run = [&](unsigned uid, unsigned gid, std::vector<std::string> args, bool inGroup = true) {
      return FirstLineAs(uid, gid, inGroup ? std::to_string(kGroup) : "", std::move(args));
    };
    // The first start, by a clerk whose primary group is the office's.
    EXPECT_EQ(run(kFirst, kGroup, {"tables"}), "MADE");
    fs::remove_all(data / kStationsFolder);  // not restored from a backup
    // Two clerks of the group, each with a primary group of its own.
    const std::string third = run(kThird, kThird, {"store", "000777"}, c.thirdInGroup);
    const std::string second = run(kSecond, kSecond, {"store", "000778"});
    ::umask(kept);
    EXPECT_EQ(third, "STORED");
    struct stat st {};
    ASSERT_EQ(::stat((data / kStationsFolder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.folderMode) << "the stations' folder";
    EXPECT_EQ(st.st_gid, c.thirdInGroup ? kGroup : kThird) << "the stations' folder";
    EXPECT_EQ(second, "STORED");
  }
}

}  // namespace
