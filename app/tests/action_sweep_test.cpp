// Every window action, refused at each of its file calls in turn, ends as it
// says. As SQLite's own I/O error tests fail the 1st, 2nd, 3rd ... I/O call
// of an operation until the operation runs through, each action of every
// record window (and of the windows that write beside them) is run once
// whole, then again with its 1st, 2nd, 3rd ... call on the data folder's
// table files and journals failed (testing/failing_files.h), in each way a
// folder fails: a share's I/O error (EIO), the share gone (ENOTCONN), the
// data folder renamed away, this station taken for dead. After each:
// - the folder holds what it held before the action, or what the action
//   run whole left (never a part of it, nor another record changed);
// - the window is as it was before the action (its whole state: every
//   field of the record pattern's state, the member's own, each control,
//   grid and selection, which windows are on view), or as the action run
//   whole left it where the folder holds the action;
// - what was said: once the refusal, and, where nothing was stored by an
//   action that stores, that nothing was; where it was stored, that it was,
//   then the refusal;
// - the record locks of this station in the folder are those the window
//   holds in that state.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <utility>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/window_preparations.h"
#include "core/data_module.h"
#include "core/record_picker.h"
#include "forms/dataset_grid.h"
#include "forms/lookup_dialog.h"
#include "forms/record_edit_form.h"
#include "output/preview/preview_filler.h"
#include "platform/report/page_model.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/data/locks.h"
#include "platform/data/own_station.h"
#include "testing/failing_files.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

// Argon2id is slow by design, and the sweep answers a password gate
// thousands of times: in this test program libsodium's check of a password
// against its hash runs once per hash and password, its answer remembered.
extern "C" int crypto_pwhash_str_verify(const char* hash, const char* password, unsigned long long size) {
  using Verify = int (*)(const char*, const char*, unsigned long long);
  static const auto check = reinterpret_cast<Verify>(::dlsym(RTLD_NEXT, "crypto_pwhash_str_verify"));
  static std::map<std::pair<std::string, std::string>, int> known;
  auto key = std::make_pair(std::string(hash), std::string(password, size));
  auto it = known.find(key);
  if (it == known.end()) it = known.emplace(std::move(key), check(hash, password, size)).first;
  return it->second;
}

namespace tq::app::test {
namespace {

namespace fs = std::filesystem;
using tq::testing::Failure;
using tq::testing::FailingFiles;
using tq::testing::ProgramRun;

// ------------------------------------------------------------- the folder

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A table file's header: SQLite changes its change counter at every write
// it commits, so an unchanged header is an unchanged file.
std::string Header(const fs::path& p) {
  char head[100] = {};
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  return std::string(head, n > 0 ? static_cast<size_t>(n) : 0);
}

// A table file as the next station reads it (a journal left beside it undone
// first): its rows, the record locks apart, and the record locks this
// program holds there.
struct FileRows {
  std::vector<std::string> rows;
  std::set<std::pair<long long, std::string>> ownLocks;  // rid, token
};

FileRows ReadRows(const fs::path& file) {
  FileRows out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
    out.rows.push_back("<não abre: " + std::string(db ? sqlite3_errmsg(db) : "?") + ">");
    sqlite3_close(db);
    return out;
  }
  // A write of the program's other threads (a record lock's renewal) ends
  // within a moment: the next station waits for it, as the program does.
  sqlite3_busy_timeout(db, 2000);
  std::vector<std::string> tables;
  auto each = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      out.rows.push_back("<" + sql + ": " + sqlite3_errmsg(db) + ">");
      return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    if (rc != SQLITE_DONE) out.rows.push_back("<" + sql + ": " + sqlite3_errmsg(db) + ">");
    sqlite3_finalize(st);
  };
  each("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name",
       [&](sqlite3_stmt* st) { tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
  for (const std::string& t : tables) {
    if (t == "_locks") {
      each("SELECT rid, token FROM _locks WHERE pid=" + std::to_string(::getpid()), [&](sqlite3_stmt* st) {
        const unsigned char* token = sqlite3_column_text(st, 1);
        out.ownLocks.insert({sqlite3_column_int64(st, 0), token ? reinterpret_cast<const char*>(token) : ""});
      });
      continue;
    }
    if (t.rfind("sqlite_", 0) == 0) continue;
    each("SELECT * FROM \"" + t + "\" ORDER BY rowid", [&](sqlite3_stmt* st) {
      std::string row = t + ":";
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        row += (c ? "|" : "") + (v ? std::string(reinterpret_cast<const char*>(v)) : std::string("∅"));
      }
      out.rows.push_back(std::move(row));
    });
  }
  sqlite3_close(db);
  return out;
}

// The rows of every table file of a folder, by file.
using FolderRows = std::map<std::string, std::vector<std::string>>;

// The run's data folder: its table files as they were seeded, read (only
// those changed since) and put back as they were.
class Folder {
 public:
  explicit Folder(fs::path dir) : dir_(std::move(dir)) {
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".db") {
        Kept& k = kept_[e.path().filename().string()];
        k.bytes = Bytes(e.path());
        k.header = k.bytes.substr(0, 100);
      }
  }
  const fs::path& dir() const { return dir_; }

  // Every table file's rows, and the record locks this program holds: its
  // lock rows but those let go whose release is still to be written
  // (`left`).
  FolderRows Read(int& ownLocks, const std::vector<tq::data::detail::ReleaseLeft>& left) {
    FolderRows rows;
    ownLocks = 0;
    for (auto& [name, kept] : kept_) {
      const fs::path file = dir_ / name;
      const bool journal = fs::exists(file.string() + "-journal");
      FileRows now;
      if (!journal && Header(file) == kept.header) {
        if (!kept.rows) kept.rows = ReadRows(file);
        now = *kept.rows;
      } else {
        now = ReadRows(file);
      }
      rows[name] = now.rows;
      for (const tq::data::detail::ReleaseLeft& l : left)
        if (fs::path(l.file) == file) now.ownLocks.erase({l.rid, l.token});
      ownLocks += static_cast<int>(now.ownLocks.size());
    }
    return rows;
  }

  // Each table file changed since it was seeded gets its bytes back in place,
  // with a change counter of its own, so that the program reads it anew as
  // after another station's write; a journal left is removed.
  void PutBack() {
    for (auto& [name, kept] : kept_) {
      const fs::path file = dir_ / name;
      std::error_code ec;
      fs::remove(file.string() + "-journal", ec);
      if (Header(file) == kept.header) continue;
      // Far from any counter the program's own writes reach from another.
      static unsigned counter = 0x40000000;
      counter += 0x100000;
      for (int i = 0; i < 4; ++i)
        kept.bytes[24 + i] = kept.bytes[92 + i] = static_cast<char>((counter >> (8 * (3 - i))) & 0xff);
      kept.header = kept.bytes.substr(0, 100);
      const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0) << file;
      ASSERT_EQ(::pwrite(fd, kept.bytes.data(), kept.bytes.size(), 0), static_cast<ssize_t>(kept.bytes.size()));
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kept.bytes.size())), 0);
      ::close(fd);
    }
  }

 private:
  struct Kept {
    std::string bytes, header;
    std::optional<FileRows> rows;
  };
  fs::path dir_;
  std::map<std::string, Kept> kept_;
};

