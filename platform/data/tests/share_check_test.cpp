// A station writes only where its byte-range locks exclude the other
// stations: a mount whose options keep the locks on each computer is named
// and refused; a station whose lock this one can take while its file is
// written stops every write here; the files of stations that are gone are
// removed and keep nothing back; nothing but the stations' own files, in
// the stations' own folder, is ever read, locked or removed. (Two real
// stations on two mounts of one folder: issuing/tests/share_locks_test.cpp.)
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <ctime>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/sqlite_file.h"
#include "platform/data/station_texts.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/error_text.h"
#include "platform/system/notices.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"
#include "testing/bind_mount.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "test_tables.h"

// A suspend of the computer as this test program's clocks see it: the clock
// that goes on through a suspend (CLOCK_BOOTTIME) reads the time suspended
// later than the others, which stood still. The time is kept where a child
// this program forks writes it while this program stands stopped (see
// StopThisProgram). Test code only: this program's own clock_gettime, in
// place of the system's, as the library code linked in here calls it.
namespace {
long long* const suspendedNs = [] {
  void* page = ::mmap(nullptr, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return page == MAP_FAILED ? nullptr : static_cast<long long*>(page);
}();
}  // namespace
extern "C" int clock_gettime(clockid_t clock, struct timespec* ts) noexcept {
  using Real = int (*)(clockid_t, struct timespec*);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "clock_gettime"));
  const int rc = real(clock, ts);
  if (rc == 0 && suspendedNs && *suspendedNs && (clock == CLOCK_BOOTTIME || clock == CLOCK_BOOTTIME_ALARM)) {
    const long long ns = ts->tv_nsec + *suspendedNs % 1000000000LL;
    ts->tv_sec += static_cast<time_t>(*suspendedNs / 1000000000LL + ns / 1000000000LL);
    ts->tv_nsec = static_cast<long>(ns % 1000000000LL);
  }
  return rc;
}

// A station that ends as this program looks at its file: once armed, the
// first lock the arming thread takes on that file (a look's) finds the file
// removed and its lock let go just before, as a station ends (its file
// goes, then its lock). Test code only, as clock_gettime above.
namespace {
struct EndingStation {
  std::atomic<bool> armed{false};
  dev_t dev = 0;
  ino_t ino = 0;
  std::string path;
  int holder = -1;  // the descriptor whose lock the station holds
  std::thread::id thread;
};
EndingStation endingStation;
}  // namespace
extern "C" int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  using Real = int (*)(int, int, ...);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fcntl"));
  EndingStation& e = endingStation;
  if ((cmd == F_OFD_SETLK || cmd == F_SETLK) && e.armed && std::this_thread::get_id() == e.thread) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == e.dev && st.st_ino == e.ino && e.armed.exchange(false)) {
      ::unlink(e.path.c_str());
      ::close(e.holder);
    }
  }
  return real(fd, cmd, arg);
}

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
    // The user, asked whether a silent station was turned off: the answers
    // queued, then Não.
    tq::sys::SetQuestionHandler([this](const std::string& question) {
      asked_.push_back(question);
      if (answers_.empty()) return false;
      const bool answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override { tq::sys::SetQuestionHandler({}); }
  fs::path Stations() const { return folder_.dataDir() / kStationsFolder; }

 public:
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

 protected:
  void WriteStation(const std::string& name, const std::string& station, long long pid, const std::string& start,
                    long long beat, const std::string& host = "OUTRA") const {
    WriteStation(Stations() / name, station, pid, start, beat, host);
  }
  // This program's own station file (but `except`, a link made to an earlier one).
  fs::path OwnFile(const fs::path& except = {}) const {
    for (const auto& e : fs::directory_iterator(Stations())) {
      if (e.is_symlink() || !e.is_regular_file() || e.path() == except) continue;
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
  // Whether this station stands in its data folder now, as its file layer
  // finds it (confirming it again when due, as before any call).
  bool StandsInTheFolder() const {
    std::string refusal;
    return detail::GatePasses(detail::StandingOf(folder_.dataDir()), 0, refusal);
  }
  // Waits for this station to find itself taken for dead (its own look, once
  // a second, or its file layer, once its standing is due to be confirmed).
  void WaitTakenForDead() const {
    for (int i = 0; i < 1000 && StandsInTheFolder(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(StandsInTheFolder()) << "this station still stands in the folder";
  }
  // Another station takes this one for dead: its file removed; then this
  // station finds it out.
  void TakenForDead() const {
    fs::remove(OwnFile());
    WaitTakenForDead();
  }
  // A write under way: `t` opened, a batch begun, row `first` in it; then
  // its station taken for dead (its own file removed, as another station
  // does), and longer than its standing holds unconfirmed.
  void WriteThenTakenForDead(Table& t, int first) const {
    t.Open();
    t.BeginBatch();
    t.Insert();
    t.FieldByName("COD").SetAsString(std::to_string(first));
    t.Post();
    fs::remove(OwnFile());
    std::this_thread::sleep_for(kStationBeat * 2);
  }
  // Rows after `first` (more than SQLite keeps in memory: the table file
  // itself is written), then the commit; the engine's error, or "".
  static std::string WriteOn(Table& t, int first) {
    try {
      for (int i = 1; i < 3000; ++i) {
        t.Insert();
        t.FieldByName("COD").SetAsString(std::to_string(first + i));
        t.FieldByName("OBS").SetAsString(std::string(2000, 'x'));
        t.Post();
      }
      t.CommitBatch();
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineError::Code::LocksNotPassed);
      return e.what();
    }
    return {};
  }
  static long long Rows() {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    return t.RecordCount();
  }
  // The same, read as another program (this station may not be let in).
  long long RowsAsAnotherProgram() const {
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder_.dataDir() / "tbteste.db").c_str(), &db, SQLITE_OPEN_READONLY, "unix");
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tbteste", -1, &st, nullptr);
    const long long rows = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  tq::testing::TempDataFolder folder_;
  std::vector<std::string> asked_;
  std::vector<bool> answers_;
};

// The station id of another boot of this computer: another boot id, this
// process id namespace.
std::string OtherBootStation() {
  const std::string here = detail::ThisStation();
  const size_t slash = here.find('/');
  return "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d" + (slash == std::string::npos ? "/pid" : here.substr(slash));
}

// When this computer booted, on the wall clock, in nanoseconds.
long long BootBegan() {
  timespec wall{}, boot{};
  ::clock_gettime(CLOCK_REALTIME, &wall);
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  return (wall.tv_sec - boot.tv_sec) * 1000000000LL + (wall.tv_nsec - boot.tv_nsec);
}

// Gives `file` the last change `wallNanos` (nanoseconds of the wall clock).
void ChangedAt(const fs::path& file, long long wallNanos) {
  const timespec t{static_cast<time_t>(wallNanos / 1000000000LL), static_cast<long>(wallNanos % 1000000000LL)};
  const timespec both[2] = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), both, 0), 0) << file;
}

// Stops this whole program (every thread) for `held`, as a stopped process
// or a stalled computer stands still; `suspended`: the computer was
// suspended meanwhile for that long (only the clock that goes on through a
// suspend shows it). `arrives` (when not empty) is written meanwhile, whole,
// with `record`: a station that came while this one stood still. A child
// does it all, with calls that are safe in a child of a program of threads.
void StopThisProgram(std::chrono::milliseconds held, std::chrono::milliseconds suspended, const fs::path& arrives = {},
                     const std::string& record = {}) {
  const std::string making = arrives.empty() ? std::string() : (arrives.parent_path() / ".nova-teste").string();
  const std::string target = arrives.string();
  // Every thread of this program: each stops on its own.
  std::vector<std::string> threads;
  for (const auto& e : fs::directory_iterator("/proc/self/task"))
    threads.push_back("/proc/" + std::to_string(::getpid()) + "/task/" + e.path().filename().string() + "/stat");
  const pid_t parent = ::getpid();
  // Stopped in a group of its own, which its parent keeps tied to the session.
  const tq::testing::OwnProcessGroup group;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::kill(parent, SIGSTOP);
    // Until the whole program stands stopped (a thread gone counts as stopped).
    auto stopped = [](const char* stat) {
      char buf[512];
      const int fd = ::open(stat, O_RDONLY | O_CLOEXEC);
      if (fd < 0) return true;
      const ssize_t n = ::read(fd, buf, sizeof buf - 1);
      ::close(fd);
      for (ssize_t j = n - 1; j > 0; --j)
        if (buf[j] == ')') return j + 2 < n && buf[j + 2] == 'T';
      return false;
    };
    for (int i = 0; i < 5000; ++i) {
      bool all = true;
      for (const std::string& t : threads) all = all && stopped(t.c_str());
      if (all) break;
      const timespec step{0, 1000000};
      ::nanosleep(&step, nullptr);
    }
    if (!making.empty()) {
      const int fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) {
        (void)!::write(fd, record.data(), record.size());
        ::close(fd);
        ::rename(making.c_str(), target.c_str());
      }
    }
    if (suspendedNs) *suspendedNs += suspended.count() * 1000000LL;
    const timespec wait{static_cast<time_t>(held.count() / 1000), static_cast<long>(held.count() % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
    ::kill(parent, SIGCONT);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// A station's record as a station writes it.
std::string StationRecord(const std::string& station, long long pid, const std::string& host, long long beat) {
  return "Tramelquin Advanced: uma estação\nstation=" + station + "\nhost=" + host + "\npid=" + std::to_string(pid) +
         "\nstart=9\nbeat=" + std::to_string(beat) + "\n";
}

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
// with the folder, a file this computer left at an earlier boot) has its
// file removed at once and keeps nothing back. On a local disk (the locks
// pass) another station whose beat stands still for kStationSilence is one
// gone, also one of this host name and another boot whose file changed
// since this computer booted (a clone's, a computer of the same name), and
// nobody is asked. (Where nothing shows that the locks pass:
// OnAMountThatMayKeepTheLocks... below.)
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
    bool locksSeen = false;  // a station's lock found held here first
  };
  const std::string here = detail::ThisStation();
  int n = 0;
  auto still = [&](std::atomic<bool>&) { WriteStation(Name('c'), "outra-estacao", 4242, "9", 7, "CAIXA-3"); };
  const std::string host = detail::ThisHostName();
  const Case cases[] = {
      {"a file this computer left at an earlier boot",
       [&](std::atomic<bool>&) {
         WriteStation(Name('f'), OtherBootStation(), 4242, "9", 7, host);
         ChangedAt(Stations() / Name('f'), BootBegan() - 3600 * 1000000000LL);
       },
       false, false},
      {"a file of this host name and another boot, changed since this computer booted (a clone's)",
       [&](std::atomic<bool>&) { WriteStation(Name('f'), OtherBootStation(), 4242, "9", 7, host); }, false, true},
      {"a process of this station that ended",
       [&](std::atomic<bool>&) { WriteStation(Name('a'), here, ended, "1", 7); }, false, false},
      {"this program's own file, copied with the folder",
       [&](std::atomic<bool>&) { WriteStation(Name('b'), here, ::getpid(), detail::ThisProcessStart(), 7); }, false, false},
      {"another station whose beat stands still", still, false, true},
      {"another station whose beat stands still, where a lock was found held", still, false, true, true},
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
    if (c.locksSeen) {
      ChildProcess other(DATA_TEST_HELPER, {"join", "outra-maquina", "outra-estacao"});
      ASSERT_EQ(other.ReadLine(), "JOINED");
      EXPECT_EQ(Store("5" + std::to_string(n)), "");
      other.WriteLine("");
      other.Wait();
    }
    asked_.clear();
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
    EXPECT_TRUE(asked_.empty()) << asked_.front();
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
      else EXPECT_LT(took, kStationSilence) << "it waited for the silence";
    }
    for (const char digit : {'a', 'b', 'c', 'd', 'e', 'f'}) fs::remove(Stations() / Name(digit));
    EXPECT_EQ(Store("9" + std::to_string(n)), "") << "the write goes on once that station is gone";
  }
  sleeper.Kill(9);
}

// A data folder reached through a FUSE mount (bindfs, a kind that may keep
// the locks on each computer), where no station's lock was seen held: a
// silent station there is not taken for dead by itself. The user is asked,
// once while its file stays as it is, by a question naming it, when its
// file last changed, the folder's mount (and no claim that the folder keeps
// the locks) and a write it left half done; Sim removes its file unless it
// beat meanwhile; Não, or nobody to answer (another thread), stores nothing.
// A file this computer left at an earlier boot is taken for gone without a
// question; a clone's station (a running computer of this host name)
// beats, and is never taken for gone.
class UnknownMountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = tq::testing::BindMount::Unavailable()) GTEST_SKIP() << "not run: " << *why;
    testtables::Register();
    {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
    }
    server_ = folder_.root() / "servidor" / "Tramelquin2007";
    fs::create_directories(server_ / kStationsFolder);
    fs::copy_file(folder_.dataDir() / "tbteste.db", server_ / "tbteste.db");
  }
  fs::path Stations() const { return server_ / kStationsFolder; }
  // The names in the stations' folder, a file removed through a mount while
  // open (a station's own, which it removes before it lets its lock go)
  // gone once its release came through.
  std::set<std::string> StationNames() const { return tq::testing::BindMount::NamesOnceReleased(Stations()); }
  // Another mount of the server's folder, as one more computer reaches it.
  tq::testing::BindMount& Mount(const std::string& name) {
    mounts_.push_back(std::make_unique<tq::testing::BindMount>(server_, folder_.root() / name / "Tramelquin2007",
                                                               false));
    return *mounts_.back();
  }
  // One write check of `station` (a "look" helper): the questions it asked,
  // each answered by `answer` (a line: "sim", "nao", else nobody answers),
  // and how the check ended ("CHECKED" or "ERROR <text>").
  static std::string Check(ChildProcess& station, std::vector<std::string>& asked,
                           const std::function<std::string(const std::string&)>& answer) {
    station.WriteLine("check");
    for (;;) {
      const std::string line = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
      if (line.rfind("ASKED ", 0) != 0) return line;
      asked.push_back(line.substr(6));
      station.WriteLine(answer(asked.back()));
    }
  }
  tq::testing::TempDataFolder folder_;
  fs::path server_;
  std::vector<std::unique_ptr<tq::testing::BindMount>> mounts_;
};

