/*
 * A background thread waits out `after` in 20 ms steps, stopping early once destruction starts. It
 * then keeps opening and closing each FIFO for writing until the destructor sets `done_` and joins
 * it.
 */
#include "testing/fifo_release.h"

#include <fcntl.h>
#include <unistd.h>

namespace tq::testing {

FifoRelease::FifoRelease(std::vector<std::filesystem::path> fifos, std::chrono::milliseconds after)
    : thread_([this, fifos = std::move(fifos), after] {
        const auto step = std::chrono::milliseconds(20);
        for (auto waited = std::chrono::milliseconds(0); waited < after && !done_; waited += step)
          std::this_thread::sleep_for(step);
        while (!done_) {
          for (const auto& fifo : fifos) {
            // With O_NONBLOCK a write-only open of a FIFO fails at once when no reader has it
            // open, so only opens that met a waiting reader are counted.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
              ++released_;
              ::close(fd);
            }
          }
          std::this_thread::sleep_for(step);
        }
      }) {}

FifoRelease::~FifoRelease() {
  done_ = true;
  thread_.join();
}

}  // namespace tq::testing
