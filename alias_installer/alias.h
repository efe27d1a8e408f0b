// Registration of the database alias the main program opens its tables by.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tq::alias {

// What one run of the installer does, from its positional command line
// [alias [folder [driver]]].
struct AliasRequest {
  std::string alias = "Tramelquin2007";
  bool deleteFirst = false;
  std::string folder = "C:\\Tramelquin2007";
  std::string driverName = "PARADOX";
  std::string driverType = "PARADOX";
  std::string parameterText;
};

// `args` are the arguments after the program name; those after the third are ignored.
AliasRequest ParseCommandLine(const std::vector<std::string>& args);

// True when one of the three arguments asks for the usage: "--help", "-?"
// or "/?". ("-h" is the re-registration of an alias named "h".)
bool IsHelpRequest(const std::vector<std::string>& args);
// The usage text, naming the settings file in force.
std::string UsageText();

// PATH:"folder";DEFAULT DRIVER:"driver";ENABLE BCD:"FALSE" for the standard
// drivers, SERVER NAME:"folder" for INTRBASE, else DATABASE NAME:"folder".
std::string BuildParameterText(const std::string& folder, const std::string& driverName);

// Windows-1252/UTF-8 text to the OEM code page (850), one byte a character;
// characters the code page lacks become '?'. Empty gives empty.
std::string ToOemText(const std::string& utf8);
// OEM (850) bytes back to UTF-8.
std::string FromOemText(const std::string& oem);

// The settings file holding the aliases ([aliases] NAME.type / NAME.params).
// Deletes the alias first when asked (a missing one is no error), then adds
// it; adding an alias that exists fails. Everything happens under a lock on
// the file and the file is replaced atomically, so a failure leaves it as it
// was. Throws std::runtime_error with a clear text.
void RegisterAlias(const AliasRequest& request,
                   const std::filesystem::path& settingsFile);

// The same for the program's own settings file, from the installer's three
// arguments (a leading "-" on the alias is not special here).
void RegisterAlias(const std::string& alias, const std::string& folder, const std::string& driver,
                   bool deleteFirst);

// True when the alias is registered in the settings file.
bool AliasExists(const std::string& alias, const std::filesystem::path& settingsFile);

// The whole program: returns the exit code; the usage goes to `out`,
// failures are reported on `err`.
int RunOstrevan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tq::alias