// A station taken for dead beside a station that stands still (its lock
// free, its file still for the silence) on a mount that cannot show whether
// the locks pass is not let in again by a read: only a write asks the user
// whether that station was turned off. Every read is refused meanwhile, the
// last ones naming that station; nothing is asked.
TEST_F(UnknownMountTest, AStationTakenForDeadBesideASilentStationIsNotLetInByARead) {
  tq::testing::BindMount& mount = Mount("m");
  ChildProcess station(DATA_TEST_HELPER, {"look", mount.target().string()});
  std::vector<std::string> asked;
  ASSERT_EQ(Check(station, asked, [](const std::string&) { return std::string("nao"); }), "CHECKED");
  // Taken for dead: its file removed, as another station does, and its own
  // look has seen it.
  std::vector<fs::path> own;
  for (const auto& e : fs::directory_iterator(Stations())) own.push_back(e.path());
  ASSERT_EQ(own.size(), 1u);
  fs::remove(own.front());
  std::this_thread::sleep_for(kStationBeat * 2 + std::chrono::milliseconds(500));
  ShareCheckTest::WriteStation(Stations() / ShareCheckTest::Name('c'), "outra-estacao", 4242, "9", 7, "CAIXA-3");
  const auto until = std::chrono::steady_clock::now() + kStationSilence + std::chrono::milliseconds(1500);
  int served = 0;
  std::string last;
  while (std::chrono::steady_clock::now() < until) {
    station.WriteLine("read");
    const std::string said = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
    ASSERT_NE(said.rfind("ASKED ", 0), 0u) << "a read asked: " << said;
    if (said.rfind("COUNT ", 0) == 0) ++served;
    else last = said;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(served, 0) << "a read let it in beside the silent station";
  EXPECT_NE(last.find("A estação \"CAIXA-3\" (processo 4242)"), std::string::npos) << last;
  EXPECT_NE(last.find("mas não foi dada por encerrada"), std::string::npos) << last;
  fs::remove(Stations() / ShareCheckTest::Name('c'));
  station.WriteLine("read");
  EXPECT_EQ(station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>").rfind("COUNT ", 0), 0u);
  station.WriteLine("quit");
  station.Wait();
}

TEST(MountKinds, ALocalDiskAndASharePassingTheLocksAreKnownToPassThem) {
  struct Case {
    const char* what;
    std::string lines;  // after the machine's
    const char* folder;
    bool passes;
  };
  const Case cases[] = {
      {"a local disk (ext4)", "", "/home/ana/Tramelquin2007", true},
      {"a temporary file system", "", "/tmp/Tramelquin2007", true},
      {"XFS", "44 21 8:17 / /srv rw - xfs /dev/sdb1 rw\n", "/srv/Tramelquin2007", true},
      {"CIFS without nobrl", "40 21 0:50 / /mnt/e rw - cifs //servidor/dados rw,vers=3.1.1\n",
       "/mnt/e/Tramelquin2007", true},
      {"CIFS with nobrl", "40 21 0:50 / /mnt/e rw - cifs //servidor/dados rw,nobrl\n", "/mnt/e/Tramelquin2007",
       false},
      {"NFS 4", "41 21 0:51 / /mnt/e rw - nfs4 servidor:/dados rw,vers=4.2,local_lock=none\n",
       "/mnt/e/Tramelquin2007", true},
      {"NFS with nolock", "41 21 0:51 / /mnt/e rw - nfs servidor:/dados rw,vers=3,nolock\n", "/mnt/e/Tramelquin2007",
       false},
      {"sshfs", "42 21 0:52 / /mnt/e rw - fuse.sshfs ana@servidor:/dados rw,user_id=0\n", "/mnt/e/Tramelquin2007",
       false},
      {"bindfs", "43 21 0:53 / /mnt/e rw - fuse /tmp/src rw,user_id=0\n", "/mnt/e/Tramelquin2007", false},
      {"NTFS through FUSE", "43 21 8:33 / /mnt/e rw - fuseblk /dev/sdc1 rw\n", "/mnt/e/Tramelquin2007", false},
      {"a virtual machine's shared folder", "43 21 0:54 / /mnt/e rw - 9p hostshare rw\n", "/mnt/e/Tramelquin2007",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<MountEntry> m = MountOf(kMachine + c.lines, c.folder);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(MountPassesLocks(*m), c.passes);
  }
}

TEST_F(UnknownMountTest, ASilentStationIsAskedAboutOnceAndTakenForGoneOnlyBySim) {
  // 12/05/2024 14:03:27 on this computer's clock.
  struct tm shown {};
  shown.tm_year = 2024 - 1900;
  shown.tm_mon = 4;
  shown.tm_mday = 12;
  shown.tm_hour = 14;
  shown.tm_min = 3;
  shown.tm_sec = 27;
  shown.tm_isdst = -1;
  const long long at = static_cast<long long>(::mktime(&shown)) * 1000000000LL;
  const fs::path silent = Stations() / ShareCheckTest::Name('c');
  auto write = [&](long long beat) {
    ShareCheckTest::WriteStation(silent, "outra-estacao", 4242, "9", beat, "CAIXA-3");
    ChangedAt(silent, at);
  };
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // to the questions, in turn: sim, nao, else nobody answers
    bool beatWhileAsked;               // the station beats between the question and the answer
    std::vector<const char*> ends;     // how each check ends: "CHECKED", or words of its refusal
    size_t asked;
  };
  const char* kNotGivenUp = "mas não foi dada por encerrada";
  const Case cases[] = {
      {"said turned off", {"sim"}, false, {"CHECKED"}, 1},
      {"said not turned off, then checked again", {"nao"}, false, {kNotGivenUp, kNotGivenUp}, 1},
      {"nobody to answer (another thread), then said not turned off", {"ninguem", "nao"}, false,
       {kNotGivenUp, kNotGivenUp, kNotGivenUp}, 2},
      {"said turned off, but it beat while the user answered", {"sim"}, true,
       {"esta estação conseguiu tomar o bloqueio da estação \"CAIXA-3\" (processo 4242), que continua em "
        "funcionamento"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(7);
    tq::testing::BindMount& mount = Mount(std::string("m") + std::to_string(&c - cases));
    ChildProcess station(DATA_TEST_HELPER, {"look", mount.target().string()});
    std::vector<std::string> asked;
    size_t answered = 0;
    for (const char* end : c.ends) {
      const std::string said = Check(station, asked, [&](const std::string&) {
        if (c.beatWhileAsked) write(8);
        return answered < c.answers.size() ? c.answers[answered++] : std::string("nao");
      });
      if (std::string(end) == "CHECKED") {
        EXPECT_EQ(said, "CHECKED");
      } else {
        EXPECT_NE(said.find(end), std::string::npos) << said;
        EXPECT_NE(said.find("nada foi gravado"), std::string::npos) << said;
      }
    }
    EXPECT_EQ(asked.size(), c.asked);
    for (const std::string& q : asked) {
      EXPECT_NE(q.find("A estação \"CAIXA-3\" (processo 4242), registrada em \"" +
                       (mount.target() / kStationsFolder / ShareCheckTest::Name('c')).string() +
                       "\", não dá sinal há mais de 5 segundos"),
                std::string::npos)
          << q;
      EXPECT_NE(q.find("O registro dela mudou pela última vez em 12/05/2024 14:03:27."), std::string::npos) << q;
      EXPECT_NE(q.find("fica em uma montagem do tipo \"fuse"), std::string::npos) << q;
      EXPECT_NE(q.find("o sistema não sabe se esse tipo de montagem repassa os bloqueios de arquivo"),
                std::string::npos)
          << q;
      EXPECT_EQ(q.find("não repassa os bloqueios"), std::string::npos) << "the question says what is not known: " << q;
      EXPECT_NE(q.find("Todas as estações do escritório precisam usar esta versão do sistema"), std::string::npos)
          << q;
      EXPECT_NE(q.find("A estação \"CAIXA-3\" foi desligada?"), std::string::npos) << q;
      EXPECT_EQ(q.find("ficou pela metade"), std::string::npos) << q;
    }
    const bool gone = std::string(c.ends.back()) == "CHECKED";
    EXPECT_EQ(fs::exists(silent), !gone) << (gone ? "the file of a station given up stays" : "the file was removed");
    station.WriteLine("quit");
    station.Wait();
    fs::remove(silent);
  }
}

// Two mounts of one share on this computer, the program over the first one
// stopped (suspended by another program, or hung) while it runs: the
// question asked over the second names it as what it is, a program of this
// computer that stopped answering, never a computer that may have been
// turned off; Não refuses the write in the same words.
TEST_F(UnknownMountTest, AStoppedProgramOfThisComputerIsNamedAsOne) {
  tq::testing::BindMount& first = Mount("a");
  ChildProcess stopped(DATA_TEST_HELPER, {"join", "-", "-", first.target().string()});
  ASSERT_EQ(stopped.ReadLine(std::chrono::seconds(60)).value_or("<nothing>"), "JOINED");
  ASSERT_EQ(::kill(stopped.pid(), SIGSTOP), 0);
  tq::testing::BindMount& second = Mount("b");
  ChildProcess station(DATA_TEST_HELPER, {"look", second.target().string()});
  std::vector<std::string> asked;
  const std::string said = Check(station, asked, [](const std::string&) { return std::string("nao"); });
  ::kill(stopped.pid(), SIGCONT);
  const std::string pid = std::to_string(stopped.pid());
  ASSERT_EQ(asked.size(), 1u) << said;
  EXPECT_NE(asked[0].find("O sistema aberto neste mesmo computador como processo " + pid + ", registrado em \"" +
                          (second.target() / kStationsFolder).string()),
            std::string::npos)
      << asked[0];
  EXPECT_NE(asked[0].find("continua aberto neste computador, mas parou de responder"), std::string::npos)
      << asked[0];
  EXPECT_NE(asked[0].find("Dar por encerrado o sistema aberto neste computador como processo " + pid + "?"),
            std::string::npos)
      << asked[0];
  EXPECT_EQ(asked[0].find("A estação \""), std::string::npos) << "named as another computer: " << asked[0];
  EXPECT_EQ(asked[0].find("desligada"), std::string::npos) << asked[0];
  EXPECT_NE(said.find("mas não foi dado por encerrado"), std::string::npos) << said;
  EXPECT_NE(said.find("nada foi gravado"), std::string::npos) << said;
  EXPECT_EQ(said.find("A estação \""), std::string::npos) << said;
  station.WriteLine("quit");
  station.Wait();
  stopped.WriteLine("");
  stopped.Wait();
}

// Said not turned off, a silent station is not asked about again while its
// file stays as it is; once it changes (the station beat: a live one) and
// stands still again, or once another station's file takes its place, the
// user is asked again.
TEST_F(UnknownMountTest, AfterNaoTheQuestionComesBackOnlyOnceTheFileChangedOrWent) {
  const fs::path silent = Stations() / ShareCheckTest::Name('c');
  ShareCheckTest::WriteStation(silent, "outra-estacao", 4242, "9", 7, "CAIXA-3");
  ChildProcess station(DATA_TEST_HELPER, {"look", Mount("a").target().string()});
  std::vector<std::string> asked;
  const auto nao = [](const std::string&) { return std::string("nao"); };
  EXPECT_NE(Check(station, asked, nao).find("mas não foi dada por encerrada"), std::string::npos);
  EXPECT_NE(Check(station, asked, nao).find("mas não foi dada por encerrada"), std::string::npos);
  EXPECT_EQ(asked.size(), 1u) << "asked again though the file stayed as it was";
  ShareCheckTest::WriteStation(silent, "outra-estacao", 4242, "9", 8, "CAIXA-3");
  EXPECT_NE(Check(station, asked, nao).find("que continua em funcionamento"), std::string::npos);
  std::this_thread::sleep_for(kStationSilence);
  EXPECT_NE(Check(station, asked, nao).find("mas não foi dada por encerrada"), std::string::npos);
  EXPECT_EQ(asked.size(), 2u) << "not asked again once the file changed and stood still";
  fs::remove(silent);
  ShareCheckTest::WriteStation(Stations() / ShareCheckTest::Name('d'), "outra-estacao", 4343, "9", 1, "CAIXA-4");
  EXPECT_NE(Check(station, asked, nao).find("mas não foi dada por encerrada"), std::string::npos);
  ASSERT_EQ(asked.size(), 3u) << "not asked about another station's file";
  EXPECT_NE(asked[2].find("A estação \"CAIXA-4\""), std::string::npos) << asked[2];
  station.WriteLine("quit");
  station.Wait();
}

// The question names the journal of a write a silent station left half
// done (it will be undone), not an empty journal a finished write left.
TEST_F(UnknownMountTest, TheQuestionNamesAWriteLeftHalfDone) {
  ShareCheckTest::WriteStation(Stations() / ShareCheckTest::Name('c'), "outra-estacao", 4242, "9", 7, "CAIXA-3");
  std::ofstream(server_ / "tbteste.db-journal", std::ios::binary) << std::string(512, '\x01');
  std::ofstream(server_ / "tbvazia.db-journal", std::ios::binary);
  tq::testing::BindMount& mount = Mount("a");
  ChildProcess station(DATA_TEST_HELPER, {"look", mount.target().string()});
  std::vector<std::string> asked;
  Check(station, asked, [](const std::string&) { return std::string("nao"); });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Uma gravação ficou pela metade em \"" + (mount.target() / "tbteste.db-journal").string() +
                          "\"; ela será desfeita."),
            std::string::npos)
      << asked[0];
  EXPECT_EQ(asked[0].find("tbvazia.db-journal"), std::string::npos) << asked[0];
  station.WriteLine("quit");
  station.Wait();
}

// A file of this host name and another boot: one this computer left at an
// earlier boot (last changed before it booted) is taken for gone without a
// question once it stood still for the silence; one changed since this
// computer booted may be a running clone's (a computer of the same name),
// and the user is asked; a running clone's station, whose file last changed
// before this boot, beats once it finds this station's lock free, and is
// never taken for gone.
TEST_F(UnknownMountTest, AFileOfAnEarlierBootIsGoneWithoutAQuestionAndAClonesIsNot) {
  const std::string host = detail::ThisHostName();
  const fs::path file = Stations() / ShareCheckTest::Name('f');
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ChildProcess>()> put;  // the station's file (and its process)
    const char* end;                                     // how the check ends
    size_t asked;
    bool stays;
  };
  const Case cases[] = {
      {"a file this computer left at an earlier boot",
       [&] {
         ShareCheckTest::WriteStation(file, OtherBootStation(), 4242, "9", 7, host);
         ChangedAt(file, BootBegan() - 3600 * 1000000000LL);
         return std::unique_ptr<ChildProcess>();
       },
       "CHECKED", 0, false},
      {"a file of this host name and another boot, changed since this computer booted",
       [&] {
         ShareCheckTest::WriteStation(file, OtherBootStation(), 4242, "9", 7, host);
         return std::unique_ptr<ChildProcess>();
       },
       "mas não foi dada por encerrada", 1, true},
      {"a running clone's station, its file last changed before this boot",
       [&] {
         auto clone = std::make_unique<ChildProcess>(
             DATA_TEST_HELPER,
             std::vector<std::string>{"join", host, OtherBootStation(), Mount("clone").target().string()});
         EXPECT_EQ(clone->ReadLine().value_or("<nothing>"), "JOINED");
         for (const auto& e : fs::directory_iterator(Stations()))
           if (e.path().filename().string()[0] != '.') ChangedAt(e.path(), BootBegan() - 3600 * 1000000000LL);
         return clone;
       },
       "que continua em funcionamento", 0, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(Stations())) fs::remove(e.path());
    const std::unique_ptr<ChildProcess> owner = c.put();
    const std::set<std::string> before = StationNames();
    ChildProcess station(DATA_TEST_HELPER, {"look", Mount("m" + std::to_string(++n)).target().string()});
    std::vector<std::string> asked;
    const std::string said = Check(station, asked, [](const std::string&) { return std::string("nao"); });
    EXPECT_NE(said.find(c.end), std::string::npos) << said;
    EXPECT_EQ(asked.size(), c.asked);
    station.WriteLine("quit");
    station.Wait();
    // The looking station's own file is gone; the case's file stays or goes.
    EXPECT_EQ(StationNames(), c.stays ? before : std::set<std::string>{})
        << (c.stays ? "its file was removed, or the looking station's was kept" : "a file was kept");
    if (owner) {
      owner->WriteLine("");
      owner->Wait();
    }
  }
}

// A station that keeps beating while its lock is free is a live one for as
// long as it beats, however long that is: never taken for a silent or dead
// station (its silence counts from its last change).
TEST_F(ShareCheckTest, AStationThatKeepsBeatingIsNeverTakenForSilent) {
  std::atomic<bool> stop{false};
  std::thread beating([&] {
    for (long long beat = 1; !stop; ++beat) {
      WriteStation(Name('e'), "outra-estacao", 4343, "9", beat, "CAIXA-2");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  answers_ = {true, true, true};
  while (!fs::exists(Stations() / Name('e'))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto until = std::chrono::steady_clock::now() + kStationSilence + std::chrono::seconds(2);
  int checks = 0;
  while (std::chrono::steady_clock::now() < until) {
    const std::string error = Store("3" + std::to_string(++checks));
    EXPECT_NE(error.find("que continua em funcionamento"), std::string::npos) << "check " << checks << ": " << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  stop = true;
  beating.join();
  EXPECT_TRUE(asked_.empty()) << asked_.front();
  EXPECT_TRUE(fs::exists(Stations() / Name('e')));
  EXPECT_EQ(Rows(), 1);
}

// A station this one found holding its lock that ends while this one
// writes (killed, its file left behind; or ending as it should) lets the
// commit go on: it is no station that came meanwhile, also where a look of
// this station (once a second) came between its end and the commit.
TEST_F(ShareCheckTest, AStationThatEndsWhileThisOneWritesLetsItsCommitGoOn) {
  int n = 0;
  for (const bool looked : {false, true})
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(std::string(killed ? "killed" : "ended") + (looked ? ", a look of this station between" : ""));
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
    if (looked) std::this_thread::sleep_for(kStationBeat + std::chrono::milliseconds(500));
    EXPECT_NO_THROW(t.CommitBatch());
    t.Close();
    EXPECT_EQ(Rows(), 1 + n);
    // The killed station's file, which the next look would wait for.
    for (const auto& e : fs::directory_iterator(Stations()))
      if (e.path() != OwnFile()) fs::remove(e.path());
  }
}

// Before each commit a station checks again that its own file is the one
// it made and that no station whose lock it can take came meanwhile: a
// write open while either happens is refused and rolled back.
TEST_F(ShareCheckTest, ACommitIsRefusedOnceThisStationsFileIsGoneOrAStationCameMeanwhile) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    const char* refusal;
  };
  const Case cases[] = {
      {"its own file removed (another station took it for dead)", [&] { fs::remove(OwnFile()); },
       "deixou de guardar o bloqueio desta estação"},
      {"a station came whose lock it can take",
       [&] { WriteStation(Name('e'), "outra-estacao", 4343, "9", 1, "CAIXA-2"); },
       "esta estação conseguiu tomar o bloqueio da estação \"CAIXA-2\" (processo 4343), que começou a gravar nela "
       "enquanto esta gravava"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Table t("Tramelquin2007", "tbteste.db");
      t.Open();
      t.BeginBatch();
      t.Insert();
      t.FieldByName("COD").SetAsString("4" + std::to_string(++n));
      t.Post();
      c.meanwhile();
      try {
        t.CommitBatch();
        ADD_FAILURE() << "committed";
      } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), EngineError::Code::LocksNotPassed);
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nada foi gravado"), std::string::npos) << e.what();
      }
    }
    fs::remove(Stations() / Name('e'));
    EXPECT_EQ(Rows(), 1) << "the refused write was kept";
  }
}

