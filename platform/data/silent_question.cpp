/*
 * Builds the words used when the judge finds a station silent and nothing shows whether the folder
 * passes the locks: a question asking the user to give the station up for gone, and the refusal
 * used when it is not. Both texts take one of two forms, chosen by OfThisComputer: a stopped
 * process of this very computer, or another station. The question adds what can be shown: the
 * half-done writes standing in the folder, the mount's kind and when the station's file last
 * changed. SilentAsk builds both texts when it is made; Answer later asks only when the judge has
 * not already recorded a Não for that station.
 */
#include "platform/data/silent_question.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/station_texts.h"
#include "platform/system/notices.h"

namespace tq::data::stations {
namespace fs = std::filesystem;

namespace {

// The journals of the folder's tables that hold a write to undo (a write
// left half done), by name; never followed.
std::vector<std::string> JournalsStanding(const fs::path& folder) {
  std::vector<std::string> names;
  // Opened as a folder and read through the descriptor. On success, fdopendir owns the descriptor,
  // so closedir closes it; if fdopendir fails, it is closed here. An unreadable folder gives an
  // empty list, and the question then mentions no half-done write.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  static constexpr std::string_view kJournal = "-journal";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The name must be longer than the suffix: a file named just "-journal" is skipped, while
    // "clientes.db-journal" is kept.
    if (name.size() <= kJournal.size() || name.substr(name.size() - kJournal.size()) != kJournal) continue;
    struct stat st {};
    // A link named like a journal is not followed or counted. Only a regular file with bytes in it
    // counts, since an empty journal holds no write to undo.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_size > 0)
      names.emplace_back(name);
  }
  ::closedir(dir);
  // Sorted so that the question lists the journals in the same order whatever order readdir gave.
  std::sort(names.begin(), names.end());
  return names;
}

// A silent station of this very computer: a program of it that runs and
// stopped answering (stopped, or hung), reached through another mount of
// the folder (two mounts of one share).
bool OfThisComputer(const Silent& s) { return s.record.station == detail::ThisStation(); }

// The seconds come from kStationSilence truncated: 5000 ms reads "5 segundos", and 5500 ms would
// read 5 as well.
std::string Silence() {
  return "não dá sinal há mais de " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kStationSilence).count()) + " segundos";
}

std::string SilentStationText(const FolderPaths& f, const Silent& s) {
  if (OfThisComputer(s))
    return "O sistema aberto neste mesmo computador como processo " + std::to_string(s.record.pid) +
           ", registrado em " + Quoted(f.stations / s.name) + ", " + Silence() +
           ", e esta estação consegue tomar o bloqueio dele";
  // The process is named only when the record holds a positive pid; with 0 or less the text names
  // only the host.
  return "A estação \"" + Shown(s.record.host) + "\"" +
         (s.record.pid > 0 ? " (processo " + std::to_string(s.record.pid) + ")" : std::string()) +
         ", registrada em " + Quoted(f.stations / s.name) + ", " + Silence() +
         ", e esta estação consegue tomar o bloqueio dela";
}

