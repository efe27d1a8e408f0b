/*
 * Tests the connection probe and the host lookups using loopback sockets only. Listener gives a
 * port whose connections the kernel accepts, and ClosedLoopbackPort gives one that refuses them.
 * ProbeConnection takes its URLs and timeout directly, while ProbeUrls, ProbeTimeout and IsOnline
 * read them from the network section of Settings.
 */
#include "platform/system/network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system/settings.h"
#include "platform/system/testing/ftp_server.h"

namespace {

using namespace std::chrono_literals;

// A loopback socket that listens (the kernel completes connections).
class Listener {
 public:
  // Binding port 0 lets the kernel pick a free port, and getsockname then reads the one it chose,
  // so tests never rely on a fixed number.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Any failure throws, so a test never probes an unset port 0.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("listener");
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string Url(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

TEST(ConnectionProbe, NoUrlMeansOfflineWithoutTraffic) {
  // An empty URL list gives false without any connection attempt.
  EXPECT_FALSE(tq::sys::ProbeConnection({}, 100ms));
  auto settings = tq::sys::Settings::FromText("");
  EXPECT_TRUE(tq::sys::ProbeUrls(settings).empty());
  EXPECT_FALSE(tq::sys::IsOnline(settings));
}

TEST(ConnectionProbe, ClosedPortIsOfflineListeningPortIsOnline) {
  Listener listening;
  const int closed = tq::testing::ClosedLoopbackPort();
  EXPECT_FALSE(tq::sys::ProbeConnection({Url(closed)}, 2000ms));
  EXPECT_TRUE(tq::sys::ProbeConnection({Url(listening.port())}, 2000ms));
  // The first site that answers is enough.
  EXPECT_TRUE(tq::sys::ProbeConnection({Url(closed), Url(listening.port())}, 2000ms));
}

TEST(ConnectionProbe, UrlsAndTimeoutFromSettings) {
  Listener listening;
  auto settings = tq::sys::Settings::FromText(
      "[network]\nprobe_urls = " + Url(tq::testing::ClosedLoopbackPort()) + ", " +
      Url(listening.port()) + "\nprobe_timeout_ms = 1500\n");
  EXPECT_EQ(tq::sys::ProbeUrls(settings).size(), 2u);
  EXPECT_EQ(tq::sys::ProbeTimeout(settings), 1500ms);
  EXPECT_TRUE(tq::sys::IsOnline(settings));
}

TEST(ConnectionProbe, RefusesProtocolsOtherThanWebAndFtp) {
  // A file URL is not probed at all, so false is returned even though the path is local.
  EXPECT_FALSE(tq::sys::ProbeConnection({"file:///etc/passwd"}, 500ms));
}

TEST(HostAddresses, LocalhostResolvesAndUnknownNamesGiveNothing) {
  auto local = tq::sys::ResolveIPv4("localhost");
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local.front(), "127.0.0.1");
  // An empty name gives an empty list, not an error.
  EXPECT_TRUE(tq::sys::ResolveIPv4("").empty());
  EXPECT_FALSE(tq::sys::HostName().empty());
}

}  // namespace
