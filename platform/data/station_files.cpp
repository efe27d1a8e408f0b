#include "platform/data/station_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/data/share_check.h"

namespace tq::data::stations {

namespace {

constexpr size_t kNameLength = 32;

struct flock LockOf(short type, long long byte = kStationLockByte) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = byte;
  lk.l_len = 1;
  lk.l_pid = 0;  // open-file-description locks take none
  return lk;
}

std::string ReadHead(int fd) {
  char buf[512];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The tables' locks as the share keeps them. SQLite keeps other writers out
// of a table by locks of its process on the table file, and it takes and
// holds them while other programs of the same computer open and close that
// file (another station's program, a copy, a backup). A share that lets
// such a lock go at another program's close, or that takes the locks of
// every program of the computer as one program's (a FUSE mount forwarding
// the locks as its own process's), passes this station's own lock (the open
// file's, never closed) and still lets two stations write one table at once.
// So, once as a station joins, a lock of this process on a file of its own
// in the stations' folder is looked at from another process of this
// computer, as another program sees it after it has opened and closed the
// file.
constexpr long long kTableLockByte = kStationLockByte + 1;

struct flock TableLockOf(short type) { return LockOf(type, kTableLockByte); }

// What the other process looks at, and what it finds: 'h' (held), 'f'
// (free) or '?' (not known).
struct TableLockLook {
  int dir;
  const char* name;
  char seen;
};

// The other process: opens and closes the file, opens it again and tries
// the lock. It shares this process's memory while this one waits (no copy
// of a large program), so it makes system calls only, on a stack of its
// own.
__attribute__((no_sanitize_address)) int LookAtTableLockAfterAClose(void* arg) {
  auto* look = static_cast<TableLockLook*>(arg);
  const long flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  const long other = ::syscall(SYS_openat, look->dir, look->name, flags);
  if (other >= 0) {
    ::syscall(SYS_close, other);
    const long fd = ::syscall(SYS_openat, look->dir, look->name, flags);
    if (fd >= 0) {
      struct flock lk {};
      lk.l_type = F_RDLCK;
      lk.l_whence = SEEK_SET;
      lk.l_start = kTableLockByte;
      lk.l_len = 1;
      const long rc = ::syscall(SYS_fcntl, fd, F_SETLK, &lk);
      look->seen = rc == 0 ? 'f' : (errno == EAGAIN || errno == EACCES) ? 'h' : '?';
    }
  }
  ::syscall(SYS_exit, 0);
  return 0;
}

}  // namespace

bool IsStationName(const char* name) {
  size_t n = 0;
  for (; name[n]; ++n) {
    const char c = name[n];
    if (n >= kNameLength || !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return n == kNameLength;
}

std::string RandomName() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    else if (errno != EINTR) break;
  }
  if (got < sizeof bytes) {
    // No random source: the process and the clock are unique enough here.
    const auto t = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::memcpy(bytes, &t, sizeof t);
    const auto p = static_cast<unsigned long long>(::getpid());
    std::memcpy(bytes + 8, &p, sizeof p);
  }
  static const char* kHex = "0123456789abcdef";
  std::string name;
  for (unsigned char b : bytes) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  return name;
}

Record Parse(const std::string& text) {
  Record r;
  if (text.rfind(kRecordHead, 0) != 0) return r;
  bool pid = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "station") r.station = value;
    else if (key == "host") r.host = value;
    else if (key == "start") r.start = value;
    else if (key == "pid") {
      char* end = nullptr;
      r.pid = std::strtoll(value.c_str(), &end, 10);
      pid = end && *end == '\0' && !value.empty();
    }
  }
  r.read = pid && !r.station.empty();
  return r;
}

bool SetLock(int fd, short type) {
  struct flock lk = LockOf(type);
  if (::fcntl(fd, F_OFD_SETLK, &lk) == 0) return true;
  if (errno != EINVAL) return false;
  lk = LockOf(type);
  return ::fcntl(fd, F_SETLK, &lk) == 0;
}

