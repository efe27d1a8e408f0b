// The mount a data folder lies on, as /proc/self/mountinfo gives it, and
// whether byte-range locks taken through it reach every station writing
// there (share_check.h): a mount that keeps them local is refused, one that
// surely passes them lets a silent station be taken for dead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tq::data {

// One mount, as a line of /proc/self/mountinfo gives it.
struct MountEntry {
  std::string mountPoint;            // unescaped
  std::string type;                  // "ext4", "cifs", "nfs4", "fuse.sshfs"
  std::string source;                // "//servidor/dados", "servidor:/dados"
  std::vector<std::string> options;  // the mount's, then its file system's
};
// The mount `path` (absolute, links resolved) lies on in the text of a
// mountinfo file: the one whose mount point is the longest leading part of
// the path, the last line of those on one point (the one on top).
std::optional<MountEntry> MountOf(const std::string& mountinfo, const std::filesystem::path& path);
// The option that keeps byte-range locks on each computer ("nobrl" of CIFS,
// "nolock", "local_lock=all" or "local_lock=posix" of NFS); "" when none.
std::string LockBreakingOption(const MountEntry& mount);
// Whether byte-range locks taken through `mount` reach every station that
// writes there: a file system of this computer's own disks or memory (its
// server's clients lock through this kernel too), or a CIFS/SMB or NFS share
// without an option of LockBreakingOption. False for FUSE and every other
// kind, which may keep the locks on each computer.
bool MountPassesLocks(const MountEntry& mount);

// Before anything is written into `folder` (which may not exist yet):
// EngineError LocksNotPassed naming the option when the mount it lies on,
// read from /proc/self/mountinfo, keeps byte-range locks local.
void RefuseMountWithoutLocks(const std::filesystem::path& folder);

namespace stations {
// What the stations of a data folder know of the mount it lies on, read
// once as this program first writes there.
struct FolderMount {
  std::optional<MountEntry> entry;  // the mount, when known
  std::string refusal;              // it keeps locks local: the refusal of every write
  bool passes = false;              // it passes locks between the stations (MountPassesLocks)
};
FolderMount MountOfDataFolder(const std::filesystem::path& folder);
}  // namespace stations

}  // namespace tq::data
