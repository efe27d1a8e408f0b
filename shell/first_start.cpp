#include "shell/first_start.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

#include "platform/data/data_folder.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/system/output_file.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "shell/menu_table.h"
#include "core/passwords.h"

#ifdef TQ_HAVE_ALIAS_INSTALLER
#include "alias_installer/alias.h"
#include "platform/system/ascii.h"
#endif

namespace tq::shell {

using namespace tq::core;
namespace fs = std::filesystem;

std::string UpperText(const std::string& utf8) {
  std::string bytes = tq::sys::Utf8ToCp1252(utf8);
  for (char& ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c = static_cast<unsigned char>(c - 32);
    else if (c == 0x9A || c == 0x9C || c == 0x9E) c = static_cast<unsigned char>(c - 16);
    else if (c == 0xFF) c = 0x9F;
    ch = static_cast<char>(c);
  }
  return tq::sys::Cp1252ToUtf8(bytes);
}

FirstUser ConfiguredFirstUser(const tq::sys::Settings& settings) {
  FirstUser u;
  u.name = tq::sys::Utf8Left(UpperText(settings.Get("first_user", "name", kDefaultFirstUser)), 60);
  u.password =
      tq::sys::Utf8Left(UpperText(settings.Get("first_user", "password", kDefaultFirstPassword)), 10);
  if (u.name.empty()) u.name = kDefaultFirstUser;
  if (u.password.empty()) u.password = kDefaultFirstPassword;
  return u;
}

bool DefaultAliasRegistered(const tq::sys::Settings& settings) {
  for (const std::string& key : settings.Keys("aliases")) {
    std::string lower;
    for (char c : key) lower += tq::ascii::ToLower(c);
    if (lower == "tramelquin2007.type") return true;
  }
  return false;
}

namespace {

// What a start left for later: the files of the shared tables and, in a new
// data folder, the first user with the hash of its password.
struct PendingWork {
  bool pending = false;
  std::string firstUser;  // "" when the users table had a row
  std::string password;
  fs::path newFolder;     // the new data folder being set up, else empty
  std::future<std::string> result;  // the first user's hash, once started
  unsigned generation = 0;
};

PendingWork& Pending() {
  static PendingWork pending;
  return pending;
}

// Opens the shared tables (and the report work tables' pristine sources):
// in a new data folder their files are made, empty, from their
// declarations, with every other shared table declared (not the work tables
// private to a running program); in a folder set up before, opening brings
// a file of an older version up to date (and a missing one is an error
// naming the folder).
void PrepareSharedTables(bool newFolder) {
  std::vector<std::string> names;
  for (const char* name : {"tbclientes", "tbmotociclista", "tbordem", "tbrecibo", "tbempresa", "tbdespesa",
                           "tbentrdesp", "tbsenha", "tbimpressora", "tbdupfat", "tblancamento", "tbcadlanc",
                           "tbboleto", "tbrelatorio8_1", "tbrelatorio8_2"})
    if (tq::data::FindTable(name)) names.push_back(name);
  if (newFolder) {
    for (const tq::data::TableDef* def : tq::data::AllTables())
      if (!def->scratch && std::find(names.begin(), names.end(), def->name) == names.end()) names.push_back(def->name);
  }
  for (const std::string& name : names) {
    tq::data::Table t("Tramelquin2007", name);
    t.Open();
    t.Close();
  }
}

// The tables, then the first user's hash ("" without a first user).
std::string PrepareTablesAndHash(bool newFolder, const std::string& password) {
  PrepareSharedTables(newFolder);
  return password.empty() ? std::string() : HashPassword(password);
}

// The data folder this station last opened with its tables, in the
// settings: when that folder is later empty or gone, its disk or network
// share is missing, and the start stops instead of making a new one.
constexpr const char* kStationSection = "data";
constexpr const char* kOpenedFolderKey = "opened_folder";

bool SameFolderText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tq::ascii::ToLower(a[i]) != tq::ascii::ToLower(b[i]))
      return false;
  return true;
}

