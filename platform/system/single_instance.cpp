#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/system/error_text.h"
#include "platform/system/paths.h"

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
  return UserTempFolder();  // another user's folder of that name is refused
}

SingleInstance::SingleInstance(const std::string& name)
    : path_(LockFolder() / FileNameOf(name)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0)
    throw std::runtime_error(FileErrorMessage("Não foi possível abrir o arquivo de trava", path_.string(), errno));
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
    throw std::runtime_error(FileErrorMessage("Não foi possível travar o arquivo", path_.string(), err));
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
