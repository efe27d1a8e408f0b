#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tq::sys {

namespace {

// The mutex text as a file name: characters that a file name cannot hold
// become '_'.
std::string FileNameOf(const std::string& name) {
  std::string out;
  for (char c : name) out += (c == '/' || c == '\0') ? '_' : c;
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out + ".lock";
}

}  // namespace

std::filesystem::path SingleInstance::LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tramelquin-" + std::to_string(getuid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Não foi possível criar a pasta " + folder.string() + ": " +
                             std::strerror(errno));
  // Another user's folder of that name must not be used.
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    throw std::runtime_error("A pasta " + folder.string() + " não pertence a este usuário.");
  return folder;
}

SingleInstance::SingleInstance(const std::string& name)
    : path_(LockFolder() / FileNameOf(name)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0)
    throw std::runtime_error("Não foi possível abrir o arquivo de trava " + path_.string() + ": " +
                             std::strerror(errno));
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      acquired_ = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) break;
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    throw std::runtime_error("Não foi possível travar o arquivo " + path_.string() + ": " +
                             std::strerror(err));
  }
  if (acquired_) {
    // The holder's pid, for people looking at the file; the lock is what counts.
    std::string pid = std::to_string(getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
      ssize_t ignored = ::pwrite(fd_, pid.data(), pid.size(), 0);
      (void)ignored;
    }
  } else {
    ::close(fd_);
    fd_ = -1;
  }
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock; the file stays for the next start
}

}  // namespace tq::sys
