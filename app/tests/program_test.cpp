// The real program in real processes (offscreen): one running copy per session.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>

#include "platform/ui/application.h"
#include "testing/bind_mount.h"
#include "testing/child_process.h"
#include "testing/program_run.h"
#include "testing/temp_data.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Program {
 public:
  // `withoutRootRights`: run as another user when the tests run as root.
  // `inChild` runs in the child before the program replaces it (its exit
  // code 125: it could not do its part).
  explicit Program(const fs::path& log, bool withoutRootRights = false, const std::function<bool()>& inChild = {})
      : log_(log) {
    auto [program, args] = withoutRootRights ? tq::testing::WithoutRootRights(TQ_WATCHED_PROGRAM, {})
                                             : std::pair(std::string(TQ_WATCHED_PROGRAM), std::vector<std::string>{});
    std::vector<char*> argv = {program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      ::dup2(fd, 2);
      ::dup2(fd, 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("TRAMELQUIN_UNATTENDED", "1", 1);
      if (inChild && !inChild()) ::_exit(125);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (running()) Kill(SIGKILL);
  }

  pid_t pid() const { return pid_; }
  bool running() {
    if (exited_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
      return false;
    }
    return true;
  }
  // Exit status, waiting at most `limit`; nullopt when still running.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    if (running()) return std::nullopt;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  void Kill(int signal) {
    ::kill(pid_, signal);
    Wait(20s);
  }
  std::string Log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// The program is up once its creation step made its private work-table folder.
bool WaitUntilUp(Program& p, const tq::testing::TempDataFolder& data) {
  const fs::path folder = data.root() / "run" / "tramelquin-work" / std::to_string(p.pid());
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(folder)) return true;
    if (!p.running()) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The first start's work is done once the folder's set-up mark is gone and
// its user table is there (the main window, made before, set up Backup).
bool WaitUntilPrepared(Program& p, const tq::testing::TempDataFolder& data) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(data.dataDir() / "tbusuario.db") && !fs::exists(data.dataDir() / ".tramelquin-pasta-nova"))
      return true;
    if (!p.running()) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

const char* const kNotice = "O sistema já foi inicializado!";

TEST(Program, SecondStartShowsNoticeAndEndsWhileFirstRunsOn) {
  tq::testing::TempDataFolder data;
  Program first(data.root() / "first.log");
  ASSERT_TRUE(WaitUntilUp(first, data)) << first.Log();

  Program second(data.root() / "second.log");
  const auto rc = second.Wait(60s);
  ASSERT_TRUE(rc.has_value()) << "the second start did not end";
  EXPECT_EQ(*rc, 0);
  EXPECT_NE(second.Log().find(std::string("[box] Informação | ") + kNotice), std::string::npos)
      << second.Log();
  EXPECT_TRUE(first.running());
  EXPECT_EQ(first.Log().find(kNotice), std::string::npos);

  // Killed: the lock goes with the process; a new start works.
  first.Kill(SIGKILL);
  Program third(data.root() / "third.log");
  ASSERT_TRUE(WaitUntilUp(third, data)) << third.Log();
  EXPECT_EQ(third.Log().find(kNotice), std::string::npos) << third.Log();

  // Ended by a signal of the session: again a new start works.
  third.Kill(SIGTERM);
  Program fourth(data.root() / "fourth.log");
  ASSERT_TRUE(WaitUntilUp(fourth, data)) << fourth.Log();
  EXPECT_EQ(fourth.Log().find(kNotice), std::string::npos) << fourth.Log();
  fourth.Kill(SIGTERM);
}

// The station files in a data folder whose content names the process `pid`.
int StationFilesOf(const fs::path& dataDir, pid_t pid) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dataDir / ".tramelquin-estacoes", ec)) {
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find("\npid=" + std::to_string(pid) + "\n") != std::string::npos) ++n;
  }
  return n;
}

