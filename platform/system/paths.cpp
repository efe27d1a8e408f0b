#include "platform/system/paths.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/system/ascii.h"
#include "platform/system/error_text.h"
#include "platform/system/settings.h"

namespace tq::sys {
namespace fs = std::filesystem;

namespace {
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return tq::ascii::ToLower(x) == tq::ascii::ToLower(y);
         });
}
std::string Upper(std::string s) {
  for (auto& c : s) c = tq::ascii::ToUpper(c);
  return s;
}
}  // namespace

fs::path HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return found->pw_dir;
  return UserTempFolder();
}

fs::path DataHome() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "tramelquin";
  return HomeFolder() / ".local" / "share" / "tramelquin";
}

fs::path DriveFolder(char drive, const Settings& settings) {
  std::string letter(1, tq::ascii::ToUpper(drive));
  if (auto v = settings.Find("drives", letter); v && !v->empty()) return fs::path(*v);
  return DataHome() / letter;
}

fs::path FindCaseInsensitive(const fs::path& folder, const std::string& name) {
  fs::path exact = folder / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameText(it->path().filename().string(), name)) return it->path();
  }
  return exact;
}

fs::path ResolvePath(const std::string& windowsPath, const Settings& settings) {
  std::string p = windowsPath;
  std::replace(p.begin(), p.end(), '\\', '/');
  fs::path base;
  std::string rest;
  if (p.size() >= 2 && tq::ascii::IsAlpha(p[0]) && p[1] == ':') {
    base = DriveFolder(p[0], settings);
    rest = p.substr(2);
  } else if (!p.empty() && p[0] == '/') {
    base = "/";
    rest = p.substr(1);
  } else {
    base = fs::current_path();
    rest = p;
  }
  fs::path result = base;
  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t slash = rest.find('/', pos);
    std::string part = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (!part.empty() && part != ".") {
      if (part == "..") result = result.parent_path();
      else result = FindCaseInsensitive(result, part);
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return result;
}

fs::path ResolvePath(const std::string& windowsPath) {
  return ResolvePath(windowsPath, Settings::Load());
}

bool IsPrinterPort(const std::string& name) {
  std::string n = Upper(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "PRN") return true;
  for (const char* prefix : {"LPT", "COM"}) {
    if (n.size() > 3 && n.compare(0, 3, prefix) == 0 &&
        std::all_of(n.begin() + 3, n.end(), [](char c) { return tq::ascii::IsDigit(c); }))
      return true;
  }
  return false;
}

fs::path ResolvePort(const std::string& port, const Settings& settings) {
  std::string n = Upper(port);
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (auto v = settings.Find("ports", n); v && !v->empty()) return fs::path(*v);
  return DefaultPortFolder() / (n + ".prn");
}

fs::path DefaultPortFolder() { return DataHome() / "ports"; }

void MakePrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error(FileErrorMessage("Não foi possível criar a pasta", folder.string(), errno));
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0)
    throw std::runtime_error(FileErrorMessage("Não foi possível examinar a pasta", folder.string(), errno));
  const std::string remove = " Apague-a (ou renomeie-a) e inicie o programa de novo.";
  if (!S_ISDIR(st.st_mode))
    throw std::runtime_error("O caminho " + folder.string() + " deveria ser uma pasta deste usuário, mas não é." +
                             remove);
  if (st.st_uid != ::getuid())
    throw std::runtime_error("A pasta " + folder.string() + " pertence a outro usuário (" +
                             std::to_string(st.st_uid) + ")." + remove);
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw std::runtime_error("A pasta " + folder.string() + " pode ser usada por outros usuários (permissões " + mode +
                             "). Restrinja-a a este usuário (chmod 700) ou apague-a e inicie o programa de novo.");
  }
}

fs::path UserTempFolder() {
  const fs::path folder = fs::temp_directory_path() / ("tramelquin-" + std::to_string(::getuid()));
  MakePrivateFolder(folder);
  return folder;
}

fs::path PrivateRuntimeRoot() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const fs::path root = (runtime && *runtime ? fs::path(runtime) : UserTempFolder()) / "tramelquin-work";
  MakePrivateFolder(root);
  return root;
}

fs::path ProgramPrivateFolder() {
  const fs::path folder = PrivateRuntimeRoot() / std::to_string(::getpid());
  MakePrivateFolder(folder);
  return folder;
}

fs::path ResolvePort(const std::string& port) { return ResolvePort(port, Settings::Load()); }

std::string LoginName(unsigned uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return {};
}

std::string UserShownName(unsigned uid) {
  const std::string name = LoginName(uid);
  return name.empty() ? "número " + std::to_string(uid) : name;
}

std::string GroupShownName(unsigned gid) {
  struct group entry {};
  struct group* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
    return found->gr_name;
  return "número " + std::to_string(gid);
}

void FitToSharedFolder(int made, int folder) {
  struct stat in {}, st {};
  if (::fstat(folder, &in) != 0 || !S_ISDIR(in.st_mode) || !(in.st_mode & S_IRWXG) || ::fstat(made, &st) != 0)
    return;
  // The group first: a change of group may clear the set-id bits. Refused
  // to a user outside the group, who keeps its own.
  if (st.st_gid != in.st_gid && ::fchown(made, static_cast<uid_t>(-1), in.st_gid) == 0) ::fstat(made, &st);
  mode_t mode = st.st_mode & 07777;
  if (!(in.st_mode & S_IRWXO)) mode &= ~static_cast<mode_t>(S_IRWXO);
  // A folder made in a folder with the set-group-id bit keeps it.
  if (S_ISDIR(st.st_mode) && (in.st_mode & S_ISGID) && st.st_gid == in.st_gid) mode |= S_ISGID;
  if (mode != (st.st_mode & 07777)) (void)::fchmod(made, mode);
}

void FitToSharedFolder(int made, const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FitToSharedFolder(made, fd);
  ::close(fd);
}

bool OfAnotherUser(unsigned owner) { return owner != ::geteuid() && owner != 0; }

}  // namespace tq::sys
