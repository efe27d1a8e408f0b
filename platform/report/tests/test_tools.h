// Helpers of the report tests: a QApplication, temporary folders, commands.
#pragma once

#include <filesystem>
#include <string>

namespace tq::report::testing {

// A fresh private folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a shell command; returns its standard output; `status` gets the exit code.
std::string RunCommand(const std::string& command, int* status = nullptr);

}  // namespace tq::report::testing
