#include "shell/work_tables.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/work_tables.h"
#include "platform/system/ascii.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"
#include "platform/system/regular_file.h"
#include "platform/system/settings.h"

namespace tq::shell {
namespace fs = std::filesystem;
namespace {

fs::path WorkRoot() { return tq::core::WorkTableRoot(); }

bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (tq::ascii::ToLower(name[i]) != prefix[i]) return false;
  }
  return true;
}

// Regular files of `folder` whose names begin with `prefix`, in listing order.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (StartsWithNoCase(name, prefix) && it->is_regular_file(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void CopyFailed(const fs::path& from, const fs::path& to,
                const std::function<void(const std::string&)>& copyFailed) {
  if (copyFailed) copyFailed("Erro ao copiar " + from.string() + " para " + to.string());
}

// The bytes of `from` when it is a regular file (a link to one included):
// a FIFO or a device put at its name is refused, not waited on.
std::optional<std::string> ReadSource(const fs::path& from) {
  sys::RegularFileRead read = sys::ReadRegularFile(from);
  if (read.status != sys::RegularFileRead::Status::Read) return std::nullopt;
  return std::move(read.bytes);
}

// Into this process's private folder, failing where the target exists.
void Copy(const fs::path& from, const std::optional<std::string>& bytes, const fs::path& to,
          const std::function<void(const std::string&)>& copyFailed) {
  if (!bytes) return CopyFailed(from, to, copyFailed);
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return CopyFailed(from, to, copyFailed);
  std::string_view left = *bytes;
  while (!left.empty()) {
    const ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 || !left.empty()) {
    ::unlink(to.c_str());  // this process's own, just made
    CopyFailed(from, to, copyFailed);
  }
}

// Into the data folder, which other users write too: written as every
// document is (no link of another user followed on the way), failing where
// the target exists.
void CopyIntoShared(const fs::path& from, const std::optional<std::string>& bytes, const fs::path& to,
                    const std::function<void(const std::string&)>& copyFailed) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT || !bytes) return CopyFailed(from, to, copyFailed);
  try {
    sys::OutputFile out;
    out.OpenFile(to);
    out.Write(*bytes);
    out.Commit();
  } catch (const sys::OutputError&) {
    CopyFailed(from, to, copyFailed);
  }
}

}  // namespace

namespace {

// The data folder's group as the messages name it ("" when unknown).
std::string DataGroup(const fs::path& data) {
  struct stat shared {};
  return ::stat(data.c_str(), &shared) == 0 ? sys::GroupShownName(shared.st_gid) : std::string();
}

// Why this user may not read (`read`) or write `path` of the pristine
// folder: a folder on its way, or a file in it.
std::string PristineRefusal(const fs::path& path, bool folder, bool read) {
  const sys::Settings settings = sys::Settings::Load();
  const std::string group = DataGroup(sys::ResolvePath("C:\\Tramelquin2007", settings));
  struct stat st {};
  const std::string owner = ::stat(path.c_str(), &st) == 0 ? sys::UserShownName(st.st_uid) : std::string("?");
  const std::string to =
      group.empty() ? std::string("a este usuário") : "ao grupo \"" + group + "\" da pasta de dados";
  if (!folder)
    return "O arquivo \"" + path.string() + "\", do usuário \"" + owner +
           "\", na pasta onde ficam as notícias e as cópias das tabelas de relatório, não pode ser lido por este "
           "usuário; peça ao responsável pela rede que dê " + to + " permissão de leitura e gravação nele.";
  return "A pasta \"" + path.string() + "\", do usuário \"" + owner +
         "\", onde ficam as notícias e as cópias das tabelas de relatório, não pode ser " +
         (read ? "lida" : "gravada") + " por este usuário; peça ao responsável pela rede que dê " + to +
         " permissão de leitura e gravação nela e nas pastas dentro dela.";
}

}  // namespace