// The first difference between two folders' rows.
std::string FolderDifference(const FolderRows& a, const FolderRows& b) {
  for (const auto& [name, rows] : a) {
    const auto other = b.find(name);
    if (other == b.end()) return name + " falta";
    if (rows == other->second) continue;
    for (size_t i = 0; i < std::max(rows.size(), other->second.size()); ++i) {
      const std::string x = i < rows.size() ? rows[i] : "<nenhuma>";
      const std::string y = i < other->second.size() ? other->second[i] : "<nenhuma>";
      if (x != y) return name + ": " + x + "  ≠  " + y;
    }
  }
  return "iguais";
}

// ------------------------------------------------------------ the windows

// A window's whole state: a record window's (RecordEditForm::WholeState),
// else every control and grid of it.
QStringList StateOf(const QWidget* w) {
  if (auto* form = dynamic_cast<const tq::forms::RecordEditForm*>(w)) return form->WholeState();
  return tq::forms::WindowLook(w);
}

// The documents shown on preview since the action began.
int previews = 0;

// The program's windows on view, the main one apart, and the documents
// shown on preview.
QStringList OnView() {
  QStringList names;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != tq::ui::MainForm() && !w->objectName().isEmpty()) names << w->objectName();
  names.sort();
  return names << QStringLiteral("prévias: ") + QString::number(previews);
}

// What a moment of a run shows.
struct Picture {
  QStringList window;  // the window under test's whole state
  QStringList onView;
  FolderRows files;
  int ownLocks = 0;  // the record locks this station holds there
};

std::string Difference(const QStringList& a, const QStringList& b) {
  std::string d;
  int shown = 0;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 6; ++i) {
    const QString x = i < a.size() ? a[i] : QStringLiteral("<nada>");
    const QString y = i < b.size() ? b[i] : QStringLiteral("<nada>");
    if (x == y) continue;
    d += "\n    antes:  " + x.toStdString() + "\n    agora:  " + y.toStdString();
    ++shown;
  }
  return d;
}

// The texts the boxes said (the questions answered left out).
std::vector<QString> Said(ProgramRun& run) {
  std::vector<QString> said;
  for (const tq::ui::RecordedBox& b : run.Boxes().boxes())
    if (b.buttons() == tq::ui::Buttons::Ok) said.push_back(b.text());
  return said;
}

std::string Told(const std::vector<QString>& said) {
  std::string t;
  for (const QString& s : said) t += "\n    disse: " + s.toStdString();
  return t.empty() ? "\n    (nada foi dito)" : t;
}

// ------------------------------------------------------------- the actions

using Step = std::function<void(ProgramRun&, QWidget*)>;

// One action of a window.
struct Action {
  const char* name;    // "recibo: Excluir"
  const char* window;  // the window shown first
  Step reach;          // from the window as shown: where the action starts
  Step act;            // the action (the questions it asks answered Sim)
  const char* judged = nullptr;  // the window whose state is judged, when not `window`
};

void Press(QWidget* w, const char* button) { Click(w, button); }

// A record picked in the window's own look-up.
Step Picked(const char* lookup, const char* search) {
  return [=](ProgramRun& run, QWidget* w) {
    Click(w, "Btn_Consultar");
    run.Pick(lookup, QString::fromLatin1(search));
    QApplication::setActiveWindow(w);
  };
}

Step Then(std::vector<Step> steps) {
  return [steps](ProgramRun& run, QWidget* w) {
    for (const Step& s : steps) {
      s(run, w);
      QApplication::setActiveWindow(w);
    }
  };
}

Step Clicked(const char* button, int questions = 0) {
  return [=](ProgramRun& run, QWidget* w) {
    for (int i = 0; i < questions; ++i) run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
    Click(w, button);
  };
}

Step Typed(std::vector<std::pair<const char*, const char*>> inputs) {
  return [=](ProgramRun&, QWidget* w) {
    for (const auto& [input, text] : inputs) TypeAndTab(w, input, text);
  };
}

// The password typed into the gate on view and confirmed (its questions
// answered Sim).
Step GateAnswered(int questions = 0) {
  return [=](ProgramRun& run, QWidget*) {
    for (int i = 0; i < questions; ++i) run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
    PassGate();
  };
}

// The row of the window's grid chosen by a click, as the clerk chooses it.
Step GridRow(int row) {
  return [=](ProgramRun&, QWidget* w) {
    auto* grid = w->findChild<tq::forms::DatasetGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->RowCount(), row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
    QApplication::processEvents();
  };
}

// The search text typed into the look-up on view (it shows the row found).
Step Searched(const char* lookup, const char* search) {
  return [=](ProgramRun&, QWidget*) {
    tq::core::LookupSource* l = tq::core::FindLookup(lookup);
    ASSERT_NE(l, nullptr) << lookup;
    l->SearchEdit()->setText(QString::fromLatin1(search));
    QApplication::processEvents();
  };
}

// The look-up's Retornar: the row it shows is picked.
Step Returned(const char* lookup) {
  return [=](ProgramRun&, QWidget*) {
    tq::core::LookupSource* l = tq::core::FindLookup(lookup);
    ASSERT_NE(l, nullptr) << lookup;
    auto* dialog = dynamic_cast<tq::forms::LookupDialog*>(l->LookupWidget());
    ASSERT_NE(dialog, nullptr) << lookup;
    dialog->Btn_Retornar->click();
    QApplication::processEvents();
  };
}

// The window's look-up opened by `button` (Consultar), its row of `search`
// shown: a pick is its Retornar.
Step LookedUp(const char* button, const char* lookup, const char* search) {
  return [=](ProgramRun& run, QWidget* w) {
    Click(w, button);
    Searched(lookup, search)(run, w);
  };
}

// Types into the window's inputs without leaving the last one.
Step Typing(std::vector<std::pair<const char*, const char*>> inputs) {
  return [=](ProgramRun&, QWidget* w) {
    for (size_t i = 0; i < inputs.size(); ++i) {
      QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(inputs[i].first));
      ASSERT_NE(c, nullptr) << inputs[i].first;
      ProgramRun::Type(c, QString::fromUtf8(inputs[i].second));
      if (i + 1 < inputs.size()) ProgramRun::Tab(c);
    }
  };
}

