/*
 * Builds a throwaway folder tree under the system temp folder, points the program's environment at
 * it and writes a settings file that maps drive C and the Tramelquin2007 alias into it. The
 * constructor records the five variables it overwrites in saved_ before setting them. The
 * destructor puts each back, or unsets it if it was absent, then removes the tree. SetSetting
 * reloads the file and saves it back each time, so entries already saved to it are kept.
 */
#include "testing/temp_data.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "platform/data/data_folder.h"
#include "platform/system/settings.h"

namespace tq::testing {
namespace fs = std::filesystem;

namespace {
// Same order as saved_: the constructor and destructor walk both by index.
const char* const kVars[5] = {"TRAMELQUIN_CONFIG", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                              "XDG_RUNTIME_DIR", "HOME"};
}

TempDataFolder::TempDataFolder() {
  std::string tmpl = (fs::temp_directory_path() / "tramelquin-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of tmpl's own buffer, so tmpl then names the created folder; a
  // failure throws before anything is set.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  fs::create_directories(dataDir());
  // A new data folder: its tables are made when first opened.
  std::ofstream(dataDir() / tq::data::kNewFolderMarker) << "\n";
  fs::create_directories(root_ / "conf");
  fs::create_directories(root_ / "data");
  fs::create_directories(root_ / "run");
  fs::create_directories(root_ / "home");
  ::chmod((root_ / "run").c_str(), 0700);
  // Saved before the setenv calls below, so the destructor can restore the values from before.
  for (int i = 0; i < 5; ++i) {
    const char* v = ::getenv(kVars[i]);
    saved_[i] = {kVars[i], v != nullptr, v ? v : ""};
  }
  ::setenv("TRAMELQUIN_CONFIG", configPath().c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root_ / "conf").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  ::setenv("HOME", (root_ / "home").c_str(), 1);
  sys::Settings s = sys::Settings::Load(configPath());
  s.Set("drives", "C", driveC().string());
  // With C mapped to driveC(), the alias's C:\Tramelquin2007 lands on dataDir().
  s.Set("aliases", "Tramelquin2007.type", "PARADOX");
  s.Set("aliases", "Tramelquin2007.params",
        "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
  s.Set("ports", "LPT1", (root_ / "LPT1.prn").string());
  s.Save(configPath());
}

TempDataFolder::~TempDataFolder() {
  for (const auto& s : saved_) {
    if (s.had) ::setenv(s.name.c_str(), s.value.c_str(), 1);
    else ::unsetenv(s.name.c_str());
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void TempDataFolder::SetSetting(const std::string& section, const std::string& key,
                                const std::string& value) {
  sys::Settings s = sys::Settings::Load(configPath());
  s.Set(section, key, value);
  s.Save(configPath());
}

}  // namespace tq::testing
