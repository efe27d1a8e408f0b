#include "platform/system/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace tq::sys {
namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string ErrnoText() { return std::strerror(errno); }

// Holds an exclusive lock on <file>.lock for the lifetime of the object.
class FileLock {
 public:
  explicit FileLock(const fs::path& file) {
    fs::path lockPath = file;
    lockPath += ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw std::runtime_error("Não foi possível bloquear o arquivo de configuração " +
                               lockPath.string() + ": " + ErrnoText());
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        int e = errno;
        ::close(fd_);
        throw std::runtime_error("Não foi possível bloquear o arquivo de configuração " +
                                 lockPath.string() + ": " + std::strerror(e));
      }
    }
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

fs::path Settings::DefaultPath() {
  if (const char* p = std::getenv("TRAMELQUIN_CONFIG"); p && *p) return p;
  fs::path base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = fs::path(h) / ".config";
  } else {
    base = "/tmp";
  }
  return base / "tramelquin" / "tramelquin.conf";
}

Settings Settings::FromText(const std::string& text) {
  Settings s;
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // UTF-8 mark
    first = false;
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    size_t close = t.front() == '[' ? t.find(']') : std::string::npos;
    if (close != std::string::npos) {  // "[name]", maybe followed by a comment
      std::string name = Trim(t.substr(1, close - 1));
      current = s.FindSection(name);
      if (!current) {
        s.sections_.push_back({name, {}});
        current = &s.sections_.back();
      }
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos || !current) continue;
    std::string key = Trim(t.substr(0, eq));
    std::string value = Trim(t.substr(eq + 1));
    bool replaced = false;
    for (auto& e : current->entries)
      if (SameText(e.key, key)) { e.value = value; replaced = true; }
    if (!replaced) current->entries.push_back({key, value});
  }
  return s;
}

std::string Settings::ToText() const {
  std::string out;
  for (const auto& sec : sections_) {
    if (!out.empty()) out += "\n";
    out += "[" + sec.name + "]\n";
    for (const auto& e : sec.entries) out += e.key + "=" + e.value + "\n";
  }
  return out;
}

Settings Settings::Load(const fs::path& path) {
  Settings s;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream buf;
    buf << in.rdbuf();
    s = FromText(buf.str());
  }
  s.path_ = path;
  return s;
}

Settings::Section* Settings::FindSection(const std::string& name) {
  for (auto& s : sections_)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}
const Settings::Section* Settings::FindSection(const std::string& name) const {
  for (const auto& s : sections_)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}

std::optional<std::string> Settings::Find(const std::string& section, const std::string& key) const {
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (SameText(e.key, key)) return e.value;
  return std::nullopt;
}

std::string Settings::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  auto v = Find(section, key);
  return v ? *v : fallback;
}

int Settings::GetInt(const std::string& section, const std::string& key, int fallback) const {
  auto v = Find(section, key);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(v->c_str(), &end, 10);
  if (end == v->c_str() || *end != '\0') return fallback;
  if (errno == ERANGE || n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
    return fallback;  // out of range: not a number this program can use
  return static_cast<int>(n);
}

void Settings::Set(const std::string& section, const std::string& key, const std::string& value) {
  for (char c : section + key)
    if (c == '\n' || c == '\r' || c == '=' || c == '[' || c == ']')
      throw std::invalid_argument("Nome inválido na configuração: \"" + section + "/" + key + "\"");
  for (char c : value)
    if (c == '\n' || c == '\r')
      throw std::invalid_argument("Valor inválido na configuração para \"" + key + "\"");
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  for (auto& e : s->entries)
    if (SameText(e.key, key)) { e.value = value; return; }
  s->entries.push_back({key, value});
}

bool Settings::Remove(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return false;
  auto it = std::remove_if(s->entries.begin(), s->entries.end(),
                           [&](const Entry& e) { return SameText(e.key, key); });
  bool removed = it != s->entries.end();
  s->entries.erase(it, s->entries.end());
  return removed;
}

std::vector<std::string> Settings::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries) keys.push_back(e.key);
  return keys;
}

void Settings::Save(const fs::path& path) const {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp." + std::to_string(::getpid());
  std::string text = ToText();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("Não foi possível gravar a configuração em " + path.string() + ": " +
                             ErrnoText());
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw std::runtime_error("Não foi possível gravar a configuração em " + path.string() + ": " +
                               std::strerror(e));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("Não foi possível gravar a configuração em " + path.string() + ": " +
                             std::strerror(e));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("Não foi possível gravar a configuração em " + path.string() + ": " +
                             std::strerror(e));
  }
  if (path.has_parent_path()) {
    int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
}

void Settings::Update(const fs::path& path, const std::function<void(Settings&)>& change) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  FileLock lock(path);
  Settings s = Load(path);
  change(s);
  s.Save(path);
}

}  // namespace tq::sys