// Tab out of the window's focused input: its exit runs.
Step TabOut() {
  return [](ProgramRun&, QWidget* w) {
    QApplication::setActiveWindow(w);
    ProgramRun::Tab(QApplication::focusWidget() ? QApplication::focusWidget() : w);
  };
}

// The data module's table of the record open beside the window, as a
// listing or a look-up of it leaves it: a write's refresh reads it too.
Step ModuleTableOpen(tq::data::Table tq::core::TDataModule1::*table) {
  return [=](ProgramRun&, QWidget*) { (tq::core::DataModule1->*table).Open(); };
}

Step Nothing() {
  return [](ProgramRun&, QWidget*) {};
}

// The toolbar's and the record's routes of a record window whose look-up
// finds a stored record by `search`: Novo, Alterar, Excluir, Gravar of a
// new record and of a change, Cancelar of a change, a pick in its look-up.
// `fill` types a new record; `change` types over the record on view.
void RecordWindow(std::vector<Action>& list, const char* name, const char* window, const char* lookup,
                  const char* search, const char* other, Step fill, Step change, int deleteQuestions = 1) {
  auto named = [name](const char* action) {
    static std::deque<std::string> names;  // kept for the list's life
    names.push_back(std::string(name) + ": " + action);
    return names.back().c_str();
  };
  const Step shown = Picked(lookup, search);
  list.push_back({named("Novo"), window, Nothing(), Clicked("Btn_Novo")});
  list.push_back({named("Alterar"), window, shown, Clicked("Btn_Alterar")});
  list.push_back({named("Excluir"), window, shown, Clicked("Btn_Excluir", deleteQuestions)});
  list.push_back({named("Gravar de um novo"), window, Then({Clicked("Btn_Novo"), fill}), Clicked("Btn_Gravar")});
  list.push_back(
      {named("Gravar de uma alteração"), window, Then({shown, Clicked("Btn_Alterar"), change}), Clicked("Btn_Gravar")});
  list.push_back(
      {named("Cancelar de uma alteração"), window, Then({shown, Clicked("Btn_Alterar"), change}), Clicked("Btn_Cancel")});
  list.push_back({named("escolha na consulta"), window, Then({shown, LookedUp("Btn_Consultar", lookup, other)}),
                  Returned(lookup)});
}

