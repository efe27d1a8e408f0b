// Connection probe and the machine's own addresses.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tq::sys {

class Settings;

// Probe sites of the settings: [network] probe_urls, separated by blanks or
// commas (e.g. "https://example.org/ http://10.0.0.1:8080/"). Empty by
// default: the machine counts as offline and nothing is contacted.
std::vector<std::string> ProbeUrls(const Settings& settings);
// [network] probe_timeout_ms, default 3000.
std::chrono::milliseconds ProbeTimeout(const Settings& settings);

// True when a connection to at least one of `urls` can be opened (connect
// only, nothing is sent), trying them in order, each bounded by `timeout`.
// No URL: false, without any traffic.
bool ProbeConnection(const std::vector<std::string>& urls,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
// Uses ProbeUrls/ProbeTimeout of the settings.
bool IsOnline(const Settings& settings);

// The machine's host name (gethostname); empty when it cannot be read.
std::string HostName();
// IPv4 addresses of a host name in resolver order, dotted ("192.168.0.10");
// empty when the name cannot be resolved.
std::vector<std::string> ResolveIPv4(const std::string& hostName);
// First / last IPv4 address of the machine's own host name; empty when the
// name cannot be resolved.
std::string LocalAddress();
std::string LastHostAddress();

}  // namespace tq::sys
