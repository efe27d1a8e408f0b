/*
 * Tests FtpSession downloads against the local Python FTP server fixture. It covers normal and
 * failing transfers, lying and stalling servers, size limits, cancellation, symbolic links of
 * another user, an unreachable port and reading the [news] settings. The FtpTest fixture builds a
 * served tree and an empty local folder in a temporary data folder and starts one server per test.
 * Failure runs a download that is expected to throw and returns its error kind. Most failure tests
 * also check that the old local file is unchanged and that no temporary file is left, using the
 * sorted list from Entries.
 */
#include "platform/system/ftp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/system/jpeg.h"
#include "testing/child_process.h"
#include "testing/temp_data.h"
#include "platform/system/settings.h"
#include "platform/system/testing/ftp_server.h"

namespace {

namespace fs = std::filesystem;
using tq::sys::FtpError;
using tq::sys::FtpOptions;
using tq::sys::FtpSession;
using tq::testing::FtpServer;

// Creates the parent folders first so nested paths such as httpdocs work; the temporary ofstream
// is flushed and closed at the end of the statement.
void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sorted so the comparisons do not depend on directory order; an exact list proves that no
// temporary file was left behind.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    served_ = temp_.root() / "served";
    local_ = temp_.root() / "local";
    fs::create_directories(local_);
    // The literal holds a NUL byte, so its length (13 letters plus 3 bytes = 16) must be given
    // explicitly; otherwise the string would end at the NUL.
    Write(served_ / "httpdocs" / "1.jpg", std::string("first picture\0\xff\xd8", 16));
    Write(served_ / "httpdocs" / "2.jpg", std::string(300000, 'x'));  // several blocks
    // Aggregate order is root, user, password, stall; the login delay and fault lists keep their
    // defaults.
    server_ = std::make_unique<FtpServer>(FtpServer::Options{served_, "news", "s3cr3t!", false});
  }

  FtpOptions Options(const std::string& password = "s3cr3t!") {
    FtpOptions o;
    o.url = server_->url();
    o.user = "news";
    o.password = password;
    o.connectTimeoutMs = 3000;
    o.transferTimeoutMs = 10000;
    return o;
  }

  // A download that does not throw is recorded as a test failure and reported as Other. Exceptions
  // other than FtpError propagate to the test.
  FtpError::Kind Failure(FtpSession& session, const std::string& remote, const fs::path& target,
                         std::string* text = nullptr, const tq::sys::DownloadCheck& check = {}) {
    try {
      session.Download(remote, target, check);
    } catch (const FtpError& e) {
      if (text) *text = e.what();
      return e.kind();
    }
    ADD_FAILURE() << "download of " << remote << " did not fail";
    return FtpError::Kind::Other;
  }

  tq::testing::TempDataFolder temp_;
  fs::path served_, local_;
  std::unique_ptr<FtpServer> server_;
};

TEST_F(FtpTest, DownloadsSeveralFilesInOneSession) {
  FtpSession session(Options());
  session.Download("httpdocs/1.jpg", local_ / "1.jpg");
  // The backslash form of the path must reach the same remote file as the slash form.
  session.Download("httpdocs\\2.jpg", local_ / "2.jpg");  // the original's backslash form
  EXPECT_EQ(Read(local_ / "1.jpg"), Read(served_ / "httpdocs" / "1.jpg"));
  EXPECT_EQ(Read(local_ / "2.jpg"), Read(served_ / "httpdocs" / "2.jpg"));
  // A good transfer replaces an older copy; no temporary files stay behind.
  Write(served_ / "httpdocs" / "1.jpg", "newer");
  session.Download("httpdocs/1.jpg", local_ / "1.jpg");
  EXPECT_EQ(Read(local_ / "1.jpg"), "newer");
  EXPECT_EQ(Entries(local_), (std::vector<std::string>{"1.jpg", "2.jpg"}));
}

TEST_F(FtpTest, MissingRemoteFileKeepsTheOldCopyAndSessionGoesOn) {
  Write(local_ / "3.jpg", "old picture");
  FtpSession session(Options());
  std::string text;
  // The error must name the remote path, and the local copy and folder listing must stay as they
  // were.
  EXPECT_EQ(Failure(session, "httpdocs/3.jpg", local_ / "3.jpg", &text), FtpError::Kind::FileMissing);
  EXPECT_NE(text.find("httpdocs/3.jpg"), std::string::npos) << text;
  EXPECT_EQ(Read(local_ / "3.jpg"), "old picture");
  EXPECT_EQ(Entries(local_), (std::vector<std::string>{"3.jpg"}));
  // The same session still downloads the next file.
  session.Download("httpdocs/1.jpg", local_ / "1.jpg");
  EXPECT_TRUE(fs::exists(local_ / "1.jpg"));
}

