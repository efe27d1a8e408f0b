#include "platform/data/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/data/schema.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"

namespace tq::data {
namespace fs = std::filesystem;

namespace {
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

bool EndsWithDb(const std::string& name) {
  if (name.size() < 3) return false;
  std::string ext = name.substr(name.size() - 3);
  for (char& c : ext) c = tq::ascii::ToLower(c);
  return ext == ".db";
}
}  // namespace

void MarkNewFolder(const fs::path& folder) {
  // Made in the folder itself, never through a link put in its place.
  const fs::path marker = folder / kNewFolderMarker;
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (IsNewFolder(folder)) return;  // marked already
    if (error == EEXIST)
      throw EngineError("No lugar do arquivo " + Quoted(marker) +
                        ", que o sistema cria ao preparar uma pasta de dados nova, há outra coisa (uma ligação "
                        "simbólica ou uma pasta), que o sistema não segue nem apaga. Nada foi gravado. Remova-a "
                        "e tente de novo.");
    throw EngineError("Não foi possível gravar na pasta de dados " + Quoted(folder) + ".");
  }
  static constexpr char kText[] = "Pasta de dados nova: as tabelas que faltam são criadas.\n";
  const bool written = ::write(fd, kText, sizeof kText - 1) == static_cast<ssize_t>(sizeof kText - 1);
  if (::close(fd) != 0 || !written)
    throw EngineError("Não foi possível gravar na pasta de dados " + Quoted(folder) + ".");
}

bool IsNewFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(folder / kNewFolderMarker, ec));
}

void EndNewFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove(folder / kNewFolderMarker, ec);
  if (ec) throw EngineError("Não foi possível gravar na pasta de dados " + Quoted(folder) + ".");
}

bool HoldsNoTable(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (EndsWithDb(name) && FindTable(name) && it->is_regular_file(ec)) return false;
  }
  return true;
}

std::string MissingTableText(const fs::path& file) {
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return "A pasta de dados " + Quoted(folder) +
           " não existe ou não está acessível. Se ela fica na rede ou num disco externo, verifique se "
           "está conectada e tente de novo. Nada foi gravado.";
  if (HoldsNoTable(folder))
    return "A pasta de dados " + Quoted(folder) +
           " está vazia: as tabelas do sistema não estão nela. Se ela fica na rede ou num disco "
           "externo, verifique se está conectada e tente de novo. Nada foi gravado.";
  return "A tabela " + Quoted(file.filename()) + " não está na pasta de dados " + Quoted(folder) +
         ". Se a pasta fica na rede, verifique se ela está acessível; se o arquivo foi apagado, "
         "restaure-o da cópia de segurança mais recente. Nada foi gravado.";
}

std::string FileWithoutTableText(const fs::path& file) {
  return "O arquivo " + Quoted(file.filename()) + " da pasta de dados " + Quoted(file.parent_path()) +
         " não contém a tabela " + Quoted(TableBaseName(file.filename().string())) +
         ": está vazio ou é o arquivo de outra tabela (uma cópia ou restauração que não terminou, ou um "
         "atalho). Feche o sistema em todas as estações e restaure esse arquivo da cópia de segurança mais "
         "recente. Nada foi gravado.";
}

}  // namespace tq::data
