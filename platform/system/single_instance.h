// One running copy per log-on session: an exclusive lock on a file named
// after the mutex text in $XDG_RUNTIME_DIR. The kernel releases the lock when
// the process ends, also when it is killed.
#pragma once

#include <filesystem>
#include <string>

namespace tq::sys {

class SingleInstance {
 public:
  // Tries to take the lock for `name` ("CodigoParaExcucaoUnicaDoAplicativo").
  // acquired() tells whether this process got it. Throws std::runtime_error
  // when the lock file cannot be created at all.
  explicit SingleInstance(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool acquired() const { return acquired_; }
  const std::filesystem::path& lockFile() const { return path_; }

  // Folder of the lock files: $XDG_RUNTIME_DIR, else UserTempFolder()
  // (/tmp/tramelquin-<uid>, checked to be this user's private folder).
  static std::filesystem::path LockFolder();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool acquired_ = false;
};

}  // namespace tq::sys