Other ReadOther(int dir, const char* name, const std::set<Identity>& own, nlink_t links) {
  Other o;
  struct stat st {};
  // Nothing but a station's own file is opened: a link to another file (a
  // table's, whose locks this process holds and a close would let go) has
  // more names than that, and this program's files are known by their
  // identity.
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > links ||
      own.count(IdentityOf(st)))
    return o;
  const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) {
      o.unreadable = errno;
      o.owner = st.st_uid;
    }
    return o;
  }
  struct stat now {};
  if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink <= links && IdentityOf(now) == IdentityOf(st) &&
      Parse(ReadHead(fd)).read) {
    // The lock first, then the content judged: a file written while its
    // lock was held is never read as written after its lock was found free.
    // The lock is taken and let go at once, as the tables' locks are taken
    // (a test of it, F_GETLK, is answered apart from the taking by some
    // shares).
    o.free = SetLock(fd, F_RDLCK);
    if (o.free) SetLock(fd, F_UNLCK);
    o.content = ReadHead(fd);
    o.record = Parse(o.content);
    // A station that ends removes its file before it lets its lock go: a
    // free lock of a file no longer there is a station gone.
    struct stat after {};
    o.ok = o.record.read && !(o.free && ::fstat(fd, &after) == 0 && after.st_nlink == 0);
    o.id = IdentityOf(now);
    o.owner = now.st_uid;
    o.changed = now.st_mtim;
  }
  ::close(fd);
  return o;
}

bool ForEachStationFile(int dir, const std::function<bool(const char* name)>& each) {
  const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!entries) {
    if (listing >= 0) ::close(listing);
    return false;
  }
  while (const dirent* entry = ::readdir(entries))
    if (IsStationName(entry->d_name) && !each(entry->d_name)) break;
  ::closedir(entries);
  return true;
}

int NamesProcess(int dir, const std::string& station, long long pid, const std::string& start,
                 const std::set<Identity>& own, nlink_t links) {
  int found = 0;
  const bool listed = ForEachStationFile(dir, [&](const char* name) {
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) found = -1;  // gone meanwhile: no station's
      return true;
    }
    if (!S_ISREG(st.st_mode) || own.count(IdentityOf(st))) return true;
    // A link to another file (a table's, whose locks a close would let go)
    // is not opened.
    if (st.st_nlink > links) {
      found = -1;
      return true;
    }
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      if (errno != ENOENT) found = -1;
      return true;
    }
    struct stat now {};
    const bool same = ::fstat(fd, &now) == 0 && now.st_nlink <= links && IdentityOf(now) == IdentityOf(st);
    const Record r = same ? Parse(ReadHead(fd)) : Record{};
    ::close(fd);
    if (r.read && r.station == station && r.pid == pid && r.start == start) {
      found = 1;
      return false;
    }
    return true;
  });
  return listed ? found : -1;
}

int RemoveEntry(int dir, const std::string& name, const Identity& id) {
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !(IdentityOf(st) == id) ||
      ::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT)
    return 0;
  return errno;
}

bool TableLocksHold(int dir, const char* name, int fd) {
  struct flock lk = TableLockOf(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &lk) != 0) return true;
  TableLockLook look{dir, name, '?'};
  constexpr size_t kStack = 64 * 1024;
  void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack != MAP_FAILED) {
    // This thread waits until the other process has ended.
    const pid_t child = ::clone(LookAtTableLockAfterAClose, static_cast<char*>(stack) + kStack,
                                CLONE_VM | CLONE_VFORK | SIGCHLD, &look);
    if (child > 0)
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    else
      look.seen = '?';
    ::munmap(stack, kStack);
  }
  lk = TableLockOf(F_UNLCK);
  ::fcntl(fd, F_SETLK, &lk);
  return look.seen != 'f';
}

}  // namespace tq::data::stations
