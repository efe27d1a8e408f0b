// FTP downloads through libcurl with bounded timeouts. A file is received
// into a temporary file of the program's private folder and written to its
// target (as OutputFile writes: no link of another user followed, replaced
// whole) only when the transfer has ended well, so a failed transfer never
// replaces a good file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tq::sys {

class Settings;

struct FtpOptions {
  // Server and folder: "ftp://host[:port]/folder/" (an "ftp://" prefix is
  // added when missing). Remote names are taken relative to it.
  std::string url;
  std::string user;
  std::string password;
  // The connection and each server reply; the reply to the log-in may take
  // kFtpLoginReplyMs more, since servers wait before refusing a password.
  long connectTimeoutMs = 5000;
  long transferTimeoutMs = 20000;  // a whole file, connection included
  // TLS on the FTP connection: Try uses it when the server offers it (with
  // certificate checks) and goes on without it otherwise; Required refuses a
  // server without TLS; None never asks for it.
  enum class Tls { None, Try, Required };
  Tls tls = Tls::Try;
};

inline constexpr long kFtpLoginReplyMs = 10000;

// [news] url, user, password, connect_timeout_ms (default 5000),
// transfer_timeout_ms (default 20000), tls = none | try | required (default
// try). Without url: no download (nullopt).
std::optional<FtpOptions> NewsFtpOptions(const Settings& settings);

class FtpError : public std::runtime_error {
 public:
  enum class Kind {
    CannotConnect, LoginDenied, FileMissing, Timeout, LocalFile,
    TooLarge,   // larger than DownloadCheck::maxBytes
    Refused,    // DownloadCheck::accept refused what came
    Cancelled,  // FtpSession::Cancel
    Other
  };
  FtpError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// What a download must be before it replaces its target.
struct DownloadCheck {
  // Largest file taken (0: any size); a larger one is stopped as soon as
  // that is known.
  std::uintmax_t maxBytes = 0;
  // Runs on the downloaded file (a temporary one, private) before
  // it replaces the target; an exception it throws refuses the file.
  std::function<void(const std::filesystem::path& downloaded)> accept;
};

// One session: the connection and log-in are made by the first Download and
// reused by the next ones (as one FTP client connected once).
class FtpSession {
 public:
  explicit FtpSession(FtpOptions options);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // Downloads `remoteName` ("httpdocs/1.jpg"; backslashes count as slashes)
  // into `target`. Throws FtpError with a clear Portuguese text (host and
  // remote name, never the password); the target is then left as it was.
  void Download(const std::string& remoteName, const std::filesystem::path& target,
                const DownloadCheck& check = {});

  // Ends the Download running on another thread, and every later one, with
  // Kind::Cancelled (within about a second).
  void Cancel();

  // Closes the connection (the next Download connects again).
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tq::sys
