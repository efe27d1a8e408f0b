// A second station for the order tests, on the data folder the environment
// names; an argument names the host and station it locks under (a station of
// another computer). It joins the stations writing the folder first, as the
// program's start does: refused there (the folder's locks do not reach a
// station that runs), it answers every command but quit with
// "refused <text>" (perguntas as below). Commands, one a line on stdin,
// answers on stdout:
//   hold <comanda>   locks the order as Alterar does, answers "held" (or "busy")
//   release          lets it go, answers "released"
//   try <comanda>    answers "ok" when the order could be locked now, "busy" when another station holds it
//   novo             the order window's Novo, answers "proposed <number>"
//   gravar <client>  fills client, driver 000001 and 08:00-10:00 and presses Gravar; answers
//                    "stored <number>" and one "box <text>" line per message, then
//                    "end" ("idle" alone when Gravar cannot be pressed)
//   lock exclusive|immediate <ms>
//                    another station's long write on tbordem (readers and
//                    writers kept out, or writers only): answers "locked" once
//                    it holds the file, keeps it <ms> ms, then "unlocked"
//   mala <client>    the mailing window's selection by hand: adds the client; answers "mala <rows selected>"
//   mala-limpar      the mailing window's Limpar; answers "mala <rows selected>"
//   pausa            the next order stored stops this station (SIGSTOP) inside
//                    its write, after the order went in and before its commit
//                    (a computer suspended, a network stalled); answers "armed"
//   pausa-diario     the same, at the first sync of the order table's journal
//                    in the next commit; answers "armed"
//   pausa-tabela     the same, at the sync of the order table's file (the
//                    commit's last); answers "armed"
//   pausa-remocao    the same, right after the order table's journal was
//                    removed (the commit durable); answers "armed"
//   pausa-novo       the next novo stops this station inside Novo: at its
//                    first read of the order table once Gravar is on (its
//                    number proposed); answers "armed"
//   pausa-agora      answers "stopping" and stops this station at once
//   caixas           answers each message box shown since the last gravar
//                    (or caixas) as "box <text>" lines, then "end"
//   consulta <comanda>
//                    a look-up of the order, as the order look-up reads it:
//                    answers "found" or "missing"
//   perguntas        answers "perguntas <n>", then each question this station
//                    asked of its own accord ("pergunta <text>", one line),
//                    then "end"
// With the argument --sim (anywhere) every such question is answered Sim
// (the silent station was turned off), else Não. With --montar <folder> the
// data folder is, in a mount namespace of this station's own, a bind mount
// of <folder> (a share mounted there); then
//   desmontar        drops that mount as a dropped share goes (lazily: the
//                    files open stay on it, the folder's name shows the mount
//                    point, empty), answers "desmontado"
// Where the mount cannot be made, every command but quit is answered
// "nomount <why>".
//   modal            shows a real modal box, answers "modal" once it is up; never returns
//   spin             answers "spin", then keeps its thread busy; never returns
//   quit
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/dataset_grid.h"
#include "issuing/mailing_window.h"
#include "issuing/order_window.h"
#include "platform/data/locks.h"
#include "platform/data/share_check.h"
#include "platform/data/sqlite_file.h"
#include "platform/data/table.h"
#include "platform/system/notices.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "testing/program_tables.h"
#include "testing/watched_file.h"

