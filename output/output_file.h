// Sequential output of the writers. A file is written under a temporary name
// in its folder and renamed over the target only when the document is
// complete, so a failure leaves no half file and the old file intact; a
// device (a printer port mapped to /dev/...) is written directly.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tq::output {

// An input/output failure, with the system's error code.
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

struct OutputChoice;

// Refuses an empty Edcam (the file would land in the working folder).
void RequirePath(const OutputChoice& choice);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // not committed: closes and removes the temporary file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens a file for writing from its start (created, or replaced at Commit).
  // With `makeFolder` a missing folder of the target is created first.
  void OpenFile(const std::filesystem::path& target, bool makeFolder = false);
  // Opens a printer port: its device is written directly; a port mapped to a
  // regular file is written like a file (its folder made when missing).
  void OpenPort(const std::string& port);
  // Opens a printer's device path: an existing device (not a regular file)
  // is written directly, anything else as a file is (its folder made when
  // missing). `name` names it in the errors.
  void OpenDevice(const std::filesystem::path& device, const std::string& name);

  // The bytes reach the file in blocks, the last one at Commit.
  void Write(std::string_view bytes);
  // Flushes, syncs and closes; a file then takes its final name.
  void Commit();
  // Closes without committing (removes the temporary file).
  void Abandon();

  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& target() const { return target_; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  void Flush();
  std::string buffer_;
  int fd_ = -1;
  bool temporary_ = false;
  std::filesystem::path target_, temp_;
};

}  // namespace tq::output
