// Test helper: a bindfs mount of a folder (FUSE), as a share of the folder
// that one station reaches. Without lock forwarding each mount keeps the
// byte-range locks taken through it to itself (a share that does not pass
// locks between computers); with it every lock is taken as the mount's own
// process (a share that passes them all as one client's). bindfs runs in
// the foreground as a child of the test, told to end when the test ends
// however it ends; the mount goes with the object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace tq::testing {

class BindMount {
 public:
  // Why bindfs mounts cannot be made here (no bindfs, no FUSE device, no
  // right to mount); nullopt when they can.
  static std::optional<std::string> Unavailable();
  // Why mounts forwarding the locks cannot be made here (the reasons of
  // Unavailable, a bindfs without the option, a lock taken through such a
  // mount not seen on the folder itself); nullopt when they can.
  static std::optional<std::string> ForwardingUnavailable();

  // Mounts `source` at `target` (made when missing). Throws
  // std::runtime_error with bindfs's exit when the mount does not come up.
  BindMount(const std::filesystem::path& source, const std::filesystem::path& target, bool forwardLocks);
  ~BindMount();
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;

  const std::filesystem::path& target() const { return target_; }

  // The share dropped under its users: bindfs ends at once, and every call
  // on the mount then fails (ENOTCONN); with `detach` the mount goes first,
  // its point left as the empty folder under it (files open on it keep
  // what they reach). The object's end takes away what is left.
  void Drop(bool detach);

  // The names in `folder` (a folder that mounts show) once the files removed
  // through a mount while still open are gone from it. FUSE keeps such a
  // file under a hidden name (.fuse_hidden...) until its release comes
  // through, which may be a while after the process that held it closed it
  // or ended. A hidden name still there after `bound` (a file still held
  // open) is among the names.
  static std::set<std::string> NamesOnceReleased(const std::filesystem::path& folder,
                                                 std::chrono::milliseconds bound = std::chrono::seconds(60));

 private:
  void Detach();

  std::filesystem::path target_;
  pid_t pid_ = -1;
  bool mounted_ = false;
};

}  // namespace tq::testing
