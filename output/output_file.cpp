#include "output/output_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/writers.h"
#include "platform/system/paths.h"

namespace tq::output {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw OutputError(what + " " + path.string() + ": " + std::strerror(err) + " (erro de E/S " +
                        std::to_string(err) + ")",
                    err);
}

}  // namespace

void RequirePath(const OutputChoice& choice) {
  if (choice.path.find_first_not_of(' ') == std::string::npos)
    throw OutputError("Informe o caminho aonde deve ser gravado e o nome do arquivo.", EINVAL);
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::OpenFile(const std::filesystem::path& target, bool makeFolder) {
  Abandon();
  if (target.filename().empty()) Fail("Nome de arquivo inválido:", target, EINVAL);
  // A symbolic link is written through: its final target is replaced.
  std::filesystem::path real = target;
  std::error_code ec;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(real, ec); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(real, ec);
    if (ec) break;
    real = next.is_absolute() ? next : real.parent_path() / next;
  }
  target_ = real;
  std::filesystem::path folder = real.parent_path();
  if (folder.empty()) folder = ".";
  if (makeFolder) {
    std::filesystem::create_directories(folder, ec);
    if (ec) Fail("Não foi possível criar a pasta de", target, ec.value());
  }
  // A short hidden name beside the target (any valid target name fits),
  // with the permissions of the file it replaces.
  struct stat old{};
  const bool replaces = stat(real.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  static std::mt19937_64 random{std::random_device{}()};
  std::string tmpl;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".tq-%016llx.tmp", static_cast<unsigned long long>(random()));
    tmpl = (folder / name).string();
    fd = open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) Fail("Não foi possível criar o arquivo", target, errno);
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

void OutputFile::OpenPort(const std::string& port) { OpenDevice(tq::sys::ResolvePort(port), "a porta " + port); }

void OutputFile::OpenDevice(const std::filesystem::path& device, const std::string& name) {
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
  std::error_code ec;
  if (!device.parent_path().empty()) std::filesystem::create_directories(device.parent_path(), ec);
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
      Fail("Falha ao gravar em", target_, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  buffer_.clear();
}

void OutputFile::Commit() {
  if (fd_ < 0) throw OutputError("Saída não aberta.", EBADF);
  Flush();
  if (temporary_ && fsync(fd_) != 0) Fail("Falha ao gravar em", target_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    const int err = errno;
    if (temporary_) unlink(temp_.c_str());
    Fail("Falha ao fechar", target_, err);
  }
  if (temporary_) {
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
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
