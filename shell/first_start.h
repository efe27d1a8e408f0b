// First start: the default alias, the data folder with empty tables and the
// first user with every permission. Tables and the first user are made only
// in a new data folder.
#pragma once

#include <stdexcept>
#include <string>

#include "core/passwords.h"

namespace tq::sys {
class Settings;
}

namespace tq::shell {

// Default name and password of the first user ([first_user] name, password).
inline constexpr const char* kDefaultFirstUser = "TRAMELQUIN ADVANCED";
inline constexpr const char* kDefaultFirstPassword = tq::core::kPublishedDefaultPassword;

struct FirstUser {
  std::string name;      // upper case, at most 60 characters
  std::string password;  // upper case, at most 10 characters (as the login edit takes it)
};
FirstUser ConfiguredFirstUser(const tq::sys::Settings& settings);

// Upper case of a UTF-8 text within Windows-1252 (the edits' rule).
std::string UpperText(const std::string& utf8);

// A start that cannot go on for a reason the user can mend, said with what
// to mend; thrown before anything is made.
class StartNotPossible : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the alias "Tramelquin2007" is registered in the settings.
bool DefaultAliasRegistered(const tq::sys::Settings& settings);

// When the slow part of PrepareFirstStart is done: the files of the shared
// tables (each a few writes to disk) and the first user's password hash
// (Argon2id, a noticeable time). At once, or left for later so that the
// main window shows first.
enum class StartWork { Now, Later };

// Registers the default alias when none is; where the settings cannot be
// written then (a first start whose settings folder this user may not
// write), throws StartNotPossible naming the folder, making nothing. A new
// data folder (one whose
// setup was left unfinished, or one without tables that this station has
// not opened before: the first start, or a folder newly registered with
// Ostrevan) is made and marked new (tq::data::MarkNewFolder), gets every
// table, and the first user when tbusuario has no row; the mark goes once
// that is done. A folder set up before only has its tables opened (brought
// up to date), and gets no user. A folder this station opened before that is
// now gone or holds no table (its disk or network share missing), or a
// missing users table, throws EngineError MissingTable naming the folder,
// writing nothing; a folder on a mount that keeps byte-range locks on each
// computer (nobrl, nolock, local_lock), or where another station that runs
// holds a lock this station can take, throws EngineError LocksNotPassed
// (tq::data::RefuseMountWithoutLocks, tq::data::JoinDataFolder). A station
// whose settings cannot be written cannot record
// the folder it opens: it says so at start (a box) when the folder has
// tables, and asks (Não by default) before making a new database in a
// folder without them; Não throws EngineError MissingTable, writing
// nothing. Returns true when it registered the alias. Needs the tables
// declared.
// With StartWork::Later only the alias, the folder and the users table are
// done at once; StartFirstStartWork runs the rest on another thread, and the
// first user is written only when FinishFirstStart ends it.
bool PrepareFirstStart(StartWork work = StartWork::Now);

// Starts what PrepareFirstStart left on another thread; once done, the event
// loop (needs the application object) calls FinishFirstStart.
void StartFirstStartWork();
// The first user while its row waits for the work left, else "".
std::string PendingFirstUser();
// Ends the work PrepareFirstStart left (waits for it, or does it now when it
// was not started) and writes the first user; nothing when no work is left.
// The login and the end of the program call it. Throws what the work threw
// (the user is then not written).
void FinishFirstStart();

}  // namespace tq::shell
