/*
 * Decides whether a folder counts as new by looking for the marker file kNewFolderMarker, and
 * builds the error texts for a folder or table file that cannot be used. MarkNewFolder writes the
 * marker before a folder's tables are created and EndNewFolder removes or empties it afterwards.
 * Only a non-empty regular marker counts, so the three marker functions share nothing but that
 * file. Every call that touches the marker looks at it without following links. HoldsNoTable,
 * ClosedFolderText and MissingTableText look at the folder to tell apart a missing share, a folder
 * this user may not open and a single missing table.
 */
#include "platform/data/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/data/schema.h"
#include "platform/data/station_texts.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"

namespace tq::data {
namespace fs = std::filesystem;

namespace {
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// The folder's names can be read: a share that does not answer (its
// connection gone) may still show the folder from what it kept of it.
bool Listable(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  // errno is cleared so that a null readdir at the end of the listing (errno still 0) is told
  // apart from a failed read (errno set).
  errno = 0;
  const bool read = ::readdir(dir) != nullptr || errno == 0;
  ::closedir(dir);
  return read;
}

// The comparison ignores case, so "clientes.DB" counts; a name shorter than three characters never
// does.
bool EndsWithDb(const std::string& name) {
  if (name.size() < 3) return false;
  std::string ext = name.substr(name.size() - 3);
  for (char& c : ext) c = tq::ascii::ToLower(c);
  return ext == ".db";
}
}  // namespace

void MarkNewFolder(const fs::path& folder) {
  if (IsNewFolder(folder)) return;  // marked already
  // Made in the folder itself, never through a link put in its place; an
  // emptied mark is written again.
  const fs::path marker = folder / kNewFolderMarker;
  // O_EXCL makes the file only where nothing is, and O_NOFOLLOW fails on a link instead of writing
  // through it.
  int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // An existing, emptied marker is reopened. O_NONBLOCK keeps a FIFO at that name from blocking
    // the open, and fstat then rejects anything that is not a regular file as EEXIST.
    fd = ::open(marker.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      fd = -1;
      errno = EEXIST;
    }
  }
  if (fd < 0) {
    // errno is saved first, because IsNewFolder and lstat below may overwrite it.
    const int error = errno;
    if (IsNewFolder(folder)) return;  // marked meanwhile
    struct stat st {};
    const bool file = ::lstat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // The marker is a regular file this user may not write: the message names its owner.
    if (file && (error == EACCES || error == EPERM))
      throw EngineError("Não foi possível gravar o arquivo " + Quoted(marker) + ", do usuário \"" +
                        tq::sys::UserShownName(st.st_uid) + "\", que o sistema usa ao preparar uma pasta de dados "
                        "nova (" + tq::sys::SystemErrorText(error) + "). " + stations::NotDone(true) + ". Peça ao responsável pela rede que "
                        "apague esse arquivo e tente de novo.");
    // Something other than a regular file holds the name (a link, a folder, a device): it is named
    // and left alone.
    if (!file && (error == EEXIST || error == ELOOP || error == EISDIR || error == ENXIO))
      throw EngineError("No lugar do arquivo " + Quoted(marker) +
                        ", que o sistema cria ao preparar uma pasta de dados nova, há outra coisa (uma ligação "
                        "simbólica ou uma pasta), que o sistema não segue nem apaga. " + stations::NotDone(true) + ". Remova-a "
                        "e tente de novo.");
    throw EngineError("Não foi possível gravar na pasta de dados " + Quoted(folder) + ".");
  }
  tq::sys::FitToSharedFolder(fd, folder);
  static constexpr char kText[] = "Pasta de dados nova: as tabelas que faltam são criadas.\n";
  // A short write counts as a failure. close's result is checked too, so an error reported only at
  // close is not missed.
  const bool written = ::write(fd, kText, sizeof kText - 1) == static_cast<ssize_t>(sizeof kText - 1);
  if (::close(fd) != 0 || !written)
    throw EngineError("Não foi possível gravar na pasta de dados " + Quoted(folder) + ".");
}

