// A reader left waiting on a FIFO (a program that opens it as a file) is let
// go: after `after`, and until this object is destroyed, each FIFO is opened
// for writing and closed again, which ends the reader's wait with an empty
// file. A row that sees the wait fails instead of holding the suite;
// `released()` counts the readers let go.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace tq::testing {

class FifoRelease {
 public:
  explicit FifoRelease(std::vector<std::filesystem::path> fifos,
                       std::chrono::milliseconds after = std::chrono::seconds(10));
  ~FifoRelease();
  FifoRelease(const FifoRelease&) = delete;
  FifoRelease& operator=(const FifoRelease&) = delete;
  int released() const { return released_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> released_{0};
  std::thread thread_;
};

}  // namespace tq::testing