// The bytes of a file; "" when there is none.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A station whose own file was removed inside its write (another station,
// finding it silent, took it for dead) changes nothing of the table nor of
// its journal once it goes on: each later write of that transaction is
// refused, though the commit is still far. Its next read lets it in again
// (nothing stops it here), the write undone.
TEST_F(ShareCheckTest, AStationTakenForDeadInsideAWriteChangesNothingOnceItGoesOn) {
  const fs::path file = folder_.dataDir() / "tbteste.db", journal = file.string() + "-journal";
  Table t("Tramelquin2007", "tbteste.db");
  WriteThenTakenForDead(t, 500001);
  const std::string table = Bytes(file), journaled = Bytes(journal);
  const std::string error = WriteOn(t, 500001);
  EXPECT_NE(error.find("deixou de guardar o bloqueio desta estação"), std::string::npos) << error;
  EXPECT_TRUE(Bytes(file) == table) << "the table file was written";
  EXPECT_TRUE(Bytes(journal) == journaled) << "the journal was written";
  t.AbandonBatch();
  t.Close();
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Store("500009"), "");
  EXPECT_EQ(Rows(), 2);
  EXPECT_FALSE(fs::exists(journal));
}

// A write begun before this station was taken for dead goes no further
// once the station is let in again by a read of another table object: it
// was begun on what the station knew before.
TEST_F(ShareCheckTest, AWriteBegunBeforeThisStationWasTakenForDeadStaysRefusedOnceItIsLetInAgain) {
  const fs::path file = folder_.dataDir() / "tbteste.db", journal = file.string() + "-journal";
  Table t("Tramelquin2007", "tbteste.db");
  WriteThenTakenForDead(t, 510001);
  EXPECT_EQ(Rows(), 1) << "the read did not let this station in again";
  // Its journal, made before, is that write's: written no more either (the
  // first change of a page goes to the journal before the table file).
  const std::string table = Bytes(file), journaled = Bytes(journal);
  const std::string error = WriteOn(t, 510001);
  EXPECT_NE(error.find("deixou de guardar o bloqueio desta estação"), std::string::npos) << error;
  EXPECT_TRUE(Bytes(journal) == journaled) << "the journal was written";
  EXPECT_TRUE(Bytes(file) == table) << "the table file was written";
  t.AbandonBatch();
  t.Close();
  EXPECT_EQ(Rows(), 1);
}

