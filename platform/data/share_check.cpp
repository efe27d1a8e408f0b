#include "platform/data/share_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <algorithm>
#include <thread>
#include <ctime>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/notices.h"
#include "platform/system/paths.h"
#include "platform/system/waiting.h"

namespace tq::data {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// mountinfo writes a blank, tab, new line or backslash of a path as \ooo.
std::string Unescape(const std::string& text) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// True when `path` is `mountPoint` or lies under it.
bool Under(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return !path.empty() && path.front() == '/';
  if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

std::string Lower(std::string s) {
  for (char& c : s) c = tq::ascii::ToLower(c);
  return s;
}

// The mount `folder` lies on, as /proc/self/mountinfo tells; none when it
// cannot be read.
std::optional<MountEntry> MountOfFolder(const fs::path& folder) {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  std::error_code ec;
  fs::path where = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) where = fs::absolute(folder).lexically_normal();
  return MountOf(text.str(), where);
}

// The refusal of a mount that keeps locks local; "" when it passes them.
std::string MountRefusal(const fs::path& folder, const std::optional<MountEntry>& mount) {
  if (!mount) return {};
  const std::string option = LockBreakingOption(*mount);
  if (option.empty()) return {};
  return "A pasta de dados " + Quoted(folder) + " fica no compartilhamento de rede \"" + mount->source + "\" (" +
         mount->type + "), montado em \"" + mount->mountPoint + "\" com a opção \"" + option +
         "\": com ela os bloqueios de arquivo não passam entre os computadores, e duas estações gravando nessa "
         "pasta ao mesmo tempo danificariam as tabelas. Nada foi gravado. Peça ao responsável pela rede que "
         "monte o compartilhamento sem a opção \"" + option + "\" e tente de novo.";
}

// A text of another station's file as a message may show it: printable,
// one line, 64 bytes at most (never half a character).
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) out += c;
  }
  if (out.size() > 64) {
    size_t cut = 64;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "…";
  }
  return out.empty() ? "?" : out;
}

// What a refusal says was not done: a write's "nada foi gravado", or the
// read of the table file a read under way was to read (detail::TableRead).
std::string NotDone() {
  const char* read = detail::TableRead::File();
  return read ? "a tabela " + Quoted(read) + " não foi lida" : "nada foi gravado";
}

std::string LiveLockTakenText(const fs::path& folder, const std::string& host, long long pid) {
  return "A pasta de dados " + Quoted(folder) +
         " não repassa os bloqueios de arquivo entre as estações: esta estação conseguiu tomar o bloqueio da "
         "estação \"" + Shown(host) + "\"" + (pid > 0 ? " (processo " + std::to_string(pid) + ")" : std::string()) +
         ", que continua em funcionamento. Duas estações gravando nessa pasta ao mesmo tempo danificariam as "
         "tabelas, por isso " + NotDone() + ". Peça ao responsável pela rede que compartilhe a pasta de modo que "
         "os bloqueios de arquivo passem entre os computadores e tente de novo.";
}

struct flock LockOf(short type) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = kStationLockByte;
  lk.l_len = 1;
  lk.l_pid = 0;  // open-file-description locks take none
  return lk;
}

// Takes or lets go the station byte's lock on `fd` without waiting. The
// lock belongs to the open file, not to the process: closing another
// descriptor of the same file (a link to it looked at as another station's)
// never lets it go, as it would a process's lock. A file system without
// such locks gets the process's.
bool SetLock(int fd, short type) {
  struct flock lk = LockOf(type);
  if (::fcntl(fd, F_OFD_SETLK, &lk) == 0) return true;
  if (errno != EINVAL) return false;
  lk = LockOf(type);
  return ::fcntl(fd, F_SETLK, &lk) == 0;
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

struct flock TableLockOf(short type) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = kTableLockByte;
  lk.l_len = 1;
  return lk;
}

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

// True unless the lock of this process on `fd` (the file `name` of `dir`)
// is found free by another process of this computer once that process has
// opened and closed the file. A lock that cannot be taken, or a look that
// cannot be made, tells nothing here.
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

std::string TableLocksNotKeptText(const fs::path& folder) {
  return "A pasta de dados " + Quoted(folder) +
         " não repassa os bloqueios de arquivo entre as estações: um bloqueio que esta estação toma num arquivo "
         "dessa pasta, como o que guarda cada tabela enquanto ela é gravada, fica livre para outro programa deste "
         "computador assim que esse programa abre e fecha o arquivo. Duas estações gravando nessa pasta ao mesmo "
         "tempo danificariam as tabelas, por isso nada foi gravado. Peça ao responsável pela rede que compartilhe "
         "a pasta de modo que os bloqueios de arquivo passem entre os computadores e tente de novo.";
}

using Clock = std::chrono::steady_clock;

// The first line of every station's file.
constexpr char kRecordHead[] = "Tramelquin Advanced: ";
// A station's file is named by 32 hexadecimal digits (RandomName); a file
// being made has another name until its lock is held.
constexpr size_t kNameLength = 32;
constexpr char kMakingPrefix[] = ".nova-";

