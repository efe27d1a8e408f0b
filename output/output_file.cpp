#include "output/output_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/writers.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"

namespace tq::output {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw OutputError(tq::sys::FileErrorMessage(what, path.string(), err), err);
}

std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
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
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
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

// Removes the temporary files an interrupted write of the document left in
// its folder: regular files, unchanged for a while, whose lock nobody holds.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& tag) {
  std::error_code ec;
  const std::time_t now = std::time(nullptr);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path path = it->path();
    if (!TemporaryOf(path.filename().string(), tag)) continue;
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtime < kStaleSeconds) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
  }
}

// The folder below which every link of `path` is checked: the folder of
// the drive the path lies under (the settings chose it, with its own
// links), else the root.
std::filesystem::path CheckedBelow(const std::filesystem::path& path) {
  std::filesystem::path below = "/";
  try {
    const tq::sys::Settings settings = tq::sys::Settings::Load();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      std::filesystem::path drive = tq::sys::DriveFolder(letter, settings).lexically_normal();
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

[[noreturn]] void RefuseLink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  const std::string where = folder ? "a pasta " + link.string() : target == link ? std::string("ele") : link.string();
  throw OutputError("Não foi possível gravar o arquivo " + target.string() + ": " + where +
                        " é uma ligação simbólica de outro usuário, que não é seguida. Remova a ligação ou escolha " +
                        (folder ? "outra pasta." : "outro nome."),
                    EPERM);
}

// What a file name leads to, every symbolic link on the way followed. A
// link of the writing user (or of root, the system's own) is followed; one
// of another user below the drive folder of the path (anywhere for a path
// under no drive folder), in a folder or in the name itself, is refused
// naming it, and so is a chain of links that does not end.
std::filesystem::path FollowLinks(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  fs::path pending = fs::absolute(target).lexically_normal();
  const fs::path given = pending;
  for (int hops = 0;;) {
    const fs::path below = CheckedBelow(pending);
    const fs::path rest = pending.lexically_relative(below);
    fs::path real = below;
    bool followed = false;
    for (auto it = rest.begin(); it != rest.end() && !followed; ++it) {
      if (it->empty() || *it == ".") continue;
      if (*it == "..") {
        real = real.parent_path();
        continue;
      }
      const fs::path next = real / *it;
      struct stat st{};
      if (lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        real = next;
        continue;
      }
      const bool folder = std::next(it) != rest.end();
      if (st.st_uid != geteuid() && st.st_uid != 0) RefuseLink(target, next == given ? target : next, folder);
      if (++hops > 40) Fail("Não foi possível gravar o arquivo", target, ELOOP);
      std::error_code ec;
      const fs::path link = fs::read_symlink(next, ec);
      if (ec) Fail("Não foi possível gravar o arquivo", target, ec.value());
      fs::path after = link.is_absolute() ? link : real / link;
      for (auto r = std::next(it); r != rest.end(); ++r) after /= *r;
      pending = after.lexically_normal();
      followed = true;
    }
    if (!followed) return hops == 0 ? target : real;  // without a link, the name as given
  }
}

// Only a regular file the writing user may write is replaced: a folder, a
// FIFO, a device, a link and a read-only file at `real` are refused.
// `target` is the name the user gave.
void RequireReplaceable(const std::filesystem::path& target, const std::filesystem::path& real) {
  struct stat st{};
  if (lstat(real.c_str(), &st) != 0) return;  // a new file
  const std::string named =
      "Não foi possível gravar o arquivo " + target.string() + (real == target ? "" : " (" + real.string() + ")");
  if (S_ISDIR(st.st_mode)) Fail("Não foi possível gravar o arquivo", real, EISDIR);
  if (!S_ISREG(st.st_mode))
    throw OutputError(named + ": o caminho não é um arquivo comum (" +
                          (S_ISFIFO(st.st_mode)  ? "é um FIFO"
                           : S_ISLNK(st.st_mode) ? "é uma ligação simbólica"
                           : S_ISSOCK(st.st_mode) ? "é um soquete"
                                                 : "é um dispositivo") +
                          ") e não é substituído. Escolha outro nome.",
                      EEXIST);
  // Root may write any file: its write bits still say read-only.
  const bool writable = geteuid() == 0 ? (st.st_mode & 0222) != 0
                                       : faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) == 0;
  if (!writable)
    throw OutputError(named + ": o arquivo é somente leitura e não é substituído. Libere a gravação do arquivo ou "
                              "escolha outro nome.",
                      EACCES);
}

}  // namespace

