#include "platform/data/share_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/data/locks.h"
#include "platform/data/own_station.h"
#include "platform/data/silent_question.h"
#include "platform/data/station_judge.h"
#include "platform/data/station_texts.h"
#include "platform/data/table.h"
#include "platform/system/ending.h"
#include "platform/system/notices.h"
#include "platform/system/waiting.h"

namespace tq::data {
namespace fs = std::filesystem;

namespace {

using namespace stations;

// The folder as a key: one text for one spelling.
std::string Key(const fs::path& folder) {
  std::string text = folder.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A data folder this program writes: the mount it lies on, this station's
// file there and its standing, and the judge of the others' files.
struct Folder {
  explicit Folder(const std::string& key)
      : paths(key),
        mount(MountOfDataFolder(paths.folder)),
        own(paths, StandingFor(key)),
        judge(paths, own, mount.passes) {}
  const FolderPaths paths;
  const FolderMount mount;
  OwnStation own;
  Judge judge;
};

// The stations this program knows, per data folder it writes, and the
// thread that renews its beats and looks at the others meanwhile.
class Stations {
 public:
  // nullptr once the program ends. A child forked from a program that
  // knew stations starts anew (its parent's files and locks are not its).
  static Stations* Get() {
    static std::mutex made;
    std::lock_guard lock(made);
    Stations*& current = Current();
    if (!current || current->pid_ != ::getpid()) {
      current = new Stations();  // kept to the end of the process
      std::atexit([] {
        Stations* s = Current();
        if (s && s->pid_ == ::getpid()) s->End();
      });
    }
    return current->ended_ ? nullptr : current;
  }
  // The stations of this process, at an end without returning (EndAtOnce).
  static void EndNow() {
    Stations* s = Current();
    if (s && s->pid_ == ::getpid()) s->End();
  }

  // See RequireLocksPassed; `named` names the file a message names. With
  // `leaveWhenRefused` (a station's start) a refused station leaves the
  // folder at once: it reads nothing there, and the others go on.
  void Require(const fs::path& folder, const fs::path& named, bool leaveWhenRefused = false) {
    const std::string key = Key(folder);
    bool joined = false;
    for (;;) {
      Look look;
      std::string refusal;
      std::vector<std::string> notices;
      std::vector<Silent> silent;
      {
        std::lock_guard lock(mutex_);
        Folder& f = FolderOf(key);
        if (!f.mount.refusal.empty()) throw EngineError(EngineError::Code::LocksNotPassed, f.mount.refusal);
        // A link made to this program's file hides it from the others, and a
        // station taken for dead comes back with a file of its own: made again.
        if (f.own.NeedsJoin()) {
          // Made once per write: a file that does not stay is no lock.
          if (joined) throw EngineError(NotKeptText(f.paths));
          if (!Join(f, named)) return;
          joined = true;
        }
        look = LookAtOthers(f, false, &notices);
        refusal = f.judge.refusal();
        silent = f.judge.silent();
        if (look == Look::Clear) f.own.LetIn();
        if (look == Look::Refused && leaveWhenRefused) Leave(key);
      }
      for (const std::string& n : notices) tq::sys::Notice(n);
      if (look == Look::Refused) throw EngineError(EngineError::Code::LocksNotPassed, refusal);
      if (look == Look::Clear) {
        // Let in: the releases of record locks it could not write are tried.
        detail::TryLockReleases();
        return;
      }
      if (look == Look::Silent) {
        // The user says which silent stations are gone: each one asked once
        // while its file stays as it is, the first not given up for gone
        // stops the write.
        for (const Silent& s : silent) {
          std::optional<SilentAsk> ask;
          {
            std::lock_guard lock(mutex_);
            Folder& f = FolderOf(key);
            ask.emplace(f.paths, f.mount.entry, f.judge, s);
          }
          const std::optional<bool> answer = ask->Answer();
          if (!answer.value_or(false)) {
            std::lock_guard lock(mutex_);
            if (leaveWhenRefused) Leave(key);
            else if (answer) FolderOf(key).judge.RememberNo(s);
            throw EngineError(EngineError::Code::LocksNotPassed, ask->Refusal());
          }
          std::lock_guard lock(mutex_);
          FolderOf(key).judge.RemoveIfStill(s, &notices);
        }
        for (const std::string& n : notices) tq::sys::Notice(n);
        continue;
      }
      // A station whose lock is free and whose beat has not been seen yet
      // either way: its next beat (or its silence) tells. A program that is
      // ending waits no more: nothing is written.
      if (tq::sys::Ending()) throw EngineError(EngineError::Code::LocksNotPassed, EndingText());
      tq::sys::WhileWaiting();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // See CommitRefusal.
  std::string BeforeCommit(const fs::path& folder) {
    std::vector<std::string> notices;
    std::string refusal;
    {
      std::lock_guard lock(mutex_);
      auto it = folders_.find(Key(folder));
      if (it == folders_.end()) return {};
      Folder& f = *it->second;
      if (!f.mount.refusal.empty()) return f.mount.refusal;
      if (!f.own.HasFile()) return {};
      if (f.own.Dead() || !f.own.InPlace()) return StandingLostText(f.paths, f.own.dir());
      Record arrived;
      switch (LookAtOthers(f, true, &notices, &arrived)) {
        case Look::Clear:
        case Look::Silent: break;
        case Look::Refused: refusal = f.judge.refusal(); break;
        case Look::Undecided: refusal = ArrivedText(f.paths, arrived); break;
      }
    }
    for (const std::string& n : notices) tq::sys::Notice(n);
    return refusal;
  }

  bool Stopped(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    auto it = folders_.find(Key(folder));
    if (it == folders_.end()) return false;
    const Folder& f = *it->second;
    return !f.mount.refusal.empty() || !f.judge.refusal().empty() || f.own.Dead() ||
           (f.own.HasFile() && !f.own.InPlace());
  }

  // See detail::HolderLeftFolder.
  bool HolderLeft(const fs::path& folder, const std::string& station, long long pid, const std::string& start) {
    std::set<Identity> own;
    nlink_t links = 1;
    {
      std::lock_guard lock(mutex_);
      own = OwnFiles();
      if (auto it = folders_.find(Key(folder)); it != folders_.end() && it->second->own.HasFile())
        links = it->second->own.links();
    }
    const int data = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (data < 0) return false;
    const int dir = ::openat(data, kStationsFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(data);
    if (dir < 0) return false;
    const int names = NamesProcess(dir, station, pid, start, own, links);
    ::close(dir);
    return names == 0;
  }

  // See detail::GatePasses: the slow way, once the standing is due to be
  // confirmed again (or lost).
  bool Gate(detail::Standing& s, unsigned long long epoch, std::string& refusal) {
    std::lock_guard lock(mutex_);
    auto it = folders_.find(s.key);
    if (it == folders_.end()) return true;
    Folder& f = *it->second;
    if (ConfirmStanding(f) && (epoch == 0 || epoch == s.epoch.load())) return true;
    refusal = StandingLostText(f.paths, f.own.dir());
    return false;
  }

  // See detail::BeforeRead: a station taken for dead in the folder of
  // `named` joins it again and looks at the others once; EngineError
  // LocksNotPassed while it is not let in.
  // With `confirm`, its standing is confirmed first however lately it was.
  void Rejoin(const fs::path& folder, const fs::path& named, bool confirm = false) {
    std::vector<std::string> notices;
    std::string refusal;
    bool letIn = false;
    {
      std::lock_guard lock(mutex_);
      auto it = folders_.find(Key(folder));
      if (it == folders_.end()) return;
      Folder& f = *it->second;
      // A station that went unconfirmed (stopped, suspended) finds out
      // before the statement begins whether it was taken for dead.
      if (!f.own.Dead() && (confirm || f.own.Due())) ConfirmStanding(f);
      if (!f.own.Dead()) return;
      if (f.own.NeedsJoin() && !Join(f, named)) return;
      switch (LookAtOthers(f, false, &notices)) {
        case Look::Clear:
          f.own.LetIn();
          letIn = true;
          break;
        case Look::Refused: refusal = f.judge.refusal(); break;
        case Look::Silent: refusal = SilentRefusal(f.paths, f.judge.silent().front()); break;
        case Look::Undecided: refusal = TakenForDeadText(f.paths); break;
      }
    }
    for (const std::string& n : notices) tq::sys::Notice(n);
    if (letIn) detail::TryLockReleases();
    if (!refusal.empty()) throw EngineError(EngineError::Code::LocksNotPassed, refusal);
  }

 private:
  Stations() : pid_(::getpid()) {}
  static Stations*& Current() {
    static Stations* s = nullptr;
    return s;
  }

  Folder& FolderOf(const std::string& key) {
    auto it = folders_.find(key);
    if (it != folders_.end()) return *it->second;
    auto f = std::make_unique<Folder>(key);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    return *folders_.emplace(key, std::move(f)).first->second;
  }

  // This program's files, and those it made before and left to a link.
  std::set<Identity> OwnFiles() const {
    std::set<Identity> own;
    for (const auto& [key, folder] : folders_) folder->own.AddFiles(own);
    return own;
  }

  // This station's file made (again) in `f`: it judges the others anew.
  static bool Join(Folder& f, const fs::path& named) {
    f.judge.Forget();
    return f.own.Join(named);
  }

  Look LookAtOthers(Folder& f, bool commit, std::vector<std::string>* notices, Record* arrived = nullptr) {
    return f.judge.LookAtOthers(OwnFiles(), Clock::now(), commit, notices, arrived);
  }

  bool ConfirmStanding(Folder& f) {
    return f.own.ConfirmStanding([&] { return f.judge.StrangerWithFreeLock(OwnFiles()); });
  }

  // This program's file goes, then its lock.
  void Leave(const std::string& key) {
    auto it = folders_.find(key);
    if (it == folders_.end()) return;
    it->second->own.Leave();
    folders_.erase(it);
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, kStationBeat, [this] { return stop_; });
      if (stop_) return;
      std::vector<std::string> notices;
      for (auto& [key, f] : folders_) {
        if (!f->own.HasFile()) continue;
        // A station taken for dead changes nothing here, not even its beat,
        // until it has made its file again (it beats while it waits to be let in).
        if (f->own.Dead() ? !f->own.MadeSinceDeath() : !ConfirmStanding(*f)) continue;
        LookAtOthers(*f, false, &notices);
        // The lock alone shows this station alive to every station that
        // finds it held; the beat is for those that may find it free.
        if (f->judge.OthersFree()) f->own.Beat();
      }
      if (!notices.empty()) {
        lock.unlock();
        for (const std::string& n : notices) tq::sys::Notice(n);
        lock.lock();
      }
    }
  }

  // At the end of the program: the record locks it keeps in its folders
  // are let go while it still stands there; then its files go, then their
  // locks.
  void End() {
    if (ended_) return;
    detail::LetGoEveryLock();
    {
      std::lock_guard lock(mutex_);
      if (ended_) return;
      ended_ = true;
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    while (!folders_.empty()) Leave(folders_.begin()->first);
  }

  const pid_t pid_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> ended_{false};
  std::map<std::string, std::unique_ptr<Folder>> folders_;
  std::thread thread_;
};

}  // namespace

void EndAtOnce() {
  detail::RollBackOpenWrites();
  detail::LetGoEveryLock();
  Stations::EndNow();
}

void JoinDataFolder(const fs::path& folder) {
  if (Stations* s = Stations::Get()) s->Require(folder, folder / kStationsFolder, true);
}

namespace detail {

void RequireLocksPassed(const fs::path& file) {
  if (Stations* s = Stations::Get()) s->Require(file.parent_path(), file);
}

bool HolderLeftFolder(const fs::path& file, const std::string& station, long long pid, const std::string& start) {
  Stations* s = Stations::Get();
  return s && s->HolderLeft(file.parent_path(), station, pid, start);
}

bool JoinAgainToLetGo(const fs::path& file) {
  Stations* s = Stations::Get();
  if (!s) return true;
  try {
    s->Rejoin(file.parent_path(), file, true);
  } catch (...) {
    return false;
  }
  return !s->Stopped(file.parent_path());
}

bool WritesStopped(const fs::path& file) {
  Stations* s = Stations::Get();
  return s && s->Stopped(file.parent_path());
}

std::string CommitRefusal(const fs::path& file) {
  Stations* s = Stations::Get();
  return s ? s->BeforeCommit(file.parent_path()) : std::string();
}

Standing& StandingOf(const fs::path& folder) { return stations::StandingFor(Key(folder)); }

bool GatePasses(Standing& s, unsigned long long epoch, std::string& refusal) {
  if (!s.joined.load()) return true;
  if (!s.dead.load() && (epoch == 0 || epoch == s.epoch.load()) &&
      stations::BootNow() - s.confirmed.load() < stations::Nanos(stations::kStandingHolds))
    return true;
  Stations* all = Stations::Get();
  return !all || all->Gate(s, epoch, refusal);
}

unsigned long long EpochOf(const Standing& s) { return s.epoch.load(); }

unsigned long long ReturnsOf(const Standing& s) { return s.returns.load(); }

void BeforeRead(const char* file) {
  if (!file || !*file) return;
  if (stations::deadFolders.load(std::memory_order_relaxed) == 0 &&
      stations::BootNow() < stations::standingsDue.load(std::memory_order_relaxed))
    return;
  const fs::path path(file);
  try {
    if (Stations* s = Stations::Get()) s->Rejoin(path.parent_path(), path);
  } catch (EngineError& e) {
    // A read's refusal, whatever refused it (the folder gone, another put
    // in its place, the locks).
    if (TableRead::File()) e.MarkReadRefused();
    throw;
  }
}

}  // namespace detail
}  // namespace tq::data