// A station stopped inside a write (a suspended computer) while a station it
// did not know came, whose lock it can take: that station may have taken it
// for dead though its file could not be removed (a folder where users may
// not remove each other's files). Going on, it changes nothing more: its
// writes are refused before its commit is reached.
TEST_F(ShareCheckTest, AStationStoppedWhileAStationCameChangesNothingOnceItGoesOn) {
  const fs::path file = folder_.dataDir() / "tbteste.db", journal = file.string() + "-journal";
  ChildProcess stopped(DATA_TEST_HELPER, {"pausedwrite", "3000"});
  ASSERT_EQ(stopped.ReadLine(), "WRITING");
  auto isStopped = [&] {
    std::ifstream in("/proc/" + std::to_string(stopped.pid()) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
  };
  for (int i = 0; i < 500 && !isStopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(isStopped());
  WriteStation(Name('e'), "outra-estacao", 4343, "9", 1, "CAIXA-2");
  std::this_thread::sleep_for(kStationBeat * 3);
  const std::string table = Bytes(file), journaled = Bytes(journal);
  ::kill(stopped.pid(), SIGCONT);
  const std::string said = stopped.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  EXPECT_NE(said.find("deixou de guardar o bloqueio desta estação"), std::string::npos) << said;
  EXPECT_TRUE(Bytes(file) == table) << "the table file was written";
  EXPECT_TRUE(Bytes(journal) == journaled) << "the journal was written";
  stopped.Wait();
  fs::remove(Stations() / Name('e'));
  EXPECT_EQ(Rows(), 1);
}

// A suspended computer: this program stands still while the clock that
// goes on through a suspend runs on (the others stand still with it), and a
// station it did not know comes meanwhile, whose lock it can take: one that
// may have taken this station for dead without removing its file (a folder
// where users may not remove each other's files). Going on, this station
// writes nothing more of the write it was in: its next rows are refused, the
// table file and its journal stay as they were.
TEST_F(ShareCheckTest, AStationSuspendedInsideAWriteWhileAStationCameChangesNothingOnceItResumes) {
  const fs::path file = folder_.dataDir() / "tbteste.db", journal = file.string() + "-journal";
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.BeginBatch();
  t.Insert();
  t.FieldByName("COD").SetAsString("520001");
  t.Post();
  StopThisProgram(std::chrono::milliseconds(50), kStationSilence + std::chrono::seconds(1), Stations() / Name('e'),
                  StationRecord("outra-estacao", 4343, "CAIXA-2", 1));
  const std::string table = Bytes(file), journaled = Bytes(journal);
  const std::string error = WriteOn(t, 520001);
  EXPECT_NE(error.find("deixou de guardar o bloqueio desta estação"), std::string::npos) << error;
  EXPECT_TRUE(Bytes(file) == table) << "the table file was written";
  EXPECT_TRUE(Bytes(journal) == journaled) << "the journal was written";
  t.AbandonBatch();
  t.Close();
  fs::remove(Stations() / Name('e'));
  EXPECT_EQ(Rows(), 1);
}

// A station taken for dead whose file stayed (suspended while a station
// came) changes nothing in the folder by its own looks until it has joined
// again: a file of a process of this station that ended stays, and its own
// file is not rewritten, though another station's lock is free.
TEST_F(ShareCheckTest, AStationTakenForDeadLooksAtNothingUntilItHasJoinedAgain) {
  const fs::path own = OwnFile();
  StopThisProgram(std::chrono::milliseconds(50), kStationSilence + std::chrono::seconds(1), Stations() / Name('e'),
                  StationRecord("outra-estacao", 4343, "CAIXA-2", 1));
  ASSERT_NO_FATAL_FAILURE(WaitTakenForDead());
  pid_t ended;
  {
    ChildProcess gone("/bin/true", {});
    ended = gone.pid();
    gone.Wait();
  }
  WriteStation(Name('a'), detail::ThisStation(), ended, "1", 7);
  const std::string before = Bytes(own);
  // Two looks of this station, or more.
  std::this_thread::sleep_for(kStationBeat * 2 + std::chrono::milliseconds(500));
  EXPECT_TRUE(fs::exists(Stations() / Name('a'))) << "a look of the dead station removed a file";
  EXPECT_TRUE(Bytes(own) == before) << "the dead station rewrote its file";
  fs::remove(Stations() / Name('a'));
  fs::remove(Stations() / Name('e'));
  EXPECT_EQ(Store("520002"), "") << "joined again, it writes";
  // With a file of its own, made again: the station that took it for dead
  // may keep a verdict on the file it had.
  EXPECT_FALSE(fs::exists(own)) << "let in again with the file it had when it was taken for dead";
  EXPECT_FALSE(OwnFile().empty());
}

// A station taken for dead that made its file again but is not let in (a
// station whose lock it can take beats beside it) changes nothing in the
// folder through its file layer, even right after it made its file (its
// standing just confirmed): no journal made or removed, be it a write or a
// read that finds a write a killed station left.
TEST_F(ShareCheckTest, AStationNotLetInAgainMakesAndUndoesNoJournal) {
  const fs::path file = folder_.dataDir() / "tbteste.db", journal = file.string() + "-journal";
  struct Case {
    const char* what;
    bool killedWrite;  // a write a killed station of this computer left, its journal standing
    const char* sql;
  };
  const Case cases[] = {
      {"a write", false, "BEGIN IMMEDIATE; INSERT INTO tbteste(COD) VALUES('530001'); COMMIT"},
      {"a read finding a write a killed station left", true, "SELECT COUNT(*) FROM tbteste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.killedWrite) {
      ChildProcess killed(DATA_TEST_HELPER, {"midwrite", "3000"});
      ASSERT_EQ(killed.ReadLine(std::chrono::seconds(60)), "WRITING");
      killed.Kill(SIGKILL);
      killed.Wait();
      ASSERT_TRUE(fs::exists(journal));
    }
    std::atomic<bool> stop{false};
    std::thread beating([&] {
      for (long long beat = 1; !stop; ++beat) {
        WriteStation(Name('e'), "outra-estacao", 4343, "9", beat, "CAIXA-2");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    while (!fs::exists(Stations() / Name('e'))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TakenForDead();
    EXPECT_NE(Store("530002"), "") << "let in beside a live station";
    EXPECT_FALSE(OwnFile().empty()) << "its file was not made again";
    const std::string table = Bytes(file), journaled = Bytes(journal);
    const bool journalThere = fs::exists(journal);
    sqlite3* db = nullptr;
    const bool done = detail::OpenConnection(file.string(), SQLITE_OPEN_READWRITE, &db) == SQLITE_OK &&
                      sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    EXPECT_FALSE(done) << "served to a station not let in";
    EXPECT_TRUE(Bytes(file) == table) << "the table file was written";
    EXPECT_EQ(fs::exists(journal), journalThere) << "a journal was made or removed";
    EXPECT_TRUE(Bytes(journal) == journaled) << "the journal was written";
    stop = true;
    beating.join();
    fs::remove(Stations() / Name('e'));
    EXPECT_EQ(Rows(), 1) << "let in again, the killed write undone";
  }
}

// The record locks a table file holds.
int LocksIn(const fs::path& table) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM _locks", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// A program that cannot return through its windows and tables (its display
// gone) ends at once as Sair ends it: the write it had open is rolled back
// (nothing left for the next station to undo, the row not stored), also
// through a table file another thread opened before (kept for reuse); the
// record lock it held let go (on the same table: another station may take
// the record at once), its station's file removed. Ended inside the
// wait for another program's read (its table file written before the
// commit), the write waiting is left to the next reader to undo (its wait
// goes on further up the stack: its connection is not used inside it), and
// the program still ends as Sair: its lock free at once, its file gone.
TEST_F(ShareCheckTest, AProgramEndedAtOnceRollsBackItsWriteAndLetsGoItsLockAndItsFile) {
  const fs::path file = folder_.dataDir() / "tbteste.db", journal = file.string() + "-journal";
  for (const std::string how : {"", "pool", "waiting"}) {
    SCOPED_TRACE(how.empty() ? "its write open" : how == "pool" ? "its write through a file from the pool"
                                                                : "inside its wait for another program");
    ChildProcess station(DATA_TEST_HELPER, how.empty() ? std::vector<std::string>{"endatonce", "000001"}
                                                       : std::vector<std::string>{"endatonce", "000001", how});
    ASSERT_EQ(station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>"), "READY");
    auto stationFiles = [&] {
      int n = 0;
      for (const auto& e : fs::directory_iterator(Stations())) {
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find("\npid=" + std::to_string(station.pid()) + "\n") != std::string::npos) ++n;
      }
      return n;
    };
    ASSERT_TRUE(fs::exists(journal)) << "no write open";
    ASSERT_EQ(LocksIn(file), 1);
    ASSERT_EQ(stationFiles(), 1);
    // Another program's read, which the commit waits for.
    sqlite3* reader = nullptr;
    if (how == "waiting") {
      ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM tbteste", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    station.WriteLine("end");
    EXPECT_EQ(station.Wait(std::chrono::seconds(60)), 1) << "not ended as at once (a crash is minus its signal)";
    if (reader) {
      EXPECT_TRUE(fs::exists(journal) && fs::file_size(journal) > 0)
          << "the write was rolled back under its wait (its connection used inside it)";
      sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(reader);
    } else {
      EXPECT_FALSE(fs::exists(journal) && fs::file_size(journal) > 0)
          << "the open write was left for another station to undo";
      EXPECT_EQ(LocksIn(file), 0) << "the record's lock was left";
    }
    EXPECT_EQ(stationFiles(), 0) << "its station's file was left";
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    EXPECT_FALSE(t.FindKey({"540001"})) << "the open write was stored";
    ASSERT_TRUE(t.FindKey({"000001"}));
    EXPECT_NO_THROW(t.Edit()) << "the record's lock was kept";
    t.Cancel();
  }
}

// A read begun before this station was taken for dead goes no further once
// another table object let the station in again: it was begun on what the
// station knew before (the rest of the file is read afresh by none of it).
TEST_F(ShareCheckTest, AReadBegunBeforeThisStationWasTakenForDeadStaysRefusedOnceItIsLetInAgain) {
  {
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    t.BeginBatch();
    for (int i = 1; i <= 3000; ++i) {
      t.Insert();
      t.FieldByName("COD").SetAsString(std::to_string(540000 + i));
      t.FieldByName("OBS").SetAsString(std::string(2000, 'x'));
      t.Post();
    }
    t.CommitBatch();
  }
  detail::TableFile file(folder_.dataDir() / "tbteste.db", *FindTable("tbteste"));
  detail::Statement read(file.db(), "SELECT COD, OBS FROM tbteste ORDER BY rowid");
  ASSERT_TRUE(read.Step());
  ASSERT_NO_FATAL_FAILURE(TakenForDead());
  EXPECT_EQ(Rows(), 3001) << "another table object's read let this station in again";
  long long stepped = 0;
  std::string error;
  try {
    while (read.Step()) ++stepped;
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineError::Code::LocksNotPassed);
    error = e.what();
  }
  EXPECT_NE(error.find("deixou de guardar o bloqueio desta estação"), std::string::npos)
      << "the read went on " << stepped << " rows";
}

// The descriptors of this program open on the file of device `dev` and
// inode `ino`, by number.
std::set<int> DescriptorsOf(dev_t dev, ino_t ino) {
  std::set<int> fds;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(e.path().filename().c_str());
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == dev && st.st_ino == ino) fds.insert(fd);
  }
  return fds;
}

// A station let in again reads each table through a descriptor opened after
// its return, never through one it had before (through a share, a
// descriptor kept open may go on reading the bytes it had before the other
// stations' writes): the table a window kept open, also where SQLite keeps a
// descriptor of the file from before (a read of its own held, another
// connection closed meanwhile) and hands it to an opening instead of opening
// the file, and a table opened only after the return; whether the station
// was taken for dead, or joined again for a link made to its file (another
// station may have taken it for dead meanwhile).
TEST_F(ShareCheckTest, AStationLetInAgainReadsEachTableThroughADescriptorOpenedAfterItsReturn) {
  const fs::path file = folder_.dataDir() / "tbteste.db";
  enum class Away { TakenForDead, LinkToItsFile };
  struct Case {
    const char* what;
    Away away;
    bool keptByLayer;  // SQLite keeps a descriptor of the file from before the return
    bool openedAfter;  // the table read is opened after the return, not kept open
  };
  const Case cases[] = {
      {"taken for dead, the table kept open", Away::TakenForDead, false, false},
      {"taken for dead, the table kept open, SQLite keeping a descriptor", Away::TakenForDead, true, false},
      {"taken for dead, a table opened after, SQLite keeping a descriptor", Away::TakenForDead, true, true},
      {"a link made to its file, the table kept open", Away::LinkToItsFile, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    Table kept("Tramelquin2007", "tbteste.db");
    kept.Open();
    ASSERT_GT(kept.RecordCount(), 0);
    // A read of its own held on the file: SQLite keeps the descriptor of a
    // connection closed meanwhile (closing it would let that read's lock go).
    std::unique_ptr<detail::TableFile> holding;
    std::unique_ptr<detail::Statement> held;
    if (c.keptByLayer) {
      holding = std::make_unique<detail::TableFile>(file, *FindTable("tbteste"));
      held = std::make_unique<detail::Statement>(holding->db(), "SELECT COD FROM tbteste");
      ASSERT_TRUE(held->Step());
      detail::TableFile closed(file, *FindTable("tbteste"));
    }
    const fs::path link = Stations() / Name(static_cast<char>('0' + ++n));
    if (c.away == Away::TakenForDead) {
      ASSERT_NO_FATAL_FAILURE(TakenForDead());
      // Let in again by a read of another table object.
      EXPECT_GT(Rows(), 0);
    } else {
      fs::create_hard_link(OwnFile(), link);
      EXPECT_EQ(Store(std::to_string(560000 + n)), "") << "joined again, it writes";
    }
    ASSERT_TRUE(StandsInTheFolder());
    const std::set<int> before = DescriptorsOf(st.st_dev, st.st_ino);
    std::unique_ptr<detail::TableFile> after;
    if (c.openedAfter) {
      after = std::make_unique<detail::TableFile>(file, *FindTable("tbteste"));
      detail::Statement count(after->db(), "SELECT COUNT(*) FROM tbteste");
      ASSERT_TRUE(count.Step());
      EXPECT_GT(sqlite3_column_int64(count.get(), 0), 0);
    } else {
      EXPECT_GT(kept.RecordCount(), 0);
    }
    // The read's own descriptor is among those open now; one opened before
    // the return is among those open then.
    const std::set<int> now = DescriptorsOf(st.st_dev, st.st_ino);
    EXPECT_FALSE(std::includes(before.begin(), before.end(), now.begin(), now.end()))
        << "read through a descriptor opened before the return";
    after.reset();
    held.reset();
    holding.reset();
    kept.Close();
    fs::remove(link);
  }
}

// A table file deleted, or another file put in its place, while this station
// was taken for dead is not read as it was through the descriptor the
// station kept, nor taken by its name for the file the table kept open: the
// read through that table is refused naming the file, and nothing is read.
TEST_F(ShareCheckTest, ATableFileDeletedOrReplacedWhileThisStationWasAwayIsNeverReadAsItWas) {
  const fs::path file = folder_.dataDir() / "tbteste.db";
  // Another table of the folder stays in it: the folder is not emptied.
  MarkNewFolder(folder_.dataDir());
  Table("Tramelquin2007", "tbauto.db").Open();
  EndNewFolder(folder_.dataDir());
  struct Case {
    const char* what;
    bool replaced;  // else deleted
    const char* said;
  };
  const Case cases[] = {
      {"deleted", false, "A tabela \"tbteste.db\" não está na pasta de dados"},
      {"replaced by a copy with one more row", true, "foi substituído enquanto o sistema estava aberto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kept = Bytes(file);
    Table t("Tramelquin2007", "tbteste.db");
    t.Open();
    const long long rows = t.RecordCount();
    ASSERT_NO_FATAL_FAILURE(TakenForDead());
    if (c.replaced) {
      const fs::path copy = folder_.dataDir() / "copia.db";
      fs::copy_file(file, copy);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
      RegisterTextOrder(db);
      EXPECT_EQ(sqlite3_exec(db, "INSERT INTO tbteste(COD) VALUES('570001')", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      fs::rename(copy, file);
    } else {
      fs::remove(file);
    }
    std::string error;
    long long read = -1;
    try {
      read = t.RecordCount();
    } catch (const EngineError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.said), std::string::npos) << "read " << read << " rows (" << rows << " kept): " << error;
    t.Close();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << kept;
  }
}

// A station held still (a stopped process, a stalled computer) longer than
// its standing holds, beside a station it knew whose lock it can take (a live
// one, its beat seen): that station came before, so it did not take this one
// for dead meanwhile, and this station does not take itself for dead for it.
// A read goes on.
TEST_F(ShareCheckTest, AStationHeldStillBesideAStationItKnewIsNotTakenForDead) {
  std::atomic<bool> stop{false};
  std::thread beating([&] {
    for (long long beat = 1; !stop; ++beat) {
      WriteStation(Name('e'), "outra-estacao", 4343, "9", beat, "CAIXA-2");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  while (!fs::exists(Stations() / Name('e'))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NE(Store("550001").find("que continua em funcionamento"), std::string::npos) << "its beat was not seen";
  stop = true;
  beating.join();
  StopThisProgram(std::chrono::seconds(3), std::chrono::milliseconds(0));
  std::string error;
  try {
    EXPECT_EQ(Rows(), 1);
  } catch (const EngineError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "") << "it took itself for dead";
  fs::remove(Stations() / Name('e'));
}

// A station taken for dead at the last moment of its commit (the table file
// written and synced, its journal not yet removed: removing it ends the
// commit) removes no journal: the write is refused and stays to be undone by
// the next read of a station let in (it itself, once it joined again), and
// the row is not stored.
TEST_F(ShareCheckTest, AStationTakenForDeadAtTheEndOfItsCommitRemovesNoJournal) {
  ChildProcess station(DATA_TEST_HELPER, {"deadatremoval", "560001"});
  const std::string said = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  station.Wait();
  EXPECT_EQ(said.rfind("REFUSED ", 0), 0u) << said;
  EXPECT_EQ(Rows(), 1) << "a dead station's write was stored";
}

// A store whose commit was durable is stored, whatever its read back meets:
// a link put where the journal goes right after the commit removed it (a
// race in the folder) refuses the read, which names the link and says the
// table was not read; the store is told stored (its error marked so), its
// row in the file once, the link neither followed nor removed.
TEST_F(ShareCheckTest, AStoreWhoseReadBackMeetsALinkAtItsJournalIsToldStored) {
  const fs::path journal = folder_.dataDir() / "tbteste.db-journal", target = folder_.root() / "alvo";
  std::ofstream(target) << "alvo";
  ChildProcess store(DATA_TEST_HELPER, {"linkjournal", target.string()});
  const std::string said = store.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  store.Wait();
  EXPECT_EQ(said.rfind("STORED-THEN ", 0), 0u) << said;
  // The target as the program quotes a value (a long one cut, with its length).
  EXPECT_NE(said.find("há um atalho (link simbólico) para " + tq::sys::QuotedValue(target.string())),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("a tabela não foi lida"), std::string::npos) << said;
  EXPECT_EQ(said.find("nada foi gravado"), std::string::npos) << said;
  EXPECT_TRUE(fs::is_symlink(journal));
  EXPECT_EQ(Bytes(target), "alvo");
  fs::remove(journal);
  EXPECT_EQ(Rows(), 2);
}

// A store whose commit was durable, the data folder out of reach right
// after it (renamed away, the station's own look finding it gone): the
// store is told stored, its read back refused in the words of the folder
// out of reach, whose last words say that the table was not read, never
// that nothing was stored; the folder back, its row is there once.
TEST_F(ShareCheckTest, AStoreWhoseFolderGoesRightAfterItsCommitIsToldStoredAndNeverNothingStored) {
  const fs::path folder = folder_.dataDir(), away = folder.string() + ".longe";
  ChildProcess store(DATA_TEST_HELPER, {"awayatcommit"});
  const std::string said = store.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  store.Wait();
  ASSERT_TRUE(fs::is_directory(away)) << said;
  fs::rename(away, folder);
  EXPECT_EQ(said.rfind("STORED-THEN A pasta de dados \"" + folder.string() + "\" não existe ou não está acessível.", 0),
            0u)
      << said;
  EXPECT_NE(said.find("A tabela \"" + (folder / "tbteste.db").string() + "\" não foi lida."), std::string::npos)
      << said;
  EXPECT_EQ(said.find("ada foi gravado"), std::string::npos) << said;
  EXPECT_EQ(said.find("deu por encerrada"), std::string::npos) << said;
  EXPECT_EQ(Rows(), 2);
}

// A table kept open through this station's death and return, its file gone
// meanwhile (the folder otherwise as it was): the read opening it anew is
// refused as a missing table, in words that say the table was not read, and
// marked a read's refusal (a window then says nothing was stored).
TEST_F(ShareCheckTest, ATableFileGoneUnderAReadAfterAReturnIsARefusedRead) {
  // Another table in the folder: it is not an emptied one.
  MarkNewFolder(folder_.dataDir());
  Table("Tramelquin2007", "tbauto.db").Open();
  EndNewFolder(folder_.dataDir());
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  TakenForDead();
  const fs::path file = folder_.dataDir() / "tbteste.db";
  fs::remove(file);
  try {
    t.First();
    ADD_FAILURE() << "read";
  } catch (const EngineError& e) {
    const std::string text = e.what();
    EXPECT_EQ(e.code(), EngineError::Code::MissingTable) << text;
    EXPECT_TRUE(e.ReadRefused()) << text;
    EXPECT_EQ(text.rfind("A tabela \"tbteste.db\" não está na pasta de dados", 0), 0u) << text;
    EXPECT_NE(text.find("A tabela \"" + file.string() + "\" não foi lida."), std::string::npos) << text;
    EXPECT_EQ(text.find("ada foi gravado"), std::string::npos) << text;
  }
}

// A station taken for dead while its read looked at a journal another
// station was ending (found, then gone when it opened it) is told it was
// taken for dead and what it did not read: never that the folder is out of
// reach, nor that nothing was stored.
TEST_F(ShareCheckTest, AStationTakenForDeadWhoseReadMeetsAJournalGoneIsToldItWasTakenForDead) {
  const fs::path journal = folder_.dataDir() / "tbteste.db-journal";
  ChildProcess station(DATA_TEST_HELPER, {"vanishingjournal"});
  ASSERT_EQ(station.ReadLine(), "READY");
  std::ofstream(journal, std::ios::binary) << std::string(512, 'j');  // another station's write under way
  station.WriteLine("");
  ASSERT_EQ(station.ReadLine(std::chrono::seconds(60)), "LOOKING");
  auto stopped = [&] {
    std::ifstream in("/proc/" + std::to_string(station.pid()) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
  };
  for (int i = 0; i < 500 && !stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(stopped());
  // That write ends; the other station takes this one, silent, for dead.
  fs::remove(journal);
  for (const auto& e : fs::directory_iterator(Stations())) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find("\npid=" + std::to_string(station.pid()) + "\n") != std::string::npos) fs::remove(e.path());
  }
  std::this_thread::sleep_for(kStationBeat * 2);
  ::kill(station.pid(), SIGCONT);
  const std::string said = station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
  station.Wait();
  EXPECT_EQ(said.rfind("REFUSED ", 0), 0u) << said;
  EXPECT_NE(said.find("deixou de guardar o bloqueio desta estação"), std::string::npos) << said;
  EXPECT_NE(said.find("/tbteste.db\" não foi lida"), std::string::npos) << said;
  EXPECT_EQ(said.find("Verifique se a pasta de dados está acessível"), std::string::npos) << said;
  EXPECT_EQ(said.find("nada foi gravado"), std::string::npos) << said;
}

// A table file linked under a station's name is never opened by a look at
// the stations' folder: the locks this program holds on the table (its
// write under way) are not let go, and another program still waits. Nor is
// it opened by a look for the holder of a record lock (whose file cannot
// then be told gone: its lease tells).
TEST_F(ShareCheckTest, ATableLinkedUnderAStationsNameKeepsTheTablesLocks) {
  const fs::path file = folder_.dataDir() / "tbteste.db";
  MarkNewFolder(folder_.dataDir());
  Table n("Tramelquin2007", "tbnumerado.db");
  n.Open();
  EndNewFolder(folder_.dataDir());
  n.Insert();
  n.FieldByName("NUM").SetAsString("1");
  n.Post();
  // A lock of another station there (never seen by this program before).
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_.dataDir() / "tbnumerado.db").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 30000);
    const std::string start = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO _locks(rid,host,pid,pstart,token,station) "
                                 "VALUES(?,'CAIXA-2',4343,?,'x','outra-estacao')",
                                 -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_int64(st, 1, n.GetBookmark().rowid);
    sqlite3_bind_text(st, 2, start.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  fs::create_hard_link(file, Stations() / Name('1'));
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.BeginBatch();
  t.Insert();
  t.FieldByName("COD").SetAsString("000002");
  t.Post();
  // This station looks at its folder meanwhile, by itself, at a write and
  // for the holder of a lock.
  std::this_thread::sleep_for(kStationBeat * 2 + std::chrono::milliseconds(300));
  detail::RequireLocksPassed(folder_.dataDir() / "tbnumerado.db");
  try {
    n.Edit();
    ADD_FAILURE() << "the lock of a station whose file could not be told gone was taken";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineError::Code::RecordLocked) << e.what();
  }
  ChildProcess writer(DATA_TEST_HELPER, {"trywrite", file.string()});
  EXPECT_EQ(writer.ReadLine().value_or("<nothing>"), "BUSY") << "another program wrote the table meanwhile";
  writer.Wait();
  t.CommitBatch();
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(fs::exists(Stations() / Name('1')));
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
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix");
  sqlite3_busy_timeout(db, 5000);  // a renewal being written
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COALESCE(SUM(beat),0), COUNT(*) FROM _locks", -1, &st, nullptr);
  std::pair<long long, long long> out{-1, -1};
  if (sqlite3_step(st) == SQLITE_ROW) out = {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// The names made in `folder` (created or moved in) while `span` passes.
std::vector<std::string> MadeDuring(const fs::path& folder, std::chrono::milliseconds span) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  std::this_thread::sleep_for(span);
  std::vector<std::string> names;
  alignas(inotify_event) char buf[8192];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len) names.emplace_back(e->name);
      p += sizeof(inotify_event) + e->len;
    }
  ::close(fd);
  return names;
}

// Once the locks are found not to pass, or this station's own file is gone
// (another station took it for dead), a record lock this station holds is
// neither renewed nor released there: the renewals and the release do not
// touch the file, though another program keeps its writers out meanwhile;
// the lock stays known, and is let go once the folder is sound again.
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
    // A renewal that began before may still end; none begins after, nor
    // makes a journal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stopped = LockRows(file);
    const std::vector<std::string> made = MadeDuring(folder_.dataDir(), std::chrono::milliseconds(500));
    EXPECT_EQ(std::count(made.begin(), made.end(), "tbteste.db-journal"), 0) << "a renewal began a write";
    EXPECT_EQ(LockRows(file), stopped) << "renewed";
    {
      ChildProcess other(DATA_TEST_HELPER, {"holdfile", file.string(), "immediate"});
      ASSERT_EQ(other.ReadLine(), "HELD");
      EXPECT_NO_THROW(t.Cancel()) << "the release tried to write";
      other.WriteLine("");
      other.Wait();
    }
    // Taken for dead, the station is let in again by the read that follows
    // the release (Cancelar shows the record as stored).
    if (c.liveStation) EXPECT_EQ(LockRows(file).second, 1) << "released where the locks do not pass";
    stop = true;
    if (live.joinable()) live.join();
    fs::remove(Stations() / Name('e'));
    EXPECT_EQ(Store("8" + std::to_string(n)), "") << "the write goes on once the folder is sound again";
    // The lock is let go once the folder is sound again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (LockRows(file).second != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(LockRows(file).second, 0) << "the lock was never let go";
  }
}

// A record lock's release refused at its commit because the locks are no
// longer known to pass (a station came meanwhile whose lock this one can
// take) is not the clerk's failure: Cancelar goes on, the lock stays in the
// file, and it is let go once the folder is sound again.
TEST_F(ShareCheckTest, ARecordLocksReleaseRefusedAtItsCommitIsNotSaidAndIsWrittenOnceTheFolderIsSound) {
  folder_.SetSetting("data", "lock_lease_ms", "3000");  // the releases tried again every half second
  const fs::path file = folder_.dataDir() / "tbteste.db";
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  ASSERT_TRUE(t.FindKey({"000001"}));
  t.Edit();
  WriteStation(Name('e'), "outra-estacao", 4343, "9", 1, "CAIXA-2");
  EXPECT_NO_THROW(t.Cancel()) << "the release's refusal was said";
  EXPECT_EQ(LockRows(file).second, 1) << "released where the locks were not known to pass";
  fs::remove(Stations() / Name('e'));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (LockRows(file).second != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(LockRows(file).second, 0) << "the release was never written";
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
  // Once this station has found itself taken for dead (its look, once a
  // second, may come after the renewal on a busy machine; until then a
  // write meets its file gone at the commit and is refused), a write joins
  // again.
  ASSERT_NO_FATAL_FAILURE(WaitTakenForDead());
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
    const long long before = RowsAsAnotherProgram();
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
      EXPECT_EQ(RowsAsAnotherProgram(), before);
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

// Another stations' folder put in place of the one this station joined (the
// folder renamed away, a new one made there, its files copied or not): the
// station's file in the folder moved away is seen by no other station, so
// the station joins again, in the folder now in place, before it writes.
TEST_F(ShareCheckTest, AStationsFolderPutInPlaceOfTheOneItJoinedIsJoinedAgain) {
  for (const bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "its files copied into the new one" : "an empty one");
    const fs::path moved = folder_.root() / "estacoes-antigas";
    fs::rename(Stations(), moved);
    fs::create_directory(Stations());
    if (copied)
      for (const auto& e : fs::directory_iterator(moved)) fs::copy_file(e.path(), Stations() / e.path().filename());
    const std::set<std::string> before = [&] {
      std::set<std::string> names;
      for (const auto& e : fs::directory_iterator(Stations())) names.insert(e.path().filename().string());
      return names;
    }();
    EXPECT_EQ(Store(copied ? "571" : "570"), "");
    bool joined = false;
    for (const auto& e : fs::directory_iterator(Stations()))
      if (!before.count(e.path().filename().string()) && e.path() == OwnFile()) joined = true;
    EXPECT_TRUE(joined) << "wrote with its file in a folder no other station looks at";
    fs::remove_all(moved);
  }
}

// A station that ends as this one's commit looks at its file (the file
// removed, then its lock let go, between this station's opening of it and
// its taking of the lock) is a station gone, not one that came while this
// one wrote: the commit goes on.
TEST_F(ShareCheckTest, AStationThatEndsAsACommitLooksAtItStopsNothing) {
  Table t("Tramelquin2007", "tbteste.db");
  t.Open();
  t.BeginBatch();
  t.Insert();
  t.FieldByName("COD").SetAsString("590");
  t.Post();
  // A station that came after the write began.
  const fs::path made = Stations() / ".nova-teste", named = Stations() / Name('f');
  const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  struct flock lk {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  lk.l_start = kStationLockByte;
  lk.l_len = 1;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lk), 0);
  const std::string record = StationRecord("outra-estacao", 4343, "CAIXA-2", 1);
  ASSERT_EQ(::pwrite(fd, record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
  fs::rename(made, named);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  endingStation.dev = st.st_dev;
  endingStation.ino = st.st_ino;
  endingStation.path = named.string();
  endingStation.holder = fd;
  endingStation.thread = std::this_thread::get_id();
  endingStation.armed = true;
  std::string error;
  try {
    t.CommitBatch();
  } catch (const EngineError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "") << "a station that ended was taken for one that came";
  if (endingStation.armed.exchange(false)) {
    ADD_FAILURE() << "the commit did not look at the station";
    fs::remove(named);
    ::close(fd);
  }
  t.Close();
  EXPECT_EQ(Rows(), 2);
}

// A station's file that does not stay (removed or changed as soon as it is
// made: a folder another program keeps in step with another place) is no
// lock: the write that made it, waiting for another station meanwhile, is
// refused saying so, and makes it no more.
TEST_F(ShareCheckTest, AStationsFileThatDoesNotStayIsNoLock) {
  // A station whose life cannot be told yet: the write waits for it.
  WriteStation(Name('e'), "outra-estacao", 4343, "9", 1, "CAIXA-2");
  std::atomic<bool> stop{false};
  std::thread remover([&] {
    const std::string mine = "\npid=" + std::to_string(::getpid()) + "\n";
    // For a while at most: a check that makes its file again and again then
    // goes on (and says nothing of it).
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !stop && std::chrono::steady_clock::now() < until;) {
      // Once it has its name: a file being made is not even opened (a close
      // of it here would let go the lock the station tests it with).
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(Stations(), ec)) {
        if (e.path().filename().string().front() == '.') continue;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find(mine) != std::string::npos) fs::remove(e.path(), ec);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // The check before a write (a read first would find this station taken
  // for dead, its file gone, and be refused so).
  std::string error;
  try {
    detail::RequireLocksPassed(folder_.dataDir() / "tbteste.db");
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineError::Code::General) << e.what();
    error = e.what();
  }
  stop = true;
  remover.join();
  EXPECT_NE(error.find("não se mantém: ele some ou muda assim que é criado"), std::string::npos) << error;
  fs::remove(Stations() / Name('e'));
  EXPECT_EQ(Store("581"), "") << "the folder sound again, the write goes on";
}

// A connection opened while this station stood in the folder, through a
// descriptor SQLite kept from before (a read of its own held, another
// connection closed meanwhile), that reads only after the station was away
// and let in again, twice, reads through a descriptor opened after the last
// return.
TEST_F(ShareCheckTest, AConnectionOpenedBetweenTwoReturnsReadsThroughADescriptorOpenedAfterTheLast) {
  const fs::path file = folder_.dataDir() / "tbteste.db";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  detail::TableFile holding(file, *FindTable("tbteste"));
  detail::Statement held(holding.db(), "SELECT COD FROM tbteste");
  ASSERT_TRUE(held.Step());
  { detail::TableFile closed(file, *FindTable("tbteste")); }
  ASSERT_NO_FATAL_FAILURE(TakenForDead());
  EXPECT_GT(Rows(), 0) << "not let in again";
  // Opened after the first return: handed the descriptor kept from before.
  sqlite3* db = nullptr;
  ASSERT_EQ(detail::OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &db), SQLITE_OK);
  ASSERT_NO_FATAL_FAILURE(TakenForDead());
  EXPECT_GT(Rows(), 0) << "not let in again";
  ASSERT_TRUE(StandsInTheFolder());
  const std::set<int> before = DescriptorsOf(st.st_dev, st.st_ino);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tbteste", -1, &count, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(count), SQLITE_ROW) << sqlite3_errmsg(db);
  const std::set<int> now = DescriptorsOf(st.st_dev, st.st_ino);
  sqlite3_finalize(count);
  sqlite3_close(db);
  EXPECT_FALSE(std::includes(before.begin(), before.end(), now.begin(), now.end()))
      << "read through a descriptor opened before the last return";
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
  // Records under short hexadecimal names, and one letter longer.
  WriteStation(Stations() / "deadbeef", "outra-estacao", 4242, "9", 7);
  WriteStation(Stations() / "0123", "outra-estacao", 4243, "9", 7);
  WriteStation(Stations() / (Name('6') + "0"), "outra-estacao", 4244, "9", 7);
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
  ASSERT_EQ(inside.size(), 11u);
  const auto outer = Contents(outside);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Store("000002"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kStationSilence) << "it waited to judge them";
  // Longer than a dead station's silence, the station looking meanwhile.
  std::this_thread::sleep_for(kStationSilence + std::chrono::milliseconds(1500));
  EXPECT_EQ(Store("000003"), "");
  EXPECT_TRUE(asked_.empty()) << asked_.front();
  EXPECT_EQ(put(), inside);
  EXPECT_EQ(Contents(outside), outer);
  EXPECT_EQ(Rows(), 3);
}

// A link made to this station's own file: no look of this station lets its
// own lock go (another station still finds it taken), the next write makes
// its file again, so that the others see it, and the link stays where it
// was put, however long this station looks. The link, a copy of this
// station's former record whose lock is free, is another station's to judge:
// a gone station's file, removed after the silence, as any.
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
  const fs::path again = OwnFile(Stations() / Name('7'));
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again, own) << "its file was not made again";
  std::this_thread::sleep_for(kStationSilence + kStationBeat * 2);
  EXPECT_EQ(Store("000003"), "");
  EXPECT_TRUE(fs::exists(Stations() / Name('7'))) << "the link was removed";
  EXPECT_FALSE(fs::exists(own)) << "its former name was left";
  {
    ChildProcess probe(DATA_TEST_HELPER, {"probe", again.string()});
    EXPECT_EQ(probe.ReadLine().value_or("<nothing>"), "HELD");
  }
  ChildProcess other(DATA_TEST_HELPER, {"store", "000009"});
  EXPECT_EQ(other.ReadLine().value_or("<nothing>"), "STORED");
  other.Wait();
  EXPECT_EQ(Rows(), 4);
  EXPECT_FALSE(fs::exists(Stations() / Name('7'))) << "another station kept the copy of a record whose lock is free";
  EXPECT_EQ(Store("000010"), "");
}

// Silence is counted from a file's last change: a station whose file was
// written once while its lock was free, then stood still, is a silent
// station once it stood still for kStationSilence, a dead one on a local
// disk.
TEST_F(ShareCheckTest, AFileThatChangedOnceAndThenStoodStillIsADeadStationsFile) {
  // The beat changes once this station has read the file (a look closed it
  // unwritten): a change it sees, not a file it first finds as it stays.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, Stations().c_str(), IN_CLOSE_NOWRITE), 0);
  WriteStation(Name('c'), "outra-estacao", 4242, "9", 1, "CAIXA-3");
  bool read = false;
  std::thread beat([&] {
    alignas(inotify_event) char buf[8192];
    pollfd ready{watch, POLLIN, 0};
    while (!read && ::poll(&ready, 1, 60000) == 1) {
      const ssize_t n = ::read(watch, buf, sizeof buf);
      for (char* p = buf; n > 0 && p < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        read = read || (e->len && Name('c') == e->name);
        p += sizeof(inotify_event) + e->len;
      }
    }
    WriteStation(Name('c'), "outra-estacao", 4242, "9", 2, "CAIXA-3");
  });
  const std::string error = Store("000002");
  beat.join();
  ::close(watch);
  EXPECT_TRUE(read) << "this station never read the file";
  EXPECT_NE(error.find("esta estação conseguiu tomar o bloqueio da estação \"CAIXA-3\""), std::string::npos)
      << error;
  EXPECT_TRUE(asked_.empty()) << "asked while it beat";
  std::this_thread::sleep_for(kStationSilence + std::chrono::milliseconds(200));
  EXPECT_EQ(Store("000003"), "");
  EXPECT_TRUE(asked_.empty()) << asked_.front();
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

// Whether a process is stopped (by a signal), as /proc tells.
bool IsStopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// COD of every row of tbteste in `file`, read as another program, and its
// integrity check.
std::set<std::string> StoredCods(const fs::path& file, std::string& integrity) {
  std::set<std::string> cods;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix");
  RegisterTextOrder(db);
  sqlite3_stmt* st = nullptr;
  integrity.clear();
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT COD FROM tbteste", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) cods.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return cods;
}

// Two stations on one folder through two bindfs mounts (a share that does
// not pass the locks between them; each mount keeps what it read, as two
// computers do): station 1 stops past the silence; station 2, told it was
// turned off, stores and quits; station 1 goes on, is let in again and
// stores. Station 1 reads the folder as it is now, not as its files kept it:
// every row station 2 was told stored is still there and the file is sound,
// whether station 1 stores through the table it kept open or through a
// table object of its own (the file its pool kept).
TEST(StationsOnTwoMounts, AStationLetInAgainReadsTheFolderAsItIs) {
  if (const auto why = tq::testing::BindMount::Unavailable()) GTEST_SKIP() << "not run: " << *why;
  testtables::Register();
  tq::testing::TempDataFolder folder;
  struct Case {
    const char* what;
    const char* store;  // the helper's command
    bool readKept = false;  // a read of its own kept open meanwhile
  };
  const Case cases[] = {
      {"through the table it kept open", "store"},
      {"through a table object of its own", "storenew"},
      // SQLite may hand a descriptor it kept (another closed while a lock
      // was held) to a file opened anew: not one opened before.
      {"through the table it kept open, a read of its own kept beside it", "store", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = folder.root() / ("run" + std::to_string(++n));
    const fs::path server = run / "servidor" / "Tramelquin2007";
    fs::create_directories(server);
    MarkNewFolder(server);
    // A station whose drive C holds the folder as `drive`.
    auto start = [&](const std::string& name, const fs::path& drive, const std::vector<std::string>& args) {
      tq::sys::Settings settings = tq::sys::Settings::Load(folder.configPath());
      settings.Set("drives", "C", drive.string());
      const fs::path conf = run / (name + ".conf");
      settings.Save(conf);
      const std::string kept = ::getenv("TRAMELQUIN_CONFIG");
      ::setenv("TRAMELQUIN_CONFIG", conf.c_str(), 1);
      auto station = std::make_unique<ChildProcess>(DATA_TEST_HELPER, args);
      ::setenv("TRAMELQUIN_CONFIG", kept.c_str(), 1);
      return station;
    };
    auto store = [&](ChildProcess& station, const std::string& cod) {
      station.WriteLine(std::string(c.store) + " " + cod);
      return station.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
    };
    {
      auto made = start("servidor", server.parent_path(), {"tables"});
      ASSERT_EQ(made->ReadLine().value_or("<nothing>"), "MADE");
      made->Wait();
    }
    tq::testing::BindMount a(server, run / "a" / "Tramelquin2007", false);
    tq::testing::BindMount b(server, run / "b" / "Tramelquin2007", false);
    auto one = start("um", run / "a", {"station"});
    ASSERT_EQ(store(*one, "100001"), "STORED");
    if (c.readKept) {
      one->WriteLine("hold");
      ASSERT_EQ(one->ReadLine().value_or("<nothing>"), "HELD");
    }
    one->WriteLine("stop");
    ASSERT_EQ(one->ReadLine().value_or("<nothing>"), "STOPPING");
    for (int i = 0; i < 500 && !IsStopped(one->pid()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(IsStopped(one->pid()));
    const auto stoppedAt = std::chrono::steady_clock::now();
    std::set<std::string> toldTwo;
    {
      auto two = start("dois", run / "b", {"station", "sim"});
      for (int i = 1; i <= 20; ++i) {
        const std::string cod = std::to_string(200000 + i), said = store(*two, cod);
        if (said == "STORED") toldTwo.insert(cod);
        else ADD_FAILURE() << said;
      }
      two->WriteLine("quit");
      two->Wait();
    }
    std::this_thread::sleep_until(stoppedAt + kStationSilence + std::chrono::seconds(1));
    ::kill(one->pid(), SIGCONT);
    if (c.readKept) {
      one->WriteLine("count");
      EXPECT_EQ(one->ReadLine(std::chrono::seconds(60)).value_or("<nothing>"), "COUNT 21");
      one->WriteLine("release");
      EXPECT_EQ(one->ReadLine().value_or("<nothing>"), "RELEASED");
    }
    EXPECT_EQ(store(*one, "100002"), "STORED");
    one->WriteLine("quit");
    one->Wait();
    std::string integrity;
    const std::set<std::string> stored = StoredCods(server / "tbteste.db", integrity);
    EXPECT_EQ(integrity, "ok");
    int lost = 0;
    for (const std::string& cod : toldTwo) lost += stored.count(cod) == 0;
    EXPECT_EQ(lost, 0) << "rows told stored to station 2 lost, of " << toldTwo.size();
    EXPECT_EQ(stored.count("100001") + stored.count("100002"), 2u);
  }
}

// A data folder out of reach for a while under the one station standing in
// it: what that station is told, as each of its calls meets it.
class FolderOutOfReachTest : public ::testing::Test {
 protected:
  void SetUp() override { testtables::Register(); }
  // The text of the EngineError `run` raises ("" when none).
  static std::string ErrorOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const EngineError& e) {
      return e.what();
    }
    return {};
  }
  // Sets up `folder` as a data folder with a row stored; then, with writes
  // under way, `go` puts it out of reach, and each of this station's calls
  // meets it: a write's commit at once, and once this station found the
  // folder gone; a write's first change of a table file; a read through a
  // table kept open; a table's opening. Their refusals, each named.
  static std::vector<std::pair<std::string, std::string>> Refused(const fs::path& folder,
                                                                  const std::function<void()>& go) {
    const std::string at = folder.string();
    MarkNewFolder(folder);
    for (const char* name : {"tbteste.db", "tbnumerado", "tbauto.db"}) Table(at, name).Open();
    EndNewFolder(folder);
    Table kept(at, "tbteste.db");
    kept.Open();
    kept.Insert();
    kept.FieldByName("COD").SetAsString("000001");
    kept.Post();
    Table now(at, "tbteste.db"), later(at, "tbnumerado"), change(at, "tbauto.db");
    auto begin = [](Table& t, const char* field, const char* value) {
      t.Open();
      t.BeginBatch();
      if (!field) return;
      t.Insert();
      t.FieldByName(field).SetAsString(value);
      t.Post();
    };
    begin(now, "COD", "000002");
    begin(later, "NUM", "1");
    begin(change, nullptr, nullptr);
    go();
    std::vector<std::pair<std::string, std::string>> said;
    said.emplace_back("a commit at once", ErrorOf([&] { now.CommitBatch(); }));
    std::string refusal;
    for (int i = 0; i < 2000 && detail::GatePasses(detail::StandingOf(folder), 0, refusal); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    said.emplace_back("a commit once the station found the folder gone", ErrorOf([&] { later.CommitBatch(); }));
    said.emplace_back("a first change of a table file", ErrorOf([&] {
                        change.Insert();
                        change.FieldByName("Texto").SetAsString("X");
                        change.Post();
                      }));
    try {
      change.AbandonBatch();
    } catch (const EngineError&) {
    }
    said.emplace_back("a read through a table kept open", ErrorOf([&] {
                        for (kept.First(); !kept.Eof(); kept.Next()) kept.FieldByName("COD").AsString();
                      }));
    said.emplace_back("a table's opening", ErrorOf([&] { Table(at, "tbteste.db").Open(); }));
    return said;
  }
  // Each refusal begins with one of `words`.
  static void AllSay(const std::vector<std::pair<std::string, std::string>>& said,
                     const std::vector<std::string>& words) {
    for (const auto& [what, text] : said) {
      SCOPED_TRACE(what);
      EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const std::string& w) { return text.rfind(w, 0) == 0; }))
          << text;
      EXPECT_EQ(text.find("deu por encerrada"), std::string::npos) << text;
      EXPECT_EQ(text.find("deixou de guardar o bloqueio desta estação"), std::string::npos) << text;
    }
  }
  static long long Rows(const fs::path& folder) {
    Table t(folder.string(), "tbteste.db");
    t.Open();
    return t.RecordCount();
  }
  tq::testing::TempDataFolder data_;
};

// Renamed away for a while: every call is told the folder is not there;
// renamed back, the station stores again, and nothing of a refused write
// is in the file. Another folder put at its name (a copy of it, as a backup
// restored): every call is told so.
TEST_F(FolderOutOfReachTest, AFolderRenamedAwayIsSaidAsTheFolderNeverAsAStationTakenForDead) {
  const fs::path folder = data_.root() / "local" / "Tramelquin2007", away = data_.root() / "longe";
  fs::create_directories(folder);
  const auto said = Refused(folder, [&] { fs::rename(folder, away); });
  AllSay(said, {"A pasta de dados \"" + folder.string() + "\" não existe ou não está acessível."});
  fs::rename(away, folder);
  Table t(folder.string(), "tbteste.db");
  t.Open();
  t.Insert();
  t.FieldByName("COD").SetAsString("000003");
  EXPECT_NO_THROW(t.Post());
  EXPECT_EQ(Rows(folder), 2);

  const fs::path other = data_.root() / "outra" / "Tramelquin2007";
  fs::create_directories(other);
  const auto put = Refused(other, [&] {
    fs::rename(other, away.string() + "2");
    fs::copy(away.string() + "2", other, fs::copy_options::recursive);
  });
  AllSay(put, {"A pasta de dados \"" + other.string() + "\" não é mais a pasta em que esta estação entrou"});
}

// Its share dropped (its file system's process gone: every call fails), or
// the share taken away and its mount point left empty: every call is told
// the folder is not there, or is empty; never that another station took
// this one for dead.
TEST_F(FolderOutOfReachTest, AShareDroppedIsSaidAsTheFolderNeverAsAStationTakenForDead) {
  if (const auto why = tq::testing::BindMount::Unavailable()) GTEST_SKIP() << "not run: " << *why;
  struct Case {
    const char* what;
    bool detach;
    // How the refusals begin, given the folder as quoted: the folder's own
    // words; where the station cannot make its file again, its registration
    // refused naming the share's answer.
    std::function<std::vector<std::string>(const std::string&)> says;
  };
  const Case cases[] = {
      {"its file system's process gone", false,
       [](const std::string& folder) {
         return std::vector<std::string>{"A pasta de dados " + folder + " não existe ou não está acessível.",
                                         "Não foi possível registrar esta estação na pasta de dados " + folder +
                                             " (a conexão com o compartilhamento de rede caiu)."};
       }},
      {"its mount point left empty", true,
       [](const std::string& folder) {
         return std::vector<std::string>{"A pasta de dados " + folder +
                                         " está vazia: as tabelas do sistema não estão nela."};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string n = std::to_string(&c - cases);
    const fs::path server = data_.root() / ("servidor" + n);
    fs::create_directories(server);
    // The data folder is the mount itself.
    tq::testing::BindMount mount(server, data_.root() / ("rede" + n) / "Tramelquin2007", false);
    const fs::path folder = mount.target();
    const auto said = Refused(folder, [&] { mount.Drop(c.detach); });
    const std::vector<std::string> words = c.says("\"" + folder.string() + "\"");
    AllSay(said, words);
  }
}

// Whether a process under `ancestor` (not itself) stands stopped.
bool ADescendantStandsStopped(pid_t ancestor) {
  std::map<pid_t, pid_t> parentOf;
  std::set<pid_t> stopped;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    const pid_t pid = std::stoi(name);
    parentOf[pid] = parent;
    if (state == 'T') stopped.insert(pid);
  }
  for (pid_t pid : stopped)
    for (pid_t p = parentOf[pid]; p > 1; p = parentOf.count(p) ? parentOf[p] : 0)
      if (p == ancestor) return true;
  return false;
}

// The tests started in the background by a shell that then ends (a terminal
// closed, a session left), while a row stands stopped: a station it stopped
// or this program standing still. The shell leads the run's process group,
// as a shell with job control starts a job; once it is gone nothing of the
// session can continue a process stopped in that group any more, and the
// kernel ends it with a hang-up. The row goes on and passes.
TEST(RunsOfAShellThatEnds, ARowStandingStoppedWhenTheShellEndsGoesOnAndPasses) {
  if (const auto why = tq::testing::BindMount::Unavailable()) GTEST_SKIP() << "not run: " << *why;
  struct Case {
    const char* what;
    const char* row;
  };
  const Case cases[] = {
      {"a station the row stopped", "StationsOnTwoMounts.AStationLetInAgainReadsTheFolderAsItIs"},
      {"this program standing still", "ShareCheckTest.AStationHeldStillBesideAStationItKnewIsNotTakenForDead"},
  };
  tq::testing::TempDataFolder folder;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = (folder.root() / ("run" + std::to_string(++n) + ".log")).string();
    // The run in the shell's group, its end said on the shell's output; the
    // shell ends once a line comes on its input.
    const std::string script =
        "( \"$0\" --gtest_color=no --gtest_filter=\"$1\" > \"$2\" 2>&1; echo \"ended $?\" ) & read go";
    std::vector<std::string> args = {"/bin/sh", "-c", script, self, c.row, log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int go[2], said[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0);
    const pid_t shell = ::fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
      ::setpgid(0, 0);
      // A hang-up ends the run's stopped processes as it would under any
      // terminal, also where this program was started ignoring it (nohup).
      ::signal(SIGHUP, SIG_DFL);
      sigset_t hangUp;
      ::sigemptyset(&hangUp);
      ::sigaddset(&hangUp, SIGHUP);
      ::sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
      ::dup2(go[0], 0);
      ::dup2(said[1], 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::setpgid(shell, shell);
    ::close(go[0]);
    ::close(said[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ADescendantStandsStopped(shell) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ADescendantStandsStopped(shell)) << "nothing of the run stood stopped";
    (void)!::write(go[1], "\n", 1);
    ::close(go[1]);
    int status = 0;
    ::waitpid(shell, &status, 0);
    // Its end, as the shell's run says it.
    std::string out;
    const auto ends = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    for (char buf[256];;) {
      pollfd p{said[0], POLLIN, 0};
      if (std::chrono::steady_clock::now() > ends) {
        out += "<the run went on past 300 s>";
        break;
      }
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t got = ::read(said[0], buf, sizeof buf);
      if (got == 0 || (got < 0 && errno != EINTR)) break;
      if (got > 0) out.append(buf, static_cast<size_t>(got));
    }
    ::close(said[0]);
    std::ifstream in(log);
    const std::string told((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(out, "ended 0\n") << told;
  }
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
// bit), a dead station's file of another user stays: silent on a local
// disk (the locks pass), it is judged dead once, said once naming it and its user, and no
// later write waits for it, until the file changes again (its station beats:
// a live one).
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
  const std::string record =
      "Tramelquin Advanced: uma estação\nstation=estacao-parada\nhost=CAIXA-9\npid=4545\nstart=9\nbeat=3\n";
  std::ofstream(dead) << record;
  ::chown(dead.c_str(), 41001, 41001);
  const auto [program, args] = AsUser(tq::testing::kNobody, tq::testing::kNobody, "",
                                      {"checks", folder.dataDir().string(), "5", "1000", "sim", "linha"});
  ChildProcess station(program, args);
  std::vector<std::string> checked, notices, asked;
  for (int i = 0; i < 20 && checked.size() < 5; ++i) {
    const std::string line = station.ReadLine().value_or("<nothing>");
    if (line.rfind("NOTICE ", 0) == 0) notices.push_back(line.substr(7));
    else if (line.rfind("ASKED ", 0) == 0) asked.push_back(line.substr(6));
    else if (line.rfind("CHECKED ", 0) == 0 || line.rfind("ERROR ", 0) == 0) checked.push_back(line);
    else ADD_FAILURE() << line;
    if (checked.empty() || line != checked.back() || checked.size() == 5) continue;
    // After the second check its station beats once more, before the third,
    // as a station beats: its record written over in place, never emptied
    // (a file seen empty by the looking station's beating thread is no
    // station's, and its verdict would go with it).
    if (checked.size() == 2) {
      const std::string beat = record.substr(0, record.size() - 2) + "4\n";
      const int fd = ::open(dead.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0) << dead;
      EXPECT_EQ(::pwrite(fd, beat.data(), beat.size(), 0), static_cast<ssize_t>(beat.size()));
      ::close(fd);
    }
    // After the fourth, it stands still again for longer than the silence:
    // judged dead again (by the fifth check or a look before), not said again.
    if (checked.size() == 4) std::this_thread::sleep_for(kStationSilence + std::chrono::seconds(2));
    station.WriteLine("");
  }
  station.Wait();
  ASSERT_EQ(checked.size(), 5u);
  EXPECT_EQ(checked[4].rfind("CHECKED ", 0), 0u) << "not judged dead again: " << checked[4];
  ASSERT_EQ(checked[0].rfind("CHECKED ", 0), 0u) << checked[0];
  EXPECT_GE(std::stoll(checked[0].substr(8)), kStationSilence.count()) << "judged before it stood still";
  ASSERT_EQ(checked[1].rfind("CHECKED ", 0), 0u) << checked[1];
  EXPECT_LT(std::stoll(checked[1].substr(8)), kStationSilence.count()) << "the second check waited to judge it again";
  EXPECT_NE(checked[2].find("esta estação conseguiu tomar o bloqueio da estação \"CAIXA-9\" (processo 4545), que "
                            "continua em funcionamento"),
            std::string::npos)
      << "a dead verdict outlived a change of its file: " << checked[2];
  EXPECT_TRUE(asked.empty()) << asked.front();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("\"" + dead.string() + "\" (estação \"CAIXA-9\", processo 4545, do usuário \"41001\")"),
            std::string::npos)
      << notices[0];
  EXPECT_NE(notices[0].find("não pôde ser apagado por esta estação (permissão negada)"), std::string::npos)
      << notices[0];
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
    EXPECT_EQ(second.Wait(), 0) << "the other station did not end cleanly";
    EXPECT_EQ(line.rfind(c.second, 0), 0u) << line;
    if (c.shutTo)
      EXPECT_NE(line.find("tem o registro de uma estação, \"" + file.string() +
                          "\", do usuário \"número 41001\", que esta estação não pode abrir (permissão negada)"),
                std::string::npos)
          << line;
    first.WriteLine("");
    // Each ends cleanly, joined before it opened any table.
    EXPECT_EQ(first.Wait(), 0) << "the station did not end cleanly";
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
// bit or without it, a folder everyone writes with the sticky bit): the
// first user's start makes every table file with the permissions its umask
// gives, none for other users where the folder gives them none, and the
// folder's group also where its maker's own group is another; the stations'
// folder with the data folder's own mode; so a second user of the group
// stores where the umask lets the group write.
TEST(GroupFolder, EveryFileMadeTakesTheUmaskAndTheStationsFolderTheDataFoldersMode) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  struct Case {
    const char* what;
    mode_t umask, folderMode;
    mode_t tableMode;
    const char* second;  // the second user of the group storing a row: "STORED", or the refusal's beginning
    bool ownGroups = false;  // each user's own group its primary one, the office's beside it
  };
  const Case cases[] = {
      {"a group's folder, umask 002", 002, 02775, 0664, "STORED"},
      {"a group's folder, umask 022", 022, 02775, 0644, "ERROR Não é possível gravar na tabela"},
      {"a folder everyone writes, umask 022", 022, 01777, 0644, "ERROR Não é possível gravar na tabela"},
      {"a group's folder closed to others, umask 002", 002, 02770, 0660, "STORED"},
      {"a group's folder closed to others, umask 022", 022, 02770, 0640, "ERROR Não é possível gravar na tabela"},
      {"a group's folder without the set-group-id bit, each user's group its own", 002, 0770, 0660, "STORED",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, c.folderMode, kFirst));
    const fs::path data = folder.dataDir();
    const mode_t kept = ::umask(c.umask);
    auto run = [&](unsigned uid, const std::string& groups, std::vector<std::string> args) {
      return FirstLineAs(uid, groups.empty() || c.ownGroups ? uid : kGroup, groups, std::move(args));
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

// The mark of a new folder another user left empty (a set-up it ended where
// the mark could not go), which this user may not write: marking the folder
// names the mark and its user, and says in Portuguese what the system
// answered and that nothing was stored.
TEST(GroupFolder, AMarkOfAnotherUserThatCannotBeWrittenIsNamedWithTheSystemsAnswerInPortuguese) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  tq::testing::TempDataFolder folder;
  ASSERT_NO_FATAL_FAILURE(ShareWithGroup(folder, kGroup, 02775));
  const fs::path mark = folder.dataDir() / kNewFolderMarker;
  std::ofstream(mark, std::ios::trunc).close();
  ASSERT_EQ(::chown(mark.c_str(), kFirst, kGroup), 0);
  ASSERT_EQ(::chmod(mark.c_str(), 0644), 0);
  const std::string said = FirstLineAs(kSecond, kGroup, std::to_string(kGroup), {"mark"});
  EXPECT_EQ(said, "ERROR Não foi possível gravar o arquivo \"" + mark.string() +
                      "\", do usuário \"número 41001\", que o sistema usa ao preparar uma pasta de dados nova "
                      "(permissão negada). Nada foi gravado. Peça ao responsável pela rede que apague esse arquivo e "
                      "tente de novo.");
  EXPECT_FALSE(IsNewFolder(folder.dataDir()));
}

// A group's folder with the sticky bit (no user may remove another's file
// there): a station of the second user killed in the middle of a write
// leaves its journal, and the first user of the group goes on reading and
// storing in that table, the killed write rolled back; its journal has the
// data folder's group, also where the folder has no set-group-id bit and the
// writer's own group is another. Where the other user may not write that
// journal (the tables were made under umask 022) even a read is refused,
// naming it and its owner.
TEST(GroupFolder, AWriteAnotherUsersKilledStationLeftIsRolledBackByTheNextUser) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  struct Case {
    const char* what;
    mode_t folderMode;
    unsigned killedGid;  // the killed station's user's own group (the office's is among its groups)
    mode_t killedUmask;
    bool refused;        // the other user's read and store are refused naming the journal
    mode_t tablesUmask = 002;
    unsigned killed = kSecond, reader = kFirst;
  };
  const Case cases[] = {
      {"a group's folder with the sticky bit, umask 002", 03775, kGroup, 002, false},
      {"the same, the killed station's umask 022", 03775, kGroup, 022, false},
      {"a folder with the sticky bit without the set-group-id bit, the writer's group its own", 01775, kSecond,
       002, false},
      {"a group's folder, its tables made under umask 022, their maker's station killed", 02775, kGroup, 022, true,
       022, kFirst, kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, c.folderMode, kFirst));
    const fs::path data = folder.dataDir();
    const fs::path file = data / "tbteste.db", journal = data / "tbteste.db-journal";
    const mode_t kept = ::umask(c.tablesUmask);
    auto run = [&](unsigned uid, unsigned gid, std::vector<std::string> args) {
      return FirstLineAs(uid, gid, std::to_string(kGroup), std::move(args), std::chrono::seconds(60));
    };
    ASSERT_EQ(run(kFirst, kGroup, {"tables"}), "MADE");
    ASSERT_EQ(run(kFirst, kGroup, {"store", "000001"}), "STORED");
    ::umask(c.killedUmask);
    {
      const auto [program, all] = AsUser(c.killed, c.killedGid, std::to_string(kGroup), {"midwrite", "3000"});
      ChildProcess killed(program, all);
      ASSERT_EQ(killed.ReadLine(std::chrono::seconds(60)), "WRITING");
      killed.Kill(SIGKILL);
      killed.Wait();
    }
    ::umask(002);
    struct stat st {};
    ASSERT_EQ(::stat(journal.c_str(), &st), 0) << "no journal left";
    ASSERT_EQ(st.st_uid, c.killed);
    EXPECT_EQ(st.st_gid, kGroup) << "the journal took its writer's own group";
    ASSERT_GT(st.st_size, 0);
    ASSERT_GT(fs::file_size(file), 1u << 20) << "the killed write did not reach the table file";
    const std::string read = run(c.reader, kGroup, {"count"});
    const std::string stored = run(c.reader, kGroup, {"store", "000777"});
    ::umask(kept);
    if (!c.refused) {
      EXPECT_EQ(read, "1");
      EXPECT_EQ(stored, "STORED");
      ASSERT_EQ(::stat(journal.c_str(), &st), 0);
      EXPECT_EQ(st.st_size, 0) << "the journal is emptied, not removed";
    } else {
      const std::string refusal = "ERROR Não é possível usar a tabela \"" + file.string() + "\": o arquivo \"" +
                                  journal.string() + "\" ao lado dela, do usuário \"" +
                                  tq::sys::UserShownName(c.killed) + "\"";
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

// The same group's folder with the sticky bit: as the next user's read ends
// the rollback of the killed station's write, a hard link to a file outside
// the folder is put in the journal's place (the journal's user may remove
// it). A link to a file another user of the group lets this user write is
// neither removed (the sticky bit) nor emptied: the read is refused naming
// it, the file it leads to keeps every byte, and once the link is gone the
// table reads as rolled back. A link to a file of this user is removed
// (that name only), the file intact.
TEST(GroupFolder, AHardLinkInAJournalsPlaceIsNeverEmptiedThrough) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002, kThird = 41003;
  struct Case {
    const char* what;
    unsigned owner;  // of the file outside the folder
    bool refused;    // the read is refused naming the link (else it reads, the link's name removed)
  };
  const Case cases[] = {
      {"a file another user of the group lets this user write", kThird, true},
      {"a file of this user", kFirst, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, 03775, kFirst));
    const fs::path data = folder.dataDir();
    const fs::path file = data / "tbteste.db", journal = data / "tbteste.db-journal";
    const mode_t kept = ::umask(002);
    auto run = [&](unsigned uid, std::vector<std::string> args) {
      return FirstLineAs(uid, kGroup, std::to_string(kGroup), std::move(args), std::chrono::seconds(60));
    };
    ASSERT_EQ(run(kFirst, {"tables"}), "MADE");
    ASSERT_EQ(run(kFirst, {"store", "000001"}), "STORED");
    {
      const auto [program, all] = AsUser(kSecond, kGroup, std::to_string(kGroup), {"midwrite", "3000"});
      ChildProcess killed(program, all);
      ASSERT_EQ(killed.ReadLine(std::chrono::seconds(60)), "WRITING");
      killed.Kill(SIGKILL);
      killed.Wait();
    }
    struct stat st {};
    ASSERT_EQ(::stat(journal.c_str(), &st), 0) << "no journal left";
    ASSERT_EQ(st.st_uid, kSecond);
    // The file outside the folder, which this user may write.
    const fs::path outside = folder.root() / "fora" / "planilha.txt";
    fs::create_directories(outside.parent_path());
    fs::permissions(outside.parent_path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string bytes = "Prezado cliente, segue a planilha.";
    std::ofstream(outside) << bytes;
    ASSERT_EQ(::chown(outside.c_str(), c.owner, kGroup), 0);
    ASSERT_EQ(::chmod(outside.c_str(), 0664), 0);
    const auto [program, all] = AsUser(kFirst, kGroup, std::to_string(kGroup), {"removaljournal"});
    ChildProcess reader(program, all);
    ASSERT_EQ(reader.ReadLine(std::chrono::seconds(60)).value_or("<nothing>"), "REMOVING");
    ASSERT_EQ(::unlink(journal.c_str()), 0);
    ASSERT_EQ(::link(outside.c_str(), journal.c_str()), 0);
    reader.WriteLine("");
    const std::string read = reader.ReadLine(std::chrono::seconds(60)).value_or("<nothing>");
    EXPECT_EQ(reader.Wait(), 0);
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes)
        << "written through the link";
    if (c.refused) {
      EXPECT_EQ(read.rfind("REFUSED Não é possível usar a tabela \"" + file.string() + "\": no lugar do arquivo \"" +
                               journal.string() + "\" ao lado dela",
                           0),
                0u)
          << read;
      EXPECT_NE(read.find("há um arquivo que é também outro arquivo (um link físico, com 2 nomes) do usuário \"" +
                          tq::sys::UserShownName(kThird) + "\""),
                std::string::npos)
          << read;
      ASSERT_TRUE(fs::equivalent(journal, outside)) << "the link was removed";
      ASSERT_EQ(::unlink(journal.c_str()), 0);
    } else {
      EXPECT_EQ(read, "READ 1");
      EXPECT_FALSE(fs::exists(fs::symlink_status(journal)));
    }
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
    // The link gone, the killed write is not in the table.
    EXPECT_EQ(run(kFirst, {"count"}), "1");
    EXPECT_EQ(run(kFirst, {"store", "000777"}), "STORED");
    ::umask(kept);
  }
}

}  // namespace

namespace {

// Another clerk of the group swaps a link to a table file of its own into a
// table's place just as a station opens it (between the program's look at
// the name and the file's opening), and back aside after: no row told stored
// goes where the link points, every row told stored is in the table, and
// each refusal names the link. Also where the link stands there only while
// SQLite opens the file for writing, and the opening for reading it tries
// then finds the table: the link is named, never a folder that "does not
// let write". The station ends with the link standing in the table's place.
TEST(GroupFolder, ALinkSwappedIntoATablesPlaceIsNeverWrittenThrough) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  for (const char* when : {"at the name", "writing"}) {
    SCOPED_TRACE(when);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, 02775, kFirst));
    const fs::path data = folder.dataDir(), file = data / "tbteste.db";
    const mode_t kept = ::umask(002);
    ASSERT_EQ(FirstLineAs(kFirst, kGroup, std::to_string(kGroup), {"tables"}), "MADE");
    ASSERT_EQ(FirstLineAs(kFirst, kGroup, std::to_string(kGroup), {"store", "000001"}), "STORED");
    // The other clerk's own table file, a copy of the office's, and its link
    // beside the table.
    const fs::path own = folder.root() / "isca", link = data / ".atalho";
    fs::create_directory(own);
    fs::copy_file(file, own / "tbteste.db");
    ASSERT_EQ(::chown(own.c_str(), kSecond, kGroup), 0);
    ASSERT_EQ(::chown((own / "tbteste.db").c_str(), kSecond, kGroup), 0);
    fs::create_symlink(own / "tbteste.db", link);
    ASSERT_EQ(::lchown(link.c_str(), kSecond, kGroup), 0);
    std::vector<std::string> args = {"swapstores", "20", link.string()};
    if (std::string(when) == "writing") args.push_back("writing");
    const auto [program, all] = AsUser(kFirst, kGroup, std::to_string(kGroup), args);
    ChildProcess station(program, all);
    std::vector<std::string> stored, refused;
    for (std::string line; (line = station.ReadLine(std::chrono::seconds(60)).value_or("DONE")) != "DONE";) {
      if (line.rfind("STORED ", 0) == 0) stored.push_back(line.substr(7));
      else if (line.rfind("REFUSED ", 0) == 0) refused.push_back(line.substr(8));
      else ADD_FAILURE() << line;
    }
    // It ends with the link in the table's place, its table file kept for
    // reuse closed at its end (SQLite looks at the name then): cleanly.
    EXPECT_EQ(station.Wait(std::chrono::seconds(60)), 0) << "the station did not end cleanly";
    ::umask(kept);
    ASSERT_TRUE(fs::is_symlink(file)) << "the link was not left in the table's place";
    fs::rename(file, link);
    fs::rename(file.string() + ".guardado", file);
    EXPECT_EQ(refused.size(), 10u);
    for (const std::string& r : refused)
      EXPECT_NE(r.find("A tabela \"tbteste.db\" da pasta de dados \"" + data.string() +
                       "\" é uma ligação simbólica de outro usuário"),
                std::string::npos)
          << r;
    auto rows = [](const fs::path& table) {
      std::set<std::string> cods;
      sqlite3* db = nullptr;
      sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, "unix");
      RegisterTextOrder(db);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT COD FROM tbteste", -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW) cods.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
      sqlite3_close(db);
      return cods;
    };
    std::set<std::string> expected(stored.begin(), stored.end());
    expected.insert("000001");
    EXPECT_EQ(rows(file), expected) << "a row told stored is missing, or one not told is there";
    EXPECT_EQ(rows(own / "tbteste.db"), std::set<std::string>{"000001"}) << "written where the link points";
  }
}

// Another clerk of the group puts a link to a table file of its own (a copy
// of the office's, the record lock with it, in a folder the group may write)
// in a table's place while a station holds a record lock there: the
// station's renewals of its lock never go where the link points.
TEST(GroupFolder, ARecordLocksRenewalNeverWritesThroughAnotherUsersLink) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  tq::testing::TempDataFolder folder;
  folder.SetSetting("data", "lock_lease_ms", "600");  // renewed every 100 ms
  ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, 02775, kFirst));
  const fs::path data = folder.dataDir(), file = data / "tbteste.db";
  const mode_t kept = ::umask(002);
  ASSERT_EQ(FirstLineAs(kFirst, kGroup, std::to_string(kGroup), {"tables"}), "MADE");
  ASSERT_EQ(FirstLineAs(kFirst, kGroup, std::to_string(kGroup), {"store", "000001"}), "STORED");
  const auto [program, args] = AsUser(kFirst, kGroup, std::to_string(kGroup), {"edit", "000001"});
  ChildProcess station(program, args);
  ASSERT_EQ(station.ReadLine().value_or("<nothing>"), "LOCKED");
  ::umask(kept);
  const fs::path own = folder.root() / "isca", link = data / ".atalho";
  fs::create_directory(own);
  fs::copy_file(file, own / "tbteste.db");
  ASSERT_EQ(::chown(own.c_str(), kSecond, kGroup), 0);
  ASSERT_EQ(::chmod(own.c_str(), 02775), 0);  // the group may write there
  ASSERT_EQ(::chown((own / "tbteste.db").c_str(), kSecond, kGroup), 0);
  ASSERT_EQ(::chmod((own / "tbteste.db").c_str(), 0664), 0);
  fs::create_symlink(own / "tbteste.db", link);
  ASSERT_EQ(::lchown(link.c_str(), kSecond, kGroup), 0);
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes(own / "tbteste.db");
  fs::rename(file, data / "tbteste.db.guardado");
  fs::rename(link, file);
  // Twenty renewal periods with the link in the table's place.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  fs::rename(file, link);
  fs::rename(data / "tbteste.db.guardado", file);
  EXPECT_TRUE(bytes(own / "tbteste.db") == before) << "the renewal wrote where the link points";
  station.WriteLine("exit");
  EXPECT_EQ(station.Wait(), 0);
}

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

// A station's file takes the data folder's group as every file the program
// makes there does, also where the folder has no set-group-id bit and the
// clerk's primary group is another (a clerk outside the group keeps its
// own); it stays readable by every station.
TEST(GroupFolder, AStationsFileTakesTheDataFoldersGroupAsEveryFileMadeThere) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  constexpr unsigned kGroup = 41000, kFirst = 41001;
  struct Case {
    const char* what;
    mode_t folderMode;
    bool inGroup;
  };
  const Case cases[] = {
      {"a group's folder without the set-group-id bit", 0775, true},
      {"the same, closed to others", 0770, true},
      {"a group's folder with the set-group-id bit", 02775, true},
      {"a folder everyone writes, a clerk outside the group", 01777, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder folder;
    ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, c.folderMode, kFirst));
    const mode_t kept = ::umask(002);
    const auto [program, args] = AsUser(kFirst, kFirst, c.inGroup ? std::to_string(kGroup) : "", {"join"});
    ChildProcess station(program, args);
    ::umask(kept);
    ASSERT_EQ(station.ReadLine().value_or("<nothing>"), "JOINED");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder.dataDir() / kStationsFolder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, c.inGroup ? kGroup : kFirst) << "the station's file";
    EXPECT_EQ(st.st_mode & 07777, 0664u) << "the station's file, under umask 002";
    station.WriteLine("");
    EXPECT_EQ(station.Wait(), 0);
  }
}