CommitSteps& OutputCommitSteps() {
  static CommitSteps steps{[](int fd) { return fsync(fd); },
                           [](const char* from, const char* to) { return rename(from, to); }};
  return steps;
}

void RequirePath(const OutputChoice& choice) {
  if (choice.path.find_first_not_of(' ') == std::string::npos)
    throw OutputError("Informe o caminho aonde deve ser gravado e o nome do arquivo.", EINVAL);
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::OpenFile(const std::filesystem::path& target, bool makeFolder) {
  Abandon();
  if (target.filename().empty()) Fail("Não foi possível criar o arquivo", target, EINVAL);
  // A symbolic link of the writing user is written through: its final
  // target is replaced. A link of another user (one planted in a shared
  // folder, as the name or as a folder on the way) is never followed.
  const std::filesystem::path real = FollowLinks(target);
  target_ = real;
  std::filesystem::path folder = real.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (makeFolder) {
    std::filesystem::create_directories(folder, ec);
    if (ec) Fail("Não foi possível criar a pasta do arquivo", target, ec.value());
  } else if (struct stat st{}; stat(folder.c_str(), &st) != 0 && errno == ENOENT) {
    throw OutputError("Não foi possível criar o arquivo " + target.string() + ": a pasta " + folder.string() +
                          " não existe. Escolha uma pasta que exista ou crie-a.",
                      ENOENT);
  }
  RequireReplaceable(target, real);
  const std::string tag = DocumentTag(real);
  RemoveStaleTemporaries(folder, tag);
  // A short hidden name beside the target (any valid target name fits),
  // with the permissions of the file it replaces.
  struct stat old{};
  const bool replaces = stat(real.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  static std::mt19937_64 random{std::random_device{}()};
  std::string tmpl;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    char name[48];
    std::snprintf(name, sizeof name, ".tq-%s-%016llx.tmp", tag.c_str(), static_cast<unsigned long long>(random()));
    tmpl = (folder / name).string();
    fd = open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) Fail("Não foi possível criar o arquivo", target, errno);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks: the age alone keeps the file from being taken for stale.
  }
  if (replaces) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Another owner's file in a folder we may write: the group and mode still follow.
    }
    fchmod(fd, old.st_mode & 07777);
  }
  fd_ = fd;
  temp_ = tmpl;
  temporary_ = true;
}

void OutputFile::OpenPort(const std::string& port) {
  const tq::sys::Settings settings = tq::sys::Settings::Load();
  const std::filesystem::path device = tq::sys::ResolvePort(port, settings);
  std::error_code ec;
  if (device.parent_path() == tq::sys::DefaultPortFolder())
    std::filesystem::create_directories(device.parent_path(), ec);  // the program's own folder
  std::string key = port;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
  if (temporary_ && OutputCommitSteps().sync(fd_) != 0) Fail("Falha ao gravar o arquivo", target_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    const int err = errno;
    if (temporary_) unlink(temp_.c_str());
    Fail("Falha ao fechar o arquivo", target_, err);
  }
  if (temporary_) {
    try {
      RequireReplaceable(target_, target_);  // nothing else took the name meanwhile
    } catch (...) {
      unlink(temp_.c_str());
      temporary_ = false;
      throw;
    }
    if (OutputCommitSteps().rename(temp_.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      unlink(temp_.c_str());
      Fail("Não foi possível gravar o arquivo", target_, err);
    }
    temporary_ = false;
  }
}

void OutputFile::Abandon() {
  buffer_.clear();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (temporary_) {
    unlink(temp_.c_str());
    temporary_ = false;
  }
}

}  // namespace tq::output