// A time of the wall clock as the messages give it: dd/mm/aaaa hh:mm:ss.
std::string ShownTime(const timespec& t) {
  const time_t seconds = t.tv_sec;
  struct tm local {};
  // A time that localtime_r cannot convert is shown as "?", never as an invented time.
  if (!::localtime_r(&seconds, &local)) return "?";
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900. The 32 bytes hold the 19
  // characters of the text.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Whether a silent station is gone: only the user can tell a computer turned
// off from one that stands still (suspended, its network down) where nothing
// shows that the folder passes the locks. The question says what is known:
// when the station's file last changed, the kind of mount of the folder.
std::string SilentQuestion(const FolderPaths& f, const std::optional<MountEntry>& mountOf, const Silent& s) {
  std::string journals;
  for (const std::string& j : JournalsStanding(f.folder))
    journals += (journals.empty() ? "" : ", ") + Quoted(f.folder / j);
  const std::string host = "\"" + Shown(s.record.host) + "\"";
  const std::string mount =
      mountOf ? "A pasta de dados " + Quoted(f.folder) + " fica em uma montagem do tipo \"" + Shown(mountOf->type) +
                    "\" (\"" + Shown(mountOf->source) + "\", montada em \"" + Shown(mountOf->mountPoint) +
                    "\"), e o sistema não sabe se esse tipo de montagem repassa os bloqueios de arquivo entre os "
                    "computadores"
              : "O sistema não sabe em que tipo de montagem fica a pasta de dados " + Quoted(f.folder) +
                    " nem se ela repassa os bloqueios de arquivo entre os computadores";
  // This sentence is added only when some journal stands. It warns that the half-done write will
  // be undone if the station is given up.
  const std::string halfDone =
      journals.empty() ? std::string() : "\n\nUma gravação ficou pela metade em " + journals + "; ela será desfeita.";
  // A station of this computer is a process that still runs, so the question asks whether to give
  // that process up as ended, not whether a computer was turned off.
  if (OfThisComputer(s)) {
    const std::string pid = std::to_string(s.record.pid);
    return SilentStationText(f, s) + ". O registro dele mudou pela última vez em " + ShownTime(s.changed) +
           ".\n\n" + mount +
           "; nenhuma estação foi vista segurando o próprio bloqueio nessa pasta. O processo " + pid +
           " continua aberto neste computador, mas parou de responder: está parado (suspenso por outro programa) "
           "ou travado, e pode voltar a gravar quando for retomado." + halfDone +
           "\n\nSe esse programa não vai mais gravar (ele será fechado), responda Sim para continuar: ao ser "
           "retomado, ele não grava mais nada nessa pasta. Se ele só está parado, responda Não e retome-o antes: "
           "dois programas gravando nessa pasta ao mesmo tempo danificariam as tabelas.\n\nDar por encerrado o "
           "sistema aberto neste computador como processo " + pid + "?";
  }
  return SilentStationText(f, s) + ". O registro dela mudou pela última vez em " + ShownTime(s.changed) +
         ".\n\n" + mount +
         "; nenhuma estação foi vista segurando o próprio bloqueio nessa pasta. Por isso não há como saber se a "
         "estação " + host + " foi desligada (ou o sistema terminou nela sem fechar) ou se só está parada (um "
         "computador suspenso, a rede interrompida)." + halfDone +
         "\n\nSe ela foi desligada, responda Sim para continuar. Se ela só está parada, responda Não e retome-a "
         "antes: duas estações gravando nessa pasta ao mesmo tempo danificariam as tabelas. Todas as estações do "
         "escritório precisam usar esta versão do sistema: uma estação de versão anterior dada por desligada "
         "voltaria a gravar ao ser retomada, por cima do que as outras estações gravaram.\n\nA estação " + host +
         " foi desligada?";
}

}  // namespace

std::string SilentRefusal(const FolderPaths& f, const Silent& s) {
  // The refusal follows the same split as the question, telling the user to resume or close the
  // program, or to answer Sim at the next start.
  if (OfThisComputer(s))
    return SilentStationText(f, s) +
           ", mas não foi dado por encerrado: ele pode estar só parado, e dois programas gravando na pasta de dados " +
           Quoted(f.folder) + " ao mesmo tempo danificariam as tabelas, por isso " + NotDone() +
           ". Retome esse programa (ou feche-o) e tente de novo; se ele não vai mais gravar, responda Sim quando a "
           "pergunta for feita de novo, ao iniciar o sistema outra vez.";
  return SilentStationText(f, s) +
         ", mas não foi dada por encerrada: ela pode estar só parada, e duas estações gravando na pasta de dados " +
         Quoted(f.folder) +
         " ao mesmo tempo danificariam as tabelas, por isso " + NotDone() + ". Retome essa estação (ou feche o "
         "sistema nela) e tente de novo; se ela foi desligada, responda Sim quando a pergunta for feita de novo, "
         "ao iniciar o sistema outra vez nesta estação.";
}

// Both texts are built here, including the journal listing as it stands now, so that Answer does
// only the asking.
SilentAsk::SilentAsk(const FolderPaths& f, const std::optional<MountEntry>& mount, const Judge& judge, const Silent& s)
    : question_(SilentQuestion(f, mount, s)), refused_(SilentRefusal(f, s)), declined_(judge.Declined(s)) {}

std::optional<bool> SilentAsk::Answer() const {
  // A station already declined yields Não without asking again. Otherwise the answer is whatever
  // tq::sys::Ask returns, passed on unchanged.
  return declined_ ? std::optional<bool>(false) : tq::sys::Ask(question_);
}

}  // namespace tq::data::stations