TEST_F(FtpTest, WrongPasswordIsLoginDeniedWithoutShowingThePassword) {
  Write(local_ / "1.jpg", "old");
  FtpSession session(Options("wrong-pass"));
  std::string text;
  EXPECT_EQ(Failure(session, "httpdocs/1.jpg", local_ / "1.jpg", &text), FtpError::Kind::LoginDenied);
  // The refused password must not appear in the message, but the server's host must.
  EXPECT_EQ(text.find("wrong-pass"), std::string::npos) << text;
  EXPECT_NE(text.find("127.0.0.1"), std::string::npos) << text;
  EXPECT_EQ(Read(local_ / "1.jpg"), "old");
  EXPECT_EQ(Entries(local_), (std::vector<std::string>{"1.jpg"}));
}

TEST_F(FtpTest, RequiredTlsRefusesAServerWithoutIt) {
  // The test server has no TLS: the default (try) went on in plain FTP above;
  // "required" refuses before sending the password.
  FtpOptions o = Options();
  o.tls = FtpOptions::Tls::Required;
  FtpSession session(o);
  std::string text;
  EXPECT_EQ(Failure(session, "httpdocs/1.jpg", local_ / "1.jpg", &text), FtpError::Kind::CannotConnect);
  EXPECT_NE(text.find("TLS"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(local_ / "1.jpg"));
}

TEST_F(FtpTest, UnwritableTargetFolderIsALocalError) {
  FtpSession session(Options());
  // The target's folder does not exist, so the error is classified as local, not as a server
  // problem.
  EXPECT_EQ(Failure(session, "httpdocs/1.jpg", local_ / "no-such-folder" / "1.jpg"),
            FtpError::Kind::LocalFile);
}

TEST_F(FtpTest, WrongPasswordRefusedAfterADelayIsStillLoginDenied) {
  // Servers wait some seconds before refusing a password (3 s here, as
  // pyftpdlib does by default), longer than the connection time-out.
  FtpServer slow(FtpServer::Options{served_, "news", "s3cr3t!", false, 3000});
  FtpOptions o = Options("wrong-pass");
  o.url = slow.url();
  o.connectTimeoutMs = 1000;
  FtpSession session(o);
  std::string text;
  EXPECT_EQ(Failure(session, "httpdocs/1.jpg", local_ / "1.jpg", &text), FtpError::Kind::LoginDenied) << text;
  EXPECT_NE(text.find("senha"), std::string::npos) << text;
}

// A download is taken only when it decodes as a JPEG.
tq::sys::DownloadCheck JpegCheck(std::uintmax_t maxBytes = 0) {
  // Builds {maxBytes, check}; the check throws when the file does not decode, which the test below
  // expects to surface as Refused.
  return {maxBytes, [](const fs::path& file) { tq::sys::DecodeJpegFile(file); }};
}

TEST_F(FtpTest, LyingServerCannotReplaceAGoodFile) {
  // A real JPEG from the source tree, so that only the faults cause refusals.
  const std::string picture = Read(fs::path(TQ_SOURCE_DIR) / "shell" / "images" / "splash.jpg");
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) Write(served_ / "httpdocs" / name, picture);
  Write(served_ / "httpdocs" / "4.jpg", picture.substr(0, picture.size() / 2));  // cut on the server itself
  FtpServer::Options lies{served_, "news", "s3cr3t!"};
  // 2.jpg arrives with only 1000 bytes and 3.jpg as random bytes of the same length, both reported
  // as good transfers; 4.jpg is served honestly but is itself half a picture.
  lies.truncate = {{"2.jpg", 1000}};
  lies.garbage = {"3.jpg"};
  FtpServer liar(lies);
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) Write(local_ / name, "old " + std::string(name));
  FtpOptions o = Options();
  o.url = liar.url();
  FtpSession session(o);
  session.Download("httpdocs/1.jpg", local_ / "1.jpg", JpegCheck());
  EXPECT_TRUE(Read(local_ / "1.jpg") == picture);
  for (const char* name : {"2.jpg", "3.jpg", "4.jpg"}) {
    std::string text;
    EXPECT_EQ(Failure(session, std::string("httpdocs/") + name, local_ / name, &text, JpegCheck()),
              FtpError::Kind::Refused)
        << name << ": " << text;
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_EQ(Read(local_ / name), "old " + std::string(name));
  }
  EXPECT_EQ(Entries(local_), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
}