namespace {

// The stops of "pausa-diario", "pausa-tabela" and "pausa-remocao": the files
// SQLite opens and removes through the program's own, each sync of the order
// table's journal or file looked at first, each removal of its journal after.
enum StopAt { kNoStop = 0, kJournalSync = 1, kTableSync = 2, kJournalRemoved = 3, kInsideNovo = 4 };
std::atomic<int> stopAtSync{kNoStop};
sqlite3_vfs* programFiles = nullptr;
struct Watched {
  sqlite3_file base;
  int kind;  // kJournalSync, kTableSync, or kNoStop for any other file
};
constexpr size_t kWatchedSize = tq::testing::WatchedFile<Watched>::kHeadSize;
sqlite3_file* Below(sqlite3_file* f) { return tq::testing::WatchedFile<Watched>::Below(f); }
int WatchedSync(sqlite3_file* f, int flags) {
  int armed = reinterpret_cast<Watched*>(f)->kind;
  if (armed != kNoStop && stopAtSync.compare_exchange_strong(armed, kNoStop)) ::raise(SIGSTOP);
  return Below(f)->pMethods->xSync(Below(f), flags);
}
// The order window, once made: "pausa-novo" stops at a read of the order
// table once its Gravar is on.
QWidget* orderGravar = nullptr;
const std::thread::id windowThread = std::this_thread::get_id();
int WatchedLock(sqlite3_file* f, int level) {
  int armed = kInsideNovo;
  if (level == SQLITE_LOCK_SHARED && reinterpret_cast<Watched*>(f)->kind == kTableSync &&
      std::this_thread::get_id() == windowThread && orderGravar &&
      orderGravar->isEnabled() && stopAtSync.compare_exchange_strong(armed, kNoStop))
    ::raise(SIGSTOP);
  return Below(f)->pMethods->xLock(Below(f), level);
}
sqlite3_io_methods WithLockWatched() {
  sqlite3_io_methods m = tq::testing::WatchedMethods<Watched, WatchedSync>::kMethods;
  m.xLock = WatchedLock;
  return m;
}
const sqlite3_io_methods kWatchedMethods = WithLockWatched();
bool EndsWith(const char* name, const char* end) {
  const std::string n = name ? name : "", e = end;
  return n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
}
int WatchedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  auto* w = reinterpret_cast<Watched*>(f);
  w->base.pMethods = nullptr;
  w->kind = EndsWith(name, "/tbordem.db-journal") ? kJournalSync : EndsWith(name, "/tbordem.db") ? kTableSync : kNoStop;
  Below(f)->pMethods = nullptr;
  const int rc = programFiles->xOpen(programFiles, name, Below(f), flags, out);
  if (rc == SQLITE_OK) w->base.pMethods = &kWatchedMethods;
  else if (Below(f)->pMethods) Below(f)->pMethods->xClose(Below(f));
  return rc;
}
int WatchedDelete(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = programFiles->xDelete(programFiles, name, syncDir);
  int armed = kJournalRemoved;
  if (rc == SQLITE_OK && EndsWith(name, "/tbordem.db-journal") && stopAtSync.compare_exchange_strong(armed, kNoStop))
    ::raise(SIGSTOP);
  return rc;
}
void WatchSyncs() {
  tq::data::detail::ConfigureSqlite();
  static sqlite3_vfs watched;
  programFiles = sqlite3_vfs_find(nullptr);
  watched = *programFiles;
  watched.zName = "tq-test-watched";
  watched.szOsFile = static_cast<int>(kWatchedSize) + programFiles->szOsFile;
  watched.xOpen = WatchedOpen;
  watched.xDelete = WatchedDelete;
  sqlite3_vfs_register(&watched, 1);
}

// The questions this station asked of its own accord, and their answer.
std::vector<std::string> questions;
bool answerSim = false;

// The stop of "pausa": SQLite tells every row written, on every connection.
std::atomic<bool> stopArmed{false};
void OnRowWritten(void*, int op, const char*, const char* table, sqlite3_int64) {
  if (op == SQLITE_INSERT && std::string(table) == "tbordem" && stopArmed.exchange(false)) ::raise(SIGSTOP);
}
int WatchRows(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_update_hook(db, OnRowWritten, nullptr);
  return SQLITE_OK;
}

void Leave(QWidget* from, QWidget* to) {
  QApplication::setActiveWindow(from->window());
  from->setFocus(Qt::OtherFocusReason);
  to->setFocus(Qt::TabFocusReason);
}

}  // namespace

