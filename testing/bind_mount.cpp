/*
 * Runs bindfs as a child process to mirror one folder onto another, and tells whether this machine
 * can do so. Unavailable and ForwardingUnavailable each make one trial mount in a temporary folder
 * and cache their answer for the process. The constructor forks bindfs in the foreground and waits
 * until /proc/self/mountinfo lists the target, or until bindfs exits or the time limit passes.
 * Detach lazily unmounts once. Drop and the destructor end the bindfs child, hard or gracefully.
 */
#include "testing/bind_mount.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace tq::testing {
namespace fs = std::filesystem;

namespace {

// Searches each PATH entry for an executable file, falling back to "/usr/bin:/bin" when PATH is
// unset. An empty entry means the current folder, so "a::b" also tries "./program". It returns ""
// when no candidate is executable.
std::string Find(const std::string& program) {
  const char* path = ::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// The mount table as `fd` (/proc/self/mountinfo) reads now; reading it
// also clears the change poll() reported.
std::string MountTable(int fd) {
  std::string text;
  char buf[8192];
  off_t at = 0;
  for (;;) {
    // pread from a growing offset reads the whole table from the start without moving the
    // descriptor. It stops at end of file or on an error.
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

// mountinfo writes a blank of a path as \040.
std::string Escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    // Escapes only the characters the kernel escapes, as three-digit octal, so a space becomes
    // "\040" and a backslash becomes "\134".
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char oct[5];
      std::snprintf(oct, sizeof oct, "\\%03o", static_cast<unsigned char>(c));
      out += oct;
    } else {
      out += c;
    }
  }
  return out;
}

bool HasMountPoint(const std::string& table, const fs::path& target) {
  const std::string wanted = Escaped(target.string());
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    // id parent major:minor root mount-point options ...
    size_t field = start;
    // Skips the first four space-separated fields of the line. For "36 35 98:0 /mnt1 /mnt2 rw" the
    // field then starts at "/mnt2".
    for (int i = 0; i < 4 && field < end; ++i) {
      field = table.find(' ', field);
      if (field == std::string::npos || field >= end) break;
      ++field;
    }
    if (field < end) {
      size_t stop = table.find(' ', field);
      // The mount point ends at the next space or at the end of the line; the comparison needs the
      // whole field to match, not a prefix.
      if (stop == std::string::npos || stop > end) stop = end;
      if (table.compare(field, stop - field, wanted) == 0) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> BindMount::Unavailable() {
  // Computed once per process on the first call; later calls return the cached answer.
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    if (Find("bindfs").empty()) return "bindfs is not installed (tools/deps.sh installs it)";
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("no FUSE here (/dev/fuse: ") + std::strerror(errno) + ")";
    ::close(fd);
    std::string tmpl = (fs::temp_directory_path() / "tq-bindfs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::string("no temporary folder");
    const fs::path root = tmpl;
    std::optional<std::string> failed;
    try {
      fs::create_directories(root / "origem");
      // The trial mount lives only inside this block, so its destructor unmounts it before
      // remove_all deletes the folder.
      BindMount trial(root / "origem", root / "montagem", false);
    } catch (const std::exception& e) {
      failed = std::string("bindfs could not mount here: ") + e.what();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return failed;
  }();
  return why;
}

std::optional<std::string> BindMount::ForwardingUnavailable() {
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    // Lock forwarding is only tried when a plain mount works, and that failure is reported first.
    if (auto plain = Unavailable()) return plain;
    std::string tmpl = (fs::temp_directory_path() / "tq-bindfs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::string("no temporary folder");
    const fs::path root = tmpl;
    std::optional<std::string> failed;
    try {
      fs::create_directories(root / "origem");
      { std::ofstream(root / "origem" / "arquivo") << "x"; }
      BindMount trial(root / "origem", root / "montagem", true);
      // A lock taken through the mount is the mount's process's, seen by
      // this one on the folder itself.
      const int through = ::open((root / "montagem" / "arquivo").c_str(), O_RDWR | O_CLOEXEC);
      const int direct = ::open((root / "origem" / "arquivo").c_str(), O_RDWR | O_CLOEXEC);
      struct flock lk {};
      lk.l_type = F_WRLCK;
      lk.l_whence = SEEK_SET;
      lk.l_len = 1;
      const bool taken = through >= 0 && ::fcntl(through, F_SETLK, &lk) == 0;
      // Both locks cover byte 0. If bindfs forwarded the first lock, bindfs holds it, so this
      // process's direct lock conflicts and fails. If bindfs did not forward it, the lock belongs
      // to this process, and its own second lock succeeds, so nothing is seen.
      const bool seen = taken && direct >= 0 && ::fcntl(direct, F_SETLK, &lk) != 0;
      if (direct >= 0) ::close(direct);
      if (through >= 0) ::close(through);
      if (!seen) failed = "bindfs here does not forward the locks to the folder (--enable-lock-forwarding)";
    } catch (const std::exception& e) {
      failed = std::string("bindfs could not mount with --enable-lock-forwarding here: ") + e.what();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return failed;
  }();
  return why;
}

// Throws when bindfs is missing, when fork fails, when bindfs exits early, or when the mount is
// not listed within 20 s. On success, pid_ holds the running bindfs process.
BindMount::BindMount(const fs::path& source, const fs::path& target, bool forwardLocks) : target_(target) {
  fs::create_directories(target);
  const std::string bindfs = Find("bindfs");
  if (bindfs.empty()) throw std::runtime_error("bindfs is not installed");
  std::vector<std::string> args = {bindfs, "-f"};
  // Lock forwarding needs a thread per request (else a waiting lock blocks the mount).
  if (forwardLocks) args.insert(args.end(), {"--multithreaded", "--enable-lock-forwarding"});
  args.insert(args.end(), {source.string(), target.string()});
  // The table is opened before the fork, so any mount bindfs makes after that point counts as a
  // change for poll.
  const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (table < 0) throw std::runtime_error("no /proc/self/mountinfo");
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(table);
    throw std::runtime_error("fork failed");
  }
  // "-f" keeps bindfs in the foreground, so the forked child remains the process that serves the
  // mount.
  if (pid_ == 0) {
    // The mount ends with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before prctl took effect; in that case no signal would ever come,
    // so the child exits at once.
    if (::getppid() != parent) ::_exit(1);
    // Only standard output is discarded; bindfs errors still reach standard error.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // Up once the mount table holds it; each change of the table wakes the poll.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    if (HasMountPoint(MountTable(table), target)) {
      mounted_ = true;
      break;
    }
    int status = 0;
    // A child that has already exited means the mount failed; it is reaped here and its exit code
    // or signal goes into the error.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      ::close(table);
      throw std::runtime_error("bindfs ended with " + std::string(WIFEXITED(status) ? "exit code " : "signal ") +
                               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)));
    }
    // After the time limit the child is killed and reaped, so no bindfs process outlives the
    // failed constructor.
    if (std::chrono::steady_clock::now() > until) {
      ::close(table);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      throw std::runtime_error("the mount did not come up in 20 s");
    }
    pollfd p{table, POLLPRI, 0};
    ::poll(&p, 1, 100);  // woken by the mount; the bound looks at bindfs again
  }
  ::close(table);
}

