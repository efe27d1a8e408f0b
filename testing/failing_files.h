// A test file layer registered over the program's SQLite file layer, as
// SQLite's own I/O error tests fail the 1st, 2nd, 3rd ... call of an
// operation: while armed, every file call the armed thread makes on a table
// file or a journal of one data folder is counted (the opening of either, a
// read, a write, a truncate, a sync, a lock, a journal's removal and the
// look for it), and the one armed fails the way a share or the station's
// standing fails it. A folder gone or a station taken for dead is met at
// the calls the program's file layer lets through only while the station
// stands (all but a lock and a look for a journal): only those are counted
// then. Calls of other threads (the stations' beats, the renewal of record
// locks) and of other folders (the private work tables) pass as they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tq::testing {

enum class Failure {
  Eio,           // the call fails, the system's error EIO (a share's read or write lost in transit)
  NotConnected,  // the call fails, the system's error ENOTCONN (the share gone)
  FolderGone,    // the data folder is renamed away at that call (back once disarmed); the call goes on
  TakenForDead,  // this station's file is removed at that call, as another station removes a dead
                 // station's; the call goes on
};
inline constexpr Failure kFailures[] = {Failure::Eio, Failure::NotConnected, Failure::FolderGone,
                                        Failure::TakenForDead};
const char* Name(Failure kind);

// Registers the layer, once per process, before the program opens any
// table file: its calls pass as they are while nothing is armed.
void LayerFailingFiles();

// The call that failed: its place in the count (from 1), what it was and
// its file's name.
struct FailedCall {
  int at = 0;
  std::string call;
  std::string file;
};

// Armed while it lives, for the calling thread and the table files and
// journals of `dataDir`: counts every call, and fails the `at`th (from 1;
// 0 fails none). Disarmed, the folder renamed away is put back.
class FailingFiles {
 public:
  FailingFiles(const std::filesystem::path& dataDir, Failure kind, int at);
  ~FailingFiles();
  FailingFiles(const FailingFiles&) = delete;
  FailingFiles& operator=(const FailingFiles&) = delete;

  // The calls counted so far.
  int Counted() const;
  // The call that failed, once it did.
  std::optional<FailedCall> Failed() const;
  // Disarms before the end of its life (the folder put back).
  void Disarm();

 private:
  bool armed_ = true;
};

// This process's station file in `dataDir`, or an empty path.
std::filesystem::path OwnStationFile(const std::filesystem::path& dataDir);

}  // namespace tq::testing
