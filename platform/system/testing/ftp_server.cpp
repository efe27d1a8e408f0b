/*
 * Runs a Python FTP server script as a child process for tests, stops it again, and finds a
 * loopback port that nothing listens on. The constructor turns Options into command-line flags,
 * forks, points the child's stdout at a pipe and execs the interpreter. The parent takes the first
 * line the script prints as the port, waiting at most 15 seconds. The child's pid stays in pid_
 * until the destructor passes it to StopChild, which first asks the child to end and then forces
 * it.
 */
#include "platform/system/testing/ftp_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef TQ_FTP_SERVER_SCRIPT
#error "TQ_FTP_SERVER_SCRIPT must name ftp_server.py"
#endif

namespace tq::testing {

namespace {

// Sends SIGTERM, then polls waitpid without blocking every 20 ms, up to 100 times (about 2 s). It
// returns once the child is reaped or already gone (ECHILD); otherwise it sends SIGKILL and reaps
// the child with a blocking wait, so no zombie is left.
void StopChild(pid_t pid) {
  // A pid of -1 means no child was started; 0 is skipped as well, because kill(0, ...) would
  // signal the whole process group.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

FtpServer::FtpServer(Options options) : options_(std::move(options)) {
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the exec'd script; the write end still reaches it
  // because dup2 clears that flag on the new stdout descriptor.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Debian's interpreter, which sees python3-pyftpdlib (a python3 earlier in
  // PATH may not).
  const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::vector<std::string> args = {python, TQ_FTP_SERVER_SCRIPT};
  // In stall mode the script gets only --stall: root, user, password and the fault lists are not
  // passed.
  if (options_.stall) {
    args.push_back("--stall");
  } else {
    args.insert(args.end(), {"--root", options_.root.string(), "--user", options_.user,
                             "--password", options_.password, "--login-delay-ms",
                             std::to_string(options_.loginDelayMs)});
    // Each fault becomes one flag with a name=bytes value; for example truncate {"2.jpg", 1000}
    // gives "--truncate 2.jpg=1000".
    for (const auto& [name, bytes] : options_.truncate)
      args.insert(args.end(), {"--truncate", name + "=" + std::to_string(bytes)});
    for (const auto& name : options_.garbage) args.insert(args.end(), {"--garbage", name});
    for (const auto& [name, bytes] : options_.stallAfter)
      args.insert(args.end(), {"--stall-after", name + "=" + std::to_string(bytes)});
  }
  // argv points into the strings of args, so args must stay alive and unchanged until execvp has
  // been called.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Taken before fork so the child can tell whether its parent has already ended.
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between fork and prctl, the death signal would never arrive, so the child
    // exits instead of running on as an orphan.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(fds[1], STDOUT_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);

  // The first line of the server's output is its port.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Reads until a newline arrives, the pipe reaches EOF, an error occurs or the deadline passes;
  // each poll waits only for the time that is left.
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    // A zero result (time-out) or any error other than EINTR ends the wait; line may then be empty
    // or partial.
    if (r <= 0) break;
    char buf[64];
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  // atoi stops at the newline, so "2121\n" gives 2121; empty or non-numeric text gives 0, which is
  // treated as a failed start.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) {
    StopChild(pid_);
    // The constructor throws next, so the destructor never runs; the child has already been
    // stopped here.
    pid_ = -1;
    throw std::runtime_error("the test FTP server did not start (python3-pyftpdlib installed?)");
  }
}

FtpServer::~FtpServer() { StopChild(pid_); }

std::string FtpServer::url() const { return "ftp://127.0.0.1:" + std::to_string(port_) + "/"; }

// Binding to port 0 makes the kernel pick a free port, and getsockname reads which one. The socket
// is closed without listen, so connections to that port are refused.
int ClosedLoopbackPort() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) throw std::runtime_error("socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(s);
    throw std::runtime_error("bind failed");
  }
  ::close(s);
  return ntohs(a.sin_port);
}

}  // namespace tq::testing
