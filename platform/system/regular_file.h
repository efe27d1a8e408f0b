// Reading a whole file that others may have put in place of the expected
// one (a shared folder): only a regular file is read (a symbolic link to
// one included); a FIFO, a device or a folder is refused at once, without
// waiting on it or reading it without end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace tq::sys {

struct RegularFileRead {
  enum class Status { Read, CannotOpen, NotRegular, TooLarge, ReadFailed };
  Status status = Status::Read;
  int error = 0;           // errno of CannotOpen or ReadFailed
  std::uintmax_t size = 0;  // the file's size (TooLarge)
  std::string bytes;        // Read: the whole file
};

// The file's bytes when it is a regular file of at most `maxBytes` bytes.
RegularFileRead ReadRegularFile(const std::filesystem::path& file,
                                std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

}  // namespace tq::sys
