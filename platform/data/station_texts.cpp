/*
 * Builds the Portuguese texts that the stations' folder checks show when they refuse a read or
 * write, or give a notice. Each text names the folder or file quoted, passes any text taken from
 * another station's file through Shown, and ends its account with NotDone. NotDone reads the state
 * of a table read or a lock release in progress, so the same refusal says either that a table was
 * not read or that nothing was written. StandingLostText and NotTheFolderJoinedText look at the
 * file system at the moment they are called, so their wording depends on what is at the folder's
 * name then.
 */
#include "platform/data/station_texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/data/data_folder.h"
#include "platform/data/share_check.h"
#include "platform/system/ascii.h"
#include "platform/system/error_text.h"
#include "platform/system/paths.h"

namespace tq::data::stations {
namespace fs = std::filesystem;

namespace {

// Falls back to the numeric uid when no login name is found, so the message always names the owner
// somehow (for example "1001").
std::string UserName(uid_t uid) {
  const std::string name = tq::sys::LoginName(uid);
  return name.empty() ? std::to_string(uid) : name;
}

}  // namespace

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Drops every byte below 0x20 and 0x7f, which takes out line breaks and tabs, but keeps bytes from
// 0x80 up so that UTF-8 characters pass whole.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) out += c;
  }
  if (out.size() > 64) {
    // Moves the cut back while out[cut] is a UTF-8 continuation byte, so the cut lands on the
    // start of a character. Example: a two-byte character at bytes 63 and 64 makes out[64] a
    // continuation byte, so the cut moves to 63 and that character is dropped whole.
    size_t cut = 64;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "…";
  }
  // A text with nothing printable shows as "?", so the message never quotes an empty name.
  return out.empty() ? "?" : out;
}

std::string NotDone(bool first) {
  const char* read = detail::TableRead::File();
  // The table being read takes precedence over a lock release under way, and "nada foi gravado" is
  // used only when neither applies.
  std::string text = read                                 ? "a tabela " + Quoted(read) + " não foi lida"
                     : detail::LockReleaseWrite::UnderWay() ? detail::kReleaseNotWritten
                                                            : "nada foi gravado";
  // Capitalizes only the first byte, through the ASCII helper, for texts that begin a sentence.
  if (first) text[0] = tq::ascii::ToUpper(text[0]);
  return text;
}

std::string LiveLockTakenText(const fs::path& folder, const std::string& host, long long pid) {
  // A pid of zero or below is left out of the text instead of being shown as a process number.
  return "A pasta de dados " + Quoted(folder) +
         " não repassa os bloqueios de arquivo entre as estações: esta estação conseguiu tomar o bloqueio da "
         "estação \"" + Shown(host) + "\"" + (pid > 0 ? " (processo " + std::to_string(pid) + ")" : std::string()) +
         ", que continua em funcionamento. Duas estações gravando nessa pasta ao mesmo tempo danificariam as "
         "tabelas, por isso " + NotDone() + ". Peça ao responsável pela rede que compartilhe a pasta de modo que "
         "os bloqueios de arquivo passem entre os computadores e tente de novo.";
}

std::string ArrivedText(const FolderPaths& f, const Record& r) {
  return "A pasta de dados " + Quoted(f.folder) +
         " não repassa os bloqueios de arquivo entre as estações: esta estação conseguiu tomar o bloqueio da "
         "estação \"" + Shown(r.host) + "\"" + (r.pid > 0 ? " (processo " + std::to_string(r.pid) + ")" : std::string()) +
         ", que começou a gravar nela enquanto esta gravava. Duas estações gravando nessa pasta ao mesmo tempo "
         "danificariam as tabelas, por isso " + NotDone() + ". Tente de novo; se a mensagem voltar, peça ao "
         "responsável pela rede que compartilhe a pasta de modo que os bloqueios de arquivo passem entre os "
         "computadores.";
}

