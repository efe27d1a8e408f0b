#include "platform/data/station_judge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/station_texts.h"

namespace tq::data::stations {
namespace fs = std::filesystem;

namespace {

// The boot a station id names (see ThisStation: the boot id, then the
// process id namespace); "" for an id without one.
std::string BootOf(const std::string& station) {
  const size_t slash = station.find('/');
  if (slash == std::string::npos || slash == 0) return {};
  const std::string boot = station.substr(0, slash);
  return boot == "process" ? std::string() : boot;
}

// Nanoseconds since the epoch of a time of the wall clock.
long long WallNanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// When this computer booted, on the wall clock.
long long ThisBootBegan() {
  timespec wall{}, boot{};
  ::clock_gettime(CLOCK_REALTIME, &wall);
  ::clock_gettime(CLOCK_BOOTTIME, &boot);
  return WallNanos(wall) - WallNanos(boot);
}

// A station's file of this computer from an earlier boot: its host name,
// another boot id, and last changed before this boot began (a file that
// changed since may be a clone's, a computer of the same name running now).
bool FromEarlierBoot(const Record& r, const timespec& changed) {
  const std::string boot = BootOf(r.station), mine = BootOf(detail::ThisStation());
  return !boot.empty() && !mine.empty() && boot != mine && r.host == detail::ThisHostName() &&
         WallNanos(changed) < ThisBootBegan();
}

}  // namespace

Judge::Judge(const FolderPaths& paths, const OwnStation& own, bool mountPasses)
    : paths_(paths), own_(own), mountPasses_(mountPasses) {}

Look Judge::LookAtOthers(const std::set<Identity>& ownFiles, Clock::time_point now, bool commit,
                         std::vector<std::string>* notices, Record* arrived) {
  othersFree_ = false;
  silent_.clear();
  std::set<std::string> present;
  Look look = Look::Clear;
  std::string refusal;
  const bool listed = ForEachStationFile(own_.dir(), [&](const char* entry) {
    const std::string name = entry;
    if (name == own_.name()) return true;
    const Other other = ReadOther(own_.dir(), entry, ownFiles, own_.links());
    if (other.unreadable) {
      if (look != Look::Refused) refusal = UnreadableText(paths_, name, other);
      look = Look::Refused;
      return true;
    }
    if (!other.ok) return true;
    present.insert(name);
    const auto known = seen_.find(name);
    const bool wasHeld = known != seen_.end() && !known->second.free;
    Seen& seen = seen_[name];
    if (!other.free) {
      seen = Seen{};
      seen.held = true;
      locksPass_ = true;
      return true;
    }
    // Before a commit, a station whose lock was found held, free now, has
    // ended or crashed since (its lock passed between the two): no station
    // that came meanwhile. Its file is judged at the next look.
    if (commit && wasHeld) return true;
    const Record& r = other.record;
    if (r.station == detail::ThisStation()) {
      // A process of this station is looked at: gone, or this very
      // program (its file copied with the folder), its file goes.
      const bool self = r.pid == ::getpid() && r.start == detail::ThisProcessStart();
      if (self || !detail::ProcessRuns(r.pid, r.start)) {
        if (!commit) Remove(name, other, notices);
        return true;
      }
    }
    // Where the locks pass (the mount says so, or a station's lock was
    // found held here), a free lock is a station gone.
    const bool locksPass = locksPass_ || mountPasses_;
    // A file this computer left at an earlier boot is gone at once there.
    const bool earlierBoot = FromEarlierBoot(r, other.changed);
    if (earlierBoot && locksPass) {
      if (!commit) Remove(name, other, notices);
      return true;
    }
    if (!seen.free) {
      const bool held = seen.held;
      seen = Seen{};
      seen.held = held;
      seen.free = true;
      seen.since = now;
      seen.content = other.content;
    } else if (other.content != seen.content) {
      // Silence is counted from the last change.
      seen.changed = true;
      seen.dead = false;
      seen.declined = false;
      seen.since = now;
      seen.content = other.content;
    }
    if (seen.dead) return true;
    if (now - seen.since >= kStationSilence) {
      if (commit) return true;
      // Elsewhere a station standing still is not told from one gone, but
      // for a file this computer left at an earlier boot: a clone's live
      // station (a computer of the same name), finding this station's lock
      // free, would have beaten by now.
      if (locksPass || earlierBoot) {
        Remove(name, other, notices);
      } else {
        silent_.push_back({name, r, other.id, other.content, other.changed});
        if (look == Look::Clear) look = Look::Silent;
      }
    } else if (seen.changed) {
      if (look != Look::Refused) refusal = LiveLockTakenText(paths_.folder, r.host, r.pid);
      look = Look::Refused;
    } else if (commit && seen.held) {
      // Found held before, free and still since: a station that ended
      // (also when a look of this station came between), none that came.
    } else if (look == Look::Clear || look == Look::Silent) {
      if (arrived) *arrived = r;
      look = Look::Undecided;
    }
    return true;
  });
  if (!listed) return Look::Clear;
  for (auto it = seen_.begin(); it != seen_.end();)
    it = present.count(it->first) ? std::next(it) : seen_.erase(it);
  // Any other free lock keeps this station beating (see Stations::Run).
  for (const auto& [name, seen] : seen_)
    if (seen.free && !seen.dead) othersFree_ = true;
  refusal_ = look == Look::Refused ? refusal : std::string();
  return look;
}

bool Judge::StrangerWithFreeLock(const std::set<Identity>& ownFiles) const {
  bool found = false;
  ForEachStationFile(own_.dir(), [&](const char* name) {
    if (name == own_.name() || seen_.count(name)) return true;
    const Other other = ReadOther(own_.dir(), name, ownFiles, own_.links());
    return !(found = other.ok && other.free);
  });
  return found;
}

void Judge::RemoveIfStill(const Silent& s, std::vector<std::string>* notices) {
  if (own_.dir() < 0) return;
  std::set<Identity> none;
  const Other other = ReadOther(own_.dir(), s.name.c_str(), none, own_.links());
  if (other.ok && other.free && other.id == s.id && other.content == s.content) Remove(s.name, other, notices);
}

// A dead station's file goes; one this station may not remove (a folder
// where users may not delete each other's files) is judged dead while it
// stays as it is, and said once.
void Judge::Remove(const std::string& name, const Other& other, std::vector<std::string>* notices) {
  // Only the file judged: another put in its place is judged in its turn.
  const int error = RemoveEntry(own_.dir(), name, other.id);
  if (error == 0) {
    seen_.erase(name);
    return;
  }
  Seen& seen = seen_[name];
  seen.free = true;
  seen.dead = true;
  seen.content = other.content;
  if (!seen.told && notices) {
    seen.told = true;
    notices->push_back(UnremovableText(paths_, name, other, error));
  }
}

void Judge::RememberNo(const Silent& s) {
  if (const auto seen = seen_.find(s.name); seen != seen_.end() && seen->second.content == s.content)
    seen->second.declined = true;
}

bool Judge::Declined(const Silent& s) const {
  const auto seen = seen_.find(s.name);
  return seen != seen_.end() && seen->second.declined && seen->second.content == s.content;
}

void Judge::Forget() {
  seen_.clear();
  refusal_.clear();
}

}  // namespace tq::data::stations