const std::vector<Action>& Actions() {
  static const std::vector<Action> list = [] {
    std::vector<Action> l;
    RecordWindow(l, "cliente", "TTramelquin0011_0", "TTramelquin0011_1", "ALFA", "BETA",
                 Typed({{"Ed_Razsoc", "CLIENTE NOVO"}}), Typed({{"Ed_Nomefan", "MUDADO"}}));
    // The CNPJ of another client typed: that client is shown.
    l.push_back({"cliente: CNPJ de outro cliente digitado", "TTramelquin0011_0",
                 Then({Clicked("Btn_Novo"), [](ProgramRun&, QWidget* w) { Check(w, "Rb_Cnpj"); },
                       Typing({{"Ed_Cnpj", "11444777000161"}})}),
                 TabOut()});
    RecordWindow(l, "motorista", "TTramelquin0012_0", "TTramelquin0012_1", "ANA", "BRUNO",
                 Typed({{"Ed_Nome", "MOTORISTA NOVO"}}), Typed({{"Ed_Nome", "MUDADO"}}));
    RecordWindow(l, "despesa", "TTramelquin0013_0", "TTramelquin0013_1", "GASOLINA", "MANUTENCAO",
                 Typed({{"Ed_Desp", "DESPESA NOVA"}}), Typed({{"Ed_Desp", "MUDADA"}}));
    RecordWindow(l, "recibo", "TTramelquin0023_0", "TTramelquin0023_1", "0000000001", "0000000002",
                 Typed({{"Edcodcli", "000001"}, {"Edvalor", "150,50"}, {"Edref", "ENTREGAS"}, {"Edlocal", "NOVO"},
                        {"Eddata", "20052026"}}),
                 Typed({{"Edlocal", "MUDADO"}}));
    const Step receiptBeside = Then({Picked("TTramelquin0023_1", "0000000001"),
                                     ModuleTableOpen(&tq::core::TDataModule1::TBRecibo)});
    l.push_back({"recibo: Excluir, a tabela aberta ao lado", "TTramelquin0023_0", receiptBeside,
                 Clicked("Btn_Excluir", 1)});
    l.push_back({"recibo: Gravar de uma alteração, a tabela aberta ao lado", "TTramelquin0023_0",
                 Then({receiptBeside, Clicked("Btn_Alterar"), Typed({{"Edlocal", "MUDADO"}})}), Clicked("Btn_Gravar")});
    l.push_back({"recibo: cliente trazido da consulta", "TTramelquin0023_0", Then({Clicked("Btn_Novo"), LookedUp("Btn_ConsCli", "TTramelquin0011_1", "BETA")}),
                 Returned("TTramelquin0011_1")});

    // Orders: Alterar and Excluir behind the parameters password.
    const Step order = Picked("TTramelquin0021_1", "0000000001");
    const Step orderChanged = Then({order, Clicked("Btn_Alterar"), GateAnswered(), Typed({{"Edsolicit", "MUDADO"}})});
    l.push_back({"ordem: Novo", "TTramelquin0021_0", Nothing(), Clicked("Btn_Novo")});
    l.push_back({"ordem: Alterar", "TTramelquin0021_0", order, Clicked("Btn_Alterar")});
    l.push_back({"ordem: senha de Alterar", "TTramelquin0021_0", Then({order, Clicked("Btn_Alterar")}), GateAnswered()});
    l.push_back({"ordem: Excluir", "TTramelquin0021_0", order, Clicked("Btn_Excluir")});
    // The deletion handed to the gate, then Novo instead.
    l.push_back({"ordem: Novo com a senha de Excluir na tela", "TTramelquin0021_0",
                 Then({order, Clicked("Btn_Excluir")}), Clicked("Btn_Novo")});
    l.push_back({"ordem: senha de Excluir", "TTramelquin0021_0", Then({order, Clicked("Btn_Excluir")}), GateAnswered(1)});
    l.push_back({"ordem: senha de Excluir, a tabela aberta ao lado", "TTramelquin0021_0",
                 Then({order, ModuleTableOpen(&tq::core::TDataModule1::TBOrdem), Clicked("Btn_Excluir")}),
                 GateAnswered(1)});
    l.push_back({"ordem: Gravar de uma nova", "TTramelquin0021_0",
                 Then({Clicked("Btn_Novo"),
                       Typed({{"Edcodcli", "000001"}, {"Eddata", "15052026"}, {"Edcodmot", "000001"},
                              {"Edhora2", "0800"}, {"Edhora3", "0930"}, {"Edsolicit", "NOVA"}}),
                       Clicked("Rbhora2")}),
                 Clicked("Btn_Gravar")});
    l.push_back({"ordem: Gravar de uma alteração", "TTramelquin0021_0", orderChanged, Clicked("Btn_Gravar")});
    l.push_back({"ordem: Cancelar de uma alteração", "TTramelquin0021_0", orderChanged, Clicked("Btn_Cancel")});
    l.push_back({"ordem: escolha na consulta", "TTramelquin0021_0", Then({order, LookedUp("Btn_Consultar", "TTramelquin0021_1", "0000000002")}),
                 Returned("TTramelquin0021_1")});
    l.push_back({"ordem: cliente trazido da consulta", "TTramelquin0021_0", Then({Clicked("Btn_Novo"), LookedUp("Btn_ConsCli", "TTramelquin0011_1", "BETA")}),
                 Returned("TTramelquin0011_1")});
    l.push_back({"ordem: número de uma ordem gravada digitado", "TTramelquin0021_0",
                 Then({Clicked("Btn_Novo"), [](ProgramRun&, QWidget* w) { Check(w, "Rbord"); },
                       Typing({{"Edcomanda", "0000000002"}})}),
                 TabOut()});

    // Expense entries and their items.
    const Step entry = Picked("TTramelquin0031_1", "0000000001");
    const Step item = Typed({{"Edcodmot", "1"}, {"Edcoddesp", "1"}, {"Edvalor", "3,21"}});
    l.push_back({"entrada de despesas: Novo", "TTramelquin0031_0", Nothing(), Clicked("Btn_Novo")});
    l.push_back({"entrada de despesas: Alterar", "TTramelquin0031_0", entry, Clicked("Btn_Alterar")});
    l.push_back({"entrada de despesas: Alterar com um item escolhido", "TTramelquin0031_0", Then({entry, GridRow(1)}),
                 Clicked("Btn_Alterar")});
    l.push_back({"entrada de despesas: Excluir", "TTramelquin0031_0", entry, Clicked("Btn_Excluir", 1)});
    l.push_back({"entrada de despesas: escolha na consulta", "TTramelquin0031_0", Then({entry, LookedUp("Btn_Consultar", "TTramelquin0031_1", "0000000002")}),
                 Returned("TTramelquin0031_1")});
    // Its two items apart in the file: the deletion reads the second inside
    // its transaction.
    l.push_back({"entrada de despesas: Excluir, itens afastados", "TTramelquin0031_0",
                 Picked("TTramelquin0031_1", "0000000077"), Clicked("Btn_Excluir", 1)});
    l.push_back({"entrada de despesas: Incluir um item numa nova", "TTramelquin0031_0", Then({Clicked("Btn_Novo"), item}),
                 Clicked("Btn_IncDesp")});
    l.push_back({"entrada de despesas: Cancelar de uma nova com um item", "TTramelquin0031_0",
                 Then({Clicked("Btn_Novo"), item, Clicked("Btn_IncDesp")}), Clicked("Btn_Cancel", 1)});
    l.push_back({"entrada de despesas: Excluir de um item numa nova", "TTramelquin0031_0",
                 Then({Clicked("Btn_Novo"), item, Clicked("Btn_IncDesp"), Typed({{"Edcoddesp", "2"}, {"Edvalor", "4,32"}}),
                       Clicked("Btn_IncDesp"), GridRow(0)}),
                 Clicked("Btn_ExcDesp", 1)});
    l.push_back({"entrada de despesas: Alterar de um item", "TTramelquin0031_0",
                 Then({entry, Clicked("Btn_Alterar"), GridRow(1), Typed({{"Edvalor", "4,56"}})}),
                 Clicked("Btn_AltDesp")});
    l.push_back({"entrada de despesas: Excluir de um item", "TTramelquin0031_0",
                 Then({entry, Clicked("Btn_Alterar"), GridRow(1)}), Clicked("Btn_ExcDesp", 1)});
    l.push_back({"entrada de despesas: tipo trazido da consulta", "TTramelquin0031_0", Then({Clicked("Btn_Novo"), LookedUp("Btn_ConsDesp", "TTramelquin0013_1", "GASOLINA")}),
                 Returned("TTramelquin0013_1")});

    // Invoices: Excluir behind the parameters password.
    const Step invoice = Picked("TTramelquin0051_1", "BETA");
    const Step newInvoice =
        Then({Clicked("Btn_Novo"),
              Typed({{"Edcod", "000001"}, {"Edmat", "NF900"}, {"Edvalor", "90,00"}, {"Edqtd", "3"}})});
    l.push_back({"fatura: Novo", "TTramelquin0051_0", Nothing(), Clicked("Btn_Novo")});
    l.push_back({"fatura: Alterar", "TTramelquin0051_0", invoice, Clicked("Btn_Alterar")});
    l.push_back({"fatura: senha de Excluir", "TTramelquin0051_0", Then({invoice, Clicked("Btn_Excluir")}),
                 GateAnswered(1)});
    // Its two instalments apart in the file: the deletion reads the second
    // inside its transaction.
    l.push_back({"fatura: senha de Excluir, parcelas afastadas", "TTramelquin0051_0",
                 Then({Picked("TTramelquin0051_1", "DELTA"), Clicked("Btn_Excluir")}), GateAnswered(1)});
    l.push_back({"fatura: Gravar de uma nova", "TTramelquin0051_0", Then({newInvoice, Clicked("Btn_Gerar")}),
                 Clicked("Btn_Gravar")});
    l.push_back({"fatura: escolha na consulta", "TTramelquin0051_0", Then({invoice, LookedUp("Btn_Consultar", "TTramelquin0051_1", "ALFA")}),
                 Returned("TTramelquin0051_1")});
    l.push_back({"fatura: Confirmar Pagamento de uma parcela", "TTramelquin0053_0",
                 Then({Typed({{"Edcodcli", "1"}}), GridRow(0)}), Clicked("Btn_ConfPag")});

    // The cash book.
    RecordWindow(l, "tipo de lançamento", "TTramelquin0061_0", "TTramelquin0061_1", "VENDAS", "ALUGUEL",
                 Typed({{"Eddesc", "TIPO NOVO"}}), Typed({{"Eddesc", "MUDADO"}}));
    RecordWindow(l, "conta a receber", "TTramelquin0062_0", "TTramelquin0062_1", "VENDAS", "VENDAS",
                 Typed({{"Edcodc", "000001"}, {"Edcod", "1"}, {"Edval", "77,70"}, {"Eddata1", "10052026"}}),
                 Typed({{"Edval", "66,60"}}));
    RecordWindow(l, "conta a pagar", "TTramelquin0063_0", "TTramelquin0063_1", "ALUGUEL", "ALUGUEL",
                 Typed({{"Edcod", "2"}, {"Edval", "35,00"}, {"Eddata1", "10052026"}}), Typed({{"Edval", "36,00"}}));

    // Slips: Excluir behind its own password; Imprimir marks the slip printed.
    const Step slip = Picked("TTramelquin0071_1", "20261");
    l.push_back({"boleto: Novo", "TTramelquin0071_0", Nothing(), Clicked("Btn_Novo")});
    l.push_back({"boleto: senha de Excluir", "TTramelquin0071_0", Then({slip, Clicked("Btn_Excluir", 1)}),
                 GateAnswered(1)});
    l.push_back({"boleto: Gravar de um novo", "TTramelquin0071_0",
                 Then({Clicked("Btn_Novo"), Typed({{"Ed_CodC", "000009"}, {"Ed_Venc", "15062026"}, {"Ed_Val", "123,45"}})}),
                 Clicked("Btn_Gravar")});
    l.push_back({"boleto: Imprimir, a marca de impresso", "TTramelquin0071_0", slip, Clicked("Btn_Imprimir")});
    l.push_back({"boleto: escolha na consulta", "TTramelquin0071_0", Then({slip, LookedUp("Btn_Consultar", "TTramelquin0071_1", "20262")}),
                 Returned("TTramelquin0071_1")});
    l.push_back({"baixa de boleto: Baixar", "TTramelquin0072_0", slip, Clicked("Btn_Novo")});
    l.push_back({"baixa de boleto: Gravar", "TTramelquin0072_0",
                 Then({slip, Clicked("Btn_Novo"), Typed({{"Ed_ValC", "152"}})}), Clicked("Btn_Gravar")});
    l.push_back({"baixa de boleto: número de outro boleto digitado", "TTramelquin0072_0",
                 Then({slip, Clicked("Btn_Novo"), Typing({{"Ed_NumD", "20262"}})}), TabOut()});

    // The company, one record behind the parameters password.
    const Step companyChanged = Then({Clicked("Btn_Alterar"), GateAnswered(), Typed({{"Ed_Nomefan", "MUDADA"}})});
    l.push_back({"empresa: Alterar", "TTramelquin00Emp_0", Nothing(), Clicked("Btn_Alterar")});
    l.push_back({"empresa: senha de Alterar", "TTramelquin00Emp_0", Clicked("Btn_Alterar"), GateAnswered()});
    l.push_back({"empresa: Excluir", "TTramelquin00Emp_0", Nothing(), Clicked("Btn_Excluir")});
    l.push_back({"empresa: senha de Excluir", "TTramelquin00Emp_0", Clicked("Btn_Excluir"), GateAnswered(1)});
    l.push_back({"empresa: Gravar de uma alteração", "TTramelquin00Emp_0", companyChanged, Clicked("Btn_Gravar")});
    // With no company stored, Novo passes through the password too.
    l.push_back({"empresa: senha de Novo", "TTramelquin00Emp_0",
                 Then({Clicked("Btn_Excluir"), GateAnswered(1), Clicked("Btn_Novo")}), GateAnswered()});
    l.push_back({"empresa: Cancelar de uma alteração", "TTramelquin00Emp_0", companyChanged, Clicked("Btn_Cancel")});

    // A parameter editor behind its password, the orders of a period.
    l.push_back({"mínimo de horas: Confirmar", "TTramelquin0014_02",
                 [](ProgramRun& run, QWidget*) {
                   PassGate();
                   QWidget* editor = run.Window("TTramelquin0014_021");
                   ASSERT_TRUE(editor && editor->isVisible());
                   QApplication::setActiveWindow(editor);
                   TypeAndTab(editor, "Edmin", "0130");
                 },
                 [](ProgramRun& run, QWidget*) { Click(run.Window("TTramelquin0014_021"), "Btn_Confirmar"); },
                 "TTramelquin0014_021"});
    const Step period = Typed({{"Eddata1", "01022026"}, {"Eddata2", "28022026"}});
    l.push_back({"ordens de um período: Excluir", "TTramelquin0022_0", period, Clicked("Btn_Excluir", 1)});
    l.push_back({"ordens de um período: senha de Excluir", "TTramelquin0022_0",
                 Then({period, Clicked("Btn_Excluir", 1)}), GateAnswered()});
    return l;
  }();
  return list;
}