std::string TakenForDeadText(const FolderPaths& f) {
  return "A pasta de dados " + Quoted(f.folder) +
         " deixou de guardar o bloqueio desta estação: outra estação a deu por encerrada e removeu o registro dela "
         "em " + Quoted(f.stations) +
         " (o computador ou a rede parou por alguns segundos, ou o compartilhamento não repassa os bloqueios de "
         "arquivo entre as estações). Duas estações gravando nessa pasta ao mesmo tempo danificariam as tabelas, "
         "por isso " + NotDone() + ". Tente de novo; se a mensagem voltar, peça ao responsável pela rede que "
         "compartilhe a pasta de modo que os bloqueios de arquivo passem entre os computadores.";
}

std::string StandingLostText(const FolderPaths& f, int stationsDir) {
  // The stations' folder this station opened, still at its name: the folder
  // is in reach, and this station's file went from it (another station took
  // it for dead). Otherwise the folder went (renamed away, its share dropped
  // or left empty, another folder put at its name).
  struct stat named {}, opened {};
  // The lookup does not follow links, so a link at the folder's name never counts as in reach.
  // With no descriptor opened (stationsDir below zero), a directory at the name is enough;
  // otherwise it must be the same directory this station opened.
  const bool inReach = ::fstatat(AT_FDCWD, f.stations.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(named.st_mode) &&
                       (stationsDir < 0 || (::fstat(stationsDir, &opened) == 0 && IdentityOf(opened) == IdentityOf(named)));
  return inReach ? TakenForDeadText(f) : NotTheFolderJoinedText(f, f.stations);
}

std::string UnremovableText(const FolderPaths& f, const std::string& name, const Other& other, int error) {
  return "O registro de uma estação que não está mais em funcionamento, " + Quoted(f.stations / name) +
         " (estação \"" + Shown(other.record.host) + "\"" +
         (other.record.pid > 0 ? ", processo " + std::to_string(other.record.pid) : std::string()) +
         ", do usuário \"" + Shown(UserName(other.owner)) + "\"), não pôde ser apagado por esta estação (" +
         tq::sys::SystemErrorText(error) +
         "). Ele não impede nem atrasa as gravações. Peça a esse usuário, ou ao responsável pela rede, que o "
         "apague.";
}

std::string UnreadableText(const FolderPaths& f, const std::string& name, const Other& other) {
  return "A pasta de dados " + Quoted(f.folder) + " tem o registro de uma estação, " + Quoted(f.stations / name) +
         ", do usuário \"" + Shown(tq::sys::UserShownName(other.owner)) +
         "\", que esta estação não pode abrir (" + tq::sys::SystemErrorText(other.unreadable) +
         "): sem abri-lo não há como saber se essa estação está gravando na pasta, e duas estações gravando nela "
         "ao mesmo tempo danificariam as tabelas, por isso " + NotDone() + ". Peça a esse usuário que feche o "
         "sistema e o inicie de novo, ou ao responsável pela rede que permita a leitura desse arquivo pelos demais "
         "usuários (ou que o apague, se essa estação não estiver mais em funcionamento), e tente de novo.";
}

std::string TableLocksNotKeptText(const fs::path& folder) {
  return "A pasta de dados " + Quoted(folder) +
         " não repassa os bloqueios de arquivo entre as estações: um bloqueio que esta estação toma num arquivo "
         "dessa pasta, como o que guarda cada tabela enquanto ela é gravada, fica livre para outro programa deste "
         "computador assim que esse programa abre e fecha o arquivo. Duas estações gravando nessa pasta ao mesmo "
         "tempo danificariam as tabelas, por isso " + NotDone() + ". Peça ao responsável pela rede que compartilhe "
         "a pasta de modo que os bloqueios de arquivo passem entre os computadores e tente de novo.";
}

std::string NoLocksText(const fs::path& folder, int error) {
  return "A pasta de dados " + Quoted(folder) + " não aceita bloqueios de arquivo (" + tq::sys::SystemErrorText(error) +
         "), sem os quais duas estações gravando nela ao mesmo tempo danificariam as tabelas. " + NotDone(true) + ". "
         "Peça ao responsável pela rede que compartilhe a pasta com os bloqueios de arquivo e tente de novo.";
}

std::string DiskFullText(const fs::path& folder) {
  return "O disco está cheio: não foi possível registrar esta estação na pasta de dados " + Quoted(folder) +
         ". " + NotDone(true) + ". Libere espaço no disco da pasta de dados e tente de novo.";
}

std::string NotAFolderText(int data, const FolderPaths& f) {
  struct stat st {};
  std::string what = "algo que não é uma pasta", remove = "remova-o";
  // If the lookup fails or finds something that is neither a link nor a regular file, the generic
  // wording "algo que não é uma pasta" / "remova-o" is kept.
  if (::fstatat(data, kStationsFolder, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char target[256];
      // Reads at most 255 bytes, so a longer target is shown cut short. On failure (n is -1) or an
      // empty read, the target is left out of the text.
      const ssize_t n = ::readlinkat(data, kStationsFolder, target, sizeof target - 1);
      // The link target is passed through Shown, so it is also limited to 64 bytes with control
      // bytes removed.
      what = "um atalho (link simbólico)" +
             (n > 0 ? " para \"" + Shown(std::string(target, static_cast<size_t>(n))) + "\"" : std::string());
      remove = "remova o atalho";
    } else if (S_ISREG(st.st_mode)) {
      what = "um arquivo";
      remove = "remova o arquivo";
    }
  }
  return "No lugar da pasta " + Quoted(f.stations) +
         ", onde cada estação que grava na pasta de dados se registra, há " + what +
         ". O sistema não o segue nem apaga nada por ele, e " + NotDone() + ". Peça ao responsável pela rede que " +
         remove + " (o sistema cria a pasta de novo) e tente de novo.";
}

std::string StationsUnwritableText(const FolderPaths& f) {
  return "Não é possível gravar na pasta " + Quoted(f.stations) +
         ", onde cada estação que grava na pasta de dados se registra. " + NotDone(true) + ". Peça ao responsável pela "
         "rede permissão de gravação nessa pasta e tente de novo.";
}

std::string NotRegisteredText(const fs::path& folder, int error) {
  return "Não foi possível registrar esta estação na pasta de dados " + Quoted(folder) + " (" +
         tq::sys::SystemErrorText(error) + "). " + NotDone(true) + ". Verifique se a pasta de dados está acessível e tente de novo.";
}

std::string EndingText() { return "O sistema está sendo encerrado nesta estação, por isso " + NotDone() + "."; }

std::string NotKeptText(const FolderPaths& f) {
  return "O registro desta estação em " + Quoted(f.stations) +
         " não se mantém: ele some ou muda assim que é criado. " + NotDone(true) + ". Verifique se a pasta de dados "
         "está acessível e se nenhum outro programa mexe nela, e tente de novo.";
}

std::string NotTheFolderJoinedText(const FolderPaths& f, const fs::path& named) {
  std::error_code ec;
  // A named path whose last part is not the stations' folder is taken to be a table file, and that
  // decides whether a missing file is reported as that table or as the stations' folder.
  const bool table = named.filename() != kStationsFolder;
  // symlink_status makes a dangling link at the table's name count as present, so only a truly
  // absent name gives the missing-table text. The data folder not being a directory, or holding no
  // table, also gives that text.
  if (!fs::is_directory(f.folder, ec) || HoldsNoTable(f.folder) ||
      (table && !fs::exists(fs::symlink_status(named, ec))))
    return MissingTableText(table ? named : f.stations);
  // Reached only when the folder exists and holds tables, so the folder is described as replaced
  // rather than missing.
  return "A pasta de dados " + Quoted(f.folder) +
         " não é mais a pasta em que esta estação entrou: outra pasta foi posta no lugar dela enquanto o sistema "
         "estava aberto (um compartilhamento de rede que caiu e voltou, ou uma pasta restaurada). Esta estação não "
         "lê nem grava nela antes de o sistema ser aberto de novo. " + NotDone(true) + ". Feche o sistema nesta estação "
         "e abra-o de novo.";
}

}  // namespace tq::data::stations
