// The settings file: one INI file, $TRAMELQUIN_CONFIG or else
// $XDG_CONFIG_HOME/tramelquin/tramelquin.conf.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tq::sys {

class Settings {
 public:
  // Path of the settings file in force.
  static std::filesystem::path DefaultPath();

  // Reads the file (a missing file gives empty settings).
  static Settings Load(const std::filesystem::path& path = DefaultPath());

  std::optional<std::string> Find(const std::string& section, const std::string& key) const;
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& fallback = {}) const;
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  bool Remove(const std::string& section, const std::string& key);
  // Keys of a section in file order.
  std::vector<std::string> Keys(const std::string& section) const;

  // Writes the whole file atomically (temporary file, fsync, rename), mode 0600.
  // Throws std::runtime_error with a clear text on failure; the old file stays.
  void Save(const std::filesystem::path& path) const;
  void Save() const { Save(path_); }

  // Reads, lets `change` edit, and saves under an exclusive lock on the file,
  // so concurrent writers never lose each other's entries.
  static void Update(const std::filesystem::path& path,
                     const std::function<void(Settings&)>& change);

  const std::filesystem::path& path() const { return path_; }

  std::string ToText() const;
  static Settings FromText(const std::string& text);

 private:
  struct Entry { std::string key, value; };
  struct Section { std::string name; std::vector<Entry> entries; };
  Section* FindSection(const std::string& name);
  const Section* FindSection(const std::string& name) const;
  std::vector<Section> sections_;
  std::filesystem::path path_;
};

}  // namespace tq::sys