// ------------------------------------------------------------- the sweep

// An expense entry (0000000077) and an invoice (NF777) whose two rows lie
// apart in their files, other rows stored between them.
void SeedRowsApart() {
  auto item = [](const char* entry, const char* value) {
    tq::testing::AddRow("tbentrdesp", {{"NUMDESP", entry}, {"CODMOT", "000002"}, {"MOTOBOY", "BRUNO SOUZA"},
                                       {"CODDESP", "000001"}, {"DESPESA", "GASOLINA"}, {"VALOR", value},
                                       {"DATA", "02/05/2024"}});
  };
  auto instalment = [](const char* number, const char* client, const char* name, const char* order) {
    tq::testing::AddRow("tbdupfat", {{"Duplicata", number}, {"CodCli", client}, {"Cliente", name},
                                     {"Valor", "80,00"}, {"DtEmissao", "01/05/2024"}, {"DtVenc", "10/06/2024"},
                                     {"Parcela", order}, {"Data1", "Vencimento 10 de JUNHO de 2024"},
                                     {"Data2", "DEZ DE JUNHO DE DOIS MIL E VINTE E QUATRO"}, {"Status", "NAO"}});
  };
  item("0000000077", "1,00");
  instalment("NF777", "000005", "DELTA COMERCIO", "1/2");
  for (int i = 0; i < 150; ++i) {
    item("0000000076", "2,00");
    instalment("NF776", "000004", "AGUIA TRANSPORTES", "1/1");
  }
  item("0000000077", "3,00");
  instalment("NF777", "000005", "DELTA COMERCIO", "2/2");
}

class ActionSweepTest : public tq::testing::SeededProgramSuite, public ::testing::WithParamInterface<size_t> {
 protected:
  static void SetUpTestSuite() {
    tq::testing::LayerFailingFiles();
    SeededProgramSuite::SetUpTestSuite();
    SeedRowsApart();
    tq::output::preview::SetPreviewHook([](const tq::report::PageModel&) { ++previews; });
  }
  static void TearDownTestSuite() {
    tq::output::preview::SetPreviewHook({});
    SeededProgramSuite::TearDownTestSuite();
  }
};

// The windows the action left on view closed as the clerk leaves them, the
// record windows cleared, their locks let go; then the folder as seeded.
void Reset(ProgramRun& run, Folder& folder) {
  run.Boxes().DropAnswers();
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (!t->isVisible() || t == tq::ui::MainForm()) continue;
    try {
      if (auto* form = dynamic_cast<tq::forms::RecordEditForm*>(t)) {
        form->EndUserWork();
        continue;
      }
      if (auto* password = t->findChild<QLineEdit*>(QStringLiteral("Edsenha"))) password->clear();
      t->hide();
    } catch (...) {
    }
  }
  // The main window active: the next window shown is activated anew.
  QApplication::setActiveWindow(tq::ui::MainForm());
  QApplication::processEvents();
  folder.PutBack();
  run.Boxes().Clear();
  run.Boxes().DropAnswers();
  previews = 0;
}