bool IsNewFolder(const fs::path& folder) {
  struct stat st {};
  return ::lstat((folder / kNewFolderMarker).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void EndNewFolder(const fs::path& folder) {
  // The folder is opened once so that fstatat, unlinkat and openat all act on that same directory.
  // A folder that is gone leaves nothing to end.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    if (errno == ENOENT) return;
    throw EngineError("Não foi possível gravar na pasta de dados " + Quoted(folder) + ".");
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeDir{dir};
  // Only the mark itself goes: anything else in its place is left as it is.
  struct stat st {};
  if (::fstatat(dir, kNewFolderMarker, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
  // ENOENT means another process removed the marker meanwhile, which is the same outcome.
  if (::unlinkat(dir, kNewFolderMarker, 0) == 0 || errno == ENOENT) return;
  // Another user's mark in a folder where users may not remove each other's
  // files (the sticky bit): emptied, it marks nothing.
  const int fd = ::openat(dir, kNewFolderMarker, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat now {};
    // Device and inode must match the earlier fstatat, so a file put in the marker's place between
    // the two calls is never truncated.
    const bool emptied = ::fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
                         ::ftruncate(fd, 0) == 0;
    ::close(fd);
    if (emptied) return;
  }
  throw EngineError("A pasta de dados " + Quoted(folder) + " foi preparada, mas o arquivo " +
                    Quoted(folder / kNewFolderMarker) + ", do usuário \"" + tq::sys::UserShownName(st.st_uid) +
                    "\", que a marca como nova, não pode ser apagado nem esvaziado por este usuário. Enquanto ele "
                    "estiver lá, uma tabela que falte na pasta é criada vazia em vez de ser apontada como falta. "
                    "Peça a esse usuário que inicie o sistema de novo, ou ao responsável pela rede que apague esse "
                    "arquivo.");
}

bool HoldsNoTable(const fs::path& folder) {
  std::error_code ec;
  // A missing or unreadable folder sets ec, ends the loop and counts as holding no table.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A file counts only if its name ends in ".db", FindTable accepts it and it is a regular file.
    if (EndsWithDb(name) && FindTable(name) && it->is_regular_file(ec)) return false;
  }
  return true;
}

namespace {
bool InGroup(gid_t group) {
  // The effective group is checked first, then the supplementary list. getgroups(0, nullptr) gives
  // its size, and a failure matches no group.
  if (::getegid() == group) return true;
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(n > 0 ? static_cast<size_t>(n) : 0);
  const int got = n > 0 ? ::getgroups(n, groups.data()) : 0;
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}
}  // namespace

std::string ClosedFolderText(const fs::path& folder) {
  std::vector<fs::path> parts;
  // Empty parts, such as the one left by a trailing separator, are dropped. Each folder from the
  // root down is checked, so the first one that stops the user is the one named.
  for (const fs::path& part : folder.lexically_normal())
    if (!part.empty()) parts.push_back(part);
  fs::path at;
  for (size_t i = 0; i < parts.size(); ++i) {
    at /= parts[i];
    const bool last = i + 1 == parts.size();
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // Folders above need only search (X_OK); the data folder itself needs read and search. For
    // "/srv/dados", "/" and "/srv" are checked for X_OK and "/srv/dados" for R_OK | X_OK.
    if (::faccessat(AT_FDCWD, at.c_str(), last ? R_OK | X_OK : X_OK, AT_EACCESS) == 0) continue;
    // Any refusal other than a permission one gives "", as a missing folder does.
    if (errno != EACCES && errno != EPERM) return {};
    const std::string group = tq::sys::GroupShownName(st.st_gid);
    const std::string where = last ? "à pasta de dados " + Quoted(folder)
                                   : "à pasta " + Quoted(at) + ", onde fica a pasta de dados " + Quoted(folder);
    const std::string help =
        InGroup(st.st_gid) || st.st_uid == ::geteuid()
            ? "Peça ao responsável pela rede que dê a este usuário e ao grupo \"" + group + "\" " +
                  (last ? "permissão de leitura e gravação nessa pasta" : "acesso a essa pasta") +
                  " e tente de novo."
            : "Peça ao responsável pela rede que inclua este usuário no grupo \"" + group +
                  "\" (quem já foi incluído sai do computador e entra de novo para que valha) e tente de novo.";
    return "Este usuário (\"" + tq::sys::UserShownName(::geteuid()) + "\") não tem acesso " + where +
           ", do usuário \"" + tq::sys::UserShownName(st.st_uid) + "\" e do grupo \"" + group + "\". " + help;
  }
  return {};
}

std::string BackupHoldsOnlyText() {
  return "A cópia traz de volta só o que a tabela tinha quando ela foi feita: o que foi gravado nessa tabela "
         "depois disso se perde e precisa ser digitado de novo.";
}

std::string MissingTableText(const fs::path& file) {
  const fs::path folder = file.parent_path();
  // What was not done, as every refusal of the folder says it: a read's
  // table not read, a write's nothing stored.
  const std::string done = " " + stations::NotDone(true) + ".";
  std::error_code ec;
  // The texts go from widest to narrowest: the folder missing or not listable, then the folder
  // holding no table, then only this file missing.
  if (!fs::is_directory(folder, ec) || !Listable(folder))
    return "A pasta de dados " + Quoted(folder) +
           " não existe ou não está acessível. Se ela fica na rede ou num disco externo, verifique se "
           "está conectada e tente de novo." + done;
  if (HoldsNoTable(folder))
    return "A pasta de dados " + Quoted(folder) +
           " está vazia: as tabelas do sistema não estão nela. Se ela fica na rede ou num disco "
           "externo, verifique se está conectada e tente de novo." + done;
  return "A tabela " + Quoted(file.filename()) + " não está na pasta de dados " + Quoted(folder) +
         ". Se a pasta fica na rede, verifique se ela está acessível; se o arquivo foi apagado, "
         "restaure-o da cópia de segurança mais recente. " + BackupHoldsOnlyText() + done;
}

std::string FileWithoutTableText(const fs::path& file) {
  return "O arquivo " + Quoted(file.filename()) + " da pasta de dados " + Quoted(file.parent_path()) +
         " não contém a tabela " + Quoted(TableBaseName(file.filename().string())) +
         ": está vazio ou é o arquivo de outra tabela (uma cópia ou restauração que não terminou, ou um "
         "atalho). Feche o sistema em todas as estações e restaure esse arquivo da cópia de segurança mais "
         "recente. " + BackupHoldsOnlyText() + " " + stations::NotDone(true) + ".";
}

}  // namespace tq::data
