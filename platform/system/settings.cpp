#include "platform/system/settings.h"

#include "platform/system/ascii.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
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
           return tq::ascii::ToLower(x) == tq::ascii::ToLower(y);
         });
}

// Holds an exclusive lock on <file>.lock for the lifetime of the object.
class FileLock {
 public:
  explicit FileLock(const fs::path& file) {
    fs::path lockPath = file;
    lockPath += ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw std::runtime_error(
          FileErrorMessage("Não foi possível bloquear o arquivo de configuração", lockPath.string(), errno) +
          " A configuração não foi alterada.");
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        int e = errno;
        ::close(fd_);
        throw std::runtime_error(
            FileErrorMessage("Não foi possível bloquear o arquivo de configuração", lockPath.string(), e) +
            " A configuração não foi alterada.");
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
  } else {
    base = HomeFolder() / ".config";
  }
  return base / "tramelquin" / "tramelquin.conf";
}

Settings::Settings(const Settings& other)
    : lines_(other.lines_), utf8Mark_(other.utf8Mark_), crlf_(other.crlf_), path_(other.path_) {
  Reindex();
}

Settings& Settings::operator=(const Settings& other) {
  if (this != &other) {
    Settings copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::string Settings::Fold(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = tq::ascii::ToLower(c);
  return out;
}

std::string Settings::EntryId(const std::string& section, const std::string& key) {
  return Fold(section) + '\n' + Fold(key);
}

void Settings::Reindex() {
  entries_.clear();
  insertAfter_.clear();
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (it->kind == Line::Kind::Section) {
      insertAfter_[it->id] = it;
    } else if (it->kind == Line::Kind::Entry) {
      entries_[it->id].push_back(it);
      insertAfter_[Fold(it->section)] = it;
    }
  }
}

Settings Settings::Parse(const std::string& text, const std::string& source) {
  Settings s;
  std::size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {  // UTF-8 mark of Windows editors
    s.utf8Mark_ = true;
    pos = 3;
  }
  const Line* current = nullptr;  // header of the section being read
  int number = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.text = text.substr(pos, end - pos);
    ++number;
    if (line.text.find('\0') != std::string::npos) {
      std::string where = source.empty() ? "O texto de configuração" : "O arquivo de configuração " + source;
      throw std::runtime_error(where + " não é um arquivo de texto (há bytes nulos na linha " +
                               std::to_string(number) +
                               "): está danificado ou não é deste sistema. Restaure-o de uma cópia "
                               "ou corrija-o; ele não foi alterado.");
    }
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      if (number == 1) s.crlf_ = true;
    }
    pos = end + 1;
    const std::string t = Trim(line.text);
    if (!t.empty() && t[0] != ';' && t[0] != '#') {
      std::size_t close = t.front() == '[' ? t.find(']') : std::string::npos;
      if (close != std::string::npos) {  // "[name]", maybe followed by a comment
        line.kind = Line::Kind::Section;
        line.section = Trim(t.substr(1, close - 1));
        line.id = Fold(line.section);
      } else if (std::size_t eq = t.find('='); eq != std::string::npos && current) {
        line.kind = Line::Kind::Entry;
        line.section = current->section;
        line.key = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
        line.id = EntryId(line.section, line.key);
      }
    }
    s.lines_.push_back(std::move(line));
    if (s.lines_.back().kind == Line::Kind::Section) current = &s.lines_.back();
  }
  s.Reindex();
  return s;
}

Settings Settings::FromText(const std::string& text) { return Parse(text, {}); }

std::string Settings::ToText() const {
  const char* eol = crlf_ ? "\r\n" : "\n";
  std::string out = utf8Mark_ ? "\xEF\xBB\xBF" : "";
  for (const Line& line : lines_) {
    if (!line.generated) {
      out += line.text;
    } else if (line.kind == Line::Kind::Section) {
      out += "[" + line.section + "]";
    } else if (line.kind == Line::Kind::Entry) {
      out += line.key + "=" + line.value;
    }
    out += eol;
  }
  return out;
}