// A program ended by a signal of its session (SIGTERM at a shut-down or a
// log-out, SIGHUP when its terminal goes, SIGINT of Ctrl+C) ends as Sair
// ends it: its station's file goes with it (the next start of this computer
// meets no station of its own), running or while it starts (waiting for a
// silent station's file another computer left).
TEST(Program, ASignalOfTheSessionEndsTheProgramAsSairDoes) {
  struct Case {
    int signal;
    bool whileStarting;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(::strsignal(c.signal)) + (c.whileStarting ? ", while it starts" : ""));
    tq::testing::TempDataFolder data;
    if (c.whileStarting) {
      Program first(data.root() / "first.log");
      ASSERT_TRUE(WaitUntilPrepared(first, data)) << first.Log();
      first.Kill(SIGTERM);
      std::ofstream(data.dataDir() / ".tramelquin-estacoes" / std::string(32, 'c'))
          << "Tramelquin Advanced: uma estação\nstation=outra-estacao\nhost=CAIXA-3\npid=4242\nstart=9\nbeat=7\n";
    }
    Program p(data.root() / "program.log");
    const auto end = std::chrono::steady_clock::now() + 60s;
    if (c.whileStarting) {
      while (StationFilesOf(data.dataDir(), p.pid()) == 0 && p.running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    } else {
      ASSERT_TRUE(WaitUntilPrepared(p, data)) << p.Log();
    }
    ASSERT_EQ(StationFilesOf(data.dataDir(), p.pid()), 1) << "the program has no station's file\n" << p.Log();
    ::kill(p.pid(), c.signal);
    const auto rc = p.Wait(60s);
    ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
    EXPECT_EQ(*rc, 128 + c.signal) << p.Log();
    EXPECT_EQ(StationFilesOf(data.dataDir(), p.pid()), 0) << "its station's file was left\n" << p.Log();
    EXPECT_EQ(p.Log().find("[box]"), std::string::npos) << p.Log();
  }
}