TEST_F(FtpTest, DownloadOverTheLimitIsStoppedAndKeepsTheOldFile) {
  {
    // Seeking to one byte before 64 MiB and writing one byte gives a file of exactly 64 * 1024 *
    // 1024 bytes, far over the 1 MiB limit used below.
    std::ofstream big(served_ / "httpdocs" / "5.jpg", std::ios::binary);
    big.seekp(64 * 1024 * 1024 - 1);
    big.put('x');
  }
  Write(local_ / "5.jpg", "old");
  FtpSession session(Options());
  std::string text;
  EXPECT_EQ(Failure(session, "httpdocs/5.jpg", local_ / "5.jpg", &text, JpegCheck(1024 * 1024)),
            FtpError::Kind::TooLarge)
      << text;
  EXPECT_NE(text.find("1 MB"), std::string::npos) << text;
  EXPECT_EQ(Read(local_ / "5.jpg"), "old");
  EXPECT_EQ(Entries(local_), (std::vector<std::string>{"5.jpg"}));
  // The session goes on with the next file.
  session.Download("httpdocs/1.jpg", local_ / "1.jpg", {1024 * 1024, {}});
  EXPECT_TRUE(fs::exists(local_ / "1.jpg"));
}

TEST_F(FtpTest, TransferStalledHalfWayEndsByTimeoutOrCancelAndKeepsTheOldFile) {
  Write(served_ / "httpdocs" / "6.jpg", std::string(200000, 'x'));
  FtpServer::Options stalls{served_, "news", "s3cr3t!"};
  // The server sends 50000 of the 200000 bytes and then stops answering, so only a time-out or
  // Cancel can end the transfer.
  stalls.stallAfter = {{"6.jpg", 50000}};
  Write(local_ / "6.jpg", "old");
  {
    FtpServer staller(stalls);
    FtpOptions o = Options();
    o.url = staller.url();
    o.transferTimeoutMs = 2000;
    FtpSession session(o);
    EXPECT_EQ(Failure(session, "httpdocs/6.jpg", local_ / "6.jpg"), FtpError::Kind::Timeout);
  }
  // Cancelled from another thread long before its time-out.
  FtpServer staller(stalls);
  FtpOptions o = Options();
  o.url = staller.url();
  // A two-minute time-out means only the Cancel issued after 500 ms can end the transfer within
  // the test.
  o.transferTimeoutMs = 120000;
  FtpSession session(o);
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session.Cancel();
  });
  std::string text;
  EXPECT_EQ(Failure(session, "httpdocs/6.jpg", local_ / "6.jpg", &text), FtpError::Kind::Cancelled) << text;
  canceller.join();
  // After Cancel the session stays cancelled: the next download fails at once with Cancelled.
  EXPECT_EQ(Failure(session, "httpdocs/1.jpg", local_ / "1.jpg"), FtpError::Kind::Cancelled);
  EXPECT_EQ(Read(local_ / "6.jpg"), "old");
  EXPECT_EQ(Entries(local_), (std::vector<std::string>{"6.jpg"}));
}

