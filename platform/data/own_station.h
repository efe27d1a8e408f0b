// This station's own file in the stations' folder of one data folder, and
// its standing there (share_check.h): the file made and locked as the
// station joins, rewritten at each beat, removed as it leaves; the standing
// confirmed, lost when the station is taken for dead, taken up again when it
// is let in. The file layer's gate (detail::GatePasses) reads the standing
// without a lock; the rest runs under the stations' lock.
#pragma once

#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/data/share_check.h"
#include "platform/data/station_files.h"

namespace tq::data::detail {
struct Standing {
  std::string key;                         // the folder
  std::atomic<bool> joined{false};         // this station has its file there
  std::atomic<bool> dead{false};           // taken for dead, not let in again yet
  std::atomic<unsigned long long> epoch{1};  // changes with each death and each return
  std::atomic<unsigned long long> returns{0};  // how often it was let in again
  std::atomic<long long> confirmed{0};     // BootNow() of the last confirmation
};
}  // namespace tq::data::detail

namespace tq::data::stations {

// Nanoseconds on the clock that goes on through a suspend and a stop.
inline long long BootNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
constexpr long long Nanos(std::chrono::milliseconds ms) { return ms.count() * 1000000LL; }

// How long a station's standing in a folder holds once confirmed: the file
// layer confirms it again before a read or change made later. Well under
// kStationSilence; the station's own looks confirm it every kStationBeat.
inline constexpr std::chrono::milliseconds kStandingHolds{1500};
// A station that came while this one went that long unconfirmed (stopped,
// suspended) may have taken this one for dead.
inline constexpr std::chrono::milliseconds kAwayLongEnough{2000};

// Stations taken for dead, in every folder.
extern std::atomic<int> deadFolders;
// BootNow() from which the standing of some folder where this station
// stands is due to be confirmed again: a statement begun later looks first
// (detail::BeforeRead).
extern std::atomic<long long> standingsDue;

// The standing in the folder `key`, one per folder for the whole program
// (open files keep it; the program's end still uses it).
detail::Standing& StandingFor(const std::string& key);
// After a standing was confirmed, lost or taken up.
void NoteStandings();

class OwnStation {
 public:
  OwnStation(const FolderPaths& paths, detail::Standing& standing);
  OwnStation(const OwnStation&) = delete;
  OwnStation& operator=(const OwnStation&) = delete;

  detail::Standing& standing() const { return standing_; }
  // Its file is made and locked.
  bool HasFile() const { return fd_ >= 0; }
  // The stations' folder, opened as a folder (-1 before the station joined),
  // its file's name there, and the links a file made there has.
  int dir() const { return dir_; }
  const std::string& name() const { return name_; }
  nlink_t links() const { return links_; }
  // Taken for dead, not let in again yet.
  bool Dead() const { return standing_.dead; }
  // Taken for dead and its file made again since (it beats while it waits
  // to be let in).
  bool MadeSinceDeath() const { return madeSinceDeath_; }
  // Its standing went unconfirmed for longer than it holds.
  bool Due() const { return BootNow() - standing_.confirmed.load() >= Nanos(kStandingHolds); }
  // Adds this program's files here: its file, and those it made before and
  // left to a link.
  void AddFiles(std::set<Identity>& own) const;

  // Its file must be made (again) before it may write here: it is gone or
  // not its own, a link was made to it, or it was taken for dead.
  bool NeedsJoin() const;
  // Taken for dead: nothing read or changed here until it is let in again.
  void Die();
  // Its look found every other station's lock held or gone: it stands here.
  // Back after a death, it reads every table file of the folder anew (see
  // Standing::returns).
  void LetIn();
  // Confirms its standing: its file still its own, in its place, and no
  // station come that may have taken it for dead while it went unconfirmed
  // (`strangerCame`: a station that came meanwhile and whose lock it can
  // take). False once it was taken for dead. Changes nothing in the folder.
  bool ConfirmStanding(const std::function<bool()>& strangerCame);
  // Its file is still the one it made and locked, in the stations' folder it
  // opened, still in its place in the data folder.
  bool InPlace() const;
  // Makes its file in the folder and locks it (again when it was removed:
  // the folder emptied, or this station taken for a dead one). False when
  // the folder may not be written: the write is refused by the table file
  // `named` as any write there. Throws the refusals of the stations' folder.
  bool Join(const std::filesystem::path& named);
  // Writes the record with its next beat: 0, or the error.
  int Beat();
  // Its file goes, then its lock; it holds the data folder no longer.
  void Leave();

 private:
  bool Linked() const;
  void Close();
  bool Unwritable(const std::filesystem::path& named, int error) const;

  const FolderPaths& paths_;
  detail::Standing& standing_;
  int data_ = -1;               // the data folder it joined, held open (its inode is no other folder's)
  int dir_ = -1;                // the stations' folder, opened as a folder
  Identity dirId_;
  int fd_ = -1;                 // this program's file, locked
  std::string name_;            // its name in the stations' folder
  Identity id_;
  nlink_t links_ = 1;           // its links when made
  std::set<Identity> retired_;  // its files before, left to links made to them
  std::string head_;            // the record but its beat
  unsigned long long beat_ = 0;
  bool madeSinceDeath_ = false;  // its file was made after it was taken for dead
};

}  // namespace tq::data::stations