// Waits until the program's log holds `text` (or it ends); the log then.
bool LogSays(Program& p, const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    if (p.Log().find(text) != std::string::npos) return true;
    if (!p.running()) return p.Log().find(text) != std::string::npos;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// A program whose boxes are shown for real (offscreen) and wait for a hand.
Program ByHand(const fs::path& log, const std::function<void()>& more = {}) {
  return Program(log, false, [more] {
    ::unsetenv("TRAMELQUIN_UNATTENDED");
    ::setenv("TRAMELQUIN_BOXES_BY_HAND", "1", 1);
    if (more) more();
    return true;
  });
}

// The private folders the programs of a test's folder make (their work
// tables), watched from before they start: whether one was ever made for a
// process.
class WorkFolders {
 public:
  explicit WorkFolders(const tq::testing::TempDataFolder& data) : root_(data.root() / "run" / "tramelquin-work") {
    fs::create_directories(root_);
    fs::permissions(root_, fs::perms::owner_all);
    fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(fd_, root_.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~WorkFolders() { ::close(fd_); }
  WorkFolders(const WorkFolders&) = delete;
  WorkFolders& operator=(const WorkFolders&) = delete;
  bool MadeFor(pid_t pid) {
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
      for (char* at = buf; at < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        if (e->len) made_.insert(e->name);
        at += sizeof(inotify_event) + e->len;
      }
    return made_.count(std::to_string(pid)) != 0;
  }

 private:
  fs::path root_;
  int fd_ = -1;
  std::set<std::string> made_;
};

// A station whose life cannot be told yet, again and again, while this
// lives: a file of a station of another computer, its lock free, given a
// new name (a station never seen) before a station could judge it.
class UndecidedStations {
 public:
  explicit UndecidedStations(const fs::path& stations) {
    fs::create_directories(stations);
    thread_ = std::thread([this, stations] {
      fs::path current = stations / Name(0);
      std::ofstream(current) << "Tramelquin Advanced: uma estação\nstation=outra-estacao\nhost=CAIXA-4\n"
                                "pid=4343\nstart=9\nbeat=7\n";
      for (int n = 1; !stop_; ++n) {
        for (int i = 0; i < 25 && !stop_; ++i) std::this_thread::sleep_for(20ms);
        const fs::path next = stations / Name(n);
        std::error_code ec;
        fs::rename(current, next, ec);
        current = next;
      }
      std::error_code ec;
      fs::remove(current, ec);
    });
  }
  ~UndecidedStations() {
    stop_ = true;
    thread_.join();
  }
  UndecidedStations(const UndecidedStations&) = delete;
  UndecidedStations& operator=(const UndecidedStations&) = delete;

 private:
  static std::string Name(int n) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(n));
    return std::string(24, 'e') + hex;
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A signal of the session ends the program as Sair does also while a box
// of its start is up (nobody answers it: the clerk has left) and while its
// start waits for a table another program holds or for a station whose
// life cannot be told yet: the box goes, the wait ends, and the program
// ends at once, its station's file with it, no window made after.
TEST(Program, ASignalAtABoxOrAWaitOfTheStartEndsTheProgramAsSairDoes) {
  enum class At { NotStarted, HeldTable, Question, Undecided };
  struct State {
    At at;
    const char* what;
    std::string shown;  // the log line of the state
  };
  const State states[] = {
      {At::NotStarted, "the box that says the system was not started", "[box up] "},
      {At::HeldTable, "the wait for a table another program holds", "[espera]"},
      {At::Question, "the question about a silent station", "[box up] "},
      {At::Undecided, "the wait for a station whose life cannot be told yet", "[espera]"},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    tq::testing::TempDataFolder data;
    fs::path stations = data.dataDir() / ".tramelquin-estacoes";
    std::string said = state.shown;
    std::unique_ptr<tq::testing::BindMount> share;
    std::unique_ptr<UndecidedStations> undecided;
    sqlite3* holder = nullptr;
    switch (state.at) {
      case At::NotStarted:
        // The folder this station opened before, empty at this start (its
        // share not mounted).
        fs::remove_all(data.dataDir());
        fs::create_directories(data.dataDir());
        data.SetSetting("data", "opened_folder", data.dataDir().string());
        said += "Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy | A pasta de dados";
        break;
      case At::HeldTable: {
        Program first(data.root() / "first.log");
        ASSERT_TRUE(WaitUntilPrepared(first, data)) << first.Log();
        first.Kill(SIGTERM);
        // Another program writes the users table, which the start reads.
        ASSERT_EQ(sqlite3_open((data.dataDir() / "tbusuario.db").c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        break;
      }
      case At::Question: {
        if (const auto why = tq::testing::BindMount::Unavailable()) GTEST_SKIP() << "not run: " << *why;
        // The folder through a mount that cannot show whether the locks
        // pass, beside a station of another computer that stands still.
        fs::create_directories(stations);
        std::ofstream(stations / std::string(32, 'c'))
            << "Tramelquin Advanced: uma estação\nstation=outra-estacao\nhost=CAIXA-3\npid=4242\nstart=9\nbeat=7\n";
        share = std::make_unique<tq::testing::BindMount>(data.driveC(), data.root() / "rede", false);
        data.SetSetting("drives", "C", (data.root() / "rede").string());
        said += " A T E N Ç Ã O ! ! ! | A estação \"CAIXA-3\" (processo 4242)";
        break;
      }
      case At::Undecided: {
        Program first(data.root() / "first.log");
        ASSERT_TRUE(WaitUntilPrepared(first, data)) << first.Log();
        first.Kill(SIGTERM);
        undecided = std::make_unique<UndecidedStations>(stations);
        break;
      }
    }
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(::strsignal(signal));
      WorkFolders work(data);
      // A log of its own: an earlier run's says nothing of this one.
      Program p = ByHand(data.root() / ("program-" + std::to_string(signal) + ".log"));
      ASSERT_TRUE(LogSays(p, said)) << p.Log();
      ::kill(p.pid(), signal);
      const auto rc = p.Wait(60s);
      if (!rc) {
        ADD_FAILURE() << "the program did not end\n" << p.Log();
        continue;
      }
      EXPECT_EQ(*rc, 128 + signal) << p.Log();
      EXPECT_EQ(StationFilesOf(data.dataDir(), p.pid()), 0) << "its station's file was left\n" << p.Log();
      EXPECT_EQ(p.Log().find("[box up]", p.Log().find(said) + said.size()), std::string::npos)
          << "a box was shown after the signal\n" << p.Log();
      EXPECT_FALSE(work.MadeFor(p.pid())) << "its windows were made after the signal\n" << p.Log();
    }
    if (holder) {
      sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    }
  }
}

// A first start whose settings file this user may not write ends at once
// with one box that names the folder to mend (the settings' own folder, or,
// where that is not there yet, the nearest folder above it that is: a
// ~/.config, a home), says whether the file could not be created or
// changed, and makes nothing: no data folder, no folder of its own anywhere.
TEST(Program, AFirstStartWhoseSettingsCannotBeWrittenEndsWithOneBoxMakingNothing) {
  enum class Closed { SettingsFolder, ConfigFolder, Home, FolderOfAFileThere };
  struct Case {
    const char* what;
    Closed closed;
  };
  const Case cases[] = {
      {"the settings' folder", Closed::SettingsFolder},
      {"~/.config, the settings' folder not there", Closed::ConfigFolder},
      {"the home, no ~/.config there", Closed::Home},
      {"the folder of a settings file there without the data folder", Closed::FolderOfAFileThere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder data;
    fs::remove(data.configPath());
    fs::remove_all(data.driveC());
    // The program runs as a user of its own (nobody, when the tests run as
    // root), who may write its own folders but the one closed.
    const bool other = tq::testing::RunningAsRoot();
    fs::permissions(data.root(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(data.root()))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all);
    const fs::path home = data.root() / "home";
    fs::path file = data.configPath(), closed = file.parent_path();
    std::string done = "criado";
    switch (c.closed) {
      case Closed::SettingsFolder: break;
      case Closed::ConfigFolder:
        closed = home / ".config";
        fs::create_directory(closed);
        file = closed / "tramelquin" / "tramelquin.conf";
        break;
      case Closed::Home:
        closed = home;
        file = home / ".config" / "tramelquin" / "tramelquin.conf";
        break;
      case Closed::FolderOfAFileThere:
        std::ofstream(file) << "[drives]\nC=" << data.driveC().string() << "\n";
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
        done = "alterado";
        break;
    }
    if (other) ASSERT_EQ(::chown(closed.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct Writable {
      fs::path folder;
      ~Writable() { fs::permissions(folder, fs::perms::owner_all); }  // for the folder's removal
    } writable{closed};
    auto tree = [&] {
      std::vector<std::string> all;
      for (const auto& e : fs::recursive_directory_iterator(data.root()))
        if (e.path().filename() != "p.log" && e.path().string().find("/run/") == std::string::npos)
          all.push_back(e.path().string());
      std::sort(all.begin(), all.end());
      return all;
    };
    const std::vector<std::string> before = tree();
    const bool byHome = c.closed == Closed::ConfigFolder || c.closed == Closed::Home;
    Program p(data.root() / "p.log", other, [byHome] {
      // The settings where a user's settings go: ~/.config/tramelquin.
      if (byHome) {
        ::unsetenv("TRAMELQUIN_CONFIG");
        ::unsetenv("XDG_CONFIG_HOME");
      }
      return true;
    });
    const auto rc = p.Wait(60s);
    ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
    EXPECT_EQ(*rc, 1) << p.Log();
    const std::string log = p.Log();
    const std::string box = "[box] Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy | O arquivo de "
                            "configuração \"" + file.string() +
                            "\", onde o sistema registra onde fica a pasta de dados, não pôde ser " + done +
                            ": este usuário não tem permissão de gravação na pasta \"" + closed.string() +
                            "\". Peça ao responsável pelo computador que dê a este usuário permissão de gravação na "
                            "pasta \"" + closed.string() + "\" e tente de novo. Nada foi " + done +
                            ". O sistema não foi iniciado.";
    EXPECT_NE(log.find(box), std::string::npos) << log;
    EXPECT_EQ(log.find("[box]"), log.rfind("[box]")) << "more than one box\n" << log;
    EXPECT_EQ(tree(), before) << "the start made something\n" << log;
  }
}

// The tests of the display: a private X server (Xvfb) of the test's own,
// which it can end under the program shown on it.
class XDisplay {
 public:
  XDisplay() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
      if (::access((fs::path(dir) / "Xvfb").c_str(), X_OK) == 0) program_ = fs::path(dir) / "Xvfb";
    if (program_.empty()) return;
    server_ = std::make_unique<tq::testing::ChildProcess>(
        program_.string(), std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                                    "tcp"});
    if (const auto number = server_->ReadLine(60s)) name_ = ":" + *number;
  }
  std::optional<std::string> Unavailable() const {
    if (program_.empty()) return std::string("no Xvfb (tools/deps.sh installs it)");
    if (name_.empty()) return std::string("Xvfb did not start");
    return std::nullopt;
  }
  const std::string& name() const { return name_; }
  // The server ends, as at a log-out.
  void End() {
    server_->Kill(SIGTERM);
    server_->Wait(60s);
  }

 private:
  fs::path program_;
  std::unique_ptr<tq::testing::ChildProcess> server_;
  std::string name_;
};

// The record locks of process `pid` in a table file.
int LocksOf(const fs::path& table, pid_t pid) {
  sqlite3* db = nullptr;
  int n = -1;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM _locks WHERE pid=?", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    sqlite3_bind_int64(st, 1, pid);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// The table files of a data folder that hold a record lock of process `pid`.
std::vector<std::string> FilesLockedBy(const fs::path& dataDir, pid_t pid) {
  std::vector<std::string> locked;
  for (const auto& e : fs::directory_iterator(dataDir))
    if (e.path().extension() == ".db" && LocksOf(e.path(), pid) > 0) locked.push_back(e.path().filename().string());
  return locked;
}

// The display the program shows its windows on ends under it (a log-out, a
// display manager that ended), or a signal of the session comes, while a
// window is in Alterar: the program ends as Sair does, never by a crash: its
// private work tables are removed, the record's lock is let go (another
// station may change it at once), also where another program holds the
// record's table as it ends (a station's long read, or its write: the end
// waits for it a while), its station's file is removed.
TEST(Program, TheDisplayGoneUnderAWindowInAlterarEndsTheProgramAsSairDoes) {
  enum class End { Display, Signal };
  enum class Held { No, Read, Write };
  struct Case {
    const char* what;
    End end;
    Held held;
  };
  const Case cases[] = {
      {"the display gone", End::Display, Held::No},
      {"the display gone, another program reading the table", End::Display, Held::Read},
      {"the display gone, another program writing the table", End::Display, Held::Write},
      {"SIGTERM, another program reading the table", End::Signal, Held::Read},
      {"SIGTERM, another program writing the table", End::Signal, Held::Write},
  };
  tq::ui::EnsureApplication();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XDisplay display;
    if (const auto why = display.Unavailable()) GTEST_SKIP() << "not run: " << *why;
    const tq::testing::SeededData seeded;
    const fs::path orders = seeded.DataDir() / "tbordem.db";
    Program p(seeded.DataDir().parent_path().parent_path() / "program.log", false, [&] {
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::setenv("DISPLAY", display.name().c_str(), 1);
      ::setenv("TRAMELQUIN_ALTERAR_ORDEM", "0000000001", 1);
      return true;
    });
    ASSERT_TRUE(LogSays(p, "[alterar] 0000000001")) << p.Log();
    ASSERT_EQ(LocksOf(orders, p.pid()), 1) << "the order is not locked by the window\n" << p.Log();
    ASSERT_EQ(StationFilesOf(seeded.DataDir(), p.pid()), 1) << p.Log();
    const fs::path work = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "tramelquin-work" / std::to_string(p.pid());
    ASSERT_TRUE(fs::exists(work)) << "no private work tables";
    sqlite3* other = nullptr;
    if (c.held != Held::No) {
      ASSERT_EQ(sqlite3_open(orders.c_str(), &other), SQLITE_OK);
      sqlite3_busy_timeout(other, 30000);  // the window's renewal being written
      ASSERT_EQ(sqlite3_exec(other, c.held == Held::Read ? "BEGIN; SELECT COUNT(*) FROM sqlite_master" : "BEGIN IMMEDIATE",
                             nullptr, nullptr, nullptr),
                SQLITE_OK)
          << sqlite3_errmsg(other);
    }
    if (c.end == End::Display) display.End();
    else ::kill(p.pid(), SIGTERM);
    if (other) {
      // The other program lets go a moment after the program began to end
      // (a program that lets nothing go at its end is gone by then).
      for (auto until = std::chrono::steady_clock::now() + 1500ms; p.running() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(20ms);
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    const auto rc = p.Wait(60s);
    ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
    if (c.end == End::Display) {
      EXPECT_EQ(*rc, 1) << "not ended as the display's end ends it (a crash is 128 and its signal)\n" << p.Log();
      EXPECT_NE(p.Log().find("The X11 connection broke"), std::string::npos) << p.Log();
    } else {
      EXPECT_EQ(*rc, 128 + SIGTERM) << p.Log();
    }
    EXPECT_EQ(LocksOf(orders, p.pid()), 0) << "the record's lock was left\n" << p.Log();
    EXPECT_EQ(FilesLockedBy(seeded.DataDir(), p.pid()), std::vector<std::string>{}) << "record locks were left";
    EXPECT_EQ(StationFilesOf(seeded.DataDir(), p.pid()), 0) << "its station's file was left\n" << p.Log();
    EXPECT_FALSE(fs::exists(work)) << "its private work tables were left";
  }
}

TEST(Program, FirstStartPreparesTheDataFolder) {
  tq::testing::TempDataFolder data;
  fs::remove_all(data.dataDir());
  Program p(data.root() / "p.log");
  ASSERT_TRUE(WaitUntilPrepared(p, data)) << p.Log();
  EXPECT_TRUE(fs::is_directory(data.dataDir() / "Backup" / "Relatorio" / "Tbv"));
  EXPECT_EQ(p.Log().find("[box]"), std::string::npos) << p.Log();
  p.Kill(SIGTERM);
}

// The station's data folder, opened before, is an empty mount point at the
// next start (its network share did not come up): the start ends with a
// message naming the folder, and no table is made there.
TEST(Program, AnEmptiedDataFolderEndsTheStartAndStaysEmpty) {
  tq::testing::TempDataFolder data;
  fs::remove_all(data.dataDir());
  {
    Program first(data.root() / "first.log");
    ASSERT_TRUE(WaitUntilUp(first, data)) << first.Log();
    // Its tables and first user are written once the window shows.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (fs::exists(data.dataDir() / ".tramelquin-pasta-nova") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(20ms);
    first.Kill(SIGTERM);
  }
  ASSERT_TRUE(fs::exists(data.dataDir() / "tbordem.db"));
  ASSERT_FALSE(fs::exists(data.dataDir() / ".tramelquin-pasta-nova"));
  for (const auto& entry : fs::directory_iterator(data.dataDir())) fs::remove_all(entry.path());
  Program p(data.root() / "p.log");
  const auto rc = p.Wait(60s);
  ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
  EXPECT_EQ(*rc, 1) << p.Log();
  EXPECT_NE(p.Log().find("[box] Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy | A pasta de dados \"" +
                         data.dataDir().string() + "\" está vazia"),
            std::string::npos)
      << p.Log();
  EXPECT_TRUE(fs::is_empty(data.dataDir())) << "an empty database was made in place of the office's";
}

// A station whose settings cannot be written set up its data folder (the
// record of it could not be kept): each start says that the folder cannot
// be recorded, and the start that finds the folder empty (its share not
// mounted) asks before making a new database there, which the default
// answer declines: the start ends and the folder stays empty.
TEST(Program, AStationThatCannotRecordItsFolderAsksBeforeMakingADatabaseInAnEmptyOne) {
  tq::testing::TempDataFolder data;
  fs::remove_all(data.dataDir());
  // The program runs as a user of its own (nobody, when the tests run as
  // root), who may write the data and its own folders.
  const bool other = tq::testing::RunningAsRoot();
  fs::permissions(data.root(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  for (const char* folder : {"conf", "run", "data", "home", "C"}) fs::permissions(data.root() / folder, fs::perms::all);
  fs::permissions(data.configPath(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                         ~fs::perms::others_exec);
  auto waitSetUp = [&] {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (fs::exists(data.dataDir() / ".tramelquin-pasta-nova") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(20ms);
  };
  {
    Program first(data.root() / "first.log", other);
    ASSERT_TRUE(WaitUntilUp(first, data)) << first.Log();
    waitSetUp();
    first.Kill(SIGTERM);
  }
  ASSERT_TRUE(fs::exists(data.dataDir() / "tbordem.db"));
  // As a station whose settings could not be written left them: no record
  // of the folder, and a file its user may read and not write.
  {
    std::ifstream in(data.configPath());
    std::stringstream kept;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("opened_folder", 0) != 0) kept << line << '\n';
    in.close();
    std::ofstream(data.configPath(), std::ios::trunc) << kept.str();
  }
  ASSERT_EQ(::chown(data.configPath().c_str(), ::getuid(), ::getgid()), 0);
  fs::permissions(data.configPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(data.root() / "conf", readOnly);
  struct Writable {
    fs::path conf;
    ~Writable() { fs::permissions(conf, fs::perms::owner_all); }  // for the folder's removal
  } writable{data.root() / "conf"};
  const std::string box = "[box] ATENÇÃO !!! | A pasta de dados \"" + data.dataDir().string() + "\"";
  {
    Program second(data.root() / "second.log", other);
    ASSERT_TRUE(WaitUntilUp(second, data)) << second.Log();
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (second.Log().find(box) == std::string::npos && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(20ms);
    const std::string log = second.Log();
    const std::size_t at = log.find(box + " não pôde ser registrada neste computador. Não foi possível ");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find(data.configPath().string(), at), std::string::npos) << log;
    second.Kill(SIGTERM);
  }
  for (const auto& entry : fs::directory_iterator(data.dataDir())) fs::remove_all(entry.path());
  Program third(data.root() / "third.log", other);
  const auto rc = third.Wait(60s);
  ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << third.Log();
  EXPECT_EQ(*rc, 1) << third.Log();
  EXPECT_NE(third.Log().find(box + " está vazia, e este computador não pode registrar a pasta de dados que usa."),
            std::string::npos)
      << third.Log();
  EXPECT_NE(third.Log().find("Nenhuma tabela foi criada na pasta de dados \"" + data.dataDir().string() +
                             "\". O sistema não foi iniciado."),
            std::string::npos)
      << third.Log();
  EXPECT_TRUE(fs::is_empty(data.dataDir())) << "an empty database was made in place of the office's";
}

TEST(Program, DateFormatMessageEndsTheProgram) {
  tq::testing::TempDataFolder data;
  data.SetSetting("locale", "ShortDateFormat", "yyyy/mm/dd");
  Program p(data.root() / "p.log");
  const auto rc = p.Wait(30s);
  ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
  EXPECT_EQ(*rc, 0);
  EXPECT_NE(p.Log().find("[box] ATENÇÃO !!! | A formatação da data exigida pelo sistema"),
            std::string::npos)
      << p.Log();
  // It ended for good: the next start is not refused as a second copy.
  data.SetSetting("locale", "ShortDateFormat", "dd/mm/yyyy");
  Program next(data.root() / "next.log");
  ASSERT_TRUE(WaitUntilUp(next, data)) << next.Log();
  EXPECT_EQ(next.Log().find(kNotice), std::string::npos) << next.Log();
  next.Kill(SIGTERM);
}

TEST(Program, SettingsFileThatCannotBeReadEndsTheStartAndIsKept) {
  tq::testing::TempDataFolder data;
  fs::remove_all(data.dataDir());  // a first start would register the alias
  data.SetSetting("news", "password", "segredo");
  // The user of the program has no right to read the file (root reads
  // anything: the program then runs as another user, who reaches the folders).
  fs::permissions(data.root(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  for (const char* folder : {"conf", "run", "data", "home"}) fs::permissions(data.root() / folder, fs::perms::all);
  std::string before;
  {
    std::ifstream in(data.configPath(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    before = all.str();
  }
  fs::permissions(data.configPath(), fs::perms::none);
  Program p(data.root() / "p.log", true);
  const auto rc = p.Wait(60s);
  ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
  EXPECT_EQ(*rc, 1) << p.Log();
  EXPECT_NE(p.Log().find("[box] Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy | "
                         "Não foi possível ler o arquivo de configuração " +
                         data.configPath().string() + ": permissão negada."),
            std::string::npos)
      << p.Log();
  fs::permissions(data.configPath(), fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream in(data.configPath(), std::ios::binary);
  std::stringstream after;
  after << in.rdbuf();
  EXPECT_EQ(after.str(), before);
  EXPECT_FALSE(fs::exists(data.dataDir()));
}

// A data folder on a share whose mount keeps byte-range locks on each
// computer (CIFS nobrl, NFS nolock or local_lock) ends the start with a
// message naming the option, and nothing is written there; the same share
// without the option starts. The program reads the mount table of its own
// (/proc/self/mountinfo): in a mount namespace of its own it gets the
// machine's, with the share mounted over its drive C.
TEST(Program, AShareMountedWithoutLocksEndsTheStartNamingTheOption) {
  struct Case {
    const char* what;
    std::string type, source, options;
    std::string option;  // named; "": the program starts
  };
  const Case cases[] = {
      {"CIFS with nobrl", "cifs", "//servidor/dados", "rw,vers=3.1.1,cache=strict,nobrl", "nobrl"},
      {"NFS with nolock", "nfs", "servidor:/dados", "rw,vers=3,nolock,local_lock=all", "nolock"},
      {"NFS 4 with local_lock=posix", "nfs4", "servidor:/dados", "rw,vers=4.2,local_lock=posix", "local_lock=posix"},
      {"CIFS passing the locks", "cifs", "//servidor/dados", "rw,vers=3.1.1,cache=strict", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tq::testing::TempDataFolder data;
    std::ifstream machine("/proc/self/mountinfo");
    const fs::path table = data.root() / "mountinfo";
    std::ofstream(table) << machine.rdbuf() << "9999 1 0:99 / " << data.driveC().string() << " rw,relatime - "
                         << c.type << " " << c.source << " " << c.options << "\n";
    Program p(data.root() / "p.log", false, [&] {
      // The mount table of this process, the program's once it replaces it.
      return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             ::mount(table.c_str(), "/proc/self/mountinfo", nullptr, MS_BIND, nullptr) == 0;
    });
    if (c.option.empty()) {
      ASSERT_TRUE(WaitUntilUp(p, data)) << p.Log();
      EXPECT_EQ(p.Log().find("[box]"), std::string::npos) << p.Log();
      p.Kill(SIGTERM);
      continue;
    }
    const auto rc = p.Wait(60s);
    ASSERT_TRUE(rc.has_value()) << "the program did not end\n" << p.Log();
    if (*rc == 125) GTEST_SKIP() << "not run: no mount namespace of its own may be made here (needs root)";
    EXPECT_EQ(*rc, 1) << p.Log();
    EXPECT_NE(p.Log().find("[box] Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy | A pasta de dados \"" +
                           data.dataDir().string() + "\" fica no compartilhamento de rede \"" + c.source + "\" (" +
                           c.type + "), montado em \"" + data.driveC().string() + "\" com a opção \"" + c.option +
                           "\": com ela os bloqueios de arquivo não passam entre os computadores"),
              std::string::npos)
        << p.Log();
    EXPECT_NE(p.Log().find("Nada foi gravado. Peça ao responsável pela rede que monte o compartilhamento sem a opção \"" +
                           c.option + "\" e tente de novo. O sistema não foi iniciado."),
              std::string::npos)
        << p.Log();
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(data.dataDir()))
      if (entry.path().filename() != ".tramelquin-pasta-nova") written.push_back(entry.path().filename());
    EXPECT_TRUE(written.empty()) << "written into the folder: " << written.front();
  }
}

// Nothing the tests use to watch or steer a program is read by the office
// program: a variable in an office's environment (or a station started with
// another's) changes nothing there.
TEST(Program, TheOfficeProgramReadsNoTestSeam) {
  std::ifstream in(TRAMELQUIN_PROGRAM, std::ios::binary);
  ASSERT_TRUE(in) << TRAMELQUIN_PROGRAM;
  const std::string binary((std::istreambuf_iterator<char>(in)), {});
  for (const char* seam : {"TRAMELQUIN_UNATTENDED", "TRAMELQUIN_SHOWN_FD", "TRAMELQUIN_LOCK_STATION",
                           "TRAMELQUIN_LOCK_HOST", "TRAMELQUIN_BOXES_BY_HAND", "TRAMELQUIN_ALTERAR_ORDEM"})
    EXPECT_EQ(binary.find(seam), std::string::npos) << seam;
}

}  // namespace
