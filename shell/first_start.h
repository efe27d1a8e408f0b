// First start: the default alias, the data folder with empty tables and the
// first user with every permission.
#pragma once

#include <string>

namespace tq::sys {
class Settings;
}

namespace tq::shell {

// Default name and password of the first user ([first_user] name, password).
inline constexpr const char* kDefaultFirstUser = "TRAMELQUIN ADVANCED";
inline constexpr const char* kDefaultFirstPassword = "TRAMELQUIN";

struct FirstUser {
  std::string name;      // upper case, at most 60 characters
  std::string password;  // upper case, at most 10 characters (as the login edit takes it)
};
FirstUser ConfiguredFirstUser(const tq::sys::Settings& settings);

// Upper case of a UTF-8 text within Windows-1252 (the edits' rule).
std::string UpperText(const std::string& utf8);

// True when the alias "Tramelquin2007" is registered in the settings.
bool DefaultAliasRegistered(const tq::sys::Settings& settings);

// When the slow part of PrepareFirstStart is done: the files of the shared
// tables (each a few writes to disk) and the first user's password hash
// (Argon2id, a noticeable time). At once, or on other threads while the
// windows are created.
enum class StartWork { Now, Background };

// Registers the default alias when none is, creates the data folder and the
// shared tables, and adds the first user when tbusuario has no row. Returns
// true when it registered the alias. Needs the tables declared.
// With StartWork::Background the users table is opened at once and the rest
// goes on other threads; the event loop (needs the application object) or an
// earlier FinishFirstStart ends it, and only then is the first user written.
bool PrepareFirstStart(StartWork work = StartWork::Now);

// The first user while the background work goes on, else "".
std::string PendingFirstUser();
// Waits for the background work of PrepareFirstStart and writes the first
// user (nothing when no work is pending). The login and the end of the
// program call it. Throws what the work threw (the user is then not written).
void FinishFirstStart();

}  // namespace tq::shell