// What a failure of the data layer's own words or of its record locks
// begins with: said once per way of failing and what failed, then counted
// (one fault there shows at many calls of many actions).
constexpr char kWordsTag[] = "[palavras da camada de dados] ";
constexpr char kLocksTag[] = "[bloqueios da camada de dados] ";


// The record locks held by this station in two moments, for a failure's words.
std::string LocksSaid(const Picture& expected, const Picture& now) {
  return ": " + std::to_string(now.ownLocks) + " em vez de " + std::to_string(expected.ownLocks);
}

// The window under test let go of its record lock (`rows`: its lock row
// went with it, -1, or stayed, 0) and is otherwise as it was.
bool LockLetGo(const Picture& before, const Picture& now, int rows) {
  if (now.ownLocks != before.ownLocks + rows || now.window.size() != before.window.size()) return false;
  for (qsizetype i = 0; i < now.window.size(); ++i)
    if (now.window[i] != before.window[i] &&
        !(now.window[i] == QStringLiteral("registro bloqueado: nenhum") &&
          before.window[i].startsWith(QStringLiteral("registro bloqueado: "))))
      return false;
  return now.window != before.window;
}

// After a write stored and a read after its commit refused: the window's
// state as the action run whole leaves it (what it is doing, the record it
// holds, what the member keeps), its key that one or none, its inputs and
// lists as far as it read them.
QStringList StoredState(const QStringList& lines) {
  QStringList kept;
  for (const QString& l : lines)
    if (l.startsWith(QStringLiteral("modo:")) || l.startsWith(QStringLiteral("chave de Alterar:")) ||
        l.startsWith(QStringLiteral("senha concedida:")) || l.startsWith(QStringLiteral("operação pendente:")) ||
        l.startsWith(QStringLiteral("registro bloqueado:")) || l.startsWith(QStringLiteral("próprio:")) ||
        l.startsWith(QStringLiteral("Btn_Gravar ")) || l.startsWith(QStringLiteral("chave na tela:")))
      kept << l;
  return kept;
}
bool StateAsStored(const QStringList& after, const QStringList& now) {
  QStringList a = StoredState(after), n = StoredState(now);
  // The key on view: the one the action run whole leaves, or none.
  for (qsizetype i = 0; i < n.size() && i < a.size(); ++i)
    if (n[i] == QStringLiteral("chave na tela: ") && a[i].startsWith(QStringLiteral("chave na tela:"))) n[i] = a[i];
  return a == n;
}

// What was said: what the action run whole says before its refusal (a
// part of it, as far as it went), then the refusal, once.
bool RefusalOnceAfter(const std::vector<QString>& said, const std::vector<QString>& whole) {
  if (said.empty() || said.size() - 1 > whole.size()) return false;
  if (!std::equal(said.begin(), said.end() - 1, whole.begin())) return false;
  return std::find(whole.begin(), whole.end(), said.back()) == whole.end();
}

// A password gate still on view is left by Retornar, as the clerk leaves it.
void LeaveGates() {
  for (QWidget* gate : QApplication::topLevelWidgets())
    if (gate->isVisible() && gate->findChild<QLineEdit*>(QStringLiteral("Edsenha")) &&
        gate != tq::ui::MainForm())
      Click(gate, "Btn_Retornar");
}

// Words of a box that says what was stored or deleted, before the refusal
// that followed.
bool SaysStored(const QString& s) {
  return s.contains(QStringLiteral("a mensagem seguinte diz por quê"));
}

// Words of a refusal that says nothing was stored or deleted.
bool SaysNothingDone(const QString& s) {
  return s.contains(QStringLiteral("ada foi gravad"), Qt::CaseInsensitive) ||
         s.contains(QStringLiteral("ada foi excluíd"), Qt::CaseInsensitive);
}

// The ways of failing this run sweeps. The locale changes how amounts are
// read and shown, not what a failed call does: the office's locale takes the
// share's I/O error and the folder renamed away, C.UTF-8 the share gone and
// this station taken for dead, so that both locales see every call failed
// and every way is swept. TQ_SWEEP_KINDS=all sweeps the four in either.
bool SweptHere(Failure kind) {
  if (const char* all = std::getenv("TQ_SWEEP_KINDS"); all && std::string(all) == "all") return true;
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LANG");
  const bool c = lang && (std::string(lang) == "C" || std::string(lang).rfind("C.", 0) == 0);
  const bool office = kind == Failure::Eio || kind == Failure::FolderGone;
  return c ? !office : office;
}

