/*
 * Downloads single files from an FTP or FTPS server with libcurl and replaces the local target
 * only after a complete, checked transfer. NewsFtpOptions reads the connection settings of the
 * "news" section. FtpSession keeps one curl handle in Impl; Handle creates it on first use and
 * Close drops it after errors, so the next Download opens a fresh connection. Download writes the
 * data through WriteChunk into a private temporary file, lets the caller's check read that file,
 * copies it into an OutputFile and commits it, and turns every failure into an FtpError kind with
 * a Portuguese message.
 */
#include "platform/system/ftp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system/ascii.h"
#include "platform/system/curl_global.h"
#include "platform/system/error_text.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"

namespace tq::sys {

namespace {

std::string WithScheme(std::string url) {
  if (url.find("://") == std::string::npos) url = "ftp://" + url;
  if (url.back() != '/') url += '/';
  return url;
}

// "host[:port]" of a URL, without any user or password written into it.
std::string HostOf(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find('/', start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  return authority;
}

long PositiveOr(long value, long fallback) { return value > 0 ? value : fallback; }

// Shared between Download and WriteChunk through CURLOPT_WRITEDATA. written counts the bytes
// accepted so far, and maxBytes 0 means no limit.
struct WriteTarget {
  int fd = -1;
  int error = 0;  // errno of a failed write
  std::uintmax_t written = 0;
  std::uintmax_t maxBytes = 0;
  bool tooLarge = false;
};

extern "C" size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<WriteTarget*>(user);
  const size_t total = size * count;
  // Checked before any byte is written, so a chunk that would cross the limit is refused whole:
  // with maxBytes 1000 and written 900, a 200-byte chunk writes nothing.
  if (t->maxBytes > 0 && t->written + total > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  size_t done = 0;
  while (done < total) {
    ssize_t n = ::write(t->fd, data + done, total - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      t->error = errno;
      return 0;
    }
    done += static_cast<size_t>(n);
  }
  // Returning fewer bytes than total, as both failure paths above do, makes libcurl stop the
  // transfer.
  t->written += total;
  return total;
}

extern "C" int TransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;  // 1 aborts the transfer
}

std::string SizeText(std::uintmax_t bytes) {
  // Uses the largest unit that divides the size exactly: 2097152 gives "2 MB", 2048 gives "2 KB",
  // and 1536 gives "1536 bytes".
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<FtpOptions> NewsFtpOptions(const Settings& settings) {
  std::string url = settings.Get("news", "url");
  if (url.empty()) return std::nullopt;
  FtpOptions o;
  o.url = url;
  o.user = settings.Get("news", "user");
  o.password = settings.Get("news", "password");
  o.connectTimeoutMs = PositiveOr(settings.GetInt("news", "connect_timeout_ms", 5000), 5000);
  o.transferTimeoutMs = PositiveOr(settings.GetInt("news", "transfer_timeout_ms", 20000), 20000);
  std::string tls = settings.Get("news", "tls", "try");
  // The tls setting ignores case; any value other than none or required, a misspelling included,
  // means Try.
  for (char& c : tls) c = tq::ascii::ToLower(c);
  if (tls == "none") o.tls = FtpOptions::Tls::None;
  else if (tls == "required") o.tls = FtpOptions::Tls::Required;
  else o.tls = FtpOptions::Tls::Try;
  return o;
}

// errors is libcurl's buffer for the text of the last failure and is cleared before each transfer.
// cancelled is atomic because TransferProgress reads it while Cancel may write it.
struct FtpSession::Impl {
  FtpOptions options;
  std::string base;
  std::string host;
  CURL* curl = nullptr;
  char errors[CURL_ERROR_SIZE] = {};
  std::atomic<bool> cancelled{false};

  ~Impl() { Close(); }
  void Close() {
    if (curl) curl_easy_cleanup(curl);
    curl = nullptr;
  }
  // Creates and configures the handle on first use, then reuses it, with its open connection, for
  // later downloads until Close.
  CURL* Handle() {
    if (curl) return curl;
    EnsureCurlGlobal();
    curl = curl_easy_init();
    if (!curl) throw FtpError(FtpError::Kind::Other, "Não foi possível iniciar a transferência FTP.");
    const long connectMs = PositiveOr(options.connectTimeoutMs, 5000);
    // Only ftp and ftps URLs are allowed, so a url setting with any other scheme fails instead of
    // being fetched.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(curl, CURLOPT_USERNAME, options.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, options.password.c_str());
    // For FTP the connection phase ends with the log-in, whose refusal
    // servers delay by some seconds: it gets that much more time, so that a
    // wrong password is told as such and not as a time-out.
    const long replyMs = std::max(connectMs, kFtpLoginReplyMs);
    // The connect phase may last connectMs plus kFtpLoginReplyMs milliseconds.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs + kFtpLoginReplyMs);
    // This timeout takes whole seconds, rounded up: a replyMs of 5000 gives 5, and 5001 gives 6.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, (replyMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, PositiveOr(options.transferTimeoutMs, 20000));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteChunk);
    // Progress must be turned on, or TransferProgress is never called and Cancel cannot stop a
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled);
    switch (options.tls) {
      case FtpOptions::Tls::None: curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE)); break;
      case FtpOptions::Tls::Try: curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY)); break;
      case FtpOptions::Tls::Required: curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)); break;
    }
    return curl;
  }
};

