#include "platform/system/ftp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "testing/temp_data.h"
#include "platform/system/settings.h"
#include "platform/system/testing/ftp_server.h"

namespace {

namespace fs = std::filesystem;
using tq::sys::FtpError;
using tq::sys::FtpOptions;
using tq::sys::FtpSession;
using tq::testing::FtpServer;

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
    Write(served_ / "httpdocs" / "1.jpg", std::string("first picture\0\xff\xd8", 16));
    Write(served_ / "httpdocs" / "2.jpg", std::string(300000, 'x'));  // several blocks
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

  FtpError::Kind Failure(FtpSession& session, const std::string& remote, const fs::path& target,
                         std::string* text = nullptr) {
    try {
      session.Download(remote, target);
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
  EXPECT_EQ(Failure(session, "httpdocs/1.jpg", local_ / "no-such-folder" / "1.jpg"),
            FtpError::Kind::LocalFile);
}

TEST(FtpServerDown, ClosedPortCannotConnect) {
  tq::testing::TempDataFolder temp;
  FtpOptions o;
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
  EXPECT_FALSE(tq::sys::NewsFtpOptions(tq::sys::Settings::FromText("[news]\nuser=a\n")));
  auto o = tq::sys::NewsFtpOptions(tq::sys::Settings::FromText(
      "[news]\nurl=ftp://news.example/\nuser=a\npassword=b\nconnect_timeout_ms=1234\n"));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->url, "ftp://news.example/");
  EXPECT_EQ(o->user, "a");
  EXPECT_EQ(o->password, "b");
  EXPECT_EQ(o->connectTimeoutMs, 1234);
  EXPECT_EQ(o->transferTimeoutMs, 20000);
  EXPECT_EQ(o->tls, FtpOptions::Tls::Try);
  EXPECT_EQ(tq::sys::NewsFtpOptions(tq::sys::Settings::FromText("[news]\nurl=h\ntls=None\n"))->tls,
            FtpOptions::Tls::None);
  EXPECT_EQ(tq::sys::NewsFtpOptions(tq::sys::Settings::FromText("[news]\nurl=h\ntls=required\n"))->tls,
            FtpOptions::Tls::Required);
}

}  // namespace