Settings Settings::Load(const fs::path& path) {
  // Non-blocking open, so that a FIFO in the way does not hang the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      Settings s;
      s.path_ = path;
      return s;
    }
    throw std::runtime_error(FileErrorMessage("Não foi possível ler o arquivo de configuração",
                                              path.string(), errno) +
                             " O arquivo não foi alterado.");
  }
  std::string text;
  int err = 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("O arquivo de configuração " + path.string() +
                             " não é um arquivo comum. Troque-o por um arquivo de texto.");
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    throw std::runtime_error("O arquivo de configuração " + path.string() + " tem " +
                             std::to_string(st.st_size) + " bytes, mais que o máximo de " +
                             std::to_string(kMaxFileBytes / 1024) +
                             " KB: não é um arquivo de configuração deste sistema. Verifique o "
                             "arquivo; ele não foi alterado.");
  } else {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    char extra = 0;
    for (;;) {
      // One byte more than the size read, to see a file that grew meanwhile.
      char* into = done < text.size() ? text.data() + done : &extra;
      std::size_t want = done < text.size() ? text.size() - done : 1;
      ssize_t n = ::read(fd, into, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      if (n == 0) break;
      if (done >= text.size()) {
        err = EFBIG;  // still growing: reported below as too large
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    text.resize(std::min(done, text.size()));
  }
  ::close(fd);
  if (err == EFBIG)
    throw std::runtime_error("O arquivo de configuração " + path.string() +
                             " mudou de tamanho durante a leitura. Tente de novo; ele não foi alterado.");
  if (err != 0)
    throw std::runtime_error(FileErrorMessage("Não foi possível ler o arquivo de configuração",
                                              path.string(), err) +
                             " O arquivo não foi alterado.");
  Settings s = Parse(text, path.string());
  s.path_ = path;
  return s;
}

const Settings::Line* Settings::FindEntry(const std::string& section, const std::string& key) const {
  auto it = entries_.find(EntryId(section, key));
  if (it == entries_.end() || it->second.empty()) return nullptr;
  return &*it->second.back();
}

std::optional<std::string> Settings::Find(const std::string& section, const std::string& key) const {
  if (const Line* line = FindEntry(section, key)) return line->value;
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
  const std::string id = EntryId(section, key);
  if (auto found = entries_.find(id); found != entries_.end() && !found->second.empty()) {
    Line& line = *found->second.back();
    if (line.value != value) {
      line.value = value;
      line.generated = true;
    }
    return;
  }
  const std::string folded = Fold(section);
  auto where = insertAfter_.find(folded);
  LineIt after;
  if (where == insertAfter_.end()) {
    // A new section at the end, after a blank line.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) {
      Line blank;
      blank.generated = true;
      lines_.push_back(blank);
    }
    Line header;
    header.kind = Line::Kind::Section;
    header.section = section;
    header.id = folded;
    header.generated = true;
    lines_.push_back(header);
    after = std::prev(lines_.end());
  } else {
    after = where->second;
  }
  Line entry;
  entry.kind = Line::Kind::Entry;
  entry.section = section;
  entry.key = key;
  entry.value = value;
  entry.id = id;
  entry.generated = true;
  LineIt it = lines_.insert(std::next(after), entry);
  entries_[id].push_back(it);
  insertAfter_[folded] = it;
}

bool Settings::Remove(const std::string& section, const std::string& key) {
  auto found = entries_.find(EntryId(section, key));
  if (found == entries_.end()) return false;
  const bool removed = !found->second.empty();
  const std::string folded = Fold(section);
  for (LineIt it : found->second) {
    auto where = insertAfter_.find(folded);
    if (where != insertAfter_.end() && where->second == it) where->second = std::prev(it);
    lines_.erase(it);
  }
  entries_.erase(found);
  return removed;
}

std::vector<std::string> Settings::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  const std::string prefix = Fold(section) + '\n';
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (it->kind != Line::Kind::Entry || it->id.compare(0, prefix.size(), prefix) != 0) continue;
    auto found = entries_.find(it->id);
    if (found != entries_.end() && &*found->second.back() == &*it) keys.push_back(it->key);
  }
  return keys;
}

void Settings::Save(const fs::path& path) const {
  auto fail = [&](int err) {
    throw std::runtime_error(
        FileErrorMessage("Não foi possível gravar o arquivo de configuração", path.string(), err) +
        " O arquivo anterior foi mantido.");
  };
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp." + std::to_string(::getpid());
  std::string text = ToText();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail(errno);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      fail(e);
    }
    done += static_cast<size_t>(n);
  }
  int e = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    fail(e);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    fail(e);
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