FtpSession::FtpSession(FtpOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (impl_->options.url.empty())
    throw FtpError(FtpError::Kind::CannotConnect, "Servidor FTP não configurado.");
  impl_->base = WithScheme(impl_->options.url);
  impl_->host = HostOf(impl_->base);
}

FtpSession::~FtpSession() = default;

void FtpSession::Disconnect() { impl_->Close(); }

// The flag stays set, so every later Download of this session fails at once with Cancelled.
void FtpSession::Cancel() { impl_->cancelled = true; }

void FtpSession::Download(const std::string& remoteName, const std::filesystem::path& target,
                          const DownloadCheck& check) {
  const std::string& host = impl_->host;
  if (impl_->cancelled)
    throw FtpError(FtpError::Kind::Cancelled, "Transferência do servidor FTP " + host + " cancelada.");
  // Remote path: segments escaped, backslashes taken as separators.
  std::string remote = remoteName;
  for (char& c : remote)
    if (c == '\\') c = '/';
  while (!remote.empty() && remote.front() == '/') remote.erase(remote.begin());
  CURL* curl = impl_->Handle();
  std::string url = impl_->base;
  std::size_t pos = 0;
  // Each segment is escaped on its own, so the slashes between segments stay separators: "dir
  // a/b.txt" gives "dir%20a/b.txt". An empty remote name runs the loop once and adds nothing.
  while (pos <= remote.size()) {
    std::size_t slash = remote.find('/', pos);
    std::string seg = remote.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    char* esc = curl_easy_escape(curl, seg.c_str(), static_cast<int>(seg.size()));
    url += esc ? esc : "";
    curl_free(esc);
    if (slash == std::string::npos) break;
    url += '/';
    pos = slash + 1;
  }

  // The target's folder is walked and held before the transfer (no link of
  // another user followed on the way): one that cannot take the file fails
  // at once. The file is replaced only at Commit, after a good transfer.
  OutputFile file;
  const auto localError = [&](const OutputError& e) {
    return FtpError(FtpError::Kind::LocalFile, std::string(e.what()) + " O arquivo anterior foi mantido.");
  };
  try {
    file.OpenFile(target);
  } catch (const OutputError& e) {
    throw localError(e);
  }
  // The transfer goes to a temporary file of this program's private folder,
  // which the check reads.
  std::string tmpl = (ProgramPrivateFolder() / "ftp-XXXXXX").string();
  // mkostemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  WriteTarget out;
  out.maxBytes = check.maxBytes;
  out.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (out.fd < 0)
    throw FtpError(FtpError::Kind::LocalFile,
                   FileErrorMessage("Não foi possível gravar o arquivo", target.string(), errno));
  const std::string temp(name.data());
  // Removes and closes the temporary file on every way out of this call, whether by return or by
  // throw; it refers to temp, which is declared first and so outlives it.
  struct Temporary {
    int fd;
    const std::string& name;
    ~Temporary() {
      ::unlink(name.c_str());
      ::close(fd);
    }
  } temporary{out.fd, temp};

  // Cleared so that a message left by an earlier transfer is not shown for this one.
  impl_->errors[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
  // With maxBytes 0 libcurl sets no limit either. A server that announces a larger size fails
  // early with CURLE_FILESIZE_EXCEEDED, and WriteChunk catches a server that does not announce
  // one.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(check.maxBytes));
  CURLcode rc = curl_easy_perform(curl);
  // Drops the pointer to out, which dies at the end of this call, before the handle is used again.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);

  bool ok = rc == CURLE_OK && out.error == 0;
  std::string refusal;
  // The check runs only after a complete transfer; any exception it throws refuses the file, and
  // its text is kept for the message.
  if (ok && check.accept) {
    try {
      check.accept(temp);
    } catch (const std::exception& e) {
      ok = false;
      refusal = e.what();
    }
  }
  if (ok) {
    std::vector<char> block(64 * 1024);
    for (off_t at = 0;;) {
      // The data is read back by position from the start, because the descriptor's own offset
      // stands at the end after the writes.
      const ssize_t n = ::pread(out.fd, block.data(), block.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.error = errno;
        break;
      }
      if (n == 0) break;
      try {
        file.Write(std::string_view(block.data(), static_cast<std::size_t>(n)));
      } catch (const OutputError& e) {
        throw localError(e);
      }
      at += n;
    }
    // A read error reaches the LocalFile error below without any Commit, so the previous target is
    // kept.
    if (out.error == 0) {
      try {
        file.Commit();
      } catch (const OutputError& e) {
        throw localError(e);
      }
      return;
    }
    ok = false;
  }

  if (!refusal.empty())
    throw FtpError(FtpError::Kind::Refused, "O arquivo " + remoteName + " recebido do servidor FTP " + host +
                                                " foi recusado: " + refusal + " O arquivo anterior foi mantido.");
  // Checked before the curl codes, because a refused chunk leaves rc as a write error that would
  // otherwise fall into the default case.
  if (out.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    impl_->Close();  // the rest of that file would still come over this connection
    throw FtpError(FtpError::Kind::TooLarge, "O arquivo " + remoteName + " do servidor FTP " + host +
                                                 " é maior que " + SizeText(check.maxBytes) +
                                                 " e não foi aceito. O arquivo anterior foi mantido.");
  }
  if (out.error != 0)
    throw FtpError(FtpError::Kind::LocalFile,
                   FileErrorMessage("Não foi possível gravar o arquivo", target.string(), out.error) +
                       " O arquivo anterior foi mantido.");
  // After an error the connection is not trusted for the next file.
  impl_->Close();
  switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
      throw FtpError(FtpError::Kind::Cancelled, "Transferência do servidor FTP " + host + " cancelada.");
    case CURLE_LOGIN_DENIED:
      throw FtpError(FtpError::Kind::LoginDenied, "O servidor FTP " + host +
                                                      " recusou o usuário ou a senha. Verifique o usuário "
                                                      "e a senha configurados.");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
      throw FtpError(FtpError::Kind::FileMissing,
                     "Arquivo " + remoteName + " não encontrado no servidor FTP " + host + ".");
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      throw FtpError(FtpError::Kind::Timeout,
                     "Tempo esgotado na comunicação com o servidor FTP " + host + ".");
    case CURLE_USE_SSL_FAILED:
      throw FtpError(FtpError::Kind::CannotConnect,
                     "O servidor FTP " + host + " não oferece conexão segura (TLS).");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
      throw FtpError(FtpError::Kind::CannotConnect,
                     "Não foi possível estabelecer conexão segura com o servidor FTP " + host + ".");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      throw FtpError(FtpError::Kind::CannotConnect,
                     "Não foi possível conectar ao servidor FTP " + host + ".");
    default: {
      // Prefers libcurl's detailed text from the error buffer and falls back to the generic text
      // for rc.
      std::string detail = impl_->errors[0] ? impl_->errors : curl_easy_strerror(rc);
      throw FtpError(FtpError::Kind::Other, "Falha ao transferir " + remoteName + " do servidor FTP " +
                                                host + ": " + detail);
    }
  }
}

}  // namespace tq::sys