bool IsStationName(const char* name) {
  size_t n = 0;
  for (; name[n]; ++n) {
    const char c = name[n];
    if (n >= kNameLength || !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return n == kNameLength;
}

// A station's file as written by Join and Beat.
struct Record {
  bool read = false;  // a station's record: its head, station and process found
  std::string station, host, start;
  long long pid = 0;
};

Record Parse(const std::string& text) {
  Record r;
  if (text.rfind(kRecordHead, 0) != 0) return r;
  bool pid = false;
  for (const std::string& line : Split(text, '\n')) {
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

// What this program saw of another station's file while its lock was free.
struct Seen {
  bool free = false;        // free at the last look
  Clock::time_point since;  // the first look that found it free, or its last change since
  std::string content;      // what it held then
  bool changed = false;     // written while its lock was free
  bool held = false;        // its lock was found held at an earlier look
  bool dead = false;        // judged dead and not removable: kept while its content stays
  bool told = false;        // its removal's failure was said
  bool declined = false;    // silent, and the user said it was not turned off: not asked again while it stays
};

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator<(const Identity& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  bool operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
};
Identity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Nanoseconds on the clock that goes on through a suspend and a stop.
long long BootNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
constexpr long long Nanos(std::chrono::milliseconds ms) { return ms.count() * 1000000LL; }

// How long a station's standing in a folder holds once confirmed: the file
// layer confirms it again before a read or change made later. Well under
// kStationSilence; the station's own looks confirm it every kStationBeat.
constexpr std::chrono::milliseconds kStandingHolds{1500};
// A station that came while this one went that long unconfirmed (stopped,
// suspended) may have taken this one for dead.
constexpr std::chrono::milliseconds kAwayLongEnough{2000};

// Stations taken for dead, in every folder.
std::atomic<int> deadFolders{0};

// The boot a station id names (see ThisStation: the boot id, then the
// process id namespace); "" for an id without one.
std::string BootOf(const std::string& station) {
  const size_t slash = station.find('/');
  if (slash == std::string::npos || slash == 0) return {};
  const std::string boot = station.substr(0, slash);
  return boot == "process" ? std::string() : boot;
}

// Nanoseconds since the epoch of a time of the wall clock.
long long WallNanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// When this computer booted, on the wall clock.
long long ThisBootBegan() {
  timespec wall{}, boot{};
  ::clock_gettime(CLOCK_REALTIME, &wall);
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  return WallNanos(wall) - WallNanos(boot);
}

// A station's file of this computer from an earlier boot: its host name,
// another boot id, and last changed before this boot began (a file that
// changed since may be a clone's, a computer of the same name running now).
bool FromEarlierBoot(const Record& r, const timespec& changed) {
  const std::string boot = BootOf(r.station), mine = BootOf(detail::ThisStation());
  return !boot.empty() && !mine.empty() && boot != mine && r.host == detail::ThisHostName() &&
         WallNanos(changed) < ThisBootBegan();
}

}  // namespace

namespace detail {
struct Standing {
  std::string key;                         // the folder
  std::atomic<bool> joined{false};         // this station has its file there
  std::atomic<bool> dead{false};           // taken for dead, not let in again yet
  std::atomic<unsigned long long> epoch{1};  // changes with each death and each return
  std::atomic<unsigned long long> returns{0};  // how often it was let in again
  std::atomic<long long> confirmed{0};     // BootNow() of the last confirmation
};
}  // namespace detail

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

// BootNow() from which the standing of some folder where this station
// stands is due to be confirmed again: a statement begun later looks first
// (BeforeRead).
std::atomic<long long> standingsDue{LLONG_MAX};
// After a standing was confirmed, lost or taken up.
void NoteStandings() {
  Standings& s = AllStandings();
  std::lock_guard lock(s.mutex);
  long long due = LLONG_MAX;
  for (const auto& [key, one] : s.all)
    if (one->joined && !one->dead) due = std::min(due, one->confirmed.load() + Nanos(kStandingHolds));
  standingsDue = due;
}

// A station whose lock was free and whose file stood still for the silence,
// where this one never found a lock held (the share may keep the locks on
// each computer): it may be a station that only stands still.
struct Silent {
  std::string name;
  Record record;
  Identity id;
  std::string content;
  timespec changed{};  // its file's last change
};

// A data folder this program writes.
struct Folder {
  fs::path folder, stations;
  std::optional<MountEntry> mount;  // the mount it lies on, when known
  std::string mountRefusal;  // its mount keeps locks local
  bool mountPasses = false;  // its mount passes locks between the stations (MountPassesLocks)
  int data = -1;             // the data folder it joined, held open (its inode is no other folder's)
  int dir = -1;              // the stations' folder, opened as a folder
  Identity dirId;
  int fd = -1;               // this program's file, locked
  std::string name;          // its name in the stations' folder
  Identity id;
  nlink_t links = 1;         // its links when made
  std::set<Identity> retired;  // its files before, left to links made to them
  std::string head;          // the record but its beat
  unsigned long long beat = 0;
  bool othersFree = false;   // the last look found another station's lock free
  bool locksPass = false;    // another station's lock was once found held here
  bool madeSinceDeath = false;  // its file was made after it was taken for dead
  std::map<std::string, Seen> seen;  // other stations' files, by name
  std::vector<Silent> silent;        // the last look's silent stations
  std::string refusal;               // the last look's: why writes stop
  detail::Standing* standing = nullptr;
};

enum class Look { Clear, Undecided, Silent, Refused };

// Another station's file as one look finds it: only a regular file with
// one link, none of this program's, whose content is a station's record.
struct Other {
  bool ok = false;
  int unreadable = 0;  // the error of opening such a file this user may not read
  bool free = false;
  std::string content;
  Record record;
  Identity id;
  uid_t owner = 0;
  timespec changed{};  // its last change
};

std::string ReadHead(int fd) {
  char buf[512];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// `links`: the links a file made here has (1 where the file system counts
// them).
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
    const auto t = static_cast<unsigned long long>(Clock::now().time_since_epoch().count());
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

bool Writable(const fs::path& p) { return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0; }

// The folder as a key: one text for one spelling.
std::string Key(const fs::path& folder) {
  std::string text = folder.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string UserName(uid_t uid) {
  const std::string name = tq::sys::LoginName(uid);
  return name.empty() ? std::to_string(uid) : name;
}

[[noreturn]] void Refuse(const std::string& text) { throw EngineError(text); }

[[noreturn]] void DiskFull(const fs::path& folder) {
  Refuse("O disco está cheio: não foi possível registrar esta estação na pasta de dados " + Quoted(folder) +
         ". Nada foi gravado. Libere espaço no disco da pasta de dados e tente de novo.");
}

// Something that is not a folder (a link, a file) where the stations'
// folder goes: it is neither followed nor removed.
[[noreturn]] void NotAFolder(int data, const Folder& f) {
  struct stat st {};
  std::string what = "algo que não é uma pasta", remove = "remova-o";
  if (::fstatat(data, kStationsFolder, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char target[256];
      const ssize_t n = ::readlinkat(data, kStationsFolder, target, sizeof target - 1);
      what = "um atalho (link simbólico)" +
             (n > 0 ? " para \"" + Shown(std::string(target, static_cast<size_t>(n))) + "\"" : std::string());
      remove = "remova o atalho";
    } else if (S_ISREG(st.st_mode)) {
      what = "um arquivo";
      remove = "remova o arquivo";
    }
  }
  Refuse("No lugar da pasta " + Quoted(f.stations) +
         ", onde cada estação que grava na pasta de dados se registra, há " + what +
         ". O sistema não o segue nem apaga nada por ele, e nada foi gravado. Peça ao responsável pela rede que " +
         remove + " (o sistema cria a pasta de novo) e tente de novo.");
}

std::string TakenForDeadText(const Folder& f) {
  return "A pasta de dados " + Quoted(f.folder) +
         " deixou de guardar o bloqueio desta estação: outra estação a deu por encerrada e removeu o registro dela "
         "em " + Quoted(f.stations) +
         " (o computador ou a rede parou por alguns segundos, ou o compartilhamento não repassa os bloqueios de "
         "arquivo entre as estações). Duas estações gravando nessa pasta ao mesmo tempo danificariam as tabelas, "
         "por isso " + NotDone() + ". Tente de novo; se a mensagem voltar, peça ao responsável pela rede que "
         "compartilhe a pasta de modo que os bloqueios de arquivo passem entre os computadores.";
}

std::string NotKeptText(const Folder& f) {
  return "O registro desta estação em " + Quoted(f.stations) +
         " não se mantém: ele some ou muda assim que é criado. Nada foi gravado. Verifique se a pasta de dados "
         "está acessível e se nenhum outro programa mexe nela, e tente de novo.";
}

// The folder a station joined is no longer at its name (emptied, or another
// put in its place): said as the missing folder or table it is, or as a
// folder replaced.
std::string NotTheFolderJoinedText(const Folder& f, const fs::path& named) {
  std::error_code ec;
  const bool table = named.filename() != kStationsFolder;
  if (!fs::is_directory(f.folder, ec) || HoldsNoTable(f.folder) ||
      (table && !fs::exists(fs::symlink_status(named, ec))))
    return MissingTableText(table ? named : f.stations);
  return "A pasta de dados " + Quoted(f.folder) +
         " não é mais a pasta em que esta estação entrou: outra pasta foi posta no lugar dela enquanto o sistema "
         "estava aberto (um compartilhamento de rede que caiu e voltou, ou uma pasta restaurada). Esta estação não "
         "lê nem grava nela antes de o sistema ser aberto de novo. Nada foi gravado. Feche o sistema nesta estação "
         "e abra-o de novo.";
}

std::string ArrivedText(const Folder& f, const Record& r) {
  return "A pasta de dados " + Quoted(f.folder) +
         " não repassa os bloqueios de arquivo entre as estações: esta estação conseguiu tomar o bloqueio da "
         "estação \"" + Shown(r.host) + "\"" + (r.pid > 0 ? " (processo " + std::to_string(r.pid) + ")" : std::string()) +
         ", que começou a gravar nela enquanto esta gravava. Duas estações gravando nessa pasta ao mesmo tempo "
         "danificariam as tabelas, por isso nada foi gravado. Tente de novo; se a mensagem voltar, peça ao "
         "responsável pela rede que compartilhe a pasta de modo que os bloqueios de arquivo passem entre os "
         "computadores.";
}

std::string UnremovableText(const Folder& f, const std::string& name, const Other& other, int error) {
  return "O registro de uma estação que não está mais em funcionamento, " + Quoted(f.stations / name) +
         " (estação \"" + Shown(other.record.host) + "\"" +
         (other.record.pid > 0 ? ", processo " + std::to_string(other.record.pid) : std::string()) +
         ", do usuário \"" + Shown(UserName(other.owner)) + "\"), não pôde ser apagado por esta estação (" +
         std::strerror(error) +
         "). Ele não impede nem atrasa as gravações. Peça a esse usuário, ou ao responsável pela rede, que o "
         "apague.";
}

// A station's file this user may not open: whether its station writes
// cannot be told.
std::string UnreadableText(const Folder& f, const std::string& name, const Other& other) {
  return "A pasta de dados " + Quoted(f.folder) + " tem o registro de uma estação, " + Quoted(f.stations / name) +
         ", do usuário \"" + Shown(tq::sys::UserShownName(other.owner)) +
         "\", que esta estação não pode abrir (" + std::strerror(other.unreadable) +
         "): sem abri-lo não há como saber se essa estação está gravando na pasta, e duas estações gravando nela "
         "ao mesmo tempo danificariam as tabelas, por isso " + NotDone() + ". Peça a esse usuário que feche o "
         "sistema e o inicie de novo, ou ao responsável pela rede que permita a leitura desse arquivo pelos demais "
         "usuários (ou que o apague, se essa estação não estiver mais em funcionamento), e tente de novo.";
}

// The journals of the folder's tables that hold a write to undo (a write
// left half done), by name; never followed.
std::vector<std::string> JournalsStanding(const fs::path& folder) {
  std::vector<std::string> names;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  static constexpr std::string_view kJournal = "-journal";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= kJournal.size() || name.substr(name.size() - kJournal.size()) != kJournal) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_size > 0)
      names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string SilentStationText(const Folder& f, const Silent& s) {
  return "A estação \"" + Shown(s.record.host) + "\"" +
         (s.record.pid > 0 ? " (processo " + std::to_string(s.record.pid) + ")" : std::string()) +
         ", registrada em " + Quoted(f.stations / s.name) + ", não dá sinal há mais de " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kStationSilence).count()) +
         " segundos, e esta estação consegue tomar o bloqueio dela";
}

// A time of the wall clock as the messages give it: dd/mm/aaaa hh:mm:ss.
std::string ShownTime(const timespec& t) {
  const time_t seconds = t.tv_sec;
  struct tm local {};
  if (!::localtime_r(&seconds, &local)) return "?";
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Whether a silent station is gone: only the user can tell a computer turned
// off from one that stands still (suspended, its network down) where nothing
// shows that the folder passes the locks. The question says what is known:
// when the station's file last changed, the kind of mount of the folder.
std::string SilentQuestion(const Folder& f, const Silent& s) {
  std::string journals;
  for (const std::string& j : JournalsStanding(f.folder)) journals += (journals.empty() ? "" : ", ") + Quoted(f.folder / j);
  const std::string host = "\"" + Shown(s.record.host) + "\"";
  const std::string mount =
      f.mount ? "A pasta de dados " + Quoted(f.folder) + " fica em uma montagem do tipo \"" + Shown(f.mount->type) +
                    "\" (\"" + Shown(f.mount->source) + "\", montada em \"" + Shown(f.mount->mountPoint) +
                    "\"), e o sistema não sabe se esse tipo de montagem repassa os bloqueios de arquivo entre os "
                    "computadores"
              : "O sistema não sabe em que tipo de montagem fica a pasta de dados " + Quoted(f.folder) +
                    " nem se ela repassa os bloqueios de arquivo entre os computadores";
  return SilentStationText(f, s) + ". O registro dela mudou pela última vez em " + ShownTime(s.changed) +
         ".\n\n" + mount +
         "; nenhuma estação foi vista segurando o próprio bloqueio nessa pasta. Por isso não há como saber se a "
         "estação " + host + " foi desligada (ou o sistema terminou nela sem fechar) ou se só está parada (um "
         "computador suspenso, a rede interrompida)." +
         (journals.empty() ? std::string()
                           : "\n\nUma gravação ficou pela metade em " + journals + "; ela será desfeita.") +
         "\n\nSe ela foi desligada, responda Sim para continuar. Se ela só está parada, responda Não e retome-a "
         "antes: duas estações gravando nessa pasta ao mesmo tempo danificariam as tabelas. Todas as estações do "
         "escritório precisam usar esta versão do sistema: uma estação de versão anterior dada por desligada "
         "voltaria a gravar ao ser retomada, por cima do que as outras estações gravaram.\n\nA estação " + host +
         " foi desligada?";
}

std::string SilentRefusal(const Folder& f, const Silent& s) {
  return SilentStationText(f, s) +
         ", mas não foi dada por encerrada: ela pode estar só parada, e duas estações gravando na pasta de dados " +
         Quoted(f.folder) +
         " ao mesmo tempo danificariam as tabelas, por isso " + NotDone() + ". Retome essa estação (ou feche o "
         "sistema nela) e tente de novo; se ela foi desligada, responda Sim quando a pergunta for feita de novo, "
         "ao iniciar o sistema outra vez nesta estação.";
}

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
        if (!f.mountRefusal.empty()) throw EngineError(EngineError::Code::LocksNotPassed, f.mountRefusal);
        // A link made to this program's file hides it from the others, and a
        // station taken for dead comes back with a file of its own: made again.
        if (NeedsJoin(f)) {
          // Made once per write: a file that does not stay is no lock.
          if (joined) Refuse(NotKeptText(f));
          if (!Join(f, named)) return;
          joined = true;
        }
        look = LookAtOthers(f, Clock::now(), false, &notices);
        refusal = f.refusal;
        silent = f.silent;
        if (look == Look::Clear) LetIn(f);
        if (look == Look::Refused && leaveWhenRefused) Leave(key);
      }
      for (const std::string& n : notices) tq::sys::Notice(n);
      if (look == Look::Refused) throw EngineError(EngineError::Code::LocksNotPassed, refusal);
      if (look == Look::Clear) return;
      if (look == Look::Silent) {
        // The user says which silent stations are gone: each one asked once
        // while its file stays as it is, the first not given up for gone
        // stops the write.
        for (const Silent& s : silent) {
          std::string question, refused;
          bool declined;
          {
            std::lock_guard lock(mutex_);
            Folder& f = FolderOf(key);
            question = SilentQuestion(f, s);
            refused = SilentRefusal(f, s);
            const auto seen = f.seen.find(s.name);
            declined = seen != f.seen.end() && seen->second.declined && seen->second.content == s.content;
          }
          const std::optional<bool> answer = declined ? std::optional<bool>(false) : tq::sys::Ask(question);
          if (!answer.value_or(false)) {
            std::lock_guard lock(mutex_);
            if (leaveWhenRefused) {
              Leave(key);
            } else if (answer) {
              // Not asked again while its file stays as it is.
              Folder& f = FolderOf(key);
              if (const auto seen = f.seen.find(s.name); seen != f.seen.end() && seen->second.content == s.content)
                seen->second.declined = true;
            }
            throw EngineError(EngineError::Code::LocksNotPassed, refused);
          }
          std::lock_guard lock(mutex_);
          RemoveIfStill(FolderOf(key), s, &notices);
        }
        for (const std::string& n : notices) tq::sys::Notice(n);
        continue;
      }
      // A station whose lock is free and whose beat has not been seen yet
      // either way: its next beat (or its silence) tells.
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
      if (!f.mountRefusal.empty()) return f.mountRefusal;
      if (f.fd < 0) return {};
      if (f.standing->dead || !InPlace(f)) return TakenForDeadText(f);
      Record arrived;
      switch (LookAtOthers(f, Clock::now(), true, &notices, &arrived)) {
        case Look::Clear:
        case Look::Silent: break;
        case Look::Refused: refusal = f.refusal; break;
        case Look::Undecided: refusal = ArrivedText(f, arrived); break;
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
    return !f.mountRefusal.empty() || !f.refusal.empty() || f.standing->dead || (f.fd >= 0 && !InPlace(f));
  }

  // See detail::GatePasses: the slow way, once the standing is due to be
  // confirmed again (or lost).
  bool Gate(detail::Standing& s, unsigned long long epoch, std::string& refusal) {
    std::lock_guard lock(mutex_);
    auto it = folders_.find(s.key);
    if (it == folders_.end()) return true;
    Folder& f = *it->second;
    if (ConfirmStanding(f) && (epoch == 0 || epoch == s.epoch.load())) return true;
    refusal = TakenForDeadText(f);
    return false;
  }

  // See detail::BeforeRead: a station taken for dead in the folder of
  // `named` joins it again and looks at the others once; EngineError
  // LocksNotPassed while it is not let in.
  void Rejoin(const fs::path& folder, const fs::path& named) {
    std::vector<std::string> notices;
    std::string refusal;
    {
      std::lock_guard lock(mutex_);
      auto it = folders_.find(Key(folder));
      if (it == folders_.end()) return;
      Folder& f = *it->second;
      // A station that went unconfirmed (stopped, suspended) finds out
      // before the statement begins whether it was taken for dead.
      if (!f.standing->dead && BootNow() - f.standing->confirmed.load() >= Nanos(kStandingHolds))
        ConfirmStanding(f);
      if (!f.standing->dead) return;
      if (NeedsJoin(f) && !Join(f, named)) return;
      switch (LookAtOthers(f, Clock::now(), false, &notices)) {
        case Look::Clear: LetIn(f); break;
        case Look::Refused: refusal = f.refusal; break;
        case Look::Silent: refusal = SilentRefusal(f, f.silent.front()); break;
        case Look::Undecided: refusal = TakenForDeadText(f); break;
      }
    }
    for (const std::string& n : notices) tq::sys::Notice(n);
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
    auto f = std::make_unique<Folder>();
    f->folder = key;
    f->stations = f->folder / kStationsFolder;
    f->mount = MountOfFolder(f->folder);
    f->mountRefusal = MountRefusal(f->folder, f->mount);
    f->mountPasses = f->mount && MountPassesLocks(*f->mount);
    f->standing = &StandingFor(key);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    return *folders_.emplace(key, std::move(f)).first->second;
  }

  // This station's file must be made (again) before it may write here: it
  // is gone or not its own, a link was made to it, or it was taken for dead.
  static bool NeedsJoin(const Folder& f) {
    return !InPlace(f) || Linked(f) || (f.standing->dead && !f.madeSinceDeath);
  }

  // Taken for dead: nothing read or changed here until it is let in again.
  static void Die(Folder& f) {
    if (!f.standing->dead.exchange(true)) {
      ++f.standing->epoch;
      ++deadFolders;
    }
    f.madeSinceDeath = false;
  }

  // Its look found every other station's lock held or gone: it stands here.
  // Back after a death, it reads every table file of the folder anew (see
  // Standing::returns).
  static void LetIn(Folder& f) {
    if (f.standing->dead.exchange(false)) {
      ++f.standing->epoch;
      ++f.standing->returns;
      --deadFolders;
    }
    f.madeSinceDeath = false;
    f.standing->confirmed = BootNow();
    NoteStandings();
  }

  // This program's files, and those it made before and left to a link.
  std::set<Identity> OwnFiles() const {
    std::set<Identity> own;
    for (const auto& [key, folder] : folders_) {
      if (folder->fd >= 0) own.insert(folder->id);
      own.insert(folder->retired.begin(), folder->retired.end());
    }
    return own;
  }

  // Confirms this station's standing in `f`: its file still its own, in its
  // place, and no station come that may have taken it for dead while it
  // went unconfirmed (a station that came meanwhile and whose lock it can
  // take). False once it was taken for dead. Changes nothing in the folder.
  bool ConfirmStanding(Folder& f) {
    detail::Standing& s = *f.standing;
    if (s.dead) return false;
    if (f.fd < 0) return true;
    const long long now = BootNow();
    if (!InPlace(f) || (now - s.confirmed.load() > Nanos(kAwayLongEnough) && StrangerWithFreeLock(f))) {
      Die(f);
      NoteStandings();
      return false;
    }
    s.confirmed = now;
    NoteStandings();
    return true;
  }

  // A station's file this station did not know, whose lock it can take.
  bool StrangerWithFreeLock(const Folder& f) const {
    const int listing = ::openat(f.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
      if (listing >= 0) ::close(listing);
      return false;
    }
    const std::set<Identity> own = OwnFiles();
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
      if (!IsStationName(entry->d_name) || entry->d_name == f.name || f.seen.count(entry->d_name)) continue;
      const Other other = ReadOther(f.dir, entry->d_name, own, f.links);
      if ((found = other.ok && other.free)) break;
    }
    ::closedir(dir);
    return found;
  }

  // This program's file is still the one it made and locked, in the
  // stations' folder it opened, still in its place in the data folder.
  static bool InPlace(const Folder& f) {
    if (f.fd < 0 || f.dir < 0) return false;
    struct stat st {};
    if (::fstatat(f.dir, f.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !(IdentityOf(st) == f.id)) return false;
    return ::fstatat(AT_FDCWD, f.stations.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
           IdentityOf(st) == f.dirId;
  }

  static bool Linked(const Folder& f) {
    struct stat st {};
    return ::fstat(f.fd, &st) == 0 && st.st_nlink > f.links;
  }

  static void Close(Folder& f) {
    if (f.fd >= 0) ::close(f.fd);
    if (f.dir >= 0) ::close(f.dir);
    f.fd = f.dir = -1;
  }

  // Makes this program's file in the folder and locks it (again when it
  // was removed: the folder emptied, or this station taken for a dead one).
  // False when the folder may not be written: the write is refused by the
  // table file as any write there.
  bool Join(Folder& f, const fs::path& named) {
    // Joining again, it stands in the folder only once let in again (its
    // file was gone or not its own: another station may have taken it for
    // dead).
    if (f.data >= 0) Die(f);
    if (InPlace(f)) {
      // A link made to it stays where it was put, never judged by this program.
      if (Linked(f)) f.retired.insert(f.id);
      ::unlinkat(f.dir, f.name.c_str(), 0);
    }
    Close(f);
    f.seen.clear();
    f.refusal.clear();
    const int data = ::open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (data < 0) {
      const int error = errno;
      if (error == ENOENT || error == ENOTDIR)
        throw EngineError(EngineError::Code::MissingTable, MissingTableText(named));
      return Unwritable(f, named, error);
    }
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closeData{data};
    // Only the folder it joined, still set up: nothing goes into a folder
    // emptied under it or put in its place (a share that dropped).
    if (f.data >= 0) {
      struct stat now {}, joined {};
      if (::fstat(data, &now) != 0 || ::fstat(f.data, &joined) != 0 || !(IdentityOf(now) == IdentityOf(joined)) ||
          (!IsNewFolder(f.folder) && HoldsNoTable(f.folder)))
        throw EngineError(EngineError::Code::MissingTable, NotTheFolderJoinedText(f, named));
    }
    int dir = ::openat(data, kStationsFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0 && errno == ENOENT) {
      // A folder emptied under the program (a share that dropped) gets nothing.
      if (!IsNewFolder(f.folder) && HoldsNoTable(f.folder))
        throw EngineError(EngineError::Code::MissingTable, MissingTableText(named));
      const bool made = ::mkdirat(data, kStationsFolder, 0777) == 0;
      if (!made && errno != EEXIST) return Unwritable(f, named, errno);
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
      if (error == ELOOP || error == ENOTDIR || error == EEXIST) NotAFolder(data, f);
      return Unwritable(f, named, error);
    }
    struct stat dst {};
    ::fstat(dir, &dst);
    f.dir = dir;
    f.dirId = IdentityOf(dst);

    // Made under another name, locked, written, then given its name: no
    // station ever sees it unlocked or empty.
    const std::string name = RandomName();
    const std::string making = kMakingPrefix + name;
    const int fd = ::openat(dir, making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return Unwritable(f, named, errno);
    // Every station opens it to test its lock, whatever the umask let it read.
    struct stat made {};
    if (::fstat(fd, &made) == 0) ::fchmod(fd, (made.st_mode & 07777) | S_IRUSR | S_IRGRP | S_IROTH);
    if (!TableLocksHold(dir, making.c_str(), fd)) {
      ::close(fd);
      ::unlinkat(dir, making.c_str(), 0);
      throw EngineError(EngineError::Code::LocksNotPassed, TableLocksNotKeptText(f.folder));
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
      throw EngineError(EngineError::Code::LocksNotPassed,
                        "A pasta de dados " + Quoted(f.folder) + " não aceita bloqueios de arquivo (" +
                            std::strerror(error) +
                            "), sem os quais duas estações gravando nela ao mesmo tempo danificariam as tabelas. "
                            "Nada foi gravado. Peça ao responsável pela rede que compartilhe a pasta com os "
                            "bloqueios de arquivo e tente de novo.");
    }
    f.fd = fd;
    f.id = IdentityOf(st);
    f.links = st.st_nlink;
    f.head = std::string(kRecordHead) +
             "uma estação que grava nesta pasta (apagado quando o programa termina)\n"
             "station=" + detail::ThisStation() + "\nhost=" + detail::ThisHostName() +
             "\npid=" + std::to_string(::getpid()) + "\nstart=" + detail::ThisProcessStart() + "\n";
    f.beat = 0;
    const int written = Beat(f);
    if (written != 0 || ::renameat(dir, making.c_str(), dir, name.c_str()) != 0) {
      const int error = written != 0 ? written : errno;
      ::unlinkat(dir, making.c_str(), 0);
      Close(f);
      if (error == ENOSPC || error == EDQUOT) DiskFull(f.folder);
      return Unwritable(f, named, error);
    }
    f.name = name;
    if (f.data < 0) f.data = ::fcntl(data, F_DUPFD_CLOEXEC, 0);
    f.standing->confirmed = BootNow();
    f.standing->joined = true;
    if (f.standing->dead) f.madeSinceDeath = true;
    NoteStandings();
    return true;
  }

  static bool Unwritable(const Folder& f, const fs::path& named, int error) {
    if ((error == EACCES || error == EPERM || error == EROFS) && (!Writable(f.folder) || !Writable(named)))
      return false;
    if (error == ENOSPC || error == EDQUOT) DiskFull(f.folder);
    if (error == EACCES || error == EPERM || error == EROFS)
      Refuse("Não é possível gravar na pasta " + Quoted(f.stations) +
             ", onde cada estação que grava na pasta de dados se registra. Nada foi gravado. Peça ao "
             "responsável pela rede permissão de gravação nessa pasta e tente de novo.");
    Refuse("Não foi possível registrar esta estação na pasta de dados " + Quoted(f.folder) + " (" +
           std::strerror(error) + "). Nada foi gravado. Verifique se a pasta de dados está acessível e tente de "
           "novo.");
  }

  // Writes the record with its next beat: 0, or the error.
  static int Beat(Folder& f) {
    char beat[32];
    std::snprintf(beat, sizeof beat, "beat=%020llu\n", ++f.beat);
    const std::string text = f.head + beat;
    const ssize_t n = ::pwrite(f.fd, text.data(), text.size(), 0);
    if (n == static_cast<ssize_t>(text.size())) return 0;
    return n < 0 ? errno : ENOSPC;
  }

  // Looks at every other station's file of the folder: removes those of
  // dead stations, and keeps why writes stop there (f.refusal). Before a
  // commit (`commit`) nothing is removed, and a station whose life cannot
  // be told yet is one that came while this one wrote (`arrived`).
  Look LookAtOthers(Folder& f, Clock::time_point now, bool commit, std::vector<std::string>* notices,
                    Record* arrived = nullptr) {
    f.othersFree = false;
    f.silent.clear();
    const int listing = ::openat(f.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
      if (listing >= 0) ::close(listing);
      return Look::Clear;
    }
    const std::set<Identity> own = OwnFiles();
    std::set<std::string> present;
    Look look = Look::Clear;
    std::string refusal;
    while (const dirent* entry = ::readdir(dir)) {
      if (!IsStationName(entry->d_name)) continue;
      const std::string name = entry->d_name;
      if (name == f.name) continue;
      const Other other = ReadOther(f.dir, entry->d_name, own, f.links);
      if (other.unreadable) {
        if (look != Look::Refused) refusal = UnreadableText(f, name, other);
        look = Look::Refused;
        continue;
      }
      if (!other.ok) continue;
      present.insert(name);
      const auto known = f.seen.find(name);
      const bool wasHeld = known != f.seen.end() && !known->second.free;
      Seen& seen = f.seen[name];
      if (!other.free) {
        seen = Seen{};
        seen.held = true;
        f.locksPass = true;
        continue;
      }
      // Before a commit, a station whose lock was found held, free now, has
      // ended or crashed since (its lock passed between the two): no station
      // that came meanwhile. Its file is judged at the next look.
      if (commit && wasHeld) continue;
      const Record& r = other.record;
      if (r.station == detail::ThisStation()) {
        // A process of this station is looked at: gone, or this very
        // program (its file copied with the folder), its file goes.
        const bool self = r.pid == ::getpid() && r.start == detail::ThisProcessStart();
        if (self || !detail::ProcessRuns(r.pid, r.start)) {
          if (!commit) Remove(f, name, other, notices);
          continue;
        }
      }
      // Where the locks pass (the mount says so, or a station's lock was
      // found held here), a free lock is a station gone.
      const bool locksPass = f.locksPass || f.mountPasses;
      // A file this computer left at an earlier boot is gone at once there.
      const bool earlierBoot = FromEarlierBoot(r, other.changed);
      if (earlierBoot && locksPass) {
        if (!commit) Remove(f, name, other, notices);
        continue;
      }
      if (!seen.free) {
        const bool held = seen.held;
        seen = Seen{};
        seen.held = held;
        seen.free = true;
        seen.since = now;
        seen.content = other.content;
      } else if (other.content != seen.content) {
        // Silence is counted from the last change.
        seen.changed = true;
        seen.dead = false;
        seen.declined = false;
        seen.since = now;
        seen.content = other.content;
      }
      if (seen.dead) continue;
      if (now - seen.since >= kStationSilence) {
        if (commit) continue;
        // Elsewhere a station standing still is not told from one gone, but
        // for a file this computer left at an earlier boot: a clone's live
        // station (a computer of the same name), finding this station's lock
        // free, would have beaten by now.
        if (locksPass || earlierBoot) {
          Remove(f, name, other, notices);
        } else {
          f.silent.push_back({name, r, other.id, other.content, other.changed});
          if (look == Look::Clear) look = Look::Silent;
        }
      } else if (seen.changed) {
        if (look != Look::Refused) refusal = LiveLockTakenText(f.folder, r.host, r.pid);
        look = Look::Refused;
      } else if (commit && seen.held) {
        // Found held before, free and still since: a station that ended
        // (also when a look of this station came between), none that came.
      } else if (look == Look::Clear || look == Look::Silent) {
        if (arrived) *arrived = r;
        look = Look::Undecided;
      }
    }
    ::closedir(dir);
    for (auto it = f.seen.begin(); it != f.seen.end();)
      it = present.count(it->first) ? std::next(it) : f.seen.erase(it);
    // Any other free lock keeps this station beating (see Run).
    for (const auto& [name, seen] : f.seen)
      if (seen.free && !seen.dead) f.othersFree = true;
    f.refusal = look == Look::Refused ? refusal : std::string();
    return look;
  }

  // This program's file goes, then its lock.
  void Leave(const std::string& key) {
    auto it = folders_.find(key);
    if (it == folders_.end()) return;
    Folder& f = *it->second;
    if (InPlace(f)) ::unlinkat(f.dir, f.name.c_str(), 0);
    Close(f);
    if (f.data >= 0) ::close(f.data);
    f.data = -1;
    f.standing->joined = false;
    if (f.standing->dead.exchange(false)) --deadFolders;
    folders_.erase(it);
  }

  // A silent station the user gave up for gone, as long as it stays as the
  // question showed it (its lock free, its file unchanged).
  static void RemoveIfStill(Folder& f, const Silent& s, std::vector<std::string>* notices) {
    if (f.dir < 0) return;
    std::set<Identity> none;
    const Other other = ReadOther(f.dir, s.name.c_str(), none, f.links);
    if (other.ok && other.free && other.id == s.id && other.content == s.content) Remove(f, s.name, other, notices);
  }

  // A dead station's file goes; one this station may not remove (a folder
  // where users may not delete each other's files) is judged dead while it
  // stays as it is, and said once.
  static void Remove(Folder& f, const std::string& name, const Other& other, std::vector<std::string>* notices) {
    struct stat st {};
    // Only the file judged: another put in its place is judged in its turn.
    if (::fstatat(f.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !(IdentityOf(st) == other.id) ||
        ::unlinkat(f.dir, name.c_str(), 0) == 0 || errno == ENOENT) {
      f.seen.erase(name);
      return;
    }
    const int error = errno;
    Seen& seen = f.seen[name];
    seen.free = true;
    seen.dead = true;
    seen.content = other.content;
    if (!seen.told && notices) {
      seen.told = true;
      notices->push_back(UnremovableText(f, name, other, error));
    }
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, kStationBeat, [this] { return stop_; });
      if (stop_) return;
      std::vector<std::string> notices;
      for (auto& [key, f] : folders_) {
        if (f->fd < 0) continue;
        // A station taken for dead changes nothing here, not even its beat,
        // until it has made its file again (it beats while it waits to be let in).
        if (f->standing->dead ? !f->madeSinceDeath : !ConfirmStanding(*f)) continue;
        LookAtOthers(*f, Clock::now(), false, &notices);
        // The lock alone shows this station alive to every station that
        // finds it held; the beat is for those that may find it free.
        if (f->othersFree) Beat(*f);
      }
      if (!notices.empty()) {
        lock.unlock();
        for (const std::string& n : notices) tq::sys::Notice(n);
        lock.lock();
      }
    }
  }

  // At the end of the program: its files go, then their locks.
  void End() {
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

std::optional<MountEntry> MountOf(const std::string& mountinfo, const fs::path& path) {
  const std::string target = path.lexically_normal().string();
  std::optional<MountEntry> best;
  for (const std::string& line : Split(mountinfo, '\n')) {
    std::vector<std::string> fields;
    for (const std::string& f : Split(line, ' '))
      if (!f.empty()) fields.push_back(f);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
    MountEntry m;
    m.mountPoint = Unescape(fields[4]);
    if (!Under(target, m.mountPoint)) continue;
    if (best && best->mountPoint.size() > m.mountPoint.size()) continue;
    m.type = fields[dash + 1];
    m.source = Unescape(fields[dash + 2]);
    m.options = Split(fields[5], ',');
    if (dash + 3 < fields.size())
      for (const std::string& o : Split(fields[dash + 3], ',')) m.options.push_back(o);
    best = std::move(m);
  }
  return best;
}

std::string LockBreakingOption(const MountEntry& mount) {
  const std::string type = Lower(mount.type);
  auto has = [&](const char* option) {
    for (const std::string& o : mount.options)
      if (Lower(o) == option) return true;
    return false;
  };
  if (type == "cifs" || type == "smb3" || type == "smbfs") return has("nobrl") ? "nobrl" : "";
  if (type == "nfs" || type == "nfs4") {
    for (const char* option : {"nolock", "local_lock=all", "local_lock=posix"})
      if (has(option)) return option;
  }
  return {};
}

bool MountPassesLocks(const MountEntry& mount) {
  // File systems of this computer's own disks and memory: one kernel keeps
  // every lock, also those of the computers its own server (Samba, an NFS
  // server) lets in.
  static const char* const kLocal[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs",
                                       "zfs", "bcachefs", "nilfs2", "tmpfs", "ramfs", "vfat", "msdos", "exfat",
                                       "ntfs3", "hfsplus", "overlay"};
  const std::string type = Lower(mount.type);
  for (const char* local : kLocal)
    if (type == local) return true;
  const bool network = type == "cifs" || type == "smb3" || type == "smbfs" || type == "nfs" || type == "nfs4";
  return network && LockBreakingOption(mount).empty();
}

void RefuseMountWithoutLocks(const fs::path& folder) {
  if (const std::string refusal = MountRefusal(folder, MountOfFolder(folder)); !refusal.empty())
    throw EngineError(EngineError::Code::LocksNotPassed, refusal);
}

void JoinDataFolder(const fs::path& folder) {
  if (Stations* s = Stations::Get()) s->Require(folder, folder / kStationsFolder, true);
}

namespace detail {

void RequireLocksPassed(const fs::path& file) {
  if (Stations* s = Stations::Get()) s->Require(file.parent_path(), file);
}

bool WritesStopped(const fs::path& file) {
  Stations* s = Stations::Get();
  return s && s->Stopped(file.parent_path());
}

std::string CommitRefusal(const fs::path& file) {
  Stations* s = Stations::Get();
  return s ? s->BeforeCommit(file.parent_path()) : std::string();
}

Standing& StandingOf(const fs::path& folder) { return StandingFor(Key(folder)); }

bool GatePasses(Standing& s, unsigned long long epoch, std::string& refusal) {
  if (!s.joined.load()) return true;
  if (!s.dead.load() && (epoch == 0 || epoch == s.epoch.load()) &&
      BootNow() - s.confirmed.load() < Nanos(kStandingHolds))
    return true;
  Stations* stations = Stations::Get();
  return !stations || stations->Gate(s, epoch, refusal);
}

unsigned long long EpochOf(const Standing& s) { return s.epoch.load(); }

unsigned long long ReturnsOf(const Standing& s) { return s.returns.load(); }

void BeforeRead(const char* file) {
  if (!file || !*file) return;
  if (deadFolders.load(std::memory_order_relaxed) == 0 && BootNow() < standingsDue.load(std::memory_order_relaxed))
    return;
  const fs::path path(file);
  try {
    if (Stations* s = Stations::Get()) s->Rejoin(path.parent_path(), path);
  } catch (EngineError& e) {
    if (TableRead::File() && e.code() == EngineError::Code::LocksNotPassed) e.MarkReadRefused();
    throw;
  }
}

}  // namespace detail
}  // namespace tq::data