std::string PristineFolderRefusal(bool write) {
  const sys::Settings settings = sys::Settings::Load();
  const fs::path data = sys::ResolvePath("C:\\Tramelquin2007", settings);
  const fs::path folders[] = {sys::ResolvePath("C:\\Tramelquin2007\\Backup", settings),
                              sys::ResolvePath("C:\\Tramelquin2007\\Backup\\Relatorio", settings),
                              sys::ResolvePath("C:\\Tramelquin2007\\Backup\\Relatorio\\Tbv", settings)};
  fs::path above = data;
  for (const fs::path& folder : folders) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
      // Made by this user where it may write the folder above.
      if (errno == ENOENT && write && ::faccessat(AT_FDCWD, above.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return PristineRefusal(above, true, false);
      return {};
    }
    const bool last = &folder == &folders[2];
    if (::faccessat(AT_FDCWD, folder.c_str(), last ? R_OK | X_OK : X_OK, AT_EACCESS) != 0)
      return PristineRefusal(folder, true, true);
    if (last && write && ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
      return PristineRefusal(folder, true, false);
    above = folder;
  }
  return {};
}

std::string PristineFileRefusal(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0 || errno != EACCES) return {};
  return PristineRefusal(file, false, true);
}

void ResetWorkTables(const std::function<void(const std::string&)>& copyFailed,
                     const std::function<void(const std::string&)>& folderRefused) {
  const sys::Settings settings = sys::Settings::Load();
  const fs::path data = sys::ResolvePath("C:\\Tramelquin2007", settings);
  const fs::path backup = sys::ResolvePath("C:\\Tramelquin2007\\Backup", settings);
  const fs::path relatorio = sys::ResolvePath("C:\\Tramelquin2007\\Backup\\Relatorio", settings);
  const fs::path tbv = sys::ResolvePath("C:\\Tramelquin2007\\Backup\\Relatorio\\Tbv", settings);
  const fs::path work = tq::core::PrivateWorkTableFolder();
  std::error_code ec;
  if (!FilesStartingWith(tbv, "tb").empty()) {
    for (const char* table : {"tbrelatorio8_1", "tbrelatorio8_2"}) {
      for (const char* ext : {".db", ".px", ".x02", ".y02"}) fs::remove(work / (std::string(table) + ext), ec);
    }
    // A copy this user may not read (another clerk's, made private) is
    // said once, and taken from the data folder instead.
    std::string unreadable;
    for (const std::string& name : FilesStartingWith(tbv, "tbrelatorio")) {
      if (std::string why = PristineFileRefusal(tbv / name); !why.empty()) {
        if (unreadable.empty()) unreadable = std::move(why);
        Copy(data / name, ReadSource(data / name), work / name, copyFailed);
        continue;
      }
      Copy(tbv / name, ReadSource(tbv / name), work / name, copyFailed);
    }
    if (!unreadable.empty()) (folderRefused ? folderRefused : copyFailed)(unreadable);
    return;
  }
  // Each source read once, for both of its copies.
  std::vector<std::pair<std::string, std::optional<std::string>>> sources;
  for (const std::string& name : FilesStartingWith(data, "tbrelatorio"))
    sources.emplace_back(name, ReadSource(data / name));
  // Where this user may not keep copies there, said once, not per copy.
  const std::string refused = sources.empty() ? std::string() : PristineFolderRefusal(true);
  if (!refused.empty()) {
    (folderRefused ? folderRefused : copyFailed)(refused);
  } else {
    // Made in this order (failures ignored), each by the folder above it.
    for (const fs::path& folder : {backup, relatorio, tbv}) {
      try {
        sys::MakeFolders(folder);
      } catch (const sys::OutputError&) {
      }
    }
    for (const auto& [name, bytes] : sources) CopyIntoShared(data / name, bytes, tbv / name, copyFailed);
  }
  for (const auto& [name, bytes] : sources) Copy(data / name, bytes, work / name, copyFailed);
}

void RemovePrivateWorkTables() {
  std::error_code ec;
  fs::path root;
  try {
    root = WorkRoot();
  } catch (const std::exception&) {
    return;  // not this user's private folder: nothing of it is touched
  }
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    char* endp = nullptr;
    const long pid = std::strtol(name.c_str(), &endp, 10);
    if (!endp || *endp != '\0' || pid <= 0) continue;
    const bool mine = pid == ::getpid();
    const bool gone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (mine || gone) {
      std::error_code rm;
      fs::remove_all(it->path(), rm);
    }
  }
}

}  // namespace tq::shell
