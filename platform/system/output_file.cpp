#include "platform/system/output_file.h"

#include <charconv>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/system/ascii.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"

namespace tq::sys {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw OutputError(FileErrorMessage(what, path.string(), err), err);
}

std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = tq::ascii::ToUpper(text[0]);
  return text;
}

// A temporary file nobody has touched for this long, and whose lock nobody
// holds, was left by an interrupted write.
constexpr std::time_t kStaleSeconds = 60;

// The part of a temporary name that says which document it is for: a digest
// (FNV-1a) of the target's file name, the same in every process.
std::string DocumentTag(const std::filesystem::path& target) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : target.filename().string()) h = (h ^ c) * 1099511628211ull;
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(h));
  return tag;
}

bool Hex(const std::string& s, std::size_t from, std::size_t count) {
  if (s.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (!tq::ascii::IsXDigit(s[i])) return false;
  return true;
}

// ".tq-<tag>-<16 hex>.tmp" of this document, or ".tq-<16 hex>.tmp", the name
// earlier versions gave every document.
bool TemporaryOf(const std::string& name, const std::string& tag) {
  const std::string mine = ".tq-" + tag + "-";
  if (name.size() == mine.size() + 16 + 4 && name.compare(0, mine.size(), mine) == 0)
    return Hex(name, mine.size(), 16) && name.compare(mine.size() + 16, 4, ".tmp") == 0;
  return name.size() == 4 + 16 + 4 && name.compare(0, 4, ".tq-") == 0 && Hex(name, 4, 16) &&
         name.compare(20, 4, ".tmp") == 0;
}

// A descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A folder of `folder` opened for reading (to list it or sync it), or none
// when the user may not read it.
Fd Readable(int folder) { return Fd(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

// Removes the temporary files an interrupted write of the document left in
// its folder: regular files, unchanged for a while, whose lock nobody holds.
void RemoveStaleTemporaries(int folder, const std::string& tag) {
  Fd listed = Readable(folder);
  if (!listed) return;
  DIR* entries = fdopendir(listed.get());
  if (!entries) return;
  listed.release();
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(entries)) {
    const char* name = entry->d_name;
    if (!TemporaryOf(name, tag)) continue;
    struct stat st{};
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        now - st.st_mtime < kStaleSeconds)
      continue;
    const Fd file(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file && flock(file.get(), LOCK_EX | LOCK_NB) == 0) unlinkat(folder, name, 0);
  }
  closedir(entries);
}

// The folder below which every link of `path` is checked: the folder of
// the drive the path lies under (the settings chose it, with its own
// links), else the root.
std::filesystem::path CheckedBelow(const std::filesystem::path& path) {
  std::filesystem::path below = "/";
  try {
    const Settings settings = Settings::Load();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      std::filesystem::path drive = DriveFolder(letter, settings).lexically_normal();
      if (drive.has_relative_path() && drive.filename().empty()) drive = drive.parent_path();
      const std::filesystem::path rest = path.lexically_relative(drive);
      const bool under = !rest.empty() && *rest.begin() != "..";
      if (under && drive.native().size() > below.native().size()) below = drive;
    }
  } catch (const std::exception&) {
    // Settings that cannot be read: every folder of the path is checked.
  }
  return below;
}

// The mode a file made now gets from the umask: read from the process's
// status, without changing the umask under the program's other threads;
// where the system does not give it there, set and set back.
mode_t NewFileMode() {
  mode_t mask = 0;
  bool read = false;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (!read && std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "Umask:", 6) != 0) continue;
      const char* from = line + 6;
      while (*from == ' ' || *from == '\t') ++from;
      const char* to = from + std::strcspn(from, "\n");
      unsigned value = 0;
      const auto [end, ec] = std::from_chars(from, to, value, 8);
      read = ec == std::errc() && end == to;
      mask = static_cast<mode_t>(value);
    }
    std::fclose(status);
  }
  if (!read) {
    mask = umask(077);
    umask(mask);
  }
  return 0666 & ~mask;
}

bool OfAnotherUser(const struct stat& st) { return tq::sys::OfAnotherUser(st.st_uid); }

[[noreturn]] void RefuseLink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  const std::string where = folder ? "a pasta " + link.string() : target == link ? std::string("ele") : link.string();
  throw OutputError("Não foi possível gravar o arquivo " + target.string() + ": " + where +
                        " é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou escolha " +
                        (folder ? "outra pasta." : "outro nome."),
                    EPERM);
}

