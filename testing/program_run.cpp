/*
 * Drives whole-program runs for tests. SeededData starts the program once, closes every form and
 * seeds fixture rows. Each ProgramRun copies that folder into its own, records message boxes,
 * prints modal output dialogs to a file and starts the program. Tests act through Show, Pick, Type
 * and Tab, then Take gathers an Outcome that Describe and Difference render.
 */
#include "testing/program_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/composition.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/lookup_dialog.h"
#include "platform/data/schema.h"
#include "platform/data/share_check.h"
#include "platform/system/ascii.h"
#include "platform/system/paths.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/radio_group.h"
#include "shell/startup.h"

namespace tq::testing {
namespace fs = std::filesystem;

namespace {

// The user set as current at every start, before any test acts.
constexpr char kUser[] = "MARIA";
// Path typed into the output dialog; the printed file is read back from it with ".txt" added,
// after ResolvePath.
constexpr char kDocument[] = "C:\\Tramelquin2007\\Relatorios\\conferencia";

void StartProgram() {
  tq::shell::CreateProgramForms(&tq::app::RegisterSubsystems);
  tq::core::SetCurrentUser(kUser);
  QApplication::processEvents();
}

// The regular files and folders under `from`, into `to`; not the files of
// the stations writing it (a copy of a folder is no station's).
void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    // The check runs at every depth, since each recursive call applies it to its own entries.
    if (entry.path().filename() == tq::data::kStationsFolder) continue;
    if (entry.is_directory())
      CopyFolder(entry.path(), to / entry.path().filename());
    else if (entry.is_regular_file())
      fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

std::string ReadFile(const fs::path& p) {
  // Binary mode keeps line ends as written, so documents of two runs compare byte for byte; an
  // unreadable file gives an empty string.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

SeededData::SeededData() : folder_(std::make_unique<tq::testing::TempDataFolder>()) {
  tq::ui::MessageBoxRecorder boxes;
  // The first start's work (users, work tables) once, here.
  StartProgram();
  // Forms from the first start are destroyed before seeding; each ProgramRun creates its own after
  // copying the folder.
  tq::shell::DestroyAllForms();
  tq::testing::SeedRegistrations();
  tq::testing::SeedParameters();
  tq::testing::SeedOrders();
  tq::testing::SeedReceipts();
  tq::testing::SeedFinance();
  tq::testing::SeedSlips();
}

ProgramRun::ProgramRun(const SeededData& seeded) : ProgramRun(seeded.DataDir()) {}

ProgramRun::ProgramRun(const fs::path& seededDataDir)
    : folder_(std::make_unique<tq::testing::TempDataFolder>()),
      boxes_(std::make_unique<tq::ui::MessageBoxRecorder>()) {
  // Copied before StartProgram, so start-up finds the seeded rows already in place.
  CopyFolder(seededDataDir, folder_->dataDir());
  // Each modal form the recorder reports goes to PrintToFile, which ignores forms lacking the
  // output dialog's controls.
  boxes_->OnModalForm([this](QWidget& form) { PrintToFile(form); });
  StartProgram();
}

ProgramRun::~ProgramRun() {
  // Forms go first, while the folder they use still exists; then the recorder, then the folder.
  tq::shell::DestroyAllForms();
  boxes_.reset();
  folder_.reset();
}

QWidget* ProgramRun::Window(const std::string& className) const { return tq::core::FindForm(className); }

QWidget* ProgramRun::Show(const std::string& className) {
  QWidget* w = Window(className);
  if (!w) return nullptr;
  if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(w)) form->ShowForm();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
  return w;
}

void ProgramRun::Pick(const std::string& lookupClass, const QString& search) {
  tq::core::LookupSource* lookup = tq::core::FindLookup(lookupClass);
  if (!lookup) return;
  lookup->SearchEdit()->setText(search);
  // Retornar is clicked only when the lookup widget is a LookupDialog; otherwise only the search
  // text is set.
  if (auto* dialog = dynamic_cast<tq::forms::LookupDialog*>(lookup->LookupWidget())) dialog->Btn_Retornar->click();
  QApplication::processEvents();
}

void ProgramRun::Type(QWidget* input, const QString& text) {
  // The window is activated and the control focused before keys are sent, so focus-driven handlers
  // run as for a user.
  QApplication::setActiveWindow(input->window());
  input->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  if (auto* combo = qobject_cast<QComboBox*>(input)) {
    if (combo->isEditable()) {
      combo->lineEdit()->selectAll();
      QTest::keyClicks(combo->lineEdit(), text);
    } else {
      combo->setCurrentText(text);
    }
    return;
  }
  if (auto* mask = qobject_cast<tq::ui::MaskEdit*>(input)) {
    // Cleared with the cursor at 0 so typed characters fill the mask from its start.
    mask->clear();
    mask->setCursorPosition(0);
    QTest::keyClicks(mask, text);
    return;
  }
  // Selecting all makes typing replace the text; widgets of no handled kind receive nothing.
  if (auto* edit = qobject_cast<QLineEdit*>(input)) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
    return;
  }
}

void ProgramRun::Tab(QWidget* from) {
  // Processing events lets handlers triggered by leaving the control, such as exit checks, finish
  // before returning.
  QTest::keyClick(from, Qt::Key_Tab);
  QApplication::processEvents();
}

void ProgramRun::PrintToFile(QWidget& dialog) {
  auto* kind = dialog.findChild<tq::ui::RadioGroup*>(QStringLiteral("Edtip"));
  auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("Edcam"));
  auto* print = dialog.findChild<QToolButton*>(QStringLiteral("Btn_Imprimir"));
  // A dialog lacking any of the three controls is not taken for the output dialog and is left
  // alone.
  if (!kind || !path || !print) return;
  kind->SetItemIndex(kind->Items().indexOf(QStringLiteral("Criar um Arquivo")));
  path->setText(QString::fromLatin1(kDocument));
  if (auto* one = dialog.findChild<QAbstractButton*>(QStringLiteral("Ed1"))) one->setChecked(true);
  print->click();
  QApplication::processEvents();
  // Removed after reading so a later print cannot leave a stale file behind to be read.
  const fs::path written = tq::sys::ResolvePath(std::string(kDocument) + ".txt");
  document_ = ReadFile(written);
  fs::remove(written);
}