// Every refusal and notice of the stations that names what the system
// answered says it in Portuguese, as the rest of its text.
TEST(StationTexts, TheSystemsAnswerIsSaidInPortuguese) {
  const stations::FolderPaths paths("/srv/Tramelquin2007");
  stations::Other other;
  other.record.host = "CAIXA-2";
  other.record.pid = 4242;
  other.unreadable = EACCES;
  struct Case {
    const char* what;
    std::string text;
    const char* said;
  };
  const Case cases[] = {
      {"a share that takes no locks", stations::NoLocksText(paths.folder, ENOLCK),
       "não aceita bloqueios de arquivo (não há bloqueios de arquivo disponíveis)"},
      {"a file system without the operation", stations::NoLocksText(paths.folder, EOPNOTSUPP),
       "(o sistema de arquivos não aceita essa operação)"},
      {"a station not registered", stations::NotRegisteredText(paths.folder, EIO),
       "(erro de leitura ou gravação no disco)"},
      {"a dead station's file not removed", stations::UnremovableText(paths, std::string(32, 'd'), other, EPERM),
       "não pôde ser apagado por esta estação (permissão negada)"},
      {"a station's file not opened", stations::UnreadableText(paths, std::string(32, 'd'), other),
       "que esta estação não pode abrir (permissão negada)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(c.text.find(c.said), std::string::npos) << c.text;
  }
}

// Every refusal of the data folder ends its account with what was not done,
// by the read under way: in a read, that the table was not read (never that
// nothing was stored: a write may be stored before that read); in a write,
// that nothing was stored.
TEST(StationTexts, EveryRefusalSaysWhatWasNotDoneAsTheReadUnderWaySays) {
  const stations::FolderPaths paths("/srv/fora-do-ar/Tramelquin2007");
  const fs::path table = paths.folder / "tbteste.db";
  stations::Other other;
  other.record.host = "CAIXA-2";
  other.record.pid = 4242;
  other.unreadable = EACCES;
  stations::Record arrived;
  arrived.host = "CAIXA-3";
  arrived.pid = 4343;
  const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
      {"a live station's lock taken", [&] { return stations::LiveLockTakenText(paths.folder, "CAIXA-2", 4242); }},
      {"a station come meanwhile", [&] { return stations::ArrivedText(paths, arrived); }},
      {"taken for dead", [&] { return stations::TakenForDeadText(paths); }},
      {"the standing lost, the folder out of reach", [&] { return stations::StandingLostText(paths, -1); }},
      {"a station's file not opened", [&] { return stations::UnreadableText(paths, std::string(32, 'd'), other); }},
      {"locks not kept", [&] { return stations::TableLocksNotKeptText(paths.folder); }},
      {"no locks", [&] { return stations::NoLocksText(paths.folder, ENOLCK); }},
      {"a disk full", [&] { return stations::DiskFullText(paths.folder); }},
      {"no stations' folder", [&] { return stations::NotAFolderText(-1, paths); }},
      {"the stations' folder closed", [&] { return stations::StationsUnwritableText(paths); }},
      {"not registered", [&] { return stations::NotRegisteredText(paths.folder, EIO); }},
      {"the program ending", [&] { return stations::EndingText(); }},
      {"this station's file not kept", [&] { return stations::NotKeptText(paths); }},
      {"not the folder joined", [&] { return stations::NotTheFolderJoinedText(paths, table); }},
      {"a missing table", [&] { return MissingTableText(table); }},
      {"a file without its table", [&] { return FileWithoutTableText(table); }},
  };
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    const std::string written = text();
    EXPECT_NE(written.find("ada foi gravado"), std::string::npos) << written;
    EXPECT_EQ(written.find("não foi lida"), std::string::npos) << written;
    const detail::TableRead reading(table.c_str());
    const std::string read = text();
    EXPECT_NE(read.find("abela \"" + table.string() + "\" não foi lida"), std::string::npos) << read;
    EXPECT_EQ(read.find("ada foi gravado"), std::string::npos) << read;
  }
}