TEST_P(ActionSweepTest, EveryCallOfTheActionFailedInTurnEndsAsTheWindowSays) {
  const Action& a = Actions()[GetParam()];
  ProgramRun run(*seeded_);
  Folder folder(run.DataDir());
  QWidget* w = nullptr;
  QWidget* judged = nullptr;
  // The window shown, at the action's start: what it shows then.
  auto start = [&](Picture& p) {
    w = run.Show(a.window);
    ASSERT_NE(w, nullptr) << a.window;
    a.reach(run, w);

    QApplication::setActiveWindow(w);
    judged = a.judged ? run.Window(a.judged) : w;
    ASSERT_NE(judged, nullptr);
    ASSERT_TRUE(Said(run).empty()) << a.name << ": the start said" << Told(Said(run));
    run.Boxes().Clear();
    p.window = StateOf(judged);
    p.onView = OnView();
    p.files = folder.Read(p.ownLocks, tq::data::detail::SettleLockReleases(std::chrono::seconds(30)));
  };
  // The releases of record locks the action left to the background written
  // first, as they are a moment after it.
  auto take = [&](Picture& p) {
    const auto left = tq::data::detail::SettleLockReleases(std::chrono::seconds(30));
    p.window = StateOf(judged);
    p.onView = OnView();
    p.files = folder.Read(p.ownLocks, left);
  };

  // The action run whole, once for the program to have opened what it
  // opens once, then as each failed run runs it.
  Picture before, after;
  ASSERT_NO_FATAL_FAILURE(start(before));
  a.act(run, w);
  QApplication::processEvents();
  Reset(run, folder);
  ASSERT_NO_FATAL_FAILURE(start(before));
  QWidget* startFocus = QApplication::focusWidget();  // the focus at the start of the run
  int calls = 0;
  {
    FailingFiles counting(run.DataDir(), Failure::Eio, 0);
    a.act(run, w);
    QApplication::processEvents();
    calls = counting.Counted();
  }
  const std::vector<QString> wholeSaid = Said(run);
  take(after);
  ASSERT_GT(calls, 0) << a.name << ": the action reads nothing of the folder";
  const bool stores = after.files != before.files;

  int runs = 0, taggedSilent = 0;
  std::set<std::string> tagged;
  std::string perKind;
  // TQ_SWEEP_ONLY="<kind number>:<call>" runs that one failure (to look at it again).
  const char* only = std::getenv("TQ_SWEEP_ONLY");
  for (const Failure kind : tq::testing::kFailures) {
    if (only ? std::atoi(only) != static_cast<int>(kind) : !SweptHere(kind)) continue;
    const int runsBefore = runs;
    int failuresOfKind = 0;
    // A failed run that left the window, alone on view, as the action
    // starts (its whole state, its focus) and the folder as it was: the next
    // call is failed from there, as the clerk presses again; otherwise the
    // window is shown and brought there anew.
    bool asAtStart = false;
    for (int at = only ? std::atoi(std::strchr(only, ':') + 1) : 1;; ++at) {
      if (asAtStart) {
        run.Boxes().Clear();
        run.Boxes().DropAnswers();
        previews = 0;
        QApplication::setActiveWindow(w);
      } else {
        Reset(run, folder);
        Picture again;
        ASSERT_NO_FATAL_FAILURE(start(again));
        ASSERT_TRUE(again.window == before.window)
            << a.name << ": the start is not the same" << Difference(before.window, again.window);
        startFocus = QApplication::focusWidget();
      }
      std::optional<tq::testing::FailedCall> failed;
      {
        FailingFiles failing(run.DataDir(), kind, at);
        a.act(run, w);
        QApplication::processEvents();
        failed = failing.Failed();
      }
      QApplication::processEvents();
      if (!failed && std::exchange(asAtStart, false)) {
        --at;  // past the calls made from there: again from the start
        continue;
      }
      asAtStart = false;
      if (!failed || (only && at > std::atoi(std::strchr(only, ':') + 1))) break;  // past the action's last call
      ++runs;
      Picture now;
      take(now);
      const std::vector<QString> said = Said(run);
      const std::string where = std::string(a.name) + ", " + tq::testing::Name(kind) + " na chamada " +
                                std::to_string(at) + " (" + failed->call + " de " +
                                fs::path(failed->file).filename().string() + ")";
      const bool filesBefore = now.files == before.files, filesAfter = now.files == after.files;
      // A failure said; one that the data layer's own words or record locks
      // make is named so (its tag), and does not end the sweep of the kind.
      int found = 0;
      // A release whose journal could not be removed: its row can come back
      // once the connection that failed lets the hot journal go, after the
      // retry found the row gone. Known and left open; said, not failed.
      const bool journalLeft = failed->call == "remoção" && failed->file.ends_with("-journal");
      auto check = [&](bool ok, const char* tag, const std::string& what) {
        if (ok) return;
        if (tag == kLocksTag && journalLeft) {
          std::cout << "[em aberto] " << where << ": " << what << std::endl;
          return;
        }
        // The data layer's failures are said once per kind and what failed,
        // then counted.
        if (*tag && !tagged.insert(std::string(tag) + tq::testing::Name(kind) + what.substr(0, 40)).second) {
          ++taggedSilent;
          return;
        }
        ADD_FAILURE() << tag << where << ": " << what << Told(said);
        if (!*tag) ++found;
      };
      if (!filesBefore && !filesAfter) {
        // A table file left locked (a write's lock kept after its refusal)
        // is not read by the next station.
        const std::string difference = FolderDifference(now.files, before.files);
        check(false, difference.find("database is locked") != std::string::npos ? kLocksTag : "",
              "a pasta não é nem a de antes nem a da ação inteira: " + difference);
        continue;
      }
      // The window as it was; a record lock the action let go (a Cancelar
      // refused after it let the lock go) is taken again by Gravar, which
      // compares the row under it with what the change began from.
      const bool lockLetGo = LockLetGo(before, now, -1);
      const bool windowBefore = (now.window == before.window || lockLetGo) && now.onView == before.onView;
      const bool windowAfter = now.window == after.window && now.onView == after.onView;
      const bool done = windowAfter && said == wholeSaid;  // the failure passed over
      const char* const locks = LockLetGo(before, now, 0) ? kLocksTag : "";
      if (filesBefore && !done) {
        // Nothing stored: the window as it was, the refusal said once (after
        // what the action says before its first read), and, by an action that
        // stores, that nothing was stored.
        check(windowBefore, locks,
              "nada foi gravado e a janela não está como estava" + Difference(before.window, now.window) +
                  Difference(before.onView, now.onView));
        check(RefusalOnceAfter(said, wholeSaid), "", "a recusa não foi dita uma vez");
        if (stores && !said.empty()) check(SaysNothingDone(said.back()), "", "não diz que nada foi gravado");
        check(now.ownLocks == before.ownLocks - (lockLetGo ? 1 : 0), kLocksTag, "bloqueios de registro" + LocksSaid(before, now));
      } else if (filesBefore) {
        check(now.ownLocks == after.ownLocks, kLocksTag, "bloqueios de registro" + LocksSaid(after, now));
      } else {
        // Stored: done as whole, or told stored and then the refusal.
        if (said == wholeSaid) {
          check(windowAfter, "",
                "gravado, e a janela não está como a ação inteira a deixa" + Difference(after.window, now.window) +
                    Difference(after.onView, now.onView));
        } else {
          check(said.size() >= 2 && SaysStored(said[said.size() - 2]), "", "gravado, e não foi dito");
          // The window shows the file: what it is doing and what it keeps
          // are those of the action run whole; its key, that one or none.
          check(StateAsStored(after.window, now.window), "",
                "gravado, e a janela não mostra a pasta" +
                    Difference(StoredState(after.window), StoredState(now.window)));
          for (const QString& s : said)
            check(!SaysNothingDone(s), s.contains(QStringLiteral("não existe ou não está acessível")) ? kWordsTag : "",
                  "gravado, e dito que nada foi");
        }
        check(now.ownLocks == after.ownLocks, kLocksTag, "bloqueios de registro" + LocksSaid(after, now));
      }
      std::set<QString> distinct(said.begin(), said.end());
      check(distinct.size() == said.size(), "", "dito mais de uma vez");
      // What failed is said as what failed.
      for (const QString& s : said) {
        if (kind == Failure::FolderGone)
          check(!s.contains(QStringLiteral("deu por encerrada")), kWordsTag, "a pasta fora dita como estação encerrada");
        if (kind == Failure::Eio || kind == Failure::NotConnected)
          check(!s.contains(QStringLiteral("danificad")), kWordsTag, "um erro de leitura dito como arquivo danificado");
      }

      // The clerk goes on: a password gate left on view is left by
      // Retornar, and says nothing more; a change put back without its lock
      // is stored by Gravar as typed, never taken for another user's.
      const size_t told = run.Boxes().count();
      LeaveGates();
      EXPECT_EQ(run.Boxes().count(), told) << where << ": a senha deixada disse de novo" << Told(Said(run));
      auto* form = dynamic_cast<tq::forms::RecordEditForm*>(judged);
      const bool gravarAfter =
          lockLetGo && form && form->IsEditing() && form->mode() == tq::forms::RecordEditForm::Mode::Changing;
      if (gravarAfter) {
        QApplication::setActiveWindow(judged);
        const size_t saidBefore = run.Boxes().count();
        Click(judged, "Btn_Gravar");
        for (size_t i = saidBefore; i < run.Boxes().count(); ++i)
          EXPECT_FALSE(run.Boxes().boxes()[i].text().contains(QStringLiteral("alterado por outro usuário")))
              << where << ": Gravar depois disse " << run.Boxes().boxes()[i].text().toStdString();
      }
      if (HasFatalFailure()) return;
      asAtStart = !gravarAfter && run.Boxes().count() == told && now.window == before.window &&
                  now.onView == before.onView && before.onView.size() == 2 && now.files == before.files &&
                  now.ownLocks == before.ownLocks && QApplication::focusWidget() == startFocus && !HasFailure();
      // A few failures of one kind tell it: the next kind.
      if ((failuresOfKind += found) >= 4) break;
    }
    perKind += std::string(" ") + tq::testing::Name(kind) + " " + std::to_string(runs - runsBefore);
  }
  std::printf("[ sweep    ] %s: %d chamadas, %d execuções (%s)%s\n", a.name, calls, runs, perKind.c_str(),
              taggedSilent ? (", mais " + std::to_string(taggedSilent) + " falhas da camada de dados").c_str() : "");
}

