// The settings file: one INI file, $TRAMELQUIN_CONFIG or else
// $XDG_CONFIG_HOME/tramelquin/tramelquin.conf (~/.config/tramelquin without
// it, ~ being tq::sys::HomeFolder()). Rewriting it keeps every line
// it does not change (comments, blank lines, lines it does not understand).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tq::sys {

class Settings {
 public:
  Settings() = default;
  Settings(const Settings& other);
  Settings& operator=(const Settings& other);
  Settings(Settings&&) noexcept = default;
  Settings& operator=(Settings&&) noexcept = default;

  // Path of the settings file in force.
  static std::filesystem::path DefaultPath();

  // Largest settings file read; a larger one is refused.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  // Reads the file (a missing file gives empty settings). A file that exists
  // but cannot be read, is not a plain file, is larger than kMaxFileBytes or
  // is not text (holds NUL bytes) throws std::runtime_error naming the file;
  // nothing is written then, so the file stays as it is.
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
  // Throws std::runtime_error for text holding NUL bytes.
  static Settings FromText(const std::string& text);

 private:
  // One line of the file. Lines read are written back as they were unless
  // Set changed their value; new lines are generated.
  struct Line {
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    std::string text;     // as read (without the line end); empty when generated
    std::string section;  // Section: its name; Entry: the section it is in
    std::string key, value;
    std::string id;  // Section: folded name; Entry: EntryId
    bool generated = false;
  };
  using LineIt = std::list<Line>::iterator;

  static Settings Parse(const std::string& text, const std::string& source);
  static std::string Fold(const std::string& s);
  static std::string EntryId(const std::string& section, const std::string& key);
  const Line* FindEntry(const std::string& section, const std::string& key) const;
  void Reindex();

  std::list<Line> lines_;
  // Every line of each entry (folded section + "\n" + folded key), in file
  // order; the last one is in force.
  std::unordered_map<std::string, std::vector<LineIt>> entries_;
  // Where a new entry of a section goes (after its last entry or header).
  std::unordered_map<std::string, LineIt> insertAfter_;
  bool utf8Mark_ = false;
  bool crlf_ = false;
  std::filesystem::path path_;
};

}  // namespace tq::sys