// Only a regular file the writing user may write is replaced: a folder, a
// FIFO, a device, a link and a read-only file at `name` in `folder` are
// refused (a link of another user naming it as such). `target` is the name
// the user gave, `real` the file it leads to. Returns whether a file stands
// there, its status in `old`.
bool RequireReplaceable(int folder, const std::string& name, const std::filesystem::path& target,
                        const std::filesystem::path& real, struct stat& old) {
  struct stat& st = old;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;  // a new file
  const std::string named =
      "Não foi possível gravar o arquivo " + target.string() + (real == target ? "" : " (" + real.string() + ")");
  if (S_ISDIR(st.st_mode)) Fail("Não foi possível gravar o arquivo", real, EISDIR);
  if (S_ISLNK(st.st_mode) && OfAnotherUser(st)) RefuseLink(target, real, false);
  if (!S_ISREG(st.st_mode))
    throw OutputError(named + ": o caminho não é um arquivo comum (" +
                          (S_ISFIFO(st.st_mode)  ? "é um FIFO"
                           : S_ISLNK(st.st_mode) ? "é uma ligação simbólica"
                           : S_ISSOCK(st.st_mode) ? "é um soquete"
                                                 : "é um dispositivo") +
                          ") e não é substituído. Escolha outro nome.",
                      EEXIST);
  // A folder with the sticky bit (a folder every station's user shares) lets
  // only the file's owner, or the folder's, replace it (as the system lets
  // them rename over it).
  struct stat shared{};
  if (geteuid() != 0 && st.st_uid != geteuid() && fstat(folder, &shared) == 0 && (shared.st_mode & S_ISVTX) &&
      shared.st_uid != geteuid())
    throw OutputError(named + ": o arquivo pertence a outro usuário (" + UserShownName(st.st_uid) +
                          "), e nesta pasta compartilhada cada usuário só substitui os próprios arquivos. Escolha "
                          "outro nome ou peça ao dono que remova o arquivo.",
                      EPERM);
  // Root may write any file: its write bits still say read-only.
  const bool writable = geteuid() == 0 ? (st.st_mode & 0222) != 0
                                       : faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
  if (!writable)
    throw OutputError(named + ": o arquivo é somente leitura e não é substituído. Libere a gravação do arquivo ou "
                              "escolha outro nome.",
                      EACCES);
  return true;
}

