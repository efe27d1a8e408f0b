/*
 * Starts a program as a child process with its stdin and stdout on pipes, reads its output line by
 * line through a buffer, and reaps it with a polling wait that records once how it ended. A child
 * not yet reaped is killed and waited for up to ten seconds when the object ends. OwnProcessGroup
 * moves this process into a group of its own for as long as it lives. The root helpers drop to
 * another uid, either by putting setpriv in front of a command line or by forking and switching
 * ids before running a function.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace tq::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  // A line written to a child that ended is a failed write (WriteLine
  // throws), not a signal that ends the test.
  static const bool quietPipes = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)quietPipes;
  // Both pipes are close-on-exec; the copies that dup2 makes onto 0 and 1 in the child are not, so
  // only those survive exec.
  int inPipe[2], outPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setpgid(0, 0);
    // Out of the terminal's group, it ends with the test program however
    // that ends (Ctrl+C, a time limit).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent had already ended before prctl, no death signal would ever come, so the child
    // quits at once.
    if (::getppid() != parent) ::_exit(1);
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    // argv is the program path followed by the arguments, ended by a null pointer as execv needs.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Its group is set by both sides, so it is set before either goes on (the
  // child's own call may come after this one or not at all: exec'd already).
  ::setpgid(pid_, pid_);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  in_ = inPipe[1];
  out_ = outPipe[0];
}

ChildProcess::~ChildProcess() {
  // status_ is set only once Wait has reaped the child, so a child still running or not yet reaped
  // is killed and reaped here.
  if (!status_) {
    Kill(SIGKILL);
    Wait(std::chrono::seconds(10));
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
}

void ChildProcess::WriteLine(const std::string& line) {
  std::string l = line + "\n";
  if (::write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) {
    // Say how the child ended, where it did.
    const std::optional<int> ended = Wait(std::chrono::seconds(1));
    std::string how = "write to child failed";
    if (ended && *ended < 0) how += ": it ended by signal " + std::to_string(-*ended);
    if (ended && *ended >= 0) how += ": it exited with " + std::to_string(*ended);
    throw std::runtime_error(how);
  }
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Bytes after the newline stay in buffer_ for the next call.
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    // The poll waits only for the time left, so a poll that times out or is interrupted loops back
    // and meets the deadline check.
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(out_, buf, sizeof buf);
    // A result of 0 is end of file (the child closed its stdout); a read error also ends with
    // nullopt.
    if (n <= 0) return std::nullopt;
    buffer_.append(buf, static_cast<size_t>(n));
  }
}

void ChildProcess::Kill(int signal) {
  if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int st = 0;
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      // An exit code is kept as it is and a signal is made negative, so SIGKILL gives -9; Kill and
      // later calls to Wait use this cached value.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
      return status_;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

OwnProcessGroup::OwnProcessGroup() : kept_(::getpgrp()) {
  // kept_ set to -1 makes the destructor do nothing.
  if (::setpgid(0, 0) != 0) kept_ = -1;  // a session's leader: its group is its session's
}

OwnProcessGroup::~OwnProcessGroup() {
  // kept_ equal to this process's pid means it already led its group, so there is nothing to go
  // back to.
  if (kept_ > 0 && kept_ != ::getpid()) ::setpgid(0, kept_);
}

bool RunningAsRoot() { return ::geteuid() == 0; }

std::pair<std::string, std::vector<std::string>> WithoutRootRights(
    const std::string& program, const std::vector<std::string>& args) {
  // As root, ("p", {"x"}) becomes "/usr/bin/setpriv" with "--reuid=65534 --regid=65534
  // --clear-groups -- p x".
  if (!RunningAsRoot()) return {program, args};
  std::vector<std::string> all = {"--reuid=" + std::to_string(kNobody),
                                  "--regid=" + std::to_string(kNobody), "--clear-groups", "--", program};
  all.insert(all.end(), args.begin(), args.end());
  return {"/usr/bin/setpriv", all};
}

int RunWithoutRootRights(const std::function<int()>& body, unsigned uid, const std::vector<unsigned>& groups) {
  const std::vector<gid_t> others(groups.begin(), groups.end());
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Groups and gid are set before uid, since once the uid is dropped the process may no longer
    // change them; any failure ends the child with 126.
    if (RunningAsRoot() && (::setgroups(others.size(), others.data()) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                            ::setresuid(uid, uid, uid) != 0))
      ::_exit(126);
    // 125 is the result when body throws.
    int rc = 125;
    try {
      rc = body();
    } catch (...) {
    }
    ::_exit(rc);
  }
  int status = 0;
  // A wait interrupted by a signal is retried; any other failure throws.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace tq::testing
