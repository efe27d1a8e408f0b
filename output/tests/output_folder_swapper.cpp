// Test helper process (another user's, started through setpriv): swaps the
// folder argv[1] for a symbolic link to argv[2] and back, as fast as it can,
// until SIGTERM. The link is made beside the folder ("<folder>.ligacao") and
// the two names are exchanged in one step, so the name always holds one of
// them. Prints "swapping" once it runs; at the end it puts the folder back
// at its name and prints how many swaps it made.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stop = 0;
void Stop(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string folder = argv[1], link = folder + ".ligacao";
  std::signal(SIGTERM, Stop);
  if (symlink(argv[2], link.c_str()) != 0) {
    std::perror("symlink");
    return 3;
  }
  std::printf("swapping\n");
  std::fflush(stdout);
  long swaps = 0;
  while (!stop || swaps % 2 != 0) {
    if (renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) {
      std::perror("renameat2");
      return 4;
    }
    ++swaps;
  }
  unlink(link.c_str());
  std::printf("%ld\n", swaps);
  return 0;
}