// The commands of the README that give the office's group the tables an
// earlier build made rw-r--r-- with their maker's own group (in a folder
// without the set-group-id bit): before them the other clerk is told the
// table is read-only, after them it stores, and so does their maker.
TEST(GroupFolder, TheReadmesCommandsGiveAnEarlierBuildsTablesToTheGroup) {
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "not run: other users' processes need root to start";
  testtables::Register();
  constexpr unsigned kGroup = 41000, kFirst = 41001, kSecond = 41002;
  // The commands of the README's paragraph on such tables, as written there.
  std::vector<std::string> commands;
  {
    std::ifstream readme(fs::path(TQ_SOURCE_DIR) / "README.md");
    bool paragraph = false;
    for (std::string line; std::getline(readme, line);) {
      if (line.find("Tables (and `Backup`) an earlier build made") != std::string::npos) paragraph = true;
      else if (paragraph && line.rfind("- ", 0) == 0) break;
      const size_t at = line.find("sudo ");
      if (paragraph && at != std::string::npos) commands.push_back(line.substr(at + 5));
    }
  }
  ASSERT_EQ(commands.size(), 3u) << "the README's commands were not found";
  tq::testing::TempDataFolder folder;
  ASSERT_NO_FATAL_FAILURE(ShareNewFolderWithGroup(folder, kGroup, 0775, kFirst));
  const fs::path data = folder.dataDir();
  auto run = [&](unsigned uid, std::vector<std::string> args) {
    return FirstLineAs(uid, uid, std::to_string(kGroup), std::move(args));
  };
  const mode_t kept = ::umask(022);
  ASSERT_EQ(run(kFirst, {"tables"}), "MADE");
  // As the earlier build left them: its maker's own group.
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().extension() == ".db") ASSERT_EQ(::chown(e.path().c_str(), kFirst, kFirst), 0) << e.path();
  const std::string before = run(kSecond, {"store", "000777"});
  EXPECT_EQ(before.rfind("ERROR Não é possível gravar na tabela", 0), 0u) << before;
  EXPECT_NE(before.find("somente leitura"), std::string::npos) << before;
  for (std::string command : commands) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"escritorio", std::to_string(kGroup)},
                            {"/srv/tramelquin", data.string()}})
      for (size_t at; (at = command.find(from)) != std::string::npos;) command.replace(at, from.size(), to);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  ::umask(002);
  EXPECT_EQ(run(kSecond, {"store", "000777"}), "STORED");
  EXPECT_EQ(run(kFirst, {"store", "000778"}), "STORED");
  ::umask(kept);
  struct stat st {};
  ASSERT_EQ(::stat((data / "tbteste.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_gid, kGroup);
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02770u);
}

}  // namespace