// Another user's link on the way to the target (a folder of its path, its
// name) is never followed: the download is refused naming the link, and
// nothing changes where it points.
TEST_F(FtpTest, AnotherUsersLinkOnTheWayToTheTargetIsNeverFollowed) {
  // lchown to another owner needs root, so the test is skipped otherwise.
  if (!tq::testing::RunningAsRoot()) GTEST_SKIP() << "only root can make a link of another user";
  const fs::path elsewhere = temp_.root() / "fora";
  Write(elsewhere / "1.jpg", "a picture of the user's own");
  struct Case {
    const char* what;
    fs::path link, pointsTo, target;
    std::string named;
  };
  const Case cases[] = {
      {"a folder of the path", local_ / "Tbv", elsewhere, local_ / "Tbv" / "1.jpg",
       "a pasta " + (local_ / "Tbv").string() + " é uma ligação simbólica de outro usuário"},
      {"the name itself", local_ / "1.jpg", elsewhere / "1.jpg", local_ / "1.jpg",
       "ele é uma ligação simbólica de outro usuário"},
  };
  FtpSession session(Options());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_symlink(c.pointsTo, c.link);
    // lchown changes the owner of the link itself, not of what it points to, which makes it
    // another user's link.
    ASSERT_EQ(::lchown(c.link.c_str(), tq::testing::kNobody, tq::testing::kNobody), 0);
    std::string text;
    EXPECT_EQ(Failure(session, "httpdocs/1.jpg", c.target, &text), FtpError::Kind::LocalFile) << text;
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    EXPECT_NE(text.find("O arquivo anterior foi mantido."), std::string::npos) << text;
    EXPECT_EQ(Read(elsewhere / "1.jpg"), "a picture of the user's own");
    EXPECT_EQ(Entries(elsewhere), (std::vector<std::string>{"1.jpg"}));
    // The link is removed so the next case starts from a clean local folder.
    fs::remove(c.link);
  }
  // The user's own folder link is followed.
  fs::create_symlink(elsewhere, local_ / "Tbv");
  session.Download("httpdocs/1.jpg", local_ / "Tbv" / "1.jpg");
  EXPECT_EQ(Read(elsewhere / "1.jpg"), Read(served_ / "httpdocs" / "1.jpg"));
  EXPECT_EQ(Entries(elsewhere), (std::vector<std::string>{"1.jpg"}));
}

TEST(FtpServerDown, ClosedPortCannotConnect) {
  tq::testing::TempDataFolder temp;
  FtpOptions o;
  // No scheme is given; per the comment the session adds it. The port was closed right away, so
  // the connection is refused quickly.
  o.url = "127.0.0.1:" + std::to_string(tq::testing::ClosedLoopbackPort());  // scheme added
  o.connectTimeoutMs = 2000;
  FtpSession session(o);
  try {
    session.Download("httpdocs/1.jpg", temp.root() / "1.jpg");
    FAIL() << "no error";
  } catch (const FtpError& e) {
    EXPECT_EQ(e.kind(), FtpError::Kind::CannotConnect) << e.what();
  }
  EXPECT_FALSE(fs::exists(temp.root() / "1.jpg"));
}

TEST(FtpServerDown, StalledServerEndsWithinTheTimeout) {
  tq::testing::TempDataFolder temp;
  Write(temp.root() / "1.jpg", "good");
  // Stall mode needs no root; the server accepts the connection and never sends the greeting.
  FtpServer stalled(FtpServer::Options{{}, "u", "p", true});
  FtpOptions o;
  o.url = stalled.url();
  o.connectTimeoutMs = 1000;
  o.transferTimeoutMs = 2000;
  FtpSession session(o);
  const auto start = std::chrono::steady_clock::now();
  try {
    session.Download("httpdocs/1.jpg", temp.root() / "1.jpg");
    FAIL() << "no error";
  } catch (const FtpError& e) {
    EXPECT_EQ(e.kind(), FtpError::Kind::Timeout) << e.what();
  }
  // Bounded by the configured timeouts (generous margin for a loaded machine).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(Read(temp.root() / "1.jpg"), "good");
}

TEST(NewsFtpSettings, NoUrlMeansNoDownloadAndValuesAreRead) {
  // Without a url key no options are returned, even when other keys are set.
  EXPECT_FALSE(tq::sys::NewsFtpOptions(tq::sys::Settings::FromText("[news]\nuser=a\n")));
  auto o = tq::sys::NewsFtpOptions(tq::sys::Settings::FromText(
      "[news]\nurl=ftp://news.example/\nuser=a\npassword=b\nconnect_timeout_ms=1234\n"));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->url, "ftp://news.example/");
  EXPECT_EQ(o->user, "a");
  EXPECT_EQ(o->password, "b");
  EXPECT_EQ(o->connectTimeoutMs, 1234);
  // Keys that are not given get these values: a 20000 ms transfer time-out and TLS Try.
  EXPECT_EQ(o->transferTimeoutMs, 20000);
  EXPECT_EQ(o->tls, FtpOptions::Tls::Try);
  // Both "None" and "required" are accepted, so the tls value is read regardless of its letter
  // case.
  EXPECT_EQ(tq::sys::NewsFtpOptions(tq::sys::Settings::FromText("[news]\nurl=h\ntls=None\n"))->tls,
            FtpOptions::Tls::None);
  EXPECT_EQ(tq::sys::NewsFtpOptions(tq::sys::Settings::FromText("[news]\nurl=h\ntls=required\n"))->tls,
            FtpOptions::Tls::Required);
}

}  // namespace
