#include "platform/data/share_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
#include <thread>

#include "platform/data/data_folder.h"
#include "platform/data/locks.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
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

// The refusal of a mount that keeps locks local; "" when it passes them.
std::string MountRefusal(const fs::path& folder) {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  std::error_code ec;
  fs::path where = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) where = fs::absolute(folder).lexically_normal();
  const std::optional<MountEntry> mount = MountOf(text.str(), where);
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

std::string LiveLockTakenText(const fs::path& folder, const std::string& host, long long pid) {
  return "A pasta de dados " + Quoted(folder) +
         " não repassa os bloqueios de arquivo entre as estações: esta estação conseguiu tomar o bloqueio da "
         "estação \"" + Shown(host) + "\"" + (pid > 0 ? " (processo " + std::to_string(pid) + ")" : std::string()) +
         ", que continua em funcionamento. Duas estações gravando nessa pasta ao mesmo tempo danificariam as "
         "tabelas, por isso nada foi gravado. Peça ao responsável pela rede que compartilhe a pasta de modo que "
         "os bloqueios de arquivo passem entre os computadores e tente de novo.";
}

struct flock LockOf(short type) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = kStationLockByte;
  lk.l_len = 1;
  return lk;
}

using Clock = std::chrono::steady_clock;

// A station's file as written by RecordText.
struct Record {
  bool read = false;  // station and process found
  std::string station, host, start;
  long long pid = 0;
};

Record Parse(const std::string& text) {
  Record r;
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
  bool free = false;            // free at the last look
  Clock::time_point freeSince;  // the first look of those that found it free
  std::string atFree;           // what the file held then
  bool beatWhileFree = false;   // written since, its lock free all along
};

// A data folder this program writes.
struct Folder {
  fs::path folder, stations;
  std::string mountRefusal;  // its mount keeps locks local
  int fd = -1;               // this program's file, locked
  std::string name;          // its name in `stations`
  dev_t dev = 0;
  ino_t ino = 0;
  std::string head;          // the record but its beat
  unsigned long long beat = 0;
  std::map<std::string, Seen> seen;  // other stations' files, by name
  std::string refusal;               // the last look's: why writes stop
};

enum class Look { Clear, Undecided, Refused };

// Another station's file as one look finds it.
struct Other {
  bool ok = false;  // a regular file, read
  bool free = false;
  std::string content;
};

