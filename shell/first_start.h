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

// Registers the default alias when none is, creates the data folder and the
// shared tables, and adds the first user when tbusuario has no row. Returns
// true when it registered the alias. Needs the tables declared.
bool PrepareFirstStart();

}  // namespace tq::shell
