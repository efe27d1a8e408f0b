// The judge of the other stations' files in the stations' folder of one
// data folder (share_check.h): what this station saw of each, and each
// look's verdict on each: a station gone (its file removed at once: a
// process of this station that ended, a file of this computer's earlier
// boot, a free lock silent where the locks pass), one silent where only the
// user can tell, one whose life cannot be told yet, one whose lock this
// station took while it lives (writes stop).
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/data/own_station.h"
#include "platform/data/station_files.h"

namespace tq::data::stations {

using Clock = std::chrono::steady_clock;

// What this program saw of another station's file while its lock was free.
struct Seen {
  bool free = false;        // free at the last look
  Clock::time_point since;  // the first look that found it free, or its last change since
  std::string content;      // what it held then
  bool changed = false;     // written while its lock was free
  bool held = false;        // its lock was found held at an earlier look
  bool dead = false;        // judged dead and not removable: kept while its content stays
  bool told = false;        // its removal's failure was said
  bool declined = false;    // silent, and the user said it was not turned off: not asked again while it stays
};

// A station whose lock was free and whose file stood still for the silence,
// where this one never found a lock held (the share may keep the locks on
// each computer): it may be a station that only stands still.
struct Silent {
  std::string name;
  Record record;
  Identity id;
  std::string content;
  timespec changed{};  // its file's last change
};

enum class Look { Clear, Undecided, Silent, Refused };

class Judge {
 public:
  // `own`: this station's file there; `mountPasses`: the mount passes the
  // locks between the stations (MountPassesLocks).
  Judge(const FolderPaths& paths, const OwnStation& own, bool mountPasses);
  Judge(const Judge&) = delete;
  Judge& operator=(const Judge&) = delete;

  // Looks at every other station's file of the folder: removes those of
  // dead stations, and keeps why writes stop there (refusal()). Before a
  // commit (`commit`) nothing is removed, and a station whose life cannot
  // be told yet is one that came while this one wrote (`arrived`).
  // `ownFiles`: this program's files, in every folder.
  Look LookAtOthers(const std::set<Identity>& ownFiles, Clock::time_point now, bool commit,
                    std::vector<std::string>* notices, Record* arrived = nullptr);
  // A station's file this station did not know, whose lock it can take.
  bool StrangerWithFreeLock(const std::set<Identity>& ownFiles) const;
  // A silent station the user gave up for gone, as long as it stays as the
  // question showed it (its lock free, its file unchanged).
  void RemoveIfStill(const Silent& s, std::vector<std::string>* notices);
  // The user said the silent station was not turned off: not asked again
  // while its file stays as it is (Declined).
  void RememberNo(const Silent& s);
  bool Declined(const Silent& s) const;
  // This station joined again: it judges the others anew.
  void Forget();

  // The last look's: another station's lock found free (this station then
  // beats), the silent stations, why writes stop ("" when they go on).
  bool OthersFree() const { return othersFree_; }
  const std::vector<Silent>& silent() const { return silent_; }
  const std::string& refusal() const { return refusal_; }

 private:
  void Remove(const std::string& name, const Other& other, std::vector<std::string>* notices);

  const FolderPaths& paths_;
  const OwnStation& own_;
  const bool mountPasses_;
  bool othersFree_ = false;           // the last look found another station's lock free
  bool locksPass_ = false;            // another station's lock was once found held here
  std::map<std::string, Seen> seen_;  // other stations' files, by name
  std::vector<Silent> silent_;        // the last look's silent stations
  std::string refusal_;               // the last look's: why writes stop
};

}  // namespace tq::data::stations
