/*
 * Fetches the six news pictures over FTP one by one, and loads them from disk. FetchNewsPictures
 * walks 1.jpg to 6.jpg through one session. It records each success in replaced and each failure's
 * text in errors, and disconnects at the end. NewsDownload runs it on its own thread and hands the
 * result back through the receiver's event queue. LoadNewsPicture gives a null image, not an
 * error, for a missing or refused file.
 */
#include "shell/news_panel.h"

#include "shell/work_tables.h"

#include <QMetaObject>

#include <fstream>
#include <iterator>

#include "platform/system/jpeg.h"
#include "platform/system/paths.h"
#include "platform/ui/images.h"

namespace tq::shell {
namespace fs = std::filesystem;

namespace {

std::string PictureName(int n) { return std::to_string(n) + ".jpg"; }

// A downloaded picture is taken only when it decodes.
void CheckPicture(const fs::path& downloaded) {
  std::ifstream in(downloaded, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The decoded picture is discarded; only whether DecodeJpeg throws decides the download.
  tq::sys::DecodeJpeg(bytes.data(), bytes.size(), tq::sys::kJpegMaxPixels);
}

bool EndsTheRun(tq::sys::FtpError::Kind kind) {
  using Kind = tq::sys::FtpError::Kind;
  return kind == Kind::CannotConnect || kind == Kind::LoginDenied || kind == Kind::Timeout ||
         kind == Kind::Cancelled;
}

}  // namespace

NewsFetchResult FetchNewsPictures(tq::sys::FtpSession& session, const fs::path& folder) {
  NewsFetchResult result;
  // Every download in the run shares this check: the byte limit and CheckPicture.
  const tq::sys::DownloadCheck check{kNewsMaxBytes, CheckPicture};
  for (int n = 1; n <= kNewsPictureCount; ++n) {
    const std::string name = PictureName(n);
    try {
      session.Download("httpdocs\\" + name, tq::sys::FindCaseInsensitive(folder, name), check);
      result.replaced.push_back(n);
    } catch (const tq::sys::FtpError& e) {
      result.errors.push_back(e.what());
      // A failed connection, refused log-in, timeout or cancellation stops the loop; other
      // failures, such as a picture that does not decode, only skip that picture. A timeout on
      // 3.jpg after 1 and 2 succeeded leaves replaced {1, 2}, one error, and 4 to 6 untried.
      if (EndsTheRun(e.kind())) break;
    } catch (const std::exception& e) {
      result.errors.push_back(e.what());
    }
  }
  // Reached whether the loop finished or broke early.
  session.Disconnect();
  return result;
}

NewsDownload::NewsDownload(const tq::sys::FtpOptions& options, fs::path folder, QObject* receiver,
                           std::function<void(const NewsFetchResult&)> done)
    : session_(options) {
  // The thread uses session_, which as the earlier-declared member is already constructed when the
  // thread starts.
  thread_ = std::thread([this, folder = std::move(folder), receiver, done = std::move(done)] {
    NewsFetchResult result;
    try {
      result = FetchNewsPictures(session_, folder);
    } catch (const std::exception& e) {
      result.errors.push_back(e.what());
    }
    // Queued to the receiver's thread; Qt drops it when the receiver is
    // destroyed before it runs.
    QMetaObject::invokeMethod(receiver, [done, result] { done(result); }, Qt::QueuedConnection);
  });
}

NewsDownload::~NewsDownload() {
  // Cancel comes before join; Cancelled is among the error kinds that stop the loop, so a
  // cancelled transfer does not go on to the next picture.
  session_.Cancel();
  if (thread_.joinable()) thread_.join();
}

fs::path NewsPictureFile(const fs::path& folder, int n) {
  return tq::sys::FindCaseInsensitive(folder, PictureName(n));
}

QImage LoadNewsPicture(const fs::path& folder, int n) {
  const fs::path file = NewsPictureFile(folder, n);
  // A folder or a picture this user may not read is said by the window, once.
  std::error_code ec;
  if (!fs::exists(file, ec) || !PristineFileRefusal(file).empty()) return {};
  return tq::ui::LoadJpeg(file);
}

}  // namespace tq::shell