int main(int argc, char** argv) {
  std::string share;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--sim") {
      answerSim = true;
    } else if (std::string(argv[i]) == "--montar" && i + 1 < argc) {
      share = argv[++i];
    } else {
      // A station of another computer.
      tq::data::detail::PlayStation(argv[i], argv[i]);
    }
  }
  // Before any thread starts: the mount namespace is the process's.
  const std::string dataFolder = tq::data::ResolveDatabase("Tramelquin2007").string();
  if (!share.empty() &&
      (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
       ::mount(share.c_str(), dataFolder.c_str(), nullptr, MS_BIND, nullptr) != 0)) {
    const std::string why = std::strerror(errno);
    for (std::string line; std::getline(std::cin, line) && line != "quit";) std::cout << "nomount " << why << std::endl;
    return 0;
  }
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchRows));
  WatchSyncs();
  tq::testing::DeclareProgramTables();
  tq::ui::EnsureApplication();
  tq::ui::MessageBoxRecorder boxes;
  tq::sys::SetQuestionHandler([](const std::string& text) {
    std::string line = text;
    for (char& c : line)
      if (c == '\n') c = ' ';
    questions.push_back(line);
    return answerSim;
  });
  try {
    tq::data::JoinDataFolder(tq::data::ResolveDatabase("Tramelquin2007"));
  } catch (const std::exception& e) {
    // As a program showing the refusal: every command until quit gets it
    // (but perguntas); any other failure of the join is said the same way
    // as "error", so that the row names it instead of meeting a closed pipe.
    const auto* engine = dynamic_cast<const tq::data::EngineError*>(&e);
    const char* said = engine && engine->code() == tq::data::EngineError::Code::LocksNotPassed ? "refused " : "error ";
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
      if (line != "perguntas") {
        std::cout << said << e.what() << std::endl;
        continue;
      }
      std::cout << "perguntas " << questions.size() << std::endl;
      for (const std::string& q : questions) std::cout << "pergunta " << q << std::endl;
      std::cout << "end" << std::endl;
    }
    return 0;
  }
  tq::core::CreateDataModule();
  tq::core::SetCurrentUser("JOAO");
  std::unique_ptr<tq::issuing::TTramelquin0021_0> window;
  std::unique_ptr<tq::issuing::TTramelquin0024_0> mailing;
  tq::data::Table held("Tramelquin2007", "tbordem");
  held.SetIndexFieldNames("COMANDA");
  std::string command;
  while (std::cin >> command) {
    try {
      if (command == "hold" || command == "try") {
        std::string key;
        std::cin >> key;
        tq::data::Table& t = held;
        tq::data::Table probe("Tramelquin2007", "tbordem");
        tq::data::Table& use = command == "hold" ? t : probe;
        use.SetIndexFieldNames("COMANDA");
        use.Open();
        if (!use.FindKey({key})) {
          std::cout << "missing" << std::endl;
          continue;
        }
        try {
          use.Edit();
        } catch (const tq::data::EngineError& e) {
          if (e.code() != tq::data::EngineError::Code::RecordLocked) throw;
          use.Close();
          std::cout << "busy" << std::endl;
          continue;
        }
        if (command == "try") use.Close();
        std::cout << (command == "hold" ? "held" : "ok") << std::endl;
      } else if (command == "pausa") {
        stopArmed = true;
        std::cout << "armed" << std::endl;
      } else if (command == "pausa-diario" || command == "pausa-tabela" || command == "pausa-remocao" ||
                 command == "pausa-novo") {
        stopAtSync = command == "pausa-diario"   ? kJournalSync
                     : command == "pausa-tabela" ? kTableSync
                     : command == "pausa-novo"   ? kInsideNovo
                                                 : kJournalRemoved;
        std::cout << "armed" << std::endl;
      } else if (command == "caixas") {
        for (const QString& text : boxes.texts()) std::cout << "box " << text.toStdString() << std::endl;
        boxes.Clear();
        std::cout << "end" << std::endl;
      } else if (command == "desmontar") {
        if (::umount2(dataFolder.c_str(), MNT_DETACH) != 0) throw std::runtime_error(std::strerror(errno));
        std::cout << "desmontado" << std::endl;
      } else if (command == "pausa-agora") {
        std::cout << "stopping" << std::endl;
        ::raise(SIGSTOP);
      } else if (command == "consulta") {
        std::string key;
        std::cin >> key;
        tq::data::Table lookup("Tramelquin2007", "tbordem");
        lookup.SetIndexFieldNames("COMANDA");
        lookup.Open();
        std::cout << (lookup.FindKey({key}) ? "found" : "missing") << std::endl;
      } else if (command == "perguntas") {
        std::cout << "perguntas " << questions.size() << std::endl;
        for (const std::string& q : questions) std::cout << "pergunta " << q << std::endl;
        std::cout << "end" << std::endl;
      } else if (command == "modal") {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tramelquin Advanced"), QStringLiteral("Aguardando"));
        QTimer::singleShot(0, &box, [] { std::cout << "modal" << std::endl; });
        box.exec();
      } else if (command == "spin") {
        std::cout << "spin" << std::endl;
        volatile unsigned long long turns = 0;
        for (;;) turns = turns + 1;
      } else if (command == "release") {
        held.Close();
        std::cout << "released" << std::endl;
      } else if (command == "novo") {
        if (!window) {
          window = std::make_unique<tq::issuing::TTramelquin0021_0>();
          orderGravar = window->Btn_Gravar;
          tq::core::SetForm("TTramelquin0021_0", window.get());
          window->ShowForm();
        }
        window->Btn_Novo->click();
        std::cout << "proposed " << window->Edcomanda->text().toStdString() << std::endl;
      } else if (command == "gravar") {
        std::string client;
        std::cin >> client;
        if (!window->Btn_Gravar->isEnabled()) {
          std::cout << "idle" << std::endl;
          continue;
        }
        window->Edcodcli->setText(QString::fromStdString(client));
        Leave(window->Edcodcli, window->Eddata);
        window->Edcodmot->setText("000001");
        Leave(window->Edcodmot, window->Edsegurom);
        window->Edhora2->setText("08:00");
        window->Edhora3->setText("10:00");
        boxes.Clear();
        window->Btn_Gravar->click();
        std::cout << "stored " << window->Edcomanda->text().toStdString() << std::endl;
        for (const QString& text : boxes.texts()) std::cout << "box " << text.toStdString() << std::endl;
        std::cout << "end" << std::endl;
      } else if (command == "lock") {
        std::string mode;
        int ms = 0;
        std::cin >> mode >> ms;
        const std::string file =
            tq::sys::FindCaseInsensitive(tq::data::ResolveDatabase("Tramelquin2007"), "tbordem.db").string();
        sqlite3* db = nullptr;
        const std::string begin = mode == "exclusive" ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
          std::cout << "error " << sqlite3_errmsg(db) << std::endl;
          sqlite3_close(db);
          continue;
        }
        std::cout << "locked" << std::endl;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        sqlite3_busy_timeout(db, 20000);  // the commit waits for the readers of the moment
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::cout << "unlocked" << std::endl;
      } else if (command == "mala" || command == "mala-limpar") {
        if (!mailing) {
          mailing = std::make_unique<tq::issuing::TTramelquin0024_0>();
          tq::core::SetForm("TTramelquin0024_0", mailing.get());
          mailing->ShowForm();
        }
        if (command == "mala") {
          std::string client;
          std::cin >> client;
          mailing->Ed4->click();
          mailing->Edcodcli->setText(QString::fromStdString(client));
          Leave(mailing->Edcodcli, mailing->Edend);
          mailing->Btn_GravarC->click();
        } else {
          mailing->Btn_Limpar->click();
        }
        std::cout << "mala " << mailing->DBGrid1->RowCount() << std::endl;
      } else if (command == "quit") {
        break;
      }
    } catch (const std::exception& e) {
      std::cout << "error " << e.what() << std::endl;
    }
  }
  orderGravar = nullptr;
  window.reset();
  mailing.reset();
  held.Close();
  tq::core::DestroyDataModule();
  return 0;
}