// Makes the folder `name` in `folder` (an O_PATH descriptor), unless one is
// there; one made now takes what a shared folder gives (FitToSharedFolder).
// False with errno when it could not be made.
bool MakeFolderIn(int folder, const std::string& name) {
  if (mkdirat(folder, name.c_str(), 0777) != 0) return errno == EEXIST;
  const Fd made(openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  if (made && fstat(made.get(), &st) == 0 && st.st_uid == geteuid()) FitToSharedFolder(made.get(), folder);
  return true;
}

// Where a file is written: its folder, held open, and its name there.
struct Place {
  Fd folder;                   // an O_PATH descriptor
  std::filesystem::path path;  // the file's path, the links on the way followed
  std::string name;
  bool followed = false;  // a link on the way was followed
};

// Walks the path of `target` folder by folder from the folder of its drive
// (the settings' choice, opened as they give it), each one opened relative
// to the one before without following a link, and looked at through the
// descriptor opened: no swap of a folder between the look and the use can
// send the file elsewhere. A link of the writing user (or of root, the
// system's own) is followed by walking where it leads under the same rules;
// one of another user, in a folder or in the name itself, is refused naming
// it, and so is a chain of links that does not end. With `makeFolder` a
// missing folder is made.
Place Walk(const std::filesystem::path& target, bool makeFolder) {
  namespace fs = std::filesystem;
  fs::path pending = fs::absolute(target).lexically_normal();
  const fs::path given = pending;
  const char* const making =
      makeFolder ? "Não foi possível criar a pasta do arquivo" : "Não foi possível criar o arquivo";
  for (int hops = 0;; ++hops) {
    if (hops > 40) Fail("Não foi possível gravar o arquivo", target, ELOOP);
    const fs::path below = CheckedBelow(pending);
    std::vector<std::string> names;
    for (const fs::path& part : pending.lexically_relative(below))
      if (!part.empty() && part != ".") names.push_back(part.string());
    if (names.empty()) Fail("Não foi possível gravar o arquivo", pending, EISDIR);
    // The file's folder does not exist: named as given, or as reached through the links.
    auto missing = [&] {
      fs::path folder = below;
      for (std::size_t i = 0; i + 1 < names.size(); ++i) folder /= names[i];
      return OutputError("Não foi possível criar o arquivo " + target.string() + ": a pasta " +
                             (hops == 0 ? target.parent_path() : folder).string() +
                             " não existe. Escolha uma pasta que exista ou crie-a.",
                         ENOENT);
    };
    Fd folder(open(below.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder && errno == ENOENT && makeFolder) {
      std::error_code ec;
      std::filesystem::create_directories(below, ec);
      if (ec) Fail(making, target, ec.value());
      folder = Fd(open(below.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!folder) {
      if (errno == ENOENT) throw missing();
      Fail(making, target, errno);
    }
    fs::path real = below;
    bool linked = false;
    for (std::size_t i = 0, made = 0; i < names.size() && !linked;) {
      const bool last = i + 1 == names.size();
      const fs::path at = real / names[i];
      Fd entry(openat(folder.get(), names[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      if (!entry && errno == ENOENT) {
        if (last) return {std::move(folder), at, names[i], hops > 0};  // a new file
        if (!makeFolder) throw missing();
        if (!MakeFolderIn(folder.get(), names[i])) Fail(making, target, errno);
        if (++made > 100) Fail(making, target, ENOENT);
        continue;  // opened as it is now
      }
      struct stat st{};
      if (!entry || fstat(entry.get(), &st) != 0)
        Fail(last ? "Não foi possível criar o arquivo" : making, target, errno);
      if (S_ISLNK(st.st_mode)) {
        if (OfAnotherUser(st)) RefuseLink(target, last && at == given ? target : at, !last);
        char to[PATH_MAX];
        const ssize_t n = readlinkat(entry.get(), "", to, sizeof to);
        if (n < 0 || n == sizeof to) Fail("Não foi possível gravar o arquivo", target, n < 0 ? errno : ENAMETOOLONG);
        const fs::path link(std::string(to, static_cast<std::size_t>(n)));
        fs::path after = link.is_absolute() ? link : real / link;
        for (std::size_t j = i + 1; j < names.size(); ++j) after /= names[j];
        pending = after.lexically_normal();
        linked = true;
      } else if (last) {
        return {std::move(folder), at, names[i], hops > 0};
      } else if (!S_ISDIR(st.st_mode)) {
        Fail(making, target, ENOTDIR);
      } else {
        folder = std::move(entry);
        real = at;
        ++i;
      }
    }
  }
}

}  // namespace

CommitSteps& OutputCommitSteps() {
  static CommitSteps steps{
      [](int fd) { return fsync(fd); },
      [](int folder, const char* from, const char* to) { return renameat(folder, from, folder, to); }};
  return steps;
}

std::function<void(const std::filesystem::path& target)>& OutputOpenSeam() {
  static std::function<void(const std::filesystem::path& target)> seam;
  return seam;
}

std::function<void(int folder, const char* temporary)>& OutputCreatedSeam() {
  static std::function<void(int folder, const char* temporary)> seam;
  return seam;
}

void MakeFolders(const std::filesystem::path& folder) {
  const Place place = Walk(folder, true);
  if (!MakeFolderIn(place.folder.get(), place.name)) Fail("Não foi possível criar a pasta", folder, errno);
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::OpenFile(const std::filesystem::path& target, bool makeFolder) {
  Abandon();
  if (target.filename().empty()) Fail("Não foi possível criar o arquivo", target, EINVAL);
  if (OutputOpenSeam()) OutputOpenSeam()(target);
  // A symbolic link of the writing user is written through: its final
  // target is replaced. A link of another user (one planted in a shared
  // folder, as the name or as a folder on the way) is never followed. From
  // here on the file's folder is used only through its descriptor.
  Place place = Walk(target, makeFolder);
  const std::filesystem::path real = place.followed ? place.path : target;
  struct stat old{};
  const bool replaces = RequireReplaceable(place.folder.get(), place.name, target, real, old);
  const std::string tag = DocumentTag(real);
  RemoveStaleTemporaries(place.folder.get(), tag);
  // A short hidden name beside the target (any valid target name fits),
  // readable by its owner alone until Commit gives it the file's mode.
  static std::mt19937_64 random{std::random_device{}()};
  char name[48];
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    std::snprintf(name, sizeof name, ".tq-%s-%016llx.tmp", tag.c_str(), static_cast<unsigned long long>(random()));
    fd = openat(place.folder.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) Fail("Não foi possível criar o arquivo", target, errno);
  }
  if (OutputCreatedSeam()) OutputCreatedSeam()(place.folder.get(), name);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks: the age alone keeps the file from being taken for stale.
  }
  // A document is no program: the set-user-id, set-group-id and sticky bits
  // of the file it replaces are not kept.
  mode_ = replaces ? old.st_mode & 0777 : NewFileMode();
  owner_ = replaces ? old.st_uid : static_cast<uid_t>(-1);
  group_ = replaces ? old.st_gid : static_cast<gid_t>(-1);
  fd_ = fd;
  folder_ = place.folder.release();
  name_ = place.name;
  tempName_ = name;
  target_ = real;
  temporary_ = true;
}

void OutputFile::OpenPort(const std::string& port) {
  const Settings settings = Settings::Load();
  const std::filesystem::path device = ResolvePort(port, settings);
  std::error_code ec;
  if (device.parent_path() == DefaultPortFolder())
    std::filesystem::create_directories(device.parent_path(), ec);  // the program's own folder
  std::string key = port;
  for (char& c : key) c = tq::ascii::ToUpper(c);
  if (!key.empty() && key.back() == ':') key.pop_back();
  OpenDevice(device, "a porta " + port,
             "Corrija a linha " + key + " da seção [ports] de " + settings.path().string() + ".");
}

void OutputFile::OpenDevice(const std::filesystem::path& device, const std::string& name,
                            const std::string& correction) {
  Abandon();
  struct stat st{};
  if (stat(device.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const int fd = open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail("Não foi possível abrir " + name + " em", device, errno);
    fd_ = fd;
    target_ = device;
    temporary_ = false;
    return;
  }
  const std::filesystem::path folder = device.parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    throw OutputError(Sentence(name) + " não foi encontrada: o caminho " + device.string() +
                          " não existe (falta a pasta " + folder.string() + "). " + correction,
                      ENOENT);
  OpenFile(device);
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw OutputError("Saída não aberta.", EBADF);
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void OutputFile::Flush() {
  std::string_view bytes = buffer_;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      buffer_.clear();
      Fail("Falha ao gravar o arquivo", target_, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  buffer_.clear();
}

void OutputFile::Commit() {
  if (fd_ < 0) throw OutputError("Saída não aberta.", EBADF);
  Flush();
  if (temporary_) {
    // The replaced file's owner, group and permission bits.
    // Another user's file: only root keeps its owner; its group is kept
    // wherever the writer belongs to it, so the group still writes it.
    if (owner_ != static_cast<uid_t>(-1) && fchown(fd_, owner_, group_) != 0 &&
        fchown(fd_, static_cast<uid_t>(-1), group_) != 0) {
      // A writer outside the group: the file keeps the writer's, the mode still follows.
    }
    if (fchmod(fd_, mode_) != 0) {
      // A file system without modes: the file has the one it gives.
    }
    // A new file in a folder shared with its group: that folder's group.
    if (owner_ == static_cast<uid_t>(-1)) FitToSharedFolder(fd_, folder_);
  }
  CommitSteps& steps = OutputCommitSteps();
  if (temporary_ && steps.sync(fd_) != 0) Fail("Falha ao gravar o arquivo", target_, errno);
  const int fd = std::exchange(fd_, -1);
  if (close(fd) != 0) {
    const int err = errno;
    Abandon();
    Fail("Falha ao fechar o arquivo", target_, err);
  }
  if (!temporary_) return;
  try {
    struct stat now{};
    RequireReplaceable(folder_, name_, target_, target_, now);  // nothing else took the name meanwhile
    if (steps.rename(folder_, tempName_.c_str(), name_.c_str()) != 0)
      Fail("Não foi possível gravar o arquivo", target_, errno);
  } catch (...) {
    Abandon();
    throw;
  }
  temporary_ = false;
  // The new name reaches the disk too.
  const Fd synced = Readable(folder_);
  Abandon();
  if (synced && steps.sync(synced.get()) != 0) Fail("Falha ao gravar o arquivo", target_, errno);
}

void OutputFile::Abandon() {
  buffer_.clear();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (temporary_) {
    unlinkat(folder_, tempName_.c_str(), 0);
    temporary_ = false;
  }
  if (folder_ >= 0) {
    close(folder_);
    folder_ = -1;
  }
}

}  // namespace tq::sys