// Prints any visible output dialog first, then records each named child of `window` by widget
// kind: text for edits, combos and labels, "[x]" or empty for buttons, with " (off)" appended when
// disabled. E.g. a disabled unchecked checkbox Ed1 records Ed1 = " (off)"; widgets of other kinds
// are left out.
Outcome ProgramRun::Take(QWidget* window) {
  Outcome o;
  // A modeless output dialog the action showed prints to a file.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->findChild<tq::ui::RadioGroup*>(QStringLiteral("Edtip"))) PrintToFile(*w);
  // document_ holds the last file printed by this run, whether just now or by an earlier modal
  // dialog.
  o.document = document_;
  for (QObject* child : window->findChildren<QWidget*>()) {
    const QString name = child->objectName();
    // Unnamed widgets and Qt's internal "qt_" children are skipped, so only the form's own
    // controls are compared.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    auto* w = static_cast<QWidget*>(child);
    QString value;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      value = e->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      value = c->currentText();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      value = b->isCheckable() && b->isChecked() ? QStringLiteral("[x]") : QString();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      value = l->text();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      value = t->toPlainText();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      value = p->toPlainText();
    } else {
      continue;
    }
    o.controls[name] = value + (w->isEnabled() ? QString() : QStringLiteral(" (off)"));
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && dynamic_cast<tq::ui::FormBehaviour*>(w)) o.onView << w->objectName();
  // Sorted so the list does not depend on the order Qt returns top-level widgets.
  o.onView.sort();
  // Texts naming a file of this run name it from the run's own folder, so
  // that two runs compare.
  const QString root = QString::fromStdString(folder_->root().string());
  // A box text "Erro em R/x.db", R being this run's root, becomes "Erro em <run>/x.db".
  for (QString text : boxes_->texts()) o.boxes.push_back(text.replace(root, QStringLiteral("<run>")));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder_->dataDir())) {
    std::string name = entry.path().filename().string();
    // Lower-cased on both sides, so a table whose file name differs only in case is still found.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return tq::ascii::ToLower(c); });
    files.push_back(name);
  }
  for (const tq::data::TableDef* def : tq::data::AllTables()) {
    std::string file = def->name + ".db";
    std::transform(file.begin(), file.end(), file.begin(), [](char c) { return tq::ascii::ToLower(c); });
    // Tables with no .db file in the data folder are left out rather than read.
    if (std::find(files.begin(), files.end(), file) == files.end()) continue;
    o.tables[def->name] = tq::testing::Rows(def->name, "");
  }
  return o;
}

std::string Describe(const Outcome& o) {
  std::ostringstream s;
  for (const QString& b : o.boxes) s << "box: " << b.toStdString() << "\n";
  for (const auto& [name, value] : o.controls) s << name.toStdString() << "=" << value.toStdString() << "\n";
  s << "on view: " << o.onView.join(QStringLiteral(", ")).toStdString() << "\n";
  return s.str();
}

std::string Difference(const Outcome& a, const Outcome& b) {
  std::ostringstream s;
  if (a.boxes != b.boxes) {
    s << "boxes:";
    for (const QString& t : a.boxes) s << " [" << t.toStdString() << "]";
    s << " vs";
    for (const QString& t : b.boxes) s << " [" << t.toStdString() << "]";
    s << "\n";
  }
  for (const auto& [name, value] : a.controls) {
    auto it = b.controls.find(name);
    const QString other = it == b.controls.end() ? QStringLiteral("<none>") : it->second;
    if (other != value)
      s << name.toStdString() << ": \"" << value.toStdString() << "\" vs \"" << other.toStdString() << "\"\n";
  }
  if (a.onView != b.onView)
    s << "on view: " << a.onView.join(' ').toStdString() << " vs " << b.onView.join(' ').toStdString() << "\n";
  for (const auto& [table, rows] : a.tables) {
    auto it = b.tables.find(table);
    if (it == b.tables.end()) {
      s << "table " << table << " only in the first\n";
      continue;
    }
    if (it->second == rows) continue;
    // Rows are compared by index up to the shorter count; extra rows show only in the counts, and
    // fields absent from b's row are skipped.
    s << "table " << table << ": " << rows.size() << " rows vs " << it->second.size() << "\n";
    for (size_t i = 0; i < std::min(rows.size(), it->second.size()); ++i)
      for (const auto& [field, value] : rows[i]) {
        auto f = it->second[i].find(field);
        if (f != it->second[i].end() && f->second != value)
          s << "  row " << i << " " << field << ": \"" << value << "\" vs \"" << f->second << "\"\n";
      }
  }
  if (a.document != b.document) s << "documents differ\n";
  return s.str();
}

bool CommitsTypedInput(const QAbstractButton* button) {
  // An unset property reads as false.
  return button->property(tq::ui::kCommitsInputProperty).toBool();
}

bool HasExitCheck(const QWidget* control) { return tq::ui::HasExitHandler(control); }

}  // namespace tq::testing
