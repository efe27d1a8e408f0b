#include "platform/system/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tq::sys {

RegularFileRead ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  using Status = RegularFileRead::Status;
  RegularFileRead r;
  // Non-blocking: a FIFO's opening does not wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.status = Status::CannotOpen;
    r.error = errno;
    return r;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.status = Status::ReadFailed;
    r.error = errno;
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = Status::NotRegular;
    return r;
  }
  r.size = static_cast<std::uintmax_t>(st.st_size);
  if (r.size > maxBytes) {
    r.status = Status::TooLarge;
    return r;
  }
  // The file may grow while it is read: no more than the limit is taken.
  char block[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.status = Status::ReadFailed;
      r.error = errno;
      r.bytes.clear();
      return r;
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      r.status = Status::TooLarge;
      r.size = r.bytes.size() + static_cast<std::size_t>(n);
      r.bytes.clear();
      return r;
    }
    r.bytes.append(block, static_cast<std::size_t>(n));
  }
  return r;
}

}  // namespace tq::sys
