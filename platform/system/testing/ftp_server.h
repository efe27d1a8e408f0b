// Test fixture: a local FTP server (python3-pyftpdlib) on 127.0.0.1 with a
// free port, serving a folder with one user. In stall mode it accepts
// connections and never answers (not even the greeting). It can also lie
// about chosen files (cut, random or stalled transfers reported as good).
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>

namespace tq::testing {

class FtpServer {
 public:
  struct Options {
    std::filesystem::path root;  // folder served (must exist); empty in stall mode
    std::string user = "tester";
    std::string password = "secret";
    bool stall = false;
    // Wait before a wrong password is refused.
    int loginDelayMs = 200;
    // By file name ("*": every file): only the first N bytes are sent; random
    // bytes of the file's length are sent; N bytes are sent, then the server
    // stops answering at all.
    std::map<std::string, long> truncate;
    std::set<std::string> garbage;
    std::map<std::string, long> stallAfter;
  };

  // Starts the server and waits until it listens. Throws std::runtime_error
  // when it does not start within a few seconds.
  explicit FtpServer(Options options);
  // Stops the server (SIGTERM, then SIGKILL).
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int port() const { return port_; }
  // "ftp://127.0.0.1:<port>/"
  std::string url() const;
  const Options& options() const { return options_; }

 private:
  Options options_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound then closed).
int ClosedLoopbackPort();

}  // namespace tq::testing
