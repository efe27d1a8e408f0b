// Windows paths and printer ports of the original, resolved on this host.
#pragma once

#include <filesystem>
#include <string>

namespace tq::sys {

class Settings;

// Folder a drive letter maps to: [drives] X=... in the settings, else
// $XDG_DATA_HOME/tramelquin/X (C: -> ~/.local/share/tramelquin/C).
std::filesystem::path DriveFolder(char drive, const Settings& settings);

// Resolves a Windows-style path ("C:\Tramelquin2007\logo.bmp") or a plain
// host path. Backslashes become slashes; each existing component is matched
// case-insensitively against the folder's entries, so "TBEMPRESA.DB" finds
// "tbempresa.db". Missing components are kept as written.
std::filesystem::path ResolvePath(const std::string& windowsPath, const Settings& settings);
std::filesystem::path ResolvePath(const std::string& windowsPath);  // uses Settings::Load()

// Looks up an existing entry of `folder` whose name equals `name` without
// regard to ASCII case; returns folder/name when none exists.
std::filesystem::path FindCaseInsensitive(const std::filesystem::path& folder,
                                          const std::string& name);

// True for printer port names ("LPT1", "lpt2:", "PRN", "COM1").
bool IsPrinterPort(const std::string& name);

// Device or file a printer port maps to: [ports] LPT1=... in the settings,
// else a file in DefaultPortFolder() ($XDG_DATA_HOME/tramelquin/ports/LPT1.prn).
std::filesystem::path ResolvePort(const std::string& port, const Settings& settings);
std::filesystem::path ResolvePort(const std::string& port);

// The folder of the files of the ports the settings do not map.
std::filesystem::path DefaultPortFolder();

// Makes `folder` (mode 0700) when missing and checks that it is this user's
// private folder: a folder (not a link), owned by this user, that no other
// user may read, enter or write. Throws std::runtime_error naming it and
// saying what to do when it is not (another user's folder made in advance
// under a shared parent must never be used).
void MakePrivateFolder(const std::filesystem::path& folder);

// This user's private folder under the temporary folder, for when
// $XDG_RUNTIME_DIR is not set: <temp>/tramelquin-<uid>, made and checked by
// MakePrivateFolder.
std::filesystem::path UserTempFolder();

// The root under which every running program has its private folder:
// $XDG_RUNTIME_DIR/tramelquin-work, or tramelquin-work in UserTempFolder()
// when XDG_RUNTIME_DIR is unset; made and checked by MakePrivateFolder.
std::filesystem::path PrivateRuntimeRoot();

// This running program's private folder, <root>/<pid> (made and checked on
// each use): its work tables, the PDF a print makes before it is written
// where the user chose. It goes when the program ends.
std::filesystem::path ProgramPrivateFolder();

// This user's home: $HOME, else (unset or empty) the home the password
// database gives this user, else UserTempFolder(); never a shared folder.
std::filesystem::path HomeFolder();

// $XDG_DATA_HOME/tramelquin (or ~/.local/share/tramelquin, ~ HomeFolder()).
std::filesystem::path DataHome();

// The login name of the user `uid`; empty when the system knows none.
std::string LoginName(unsigned uid);
// The login name, or "número <uid>" when the system knows none.
std::string UserShownName(unsigned uid);

// The name of the group `gid`, or "número <gid>" when the system knows none.
std::string GroupShownName(unsigned gid);

// A file or folder this user just made (`made`, a descriptor of it) in a
// folder shared with its group (`folder`, a descriptor of it; O_PATH will
// do; its group has some access to it): it takes that folder's group where
// this user belongs to it, as a folder with the set-group-id bit would give
// it, and no access for other users where the folder gives them none, so
// that a folder shared by its group and closed to others is so all the way
// down. In a folder of its owner alone, and where the change is refused,
// it keeps what the umask and the system gave.
void FitToSharedFolder(int made, int folder);
void FitToSharedFolder(int made, const std::filesystem::path& folder);

// Made by a user other than this one (and other than root, whose files are
// the system's): a link such a user planted in a shared folder is never
// followed by a write.
bool OfAnotherUser(unsigned owner);

}  // namespace tq::sys
