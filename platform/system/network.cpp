/*
 * Reads the probe sites and timeout from the [network] section of the settings and tests the
 * connection by opening a connect-only libcurl connection to each site in turn; IsOnline chains
 * these three steps. Separately, it reads the machine's host name and resolves it to IPv4
 * addresses, from which LocalAddress and LastHostAddress take the first and the last. The libcurl
 * global setup runs once per process, before any handle is made.
 */
#include "platform/system/network.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/system/curl_global.h"
#include "platform/system/settings.h"

namespace tq::sys {

void EnsureCurlGlobal() {
  // call_once runs the global init a single time even when probes start on several threads at
  // once, and always before the first curl_easy_init.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::vector<std::string> ProbeUrls(const Settings& settings) {
  std::vector<std::string> urls;
  std::string text = settings.Get("network", "probe_urls");
  std::string cur;
  // The blank appended at the end flushes the last name, and runs of separators add no empty
  // entries: "a,, b" gives {"a", "b"}.
  for (char c : text + " ") {
    if (c == ' ' || c == ',' || c == '\t' || c == ';') {
      if (!cur.empty()) urls.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return urls;
}

std::chrono::milliseconds ProbeTimeout(const Settings& settings) {
  int ms = settings.GetInt("network", "probe_timeout_ms", 3000);
  if (ms <= 0) ms = 3000;
  return std::chrono::milliseconds(ms);
}

bool ProbeConnection(const std::vector<std::string>& urls, std::chrono::milliseconds timeout) {
  if (urls.empty()) return false;
  EnsureCurlGlobal();
  // A timeout below 1 ms is raised to 1, because libcurl reads 0 as no limit.
  const long ms = static_cast<long>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
  for (const std::string& url : urls) {
    CURL* curl = curl_easy_init();
    // If a handle cannot be made, the probe counts as offline without trying the remaining URLs.
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    // Without signals, the libcurl timeouts still work when the probe runs off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK) return true;
  }
  return false;
}

bool IsOnline(const Settings& settings) {
  return ProbeConnection(ProbeUrls(settings), ProbeTimeout(settings));
}

std::string HostName() {
  char buf[256] = {};
  // Passing size - 1 keeps the zeroed last byte as a terminator even if the name is cut short.
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::vector<std::string> ResolveIPv4(const std::string& hostName) {
  std::vector<std::string> out;
  if (hostName.empty()) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(hostName.c_str(), nullptr, &hints, &res) != 0) return out;
  for (addrinfo* p = res; p; p = p->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    auto* sin = reinterpret_cast<sockaddr_in*>(p->ai_addr);
    // A repeated address is skipped, so each one appears once, at its first position.
    if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) &&
        std::find(out.begin(), out.end(), text) == out.end())
      out.emplace_back(text);
  }
  freeaddrinfo(res);
  return out;
}

std::string LocalAddress() {
  auto all = ResolveIPv4(HostName());
  return all.empty() ? std::string() : all.front();
}

std::string LastHostAddress() {
  auto all = ResolveIPv4(HostName());
  return all.empty() ? std::string() : all.back();
}

}  // namespace tq::sys