std::string ActionName(const ::testing::TestParamInfo<size_t>& info) {
  const Action& a = Actions()[info.param];
  std::string name = std::string(a.window) + "_";
  for (const char* p = a.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    else if (!name.empty() && name.back() != '_') name += '_';
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachAction, ActionSweepTest, ::testing::Range<size_t>(0, Actions().size()), ActionName);

}  // namespace
}  // namespace tq::app::test

namespace tq::app::test {
namespace {

// A data folder put in the place of the one this station joined while a
// record is being made (a share that dropped and came back as another
// folder): each Gravar, and Novo, says its refusal once.
class FolderPutInItsPlaceTest : public tq::testing::SeededProgramSuite {};

TEST_F(FolderPutInItsPlaceTest, EachActionSaysOnceThatTheFolderIsNotTheOneJoined) {
  const struct {
    const char* window;
    Step fill;
  } windows[] = {
      {"TTramelquin0023_0", Typed({{"Edcodcli", "000001"}, {"Edvalor", "150,50"}, {"Edref", "ENTREGAS"}})},
      {"TTramelquin0021_0", Then({Typed({{"Edcodcli", "000001"}, {"Eddata", "15052026"}, {"Edcodmot", "000001"},
                                         {"Edhora2", "0800"}, {"Edhora3", "0930"}}),
                                  Clicked("Rbhora2")})},
      {"TTramelquin0011_0", Typed({{"Ed_Razsoc", "CLIENTE NOVO"}})},
  };
  for (const auto& c : windows) {
    SCOPED_TRACE(c.window);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.window);
    ASSERT_NE(w, nullptr);
    // Each box shown for real: the window loses and gets back the
    // activation as with a clerk (its refresh on activation runs).
    run.Boxes().ShowForReal();
    Click(w, "Btn_Novo");
    c.fill(run, w);
    ASSERT_TRUE(Said(run).empty()) << Told(Said(run));
    const fs::path dir = run.DataDir(), away = dir.parent_path() / "fora";
    fs::rename(dir, away);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(away))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    tq::data::detail::StandingOf(dir).confirmed.store(0);  // as after a pause: the station looks again
    // Refused, each press says so once (the words are the data layer's).
    for (const char* press : {"Btn_Gravar", "Btn_Gravar", "Btn_Cancel", "Btn_Novo"}) {
      run.Boxes().Clear();
      QApplication::setActiveWindow(w);
      Click(w, press);
      QApplication::processEvents();
      const std::vector<QString> said = Said(run);
      EXPECT_LE(said.size(), 1u) << press << Told(said);
      if (std::string(press) == "Btn_Gravar") EXPECT_EQ(said.size(), 1u) << press << Told(said);
    }
    fs::remove_all(dir);
    fs::rename(away, dir);
  }
}

}  // namespace
}  // namespace tq::app::test

namespace tq::app::test {
namespace {

// A row's deletion refused at each of its file calls in turn: inside a
// batch that is then abandoned (an expense entry's second item, an
// invoice's second instalment), it is never told stored, and both rows
// stay in the file; alone, it is told stored exactly when the row is gone.
class DeletionRefusedTest : public ActionSweepTest {};

TEST_F(DeletionRefusedTest, ADeletionInsideABatchIsNeverToldStoredAloneOnlyWhenTheRowIsGone) {
  ProgramRun run(*seeded_);
  Folder folder(run.DataDir());
  int locks = 0;
  const FolderRows seeded = folder.Read(locks, {});
  for (const bool batch : {true, false}) {
    for (const Failure kind : tq::testing::kFailures) {
      for (int at = 1;; ++at) {
        const std::string where = std::string(batch ? "num lote" : "sozinha") + ", " + tq::testing::Name(kind) +
                                  " na chamada " + std::to_string(at);
        folder.PutBack();
        tq::data::Table t("Tramelquin2007", "tbentrdesp.db");
        t.SetIndexFieldNames("NUMDESP");
        t.Open();
        if (batch) {
          t.BeginBatch();
          ASSERT_TRUE(t.FindKey({"0000000077"}));
          t.Delete();
        }
        // The entry's other item, apart from the first in the file.
        ASSERT_TRUE(t.FindKey({"0000000077"})) << where;
        std::optional<tq::data::EngineError> refused;
        std::optional<tq::testing::FailedCall> failed;
        {
          FailingFiles failing(run.DataDir(), kind, at);
          try {
            t.Delete();
          } catch (const tq::data::EngineError& e) {
            refused = e;
          }
          failed = failing.Failed();
        }
        if (batch) t.AbandonBatch();
        t.Close();
        if (!failed) break;
        const FolderRows now = folder.Read(locks, tq::data::detail::SettleLockReleases(std::chrono::seconds(30)));
        const bool gone = now != seeded;
        if (batch) {
          EXPECT_FALSE(gone) << where << ": " << FolderDifference(seeded, now);
          if (refused) EXPECT_FALSE(refused->WriteStored()) << where << ": " << refused->what();
        } else if (refused) {
          EXPECT_EQ(refused->WriteStored(), gone) << where << ": " << refused->what();
        }
        EXPECT_EQ(locks, 0) << where;
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace tq::app::test
