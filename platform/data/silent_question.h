// When the user is asked whether a silent station was turned off
// (share_check.h): only of a station the judge finds silent where nothing
// shows whether the folder passes the locks (Look::Silent), once while its
// file stays as it is (Judge::Declined), and only where somebody can answer
// (tq::sys::Ask); the question says what is known, and the refusal what
// stops the write when the station was not given up for gone.
#pragma once

#include <optional>
#include <string>

#include "platform/data/mounts.h"
#include "platform/data/station_judge.h"

namespace tq::data::stations {

// The question about one silent station of a data folder (on `mount`, when
// known): made under the stations' lock, asked outside it.
class SilentAsk {
 public:
  SilentAsk(const FolderPaths& f, const std::optional<MountEntry>& mount, const Judge& judge, const Silent& s);
  // Sim only when the user answered so; Não when answered Não now, or before
  // while the station's file stays as it is (not asked again); none where
  // nobody can answer.
  std::optional<bool> Answer() const;
  // What stops the write when the station was not given up for gone.
  const std::string& Refusal() const { return refused_; }

 private:
  std::string question_, refused_;
  bool declined_;
};

// The refusal of a write while the silent station `s` is not given up for
// gone.
std::string SilentRefusal(const FolderPaths& f, const Silent& s);

}  // namespace tq::data::stations
