// Test helper: a private data folder and settings file in a temporary folder.
#pragma once

#include <filesystem>
#include <string>

namespace tq::testing {

// Creates <tmp>/tramelquin-test-XXXXXX with:
//   conf/tramelquin.conf   settings ([drives] C=<tmp>/C, alias Tramelquin2007 -> C:\Tramelquin2007)
//   C/Tramelquin2007/      the data folder, a new one (tq::data::MarkNewFolder):
//                          its tables are made when first opened
// and points TRAMELQUIN_CONFIG and XDG_DATA_HOME/XDG_CONFIG_HOME/XDG_RUNTIME_DIR
// at it. The destructor restores the environment and removes the folder.
class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path driveC() const { return root_ / "C"; }
  std::filesystem::path dataDir() const { return root_ / "C" / "Tramelquin2007"; }
  std::filesystem::path configPath() const { return root_ / "conf" / "tramelquin.conf"; }

  // Appends "key=value" to a section of the settings file.
  void SetSetting(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::filesystem::path root_;
  struct Saved { std::string name; bool had; std::string value; };
  Saved saved_[5];
};

}  // namespace tq::testing
