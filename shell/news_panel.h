// The vendor's news pictures 1.jpg to 6.jpg: their download from the news
// FTP server, on a thread of its own, and their loading from disk.
#pragma once

#include <QImage>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/ftp.h"

namespace tq::shell {

inline constexpr int kNewsPictureCount = 6;
// Largest news picture downloaded.
inline constexpr std::uintmax_t kNewsMaxBytes = 4 * 1024 * 1024;

struct NewsFetchResult {
  std::vector<int> replaced;        // pictures (1 to 6) written to disk
  std::vector<std::string> errors;  // one text per failure
};

// Downloads "httpdocs\N.jpg" to `folder`/N.jpg for N = 1 to 6 through
// `session`. A download replaces its file only when it decodes as a picture
// within the limits (kNewsMaxBytes, tq::sys::kJpegMaxPixels); a picture that
// fails keeps its old file and the next one is tried. A failure of the
// connection or the log-in ends the run (the next ones would fail alike).
NewsFetchResult FetchNewsPictures(tq::sys::FtpSession& session, const std::filesystem::path& folder);

// FetchNewsPictures on a thread of its own, so that a slow server does not
// hold the window. `done` runs on the thread of `receiver` once the run
// ended, unless `receiver` is destroyed before. `receiver` must outlive this
// object, whose destructor cancels the transfer and waits for the thread
// (about a second at most).
class NewsDownload {
 public:
  NewsDownload(const tq::sys::FtpOptions& options, std::filesystem::path folder, QObject* receiver,
               std::function<void(const NewsFetchResult&)> done);
  ~NewsDownload();
  NewsDownload(const NewsDownload&) = delete;
  NewsDownload& operator=(const NewsDownload&) = delete;

 private:
  tq::sys::FtpSession session_;
  std::thread thread_;
};

// Picture N (1 to 6) of `folder`, its name found whatever its case.
std::filesystem::path NewsPictureFile(const std::filesystem::path& folder, int n);
// Picture N (1 to 6) of `folder`; a null image when there is no such file,
// or this user may not read it (PristineFileRefusal says why). Throws with a
// text naming the file when it cannot be read or decoded otherwise.
QImage LoadNewsPicture(const std::filesystem::path& folder, int n);

}  // namespace tq::shell