// Lists the folder until it holds no ".fuse_hidden" entries, checking every 10 ms. Once `bound`
// has passed, it returns the names as they stand, hidden entries included.
std::set<std::string> BindMount::NamesOnceReleased(const fs::path& folder, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  for (;;) {
    std::set<std::string> names;
    bool held = false;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      held = held || name.rfind(".fuse_hidden", 0) == 0;
      names.insert(name);
    }
    if (!held || std::chrono::steady_clock::now() > until) return names;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void BindMount::Detach() {
  // The exchange makes the unmount run at most once, however many times Detach, Drop and the
  // destructor call it.
  if (!std::exchange(mounted_, false)) return;
  // Detached at once even while a file is open on it.
  if (::umount2(target_.c_str(), MNT_DETACH) == 0) return;
  // When umount2 is refused, fusermount -u -z does the same lazy unmount; the call waits for it
  // but ignores its result.
  const std::string fusermount = Find("fusermount");
  if (fusermount.empty()) return;
  const pid_t p = ::fork();
  if (p == 0) {
    ::execl(fusermount.c_str(), fusermount.c_str(), "-u", "-z", target_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (p > 0) ::waitpid(p, &status, 0);
}

// Kills bindfs with SIGKILL and gives it no chance to end cleanly. With `detach` false, the target
// stays listed in the mount table after its process is gone.
void BindMount::Drop(bool detach) {
  if (detach) Detach();
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

BindMount::~BindMount() {
  Detach();
  // The wait below only happens when Drop or a failed constructor has not already reaped the
  // child.
  if (pid_ < 0) return;
  // bindfs ends once its mount is gone.
  ::kill(pid_, SIGTERM);
  int status = 0;
  // bindfs gets up to 10 s to exit after SIGTERM, checked every 10 ms, then it is killed and
  // reaped.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace tq::testing
