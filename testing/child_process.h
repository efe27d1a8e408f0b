// Test helper: a child process with pipes to its stdin and stdout.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tq::testing {

// A process that stands stopped (a row stops it) in a process group that
// loses its last tie to its session meanwhile (the shell that started the
// run in the background ends) is ended by a hang-up, as the kernel ends a
// stopped job nobody can continue any more. A group tied by a parent that
// lives in another group of the session keeps it: each child process below
// leads a group of its own, and a test program that stops itself does so
// in one (OwnProcessGroup).
class ChildProcess {
 public:
  // Starts `program` with `args` (argv[1..]) in a process group of its own;
  // the environment is inherited.
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();  // kills the child if still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void WriteLine(const std::string& line);  // std::runtime_error when the child has ended
  // Next line of the child's stdout, or nullopt on end of file or timeout.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void Kill(int signal = 9);
  // Waits for the end; returns the exit code, or -signal when killed;
  // nullopt on timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

// While it lives, this process leads a process group of its own; then it
// goes back to the group it was in.
class OwnProcessGroup {
 public:
  OwnProcessGroup();
  ~OwnProcessGroup();
  OwnProcessGroup(const OwnProcessGroup&) = delete;
  OwnProcessGroup& operator=(const OwnProcessGroup&) = delete;

 private:
  pid_t kept_;
};

// Root reads and writes files whatever their permission bits, so a test of
// what a user without rights sees runs that part as "nobody" (uid and gid
// 65534) when the tests run as root; as any other user it runs as it is.
inline constexpr unsigned kNobody = 65534;
bool RunningAsRoot();
// `program args` through setpriv as nobody when running as root: the program
// to start and its arguments.
std::pair<std::string, std::vector<std::string>> WithoutRootRights(
    const std::string& program, const std::vector<std::string>& args);
// Runs `body` in a forked child (as nobody, or as `uid` with `uid` as its
// primary group and `groups` beside it, when running as root); returns its
// exit code (body's result), or -signal.
int RunWithoutRootRights(const std::function<int()>& body, unsigned uid = kNobody,
                         const std::vector<unsigned>& groups = {});

}  // namespace tq::testing