std::string FolderText(const fs::path& folder) {
  std::string text = folder.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool OpenedBefore(const fs::path& folder) {
  return SameFolderText(tq::sys::Settings::Load().Get(kStationSection, kOpenedFolderKey), FolderText(folder));
}

// Records the folder as the one this station opened. Returns why the
// settings could not be written ("" when recorded).
std::string RememberOpened(const fs::path& folder) {
  if (OpenedBefore(folder)) return {};
  try {
    tq::sys::Settings::Update(tq::sys::Settings::DefaultPath(), [&](tq::sys::Settings& s) {
      s.Set(kStationSection, kOpenedFolderKey, FolderText(folder));
    });
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Why the settings cannot be written ("" when they can): the file is
// written again as it is.
std::string SettingsWriteError() {
  try {
    tq::sys::Settings::Update(tq::sys::Settings::DefaultPath(), [](tq::sys::Settings&) {});
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

const QString kAttention = QStringLiteral("ATENÇÃO !!!");

std::string Quoted(const fs::path& folder) { return "\"" + folder.string() + "\""; }

// A folder with tables this station could not record: from now on an empty
// folder there cannot be told from a new one.
void WarnUnrecorded(const fs::path& folder, const std::string& why) {
  tq::ui::MessageBox(QString::fromStdString("A pasta de dados " + Quoted(folder) +
                                            " não pôde ser registrada neste computador. " + why +
                                            "\nEnquanto o arquivo de configuração não puder ser gravado, o sistema "
                                            "perguntará antes de criar tabelas se encontrar a pasta de dados vazia."),
                     kAttention, tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok);
}

// A folder without tables on a station that cannot record the folder it
// sets up: it may be the office's folder whose disk or share is missing.
// Asks before a new database is made there (the default is No); No stops
// the start, writing nothing.
void AskBeforeNewDatabase(const fs::path& folder, const std::string& why) {
  std::error_code ec;
  const std::string state = fs::is_directory(folder, ec) ? " está vazia" : " não existe";
  const tq::ui::Answer answer = tq::ui::MessageBox(
      QString::fromStdString("A pasta de dados " + Quoted(folder) + state +
                             ", e este computador não pode registrar a pasta de dados que usa. " + why +
                             "\nSe os dados do escritório ficam nessa pasta, num disco ou compartilhamento de rede "
                             "que não está conectado, responda Não e verifique a conexão.\nCriar nessa pasta um "
                             "banco de dados novo, vazio?"),
      kAttention, tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
  if (answer != tq::ui::Answer::Yes)
    throw tq::data::EngineError(tq::data::EngineError::Code::MissingTable,
                                "Nenhuma tabela foi criada na pasta de dados " + Quoted(folder) +
                                    ". O sistema não foi iniciado.");
}

// The printer record lives in this station's C:\Tramelquin2007. When the
// alias points the data elsewhere, that folder is the station's own and its
// printer table is made there when missing.
void PrepareStationPrinterTable(const fs::path& dataFolder) {
  const tq::data::TableDef* def = tq::data::FindTable("tbimpressora");
  if (!def) return;
  const fs::path station = tq::sys::ResolvePath("C:\\Tramelquin2007", tq::sys::Settings::Load());
  std::error_code ec;
  if (!fs::is_directory(station, ec) || fs::equivalent(station, dataFolder, ec) || ec) return;
  if (fs::exists(tq::sys::FindCaseInsensitive(station, def->name + ".db"), ec)) return;
  tq::data::MarkNewFolder(station);
  try {
    tq::data::Table printer("C:\\Tramelquin2007", def->name);
    printer.Open();
    printer.Close();
  } catch (...) {
    tq::data::EndNewFolder(station);
    throw;
  }
  tq::data::EndNewFolder(station);
}

void WriteFirstUser(const std::string& name, const std::string& hash) {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  // Another station may have added its first user meanwhile.
  if (users.IsEmpty()) {
    users.Insert();
    users.FieldByName("Usuario").SetAsString(name);
    users.FieldByName("Login1").SetAsString(hash);
    users.FieldByName("Login2").SetAsString(hash);
    for (const PermissionDef& p : Permissions()) users.FieldByName(p.field).SetAsString("True");
    users.Post();
    users.SaveAndFlush();
  }
  users.Close();
}

// The users table's file of a folder opened before, gone: the start stops
// before this station joins the folder.
void RequireUsersTableFile(const fs::path& folder) {
  const fs::path users = tq::sys::FindCaseInsensitive(folder, "tbusuario.db");
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(users, ec)))
    throw tq::data::EngineError(tq::data::EngineError::Code::MissingTable, tq::data::MissingTableText(users));
}

bool UsersTableEmpty() {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  return users.IsEmpty();
}

// The data folder is new when its setup was left unfinished (it holds the
// new-folder marker), or when it has no table and is not the folder this
// station opened before (the first start, or a folder the user registered
// with Ostrevan); it is then made and marked. A folder opened before that
// is now gone or empty stops the start. A station whose settings cannot be
// written asks before making a new one.
bool SettleDataFolder(const fs::path& folder) {
  if (tq::data::IsNewFolder(folder)) return true;
  if (!tq::data::HoldsNoTable(folder)) return false;
  if (OpenedBefore(folder))
    throw tq::data::EngineError(tq::data::EngineError::Code::MissingTable,
                                tq::data::MissingTableText(folder / "tbusuario.db") +
                                    " O sistema não foi iniciado.");
  // A station that cannot record the folder would take its office's folder,
  // emptied, for a new one at every start: it asks first.
  if (const std::string why = SettingsWriteError(); !why.empty()) AskBeforeNewDatabase(folder, why);
  // Made as every folder the program makes: in a folder shared with its group,
  // that folder's group, and closed to others where it is.
  tq::sys::MakeFolders(folder);
  tq::data::MarkNewFolder(folder);
  // From now on this station's folder: emptied later (the mark with it),
  // it is not taken for a new one.
  RememberOpened(folder);
  return true;
}

// A data folder whose share does not pass the locks between the stations
// stops the start, and the message says so.
template <class Check>
void StopStartWhenRefused(Check&& check) {
  try {
    check();
  } catch (const tq::data::EngineError& e) {
    if (e.code() != tq::data::EngineError::Code::LocksNotPassed) throw;
    throw tq::data::EngineError(e.code(), std::string(e.what()) + " O sistema não foi iniciado.");
  }
}

// The settings file could not be written at a first start (`why`): what
// to mend. Where this user may not write the folder of the file, or the
// nearest folder above it this user sees there (a ~/.config, or a home,
// closed to it: the program's own folder is not made yet), that folder is
// named; the
// file is said not created, not changed, or either where it cannot be told
// whether it is there.
std::string SettingsNotWritableText(const fs::path& file, const std::string& why) {
  fs::path folder = file.parent_path();
  struct stat st {};
  while (::stat(folder.c_str(), &st) != 0 && folder.has_relative_path()) folder = folder.parent_path();
  const bool closed = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                      ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
  const int there = ::lstat(file.c_str(), &st) == 0 ? 1 : errno == ENOENT ? 0 : -1;
  const std::string done = there == 1 ? "alterado" : there == 0 ? "criado" : "criado ou alterado";
  return "O arquivo de configuração " + Quoted(file) +
         ", onde o sistema registra onde fica a pasta de dados, não pôde ser " + done + ": " +
         (closed ? "este usuário não tem permissão de gravação na pasta " + Quoted(folder) + "." : why) +
         " Peça ao responsável pelo computador que dê a este usuário permissão de gravação na pasta " +
         Quoted(folder) + " e tente de novo. Nada foi " + done + ". O sistema não foi iniciado.";
}

void FinishPending(unsigned generation) {
  if (generation == Pending().generation) tq::ui::RunGuarded(FinishFirstStart);
}

}  // namespace

bool PrepareFirstStart(StartWork work) {
  FinishFirstStart();  // what an earlier start left
  bool registered = false;
  if (!DefaultAliasRegistered(tq::sys::Settings::Load())) {
    // Without the alias nothing tells where the data folder is: a start that
    // cannot record it ends here.
    try {
#ifdef TQ_HAVE_ALIAS_INSTALLER
      tq::alias::RegisterAlias(tq::alias::ParseCommandLine({}), tq::sys::Settings::DefaultPath());
#else
      tq::sys::Settings::Update(tq::sys::Settings::DefaultPath(), [](tq::sys::Settings& s) {
        s.Set("aliases", "Tramelquin2007.type", "PARADOX");
        s.Set("aliases", "Tramelquin2007.params",
              "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
      });
#endif
    } catch (const std::exception& e) {
      throw StartNotPossible(SettingsNotWritableText(tq::sys::Settings::DefaultPath(), e.what()));
    }
    registered = true;
  }
  const fs::path folder = tq::data::ResolveDatabase("Tramelquin2007");
  // A folder this user may not open (not yet let into the office's group)
  // ends the start, said once: it is not taken for an empty one.
  if (const std::string closed = tq::data::ClosedFolderText(folder); !closed.empty())
    throw tq::data::EngineError(tq::data::EngineError::Code::MissingTable, closed + " O sistema não foi iniciado.");
  // A share whose mount keeps the locks on each computer gets nothing.
  StopStartWhenRefused([&] { tq::data::RefuseMountWithoutLocks(folder); });
  const bool newFolder = SettleDataFolder(folder);
  if (!newFolder)
    if (const std::string why = RememberOpened(folder); !why.empty()) WarnUnrecorded(folder, why);
  if (!newFolder) RequireUsersTableFile(folder);
  // This station among those writing the folder, before it reads a table
  // there (a read may undo a write it takes for a dead station's): a live
  // station whose lock it can take stops the start.
  StopStartWhenRefused([&] { tq::data::JoinDataFolder(folder); });
  PrepareStationPrinterTable(folder);
  // The users table at once: the login lists its users. The first user only
  // in a new data folder.
  PendingWork& pending = Pending();
  pending.firstUser.clear();
  pending.password.clear();
  pending.newFolder = newFolder ? folder : fs::path();
  const bool noUser = UsersTableEmpty();
  if (noUser && newFolder) {
    const FirstUser first = ConfiguredFirstUser(tq::sys::Settings::Load());
    pending.firstUser = first.name;
    pending.password = first.password;
  }
  pending.pending = true;
  ++pending.generation;
  if (work == StartWork::Now) FinishFirstStart();
  return registered;
}

void StartFirstStartWork() {
  PendingWork& pending = Pending();
  if (!pending.pending || pending.result.valid()) return;
  const unsigned generation = pending.generation;
  pending.result = std::async(std::launch::async, [password = pending.password, newFolder = !pending.newFolder.empty(),
                                                   generation] {
    // Done or failed, the event loop finishes the start.
    struct Notify {
      unsigned generation;
      ~Notify() {
        if (QCoreApplication* app = QCoreApplication::instance())
          QMetaObject::invokeMethod(app, [g = generation] { FinishPending(g); }, Qt::QueuedConnection);
      }
    } notify{generation};
    return PrepareTablesAndHash(newFolder, password);
  });
}

std::string PendingFirstUser() { return Pending().pending ? Pending().firstUser : std::string(); }

void FinishFirstStart() {
  PendingWork& pending = Pending();
  if (!pending.pending) return;
  // Taken before the work runs: an error is shown once, and the program
  // goes on without the first user, as when the work is done at once.
  const std::string name = std::exchange(pending.firstUser, {});
  const std::string password = std::exchange(pending.password, {});
  const fs::path newFolder = std::exchange(pending.newFolder, {});
  std::future<std::string> started = std::move(pending.result);
  pending.pending = false;
  const std::string hash = started.valid() ? started.get() : PrepareTablesAndHash(!newFolder.empty(), password);
  if (!name.empty()) WriteFirstUser(name, hash);
  // Set up: from now on a table missing there is an error.
  if (!newFolder.empty()) {
    RememberOpened(newFolder);
    tq::data::EndNewFolder(newFolder);
  }
}

}  // namespace tq::shell