Other ReadOther(const fs::path& file) {
  Other o;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return o;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // The lock first, then the content: a file written while its lock was
    // held is never read as written after its lock was found free. The lock
    // is taken and let go at once, as the tables' locks are taken (a test of
    // it, F_GETLK, is answered apart from the taking by some shares).
    struct flock lk = LockOf(F_RDLCK);
    o.free = ::fcntl(fd, F_SETLK, &lk) == 0;
    if (o.free) {
      lk.l_type = F_UNLCK;
      ::fcntl(fd, F_SETLK, &lk);
    }
    char buf[512];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n >= 0) {
      o.content.assign(buf, static_cast<size_t>(n));
      o.ok = true;
    }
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
    for (;;) {
      Look look;
      std::string refusal;
      {
        std::lock_guard lock(mutex_);
        Folder& f = FolderOf(key);
        if (!f.mountRefusal.empty()) throw EngineError(EngineError::Code::LocksNotPassed, f.mountRefusal);
        if (!InPlace(f) && !Join(f, named)) return;
        look = LookAtOthers(f, Clock::now());
        refusal = f.refusal;
        if (look == Look::Refused && leaveWhenRefused) Leave(key);
      }
      if (look == Look::Refused) throw EngineError(EngineError::Code::LocksNotPassed, refusal);
      if (look == Look::Clear) return;
      // A station whose lock is free and whose beat has not been seen yet
      // either way: its next beat (or its silence) tells.
      tq::sys::WhileWaiting();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  bool Stopped(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    auto it = folders_.find(Key(folder));
    return it != folders_.end() && (!it->second->mountRefusal.empty() || !it->second->refusal.empty());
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
    f->mountRefusal = MountRefusal(f->folder);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    return *folders_.emplace(key, std::move(f)).first->second;
  }

  // This program's file is still the one it made and locked.
  static bool InPlace(const Folder& f) {
    if (f.fd < 0) return false;
    struct stat st {};
    return ::stat((f.stations / f.name).c_str(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino;
  }

  // Makes this program's file in the folder and locks it (again when it
  // was removed: the folder emptied, or this station taken for a dead one).
  // False when the folder may not be written: the write is refused by the
  // table file as any write there.
  bool Join(Folder& f, const fs::path& named) {
    if (f.fd >= 0) {
      ::close(f.fd);
      f.fd = -1;
    }
    std::error_code ec;
    if (!fs::is_directory(f.stations, ec)) {
      // A folder emptied under the program (a share that dropped) gets nothing.
      if (!IsNewFolder(f.folder) && HoldsNoTable(f.folder))
        throw EngineError(EngineError::Code::MissingTable, MissingTableText(named));
      if (::mkdir(f.stations.c_str(), 0777) != 0 && errno != EEXIST) return Unwritable(f, named, errno);
      // Whoever may write the data folder may write here.
      struct stat st {};
      if (::stat(f.folder.c_str(), &st) == 0) ::chmod(f.stations.c_str(), st.st_mode & 07777);
    }
    const std::string name = RandomName();
    const fs::path file = f.stations / name;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Unwritable(f, named, errno);
    struct flock lk = LockOf(F_WRLCK);
    struct stat st {};
    // Another station looking at the new file takes its lock for a moment.
    int tries = 0, locked;
    while ((locked = ::fcntl(fd, F_SETLK, &lk)) != 0 && (errno == EAGAIN || errno == EACCES || errno == EINTR) &&
           ++tries < 200)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (locked != 0 || ::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(file.c_str());
      throw EngineError(EngineError::Code::LocksNotPassed,
                        "A pasta de dados " + Quoted(f.folder) + " não aceita bloqueios de arquivo (" +
                            std::strerror(error) +
                            "), sem os quais duas estações gravando nela ao mesmo tempo danificariam as tabelas. "
                            "Nada foi gravado. Peça ao responsável pela rede que compartilhe a pasta com os "
                            "bloqueios de arquivo e tente de novo.");
    }
    f.fd = fd;
    f.name = name;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.head = "Tramelquin Advanced: uma estação que grava nesta pasta (apagado quando o programa termina)\n"
             "station=" + detail::ThisStation() + "\nhost=" + detail::ThisHostName() +
             "\npid=" + std::to_string(::getpid()) + "\nstart=" + detail::ThisProcessStart() + "\n";
    f.beat = 0;
    Beat(f);
    return true;
  }

  [[noreturn]] static void Refuse(const std::string& text) { throw EngineError(text); }
  static bool Unwritable(const Folder& f, const fs::path& named, int error) {
    if ((error == EACCES || error == EPERM || error == EROFS) && (!Writable(f.folder) || !Writable(named)))
      return false;
    if (error == EACCES || error == EPERM || error == EROFS)
      Refuse("Não é possível gravar na pasta " + Quoted(f.stations) +
             ", onde cada estação que grava na pasta de dados se registra. Nada foi gravado. Peça ao "
             "responsável pela rede permissão de gravação nessa pasta e tente de novo.");
    Refuse("Não foi possível registrar esta estação na pasta de dados " + Quoted(f.folder) + " (" +
           std::strerror(error) + "). Nada foi gravado. Verifique se a pasta de dados está acessível e tente de "
           "novo.");
  }

  static void Beat(Folder& f) {
    char beat[32];
    std::snprintf(beat, sizeof beat, "beat=%020llu\n", ++f.beat);
    const std::string text = f.head + beat;
    // Unreachable now: the others find the beat still, and the lock tells.
    (void)!::pwrite(f.fd, text.data(), text.size(), 0);
  }

  // Looks at every other station's file of the folder: removes those of
  // dead stations, and keeps why writes stop there (f.refusal).
  Look LookAtOthers(Folder& f, Clock::time_point now) {
    DIR* dir = ::opendir(f.stations.c_str());
    if (!dir) return Look::Clear;
    std::set<std::string> mine;
    for (const auto& [key, folder] : folders_) mine.insert(folder->name);
    std::set<std::string> present;
    Look look = Look::Clear;
    std::string refusal;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || mine.count(name)) continue;
      const Other other = ReadOther(f.stations / name);
      if (!other.ok) continue;
      present.insert(name);
      Seen& seen = f.seen[name];
      if (!other.free) {
        seen = Seen{};
        continue;
      }
      const Record r = Parse(other.content);
      if (r.read && r.station == detail::ThisStation()) {
        // A process of this station is looked at: gone, or this very
        // program (its file copied with the folder), its file goes.
        const bool self = r.pid == ::getpid() && r.start == detail::ThisProcessStart();
        if (self || !detail::ProcessRuns(r.pid, r.start)) {
          Remove(f, name);
          continue;
        }
      }
      if (!seen.free) {
        seen.free = true;
        seen.freeSince = now;
        seen.atFree = other.content;
      } else if (other.content != seen.atFree) {
        seen.beatWhileFree = true;
      }
      if (seen.beatWhileFree) {
        if (look != Look::Refused) refusal = LiveLockTakenText(f.folder, r.host, r.pid);
        look = Look::Refused;
      } else if (now - seen.freeSince >= kStationSilence) {
        Remove(f, name);  // a dead station's
      } else if (look == Look::Clear) {
        look = Look::Undecided;
      }
    }
    ::closedir(dir);
    for (auto it = f.seen.begin(); it != f.seen.end();)
      it = present.count(it->first) ? std::next(it) : f.seen.erase(it);
    f.refusal = look == Look::Refused ? refusal : std::string();
    return look;
  }

  // This program's file goes, then its lock.
  void Leave(const std::string& key) {
    auto it = folders_.find(key);
    if (it == folders_.end()) return;
    Folder& f = *it->second;
    if (f.fd >= 0) {
      if (InPlace(f)) ::unlink((f.stations / f.name).c_str());
      ::close(f.fd);
    }
    folders_.erase(it);
  }

  static void Remove(Folder& f, const std::string& name) {
    ::unlink((f.stations / name).c_str());
    f.seen.erase(name);
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, kStationBeat, [this] { return stop_; });
      if (stop_) return;
      for (auto& [key, f] : folders_) {
        if (f->fd < 0) continue;
        Beat(*f);
        LookAtOthers(*f, Clock::now());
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

void RefuseMountWithoutLocks(const fs::path& folder) {
  if (const std::string refusal = MountRefusal(folder); !refusal.empty())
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

}  // namespace detail
}  // namespace tq::data
