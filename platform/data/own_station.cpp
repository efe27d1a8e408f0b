#include "platform/data/own_station.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/station_texts.h"
#include "platform/data/table.h"
#include "platform/system/paths.h"

namespace tq::data::stations {
namespace fs = std::filesystem;

std::atomic<int> deadFolders{0};
std::atomic<long long> standingsDue{LLONG_MAX};

namespace {

// One standing per folder, for the whole program (open files keep it).
struct Standings {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<detail::Standing>> all;
};
Standings& AllStandings() {
  // Never destroyed: the program's end (Stations::End) still uses them.
  static Standings* standings = new Standings;
  return *standings;
}

bool Writable(const fs::path& p) { return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0; }

[[noreturn]] void Refuse(const std::string& text) { throw EngineError(text); }

[[noreturn]] void DiskFull(const fs::path& folder) { Refuse(DiskFullText(folder)); }

}  // namespace

detail::Standing& StandingFor(const std::string& key) {
  Standings& s = AllStandings();
  std::lock_guard lock(s.mutex);
  auto& one = s.all[key];
  if (!one) {
    one = std::make_unique<detail::Standing>();
    one->key = key;
  }
  return *one;
}

void NoteStandings() {
  Standings& s = AllStandings();
  std::lock_guard lock(s.mutex);
  long long due = LLONG_MAX;
  for (const auto& [key, one] : s.all)
    if (one->joined && !one->dead) due = std::min(due, one->confirmed.load() + Nanos(kStandingHolds));
  standingsDue = due;
}

OwnStation::OwnStation(const FolderPaths& paths, detail::Standing& standing) : paths_(paths), standing_(standing) {}

void OwnStation::AddFiles(std::set<Identity>& own) const {
  if (fd_ >= 0) own.insert(id_);
  own.insert(retired_.begin(), retired_.end());
}

bool OwnStation::NeedsJoin() const { return !InPlace() || Linked() || (standing_.dead && !madeSinceDeath_); }

void OwnStation::Die() {
  if (!standing_.dead.exchange(true)) {
    ++standing_.epoch;
    ++deadFolders;
  }
  madeSinceDeath_ = false;
}

void OwnStation::LetIn() {
  if (standing_.dead.exchange(false)) {
    ++standing_.epoch;
    ++standing_.returns;
    --deadFolders;
  }
  madeSinceDeath_ = false;
  standing_.confirmed = BootNow();
  NoteStandings();
}

bool OwnStation::ConfirmStanding(const std::function<bool()>& strangerCame) {
  detail::Standing& s = standing_;
  if (s.dead) return false;
  if (fd_ < 0) return true;
  const long long now = BootNow();
  if (!InPlace() || (now - s.confirmed.load() > Nanos(kAwayLongEnough) && strangerCame())) {
    Die();
    NoteStandings();
    return false;
  }
  s.confirmed = now;
  NoteStandings();
  return true;
}

bool OwnStation::InPlace() const {
  if (fd_ < 0 || dir_ < 0) return false;
  struct stat st {};
  if (::fstatat(dir_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !(IdentityOf(st) == id_)) return false;
  return ::fstatat(AT_FDCWD, paths_.stations.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
         IdentityOf(st) == dirId_;
}

bool OwnStation::Linked() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && st.st_nlink > links_;
}

void OwnStation::Close() {
  if (fd_ >= 0) ::close(fd_);
  if (dir_ >= 0) ::close(dir_);
  fd_ = dir_ = -1;
}

bool OwnStation::Join(const fs::path& named) {
  // Joining again, it stands in the folder only once let in again (its
  // file was gone or not its own: another station may have taken it for
  // dead).
  if (data_ >= 0) Die();
  if (InPlace()) {
    // A link made to it stays where it was put, never judged by this program.
    if (Linked()) retired_.insert(id_);
    ::unlinkat(dir_, name_.c_str(), 0);
  }
  Close();
  const int data = ::open(paths_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (data < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      throw EngineError(EngineError::Code::MissingTable, MissingTableText(named));
    return Unwritable(named, error);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeData{data};
  // Only the folder it joined, still set up: nothing goes into a folder
  // emptied under it or put in its place (a share that dropped).
  if (data_ >= 0) {
    struct stat now {}, joined {};
    if (::fstat(data, &now) != 0 || ::fstat(data_, &joined) != 0 || !(IdentityOf(now) == IdentityOf(joined)) ||
        (!IsNewFolder(paths_.folder) && HoldsNoTable(paths_.folder)))
      throw EngineError(EngineError::Code::MissingTable, NotTheFolderJoinedText(paths_, named));
  }
  int dir = ::openat(data, kStationsFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0 && errno == ENOENT) {
    // A folder emptied under the program (a share that dropped) gets nothing.
    if (!IsNewFolder(paths_.folder) && HoldsNoTable(paths_.folder))
      throw EngineError(EngineError::Code::MissingTable, MissingTableText(named));
    const bool made = ::mkdirat(data, kStationsFolder, 0777) == 0;
    if (!made && errno != EEXIST) return Unwritable(named, errno);
    dir = ::openat(data, kStationsFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Whoever may write the data folder may write here, as the data
    // folder says (its group, its sticky bit). The group goes first: a
    // change of group may clear the set-id bits. A maker outside that
    // group keeps its own; the mode still lets in whom the data folder does.
    struct stat st {};
    if (made && dir >= 0 && ::fstat(data, &st) == 0) {
      (void)::fchown(dir, static_cast<uid_t>(-1), st.st_gid);
      ::fchmod(dir, st.st_mode & 07777);
    }
  }
  if (dir < 0) {
    const int error = errno;
    // Something that is not a folder (a link, a file) where the stations'
    // folder goes: it is neither followed nor removed.
    if (error == ELOOP || error == ENOTDIR || error == EEXIST) Refuse(NotAFolderText(data, paths_));
    return Unwritable(named, error);
  }
  struct stat dst {};
  ::fstat(dir, &dst);
  dir_ = dir;
  dirId_ = IdentityOf(dst);

  // Made under another name, locked, written, then given its name: no
  // station ever sees it unlocked or empty.
  const std::string name = RandomName();
  const std::string making = kMakingPrefix + name;
  const int fd = ::openat(dir, making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return Unwritable(named, errno);
  // Made as every file the program makes in the folder: the folder's group
  // where this user belongs to it (also without the set-group-id bit).
  // Every station opens it to test its lock, whatever the umask let it read.
  tq::sys::FitToSharedFolder(fd, dir);
  struct stat made {};
  if (::fstat(fd, &made) == 0) ::fchmod(fd, (made.st_mode & 07777) | S_IRUSR | S_IRGRP | S_IROTH);
  if (!TableLocksHold(dir, making.c_str(), fd)) {
    ::close(fd);
    ::unlinkat(dir, making.c_str(), 0);
    throw EngineError(EngineError::Code::LocksNotPassed, TableLocksNotKeptText(paths_.folder));
  }
  // An earlier station looking at the new file takes its lock for a moment.
  int tries = 0;
  bool locked;
  while (!(locked = SetLock(fd, F_WRLCK)) && (errno == EAGAIN || errno == EACCES || errno == EINTR) &&
         ++tries < 200)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  struct stat st {};
  if (!locked || ::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(dir, making.c_str(), 0);
    throw EngineError(EngineError::Code::LocksNotPassed, NoLocksText(paths_.folder, error));
  }
  fd_ = fd;
  id_ = IdentityOf(st);
  links_ = st.st_nlink;
  head_ = std::string(kRecordHead) +
          "uma estação que grava nesta pasta (apagado quando o programa termina)\n"
          "station=" + detail::ThisStation() + "\nhost=" + detail::ThisHostName() +
          "\npid=" + std::to_string(::getpid()) + "\nstart=" + detail::ThisProcessStart() + "\n";
  beat_ = 0;
  const int written = Beat();
  if (written != 0 || ::renameat(dir, making.c_str(), dir, name.c_str()) != 0) {
    const int error = written != 0 ? written : errno;
    ::unlinkat(dir, making.c_str(), 0);
    Close();
    if (error == ENOSPC || error == EDQUOT) DiskFull(paths_.folder);
    return Unwritable(named, error);
  }
  name_ = name;
  if (data_ < 0) data_ = ::fcntl(data, F_DUPFD_CLOEXEC, 0);
  standing_.confirmed = BootNow();
  standing_.joined = true;
  if (standing_.dead) madeSinceDeath_ = true;
  NoteStandings();
  return true;
}

bool OwnStation::Unwritable(const fs::path& named, int error) const {
  if ((error == EACCES || error == EPERM || error == EROFS) && (!Writable(paths_.folder) || !Writable(named)))
    return false;
  if (error == ENOSPC || error == EDQUOT) DiskFull(paths_.folder);
  if (error == EACCES || error == EPERM || error == EROFS) Refuse(StationsUnwritableText(paths_));
  Refuse(NotRegisteredText(paths_.folder, error));
}

int OwnStation::Beat() {
  char beat[32];
  std::snprintf(beat, sizeof beat, "beat=%020llu\n", ++beat_);
  const std::string text = head_ + beat;
  const ssize_t n = ::pwrite(fd_, text.data(), text.size(), 0);
  if (n == static_cast<ssize_t>(text.size())) return 0;
  return n < 0 ? errno : ENOSPC;
}

void OwnStation::Leave() {
  if (InPlace()) ::unlinkat(dir_, name_.c_str(), 0);
  Close();
  if (data_ >= 0) ::close(data_);
  data_ = -1;
  standing_.joined = false;
  if (standing_.dead.exchange(false)) --deadFolders;
}

}  // namespace tq::data::stations
