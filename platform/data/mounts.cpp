/*
 * Finds the mount that a data folder lies on by reading /proc/self/mountinfo, and judges whether
 * byte-range locks taken through that mount reach other computers. MountOfFolder reads the file
 * and resolves the folder's path. MountOf parses each line and keeps the mount whose mount point
 * is the longest match. LockBreakingOption looks for the CIFS or NFS options that keep locks
 * local, and MountRefusal turns such an option into the refusal text. RefuseMountWithoutLocks
 * throws that text, while MountOfDataFolder keeps the entry, the text and the MountPassesLocks
 * verdict together. An unreadable mountinfo gives no entry, so there is no refusal and passes
 * stays false.
 */
#include "platform/data/mounts.h"

#include <fstream>
#include <sstream>

#include "platform/data/station_texts.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"

namespace tq::data {
namespace fs = std::filesystem;

namespace {

using tq::ascii::Lower;

// Empty parts are kept: "a,,b" gives three parts and "" gives one empty part. MountOf drops the
// empty fields itself, and the empty line after the final newline fails its field count.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// mountinfo writes a blank, tab, new line or backslash of a path as \ooo.
std::string Unescape(const std::string& text) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The i + 3 < size test makes sure three digits follow the backslash. For example, "\040"
    // gives 0*64 + 4*8 + 0 = 32, a blank. A backslash without three octal digits after it is
    // copied as it is.
    if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// True when `path` is `mountPoint` or lies under it.
bool Under(const std::string& path, const std::string& mountPoint) {
  // The root mount holds every absolute path, so it matches any path that begins with '/'.
  if (mountPoint == "/") return !path.empty() && path.front() == '/';
  if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  // The character after the prefix must be '/' or the end of the path, so "/mnt/data" holds
  // "/mnt/data/x" but not "/mnt/database".
  return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

// The mount `folder` lies on, as /proc/self/mountinfo tells; none when it
// cannot be read.
std::optional<MountEntry> MountOfFolder(const fs::path& folder) {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  std::error_code ec;
  // weakly_canonical resolves links only in the part of the path that exists, so a folder not made
  // yet still maps to the mount of its nearest existing parent. On error, the path is only
  // normalized lexically and links stay unresolved.
  fs::path where = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) where = fs::absolute(folder).lexically_normal();
  return MountOf(text.str(), where);
}

// The refusal of a mount that keeps locks local; "" when it passes them.
std::string MountRefusal(const fs::path& folder, const std::optional<MountEntry>& mount) {
  using stations::Quoted;
  // With no mount known, there is nothing to refuse, so a failed read of mountinfo never blocks a
  // write.
  if (!mount) return {};
  const std::string option = LockBreakingOption(*mount);
  if (option.empty()) return {};
  return "A pasta de dados " + Quoted(folder) + " fica no compartilhamento de rede \"" + mount->source + "\" (" +
         mount->type + "), montado em \"" + mount->mountPoint + "\" com a opção \"" + option +
         "\": com ela os bloqueios de arquivo não passam entre os computadores, e duas estações gravando nessa "
         "pasta ao mesmo tempo danificariam as tabelas. Nada foi gravado. Peça ao responsável pela rede que "
         "monte o compartilhamento sem a opção \"" + option + "\" e tente de novo.";
}

}  // namespace

std::optional<MountEntry> MountOf(const std::string& mountinfo, const fs::path& path) {
  const std::string target = path.lexically_normal().string();
  std::optional<MountEntry> best;
  for (const std::string& line : Split(mountinfo, '\n')) {
    std::vector<std::string> fields;
    for (const std::string& f : Split(line, ' '))
      if (!f.empty()) fields.push_back(f);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
    MountEntry m;
    m.mountPoint = Unescape(fields[4]);
    if (!Under(target, m.mountPoint)) continue;
    if (best && best->mountPoint.size() > m.mountPoint.size()) continue;
    m.type = fields[dash + 1];
    m.source = Unescape(fields[dash + 2]);
    // Mount options come first, then the file system's super-options after the dash, as
    // LockBreakingOption scans them all.
    m.options = Split(fields[5], ',');
    if (dash + 3 < fields.size())
      for (const std::string& o : Split(fields[dash + 3], ',')) m.options.push_back(o);
    best = std::move(m);
  }
  return best;
}

std::string LockBreakingOption(const MountEntry& mount) {
  const std::string type = Lower(mount.type);
  auto has = [&](const char* option) {
    for (const std::string& o : mount.options)
      if (Lower(o) == option) return true;
    return false;
  };
  // Option names are compared in lower case, so "NOBRL" counts too; the first NFS option found in
  // the list order is the one named.
  if (type == "cifs" || type == "smb3" || type == "smbfs") return has("nobrl") ? "nobrl" : "";
  if (type == "nfs" || type == "nfs4") {
    for (const char* option : {"nolock", "local_lock=all", "local_lock=posix"})
      if (has(option)) return option;
  }
  return {};
}

bool MountPassesLocks(const MountEntry& mount) {
  // File systems of this computer's own disks and memory: one kernel keeps
  // every lock, also those of the computers its own server (Samba, an NFS
  // server) lets in.
  static const char* const kLocal[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs",
                                       "zfs", "bcachefs", "nilfs2", "tmpfs", "ramfs", "vfat", "msdos", "exfat",
                                       "ntfs3", "hfsplus", "overlay"};
  const std::string type = Lower(mount.type);
  for (const char* local : kLocal)
    if (type == local) return true;
  // Any type outside both lists, FUSE included, is false here.
  const bool network = type == "cifs" || type == "smb3" || type == "smbfs" || type == "nfs" || type == "nfs4";
  return network && LockBreakingOption(mount).empty();
}

void RefuseMountWithoutLocks(const fs::path& folder) {
  if (const std::string refusal = MountRefusal(folder, MountOfFolder(folder)); !refusal.empty())
    throw EngineError(EngineError::Code::LocksNotPassed, refusal);
}

namespace stations {

FolderMount MountOfDataFolder(const fs::path& folder) {
  FolderMount m;
  m.entry = MountOfFolder(folder);
  m.refusal = MountRefusal(folder, m.entry);
  m.passes = m.entry && MountPassesLocks(*m.entry);
  return m;
}

}  // namespace stations
}  // namespace tq::data
