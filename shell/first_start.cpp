#include "shell/first_start.h"

#include <QCoreApplication>

#include <cctype>
#include <filesystem>
#include <future>
#include <utility>

#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"
#include "platform/ui/application.h"
#include "shell/menu_table.h"
#include "core/passwords.h"

#ifdef TQ_HAVE_ALIAS_INSTALLER
#include "alias_installer/alias.h"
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
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "tramelquin2007.type") return true;
  }
  return false;
}

namespace {

// What a start left for later: the files of the shared tables and, on a
// first start, the first user with the hash of its password.
struct PendingWork {
  bool pending = false;
  std::string firstUser;  // "" when the users table had a row
  std::string password;
  std::future<std::string> result;  // the first user's hash, once started
  unsigned generation = 0;
};

PendingWork& Pending() {
  static PendingWork pending;
  return pending;
}

// Opening a table creates its file, empty, from its declaration.
void PrepareSharedTables() {
  for (const char* name : {"tbclientes.db", "tbmotociclista.db", "tbordem.db", "tbrecibo.db",
                           "tbempresa.db", "tbdespesa.db", "tbentrdesp.db", "tbsenha.db",
                           "tbimpressora.db", "tbdupfat.db", "tblancamento.db", "tbcadlanc.db",
                           "tbboleto.db", "tbrelatorio8_1.db", "tbrelatorio8_2.db"}) {
    if (!tq::data::FindTable(name)) continue;
    tq::data::Table t("Tramelquin2007", name);
    t.Open();
    t.Close();
  }
}

// The tables, then the first user's hash ("" without a first user).
std::string PrepareTablesAndHash(const std::string& password) {
  PrepareSharedTables();
  return password.empty() ? std::string() : HashPassword(password);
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

bool UsersTableEmpty() {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  return users.IsEmpty();
}

void FinishPending(unsigned generation) {
  if (generation == Pending().generation) tq::ui::RunGuarded(FinishFirstStart);
}

}  // namespace

bool PrepareFirstStart(StartWork work) {
  FinishFirstStart();  // what an earlier start left
  bool registered = false;
  if (!DefaultAliasRegistered(tq::sys::Settings::Load())) {
#ifdef TQ_HAVE_ALIAS_INSTALLER
    tq::alias::RegisterAlias(tq::alias::ParseCommandLine({}), tq::sys::Settings::DefaultPath());
#else
    tq::sys::Settings::Update(tq::sys::Settings::DefaultPath(), [](tq::sys::Settings& s) {
      s.Set("aliases", "Tramelquin2007.type", "PARADOX");
      s.Set("aliases", "Tramelquin2007.params",
            "PATH:\"C:\\Tramelquin2007\";DEFAULT DRIVER:\"PARADOX\";ENABLE BCD:\"FALSE\"");
    });
#endif
    registered = true;
  }
  fs::create_directories(tq::data::ResolveDatabase("Tramelquin2007"));
  // The users table at once: the login lists its users.
  PendingWork& pending = Pending();
  pending.firstUser.clear();
  pending.password.clear();
  if (UsersTableEmpty()) {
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
  pending.result = std::async(std::launch::async, [password = pending.password, generation] {
    // Done or failed, the event loop finishes the start.
    struct Notify {
      unsigned generation;
      ~Notify() {
        if (QCoreApplication* app = QCoreApplication::instance())
          QMetaObject::invokeMethod(app, [g = generation] { FinishPending(g); }, Qt::QueuedConnection);
      }
    } notify{generation};
    return PrepareTablesAndHash(password);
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
  std::future<std::string> started = std::move(pending.result);
  pending.pending = false;
  const std::string hash = started.valid() ? started.get() : PrepareTablesAndHash(password);
  if (!name.empty()) WriteFirstUser(name, hash);
}

}  // namespace tq::shell
