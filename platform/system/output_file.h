// Sequential output to a file, a printer port or a device: what the writers
// write, and the PDF the print preview prints to a file. A file is written
// under a temporary name in its folder and renamed over the target only when
// the document is complete, so a failure leaves no half file and the old
// file intact; a device (a printer port mapped to /dev/...) is written
// directly.
//
// A symbolic link on the way to the file is followed only when it is the
// writing user's (or the system administrator's): a link of another user in
// any folder below the drive folder the path lies under, or in the file's
// own name, is refused naming it. The folders are walked by descriptors,
// each one opened relative to the one before and looked at through what was
// opened, and the file's folder is held from OpenFile to Commit: another
// user who swaps a folder for a link meanwhile cannot send the file, or its
// temporary, anywhere else.
//
// The temporary is made with no access for anyone but its owner, whatever
// the umask, and takes the permission bits of the file it replaces (never
// its set-user-id, set-group-id or sticky bit; a new file: the mode the
// umask gives, with the group and the closing to others a folder shared with
// its group gives, FitToSharedFolder) only at Commit, before its rename. A
// folder made on the way takes the same from the folder it is made in.
//
// Temporary names are hidden and never look like a document:
// ".tq-<document>-<random>.tmp", where <document> is a digest of the target's
// name. The writer holds a lock on its temporary file; one that nobody holds
// and that has not changed for a minute was left by an interrupted write and
// is removed when its document is next written. Errors are in Portuguese,
// naming the file and what to do.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tq::sys {

// An input/output failure, with the system's error code.
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The steps of Commit that put a file on disk, in this order: its data
// synced (fsync of the temporary file), the temporary file renamed over the
// target in the folder OpenFile holds open (renameat, both names in that
// folder), then that folder synced. Tests replace them to see the order; by
// default they are the system's fsync and renameat.
struct CommitSteps {
  std::function<int(int fd)> sync;
  std::function<int(int folder, const char* from, const char* to)> rename;
};
CommitSteps& OutputCommitSteps();

// Test seam: when set, OpenFile calls it with the target before it looks at
// or opens any folder of the path, the moment a swap by another user would
// come between a check of the path and its opening. The program leaves it
// empty.
std::function<void(const std::filesystem::path& target)>& OutputOpenSeam();

// Test seam: when set, OpenFile calls it with the file's folder and the
// temporary's name there as soon as the temporary is made, before a byte is
// written, so a test can look at it as another user would. The program
// leaves it empty.
std::function<void(int folder, const char* temporary)>& OutputCreatedSeam();

// Makes `folder` and every missing folder above it, walked as OpenFile
// walks a file's path: no link of another user followed (refused naming it).
// An existing folder is left as it is. Throws OutputError.
void MakeFolders(const std::filesystem::path& folder);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // not committed: closes and removes the temporary file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens a file for writing from its start (created, or replaced at Commit).
  // With `makeFolder` a missing folder of the target is created first.
  void OpenFile(const std::filesystem::path& target, bool makeFolder = false);
  // Opens a printer port ("LPT1"): its device is written directly; a port
  // mapped to a regular file is written like a file. A port the settings do
  // not map goes to the program's own file (ResolvePort), whose
  // folder is made when missing; the folder of a mapped one must exist.
  void OpenPort(const std::string& port);
  // Opens a printer's path (the printer record): an existing device (not a
  // regular file) is written directly, anything else as a file in a folder
  // that must exist: a missing folder is an error saying that the printer's
  // path does not exist, with `correction` (where to correct it). `name`
  // names the printer in the errors ("a impressora \\SERVIDOR\EPSON").
  void OpenDevice(const std::filesystem::path& device, const std::string& name, const std::string& correction);

  // The bytes reach the file in blocks, the last one at Commit.
  void Write(std::string_view bytes);
  // Flushes, syncs and closes; a file then takes its final name.
  void Commit();
  // Closes without committing (removes the temporary file).
  void Abandon();

  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& target() const { return target_; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  void Flush();
  std::string buffer_;
  int fd_ = -1;
  int folder_ = -1;  // the file's folder, held from OpenFile to Commit
  bool temporary_ = false;
  std::string name_, tempName_;  // the file's and its temporary's names in folder_
  mode_t mode_ = 0;                 // the mode the file takes at Commit
  uid_t owner_ = static_cast<uid_t>(-1);  // the replaced file's owner and group; -1: a new file
  gid_t group_ = static_cast<gid_t>(-1);
  std::filesystem::path target_;
};

}  // namespace tq::sys
