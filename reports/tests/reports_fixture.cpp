/*
 * Provides the report-window test fixture. SetUp builds the application, fixture folder, seeded
 * data and data module, then creates each report window and its output-choice dialog and registers
 * them by class name so Window and Dialog can look them up. TearDown unregisters and deletes those
 * forms in reverse order. The helpers drive controls the way a user would, catch the modal output
 * dialog during Print, and read back query keys, message-box texts and captured preview page
 * models. Free functions load golden files, query HTML through xmllint, measure printed line
 * widths and find text items in page models.
 */
#include "reports/tests/reports_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QComboBox>
#include <QFocusEvent>

#include <cstdio>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "output/document_codes.h"
#include "output/preview/preview_filler.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "reports/register.h"
#include "reports/report_windows.h"

namespace tq::reports::testing {

// Adds 100 billed orders, cycling clients by k%2 and drivers by k%3. For k=0: client and driver
// 000001, end 13:40, client value 110,00 as a package, fee 3,50, driver package 35,00, driver fee
// 1,25, comanda 0000000101, day 31, "À VISTA".
void AddAugustOrders() {
  const char* clients[][2] = {{"000001", "ALFA COMERCIO LTDA"}, {"000002", "BETA SERVICOS ME"}};
  const char* drivers[][2] = {{"000001", "ANA MOTOBOY"}, {"000002", "BRUNO SOUZA"}, {"000006", "DIEGO SALARIO FIXO"}};
  for (int k = 0; k < 100; ++k) {
    const auto* client = clients[k % 2];
    const auto* driver = drivers[k % 3];
    tq::issuing::OrderInputs in;
    in.clientCode = client[0];
    in.driverCode = driver[0];
    in.start = "08:00";
    in.end = k % 4 ? "10:15" : "13:40";
    in.startChecked = true;
    in.clientValue = k % 5 ? "20,00" : "110,00";
    in.clientPackage = k % 5 == 0;
    in.clientFee = k % 7 ? "0,00" : "3,50";
    in.driverPackage = k % 6 == 0;
    in.driverValue = in.driverPackage ? "35,00" : "0,00";
    in.driverFee = k % 4 ? "0,00" : "1,25";
    char comanda[16], day[16];
    std::snprintf(comanda, sizeof comanda, "%010d", 101 + k);
    // The day counts down from 31 to 1 and then repeats (k=30 gives 01, k=31 gives 31).
    std::snprintf(day, sizeof day, "%02d/08/2026", 31 - k % 31);
    tq::testing::AddBilledOrder({comanda, day, client[1], driver[1], k % 3 ? "FATURADO" : "À VISTA", in});
  }
}

void ReportsTest::SetUp() {
  tq::ui::EnsureApplication();
  folder = std::make_unique<tq::testing::FixtureFolder>();
  tq::testing::SeedRegistrations();
  tq::testing::SeedReportRows();
  tq::testing::SeedFinance();
  tq::testing::SeedAccountReportRows();
  boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
  data = std::make_unique<tq::core::TDataModule1>();
  // Set before the forms are built below; TearDown clears it before the module is destroyed.
  tq::core::DataModule1 = data.get();
  tq::reports::RegisterWindows();
  // Page models are captured into previews for the tests to inspect instead of being shown.
  tq::output::preview::SetPreviewHook([this](const tq::report::PageModel& m) { previews.push_back(m); });
  for (const auto& d : ReportWindowDescriptions()) {
    // Each description yields two forms: its report window and the dialog named by its document
    // code.
    for (const std::string cls : {std::string(d.windowClass()), std::string(tq::output::FindDocument(d.code)->dialog)}) {
      QWidget* w = tq::core::FindFormFactory(cls)(nullptr);
      tq::core::SetForm(cls, w);
      forms_.push_back(w);
    }
  }
}

void ReportsTest::TearDown() {
  tq::output::preview::SetPreviewHook({});
  // Each form is unregistered under its object name before deletion, so the registry never keeps a
  // deleted pointer.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    tq::core::SetForm((*it)->objectName().toStdString(), nullptr);
    delete *it;
  }
  forms_.clear();
  // Cleared before reset so nothing reads a destroyed module through the global pointer.
  tq::core::DataModule1 = nullptr;
  data.reset();
  boxes.reset();
  folder.reset();
}

tq::forms::ReportWindow* ReportsTest::Window(const std::string& code) {
  return dynamic_cast<tq::forms::ReportWindow*>(
      tq::core::FindForm(ReportWindowDescriptionOf(code).windowClass()));
}

tq::forms::OutputChoiceDialog* ReportsTest::Dialog(const std::string& code) {
  return dynamic_cast<tq::forms::OutputChoiceDialog*>(tq::core::FindForm(tq::output::FindDocument(code)->dialog));
}

void ReportsTest::Set(QWidget* form, const char* control, const QString& text) {
  QWidget* c = tq::ui::FindControl(form, QString::fromLatin1(control));
  ASSERT_NE(c, nullptr) << control;
  auto* edit = qobject_cast<QLineEdit*>(c);
  // Mask edits and non-edit controls get their text set directly; only plain line edits receive
  // real keystrokes.
  if (!edit || qobject_cast<tq::ui::MaskEdit*>(c)) {
    tq::ui::SetControlText(c, text);
    return;
  }
  // A code is typed as the user types it (the edit keeps the focus).
  auto* form_ = dynamic_cast<tq::ui::FormBehaviour*>(form);
  // The form must be visible and active for the edit to take focus.
  if (form_ && !form->isVisible()) form_->ShowForm();
  QApplication::setActiveWindow(form);
  edit->setFocus(Qt::OtherFocusReason);
  // Delivers the focus events before the keys are typed.
  QApplication::processEvents();
  edit->clear();
  QTest::keyClicks(edit, text);
}

QString ReportsTest::Text(QWidget* form, const char* control) {
  return tq::ui::ControlText(tq::ui::FindControl(form, QString::fromLatin1(control)));
}

void ReportsTest::Click(QWidget* form, const char* control) {
  auto* b = qobject_cast<QAbstractButton*>(tq::ui::FindControl(form, QString::fromLatin1(control)));
  ASSERT_NE(b, nullptr) << control;
  b->click();
}

void ReportsTest::Choose(QWidget* form, const char* control, int item) {
  QWidget* c = tq::ui::FindControl(form, QString::fromLatin1(control));
  if (auto* g = qobject_cast<tq::ui::RadioGroup*>(c)) g->SetItemIndex(item);
  else if (auto* combo = qobject_cast<QComboBox*>(c)) combo->setCurrentIndex(item);
  else FAIL() << control;
}

void ReportsTest::Leave(QWidget* form, const char* control) {
  QWidget* c = tq::ui::FindControl(form, QString::fromLatin1(control));
  ASSERT_NE(c, nullptr) << control;
  // The form is shown first so that focus changes actually happen.
  auto* form_ = dynamic_cast<tq::ui::FormBehaviour*>(form);
  if (form_ && !form->isVisible()) form_->ShowForm();
  c->setFocus();
  QApplication::processEvents();
  // Focus to another control of the window: the exit handler runs.
  for (QWidget* next = c->nextInFocusChain(); next && next != c; next = next->nextInFocusChain()) {
    if (next->isEnabled() && next->focusPolicy() != Qt::NoFocus && next->window() == form) {
      next->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  QApplication::processEvents();
}

bool ReportsTest::Print(const std::string& code,
                        const std::function<void(tq::forms::OutputChoiceDialog&)>& whileShown) {
  bool shown = false;
  // Only an OutputChoiceDialog marks the dialog as shown; other modal forms are ignored.
  boxes->OnModalForm([&](QWidget& form) {
    auto* dialog = dynamic_cast<tq::forms::OutputChoiceDialog*>(&form);
    if (!dialog) return;
    shown = true;
    if (whileShown) whileShown(*dialog);
  });
  Window(code)->Btn_Imprimir->click();  // as the user presses it: the typed input committed first
  // Removes the handler so modal forms shown later are not intercepted.
  boxes->OnModalForm({});
  return shown;
}

std::vector<std::string> ReportsTest::Keys(const std::string& code) {
  std::vector<std::string> keys;
  tq::forms::ReportWindow* w = Window(code);
  // Report 48_0 reads two tables. Headers give "H"+Codigo and details give "D"+Codigo+":"+Comanda,
  // e.g. D000001:0000000101. A table that was closed is opened only for the read.
  if (code == "48_0") {
    for (const char* name : {"TBRelatorio8_1", "TBRelatorio8_2"}) {
      tq::data::Table& t = *w->FormTable(name);
      const bool open = t.Active();
      if (!open) t.Open();
      for (t.First(); !t.Eof(); t.Next())
        keys.push_back(std::string(name == std::string("TBRelatorio8_1") ? "H" : "D") +
                       t.FieldByName("Codigo").AsString() +
                       (name == std::string("TBRelatorio8_2") ? ":" + t.FieldByName("Comanda").AsString() : ""));
      if (!open) t.Close();
    }
    return keys;
  }
  tq::data::Query& q = w->query1();
  const std::string table = w->description().tableName;
  // The key field depends on the report's table; any other table gives Duplicata/Parcela.
  for (q.First(); !q.Eof(); q.Next()) {
    if (table == "tbordem") keys.push_back(q.FieldByName("Comanda").AsString());
    else if (table == "tbentrdesp") keys.push_back(q.FieldByName("NumDesp").AsString());
    else if (table == "tblancamento") keys.push_back(q.FieldByName("NumLanc").AsString());
    else if (table == "tbboleto") keys.push_back(q.FieldByName("NumDoc").AsString());
    else keys.push_back(q.FieldByName("Duplicata").AsString() + "/" + q.FieldByName("Parcela").AsString());
  }
  // Rewinds the cursor so later reads start at the first row.
  q.First();
  return keys;
}

std::vector<QString> ReportsTest::TakeBoxes() {
  auto texts = boxes->texts();
  // Cleared so the next call returns only texts recorded after this one.
  boxes->Clear();
  return texts;
}

void ReportsTest::Reactivate(QWidget* form) {
  // Showing another form and then the target makes the target activate again, which fires its
  // activation handling.
  tq::ui::Form other(QStringLiteral("TOutraJanela"));
  other.ShowForm();
  dynamic_cast<tq::ui::FormBehaviour*>(form)->ShowForm();
}

void ReportsTest::Output(tq::forms::OutputChoiceDialog& dialog, int item, const QString& path) {
  dialog.Edtip->SetItemIndex(item);
  // A null path leaves the path field unchanged; an empty but non-null path sets it empty.
  if (!path.isNull()) tq::ui::SetControlText(dialog.Edcam, path);
  dialog.Btn_ImprimirClick();
}

std::string Golden(const std::string& name) {
  return ReadBytes(std::filesystem::path(TQ_SOURCE_DIR) / "reports/tests/golden" / name);
}

std::string XPath(const std::filesystem::path& html, const std::string& expr) {
  // normalize-space collapses whitespace, and xmllint errors are discarded, so a failed query
  // yields an empty string.
  std::string out = RunCommand("xmllint --html --encode UTF-8 --xpath 'normalize-space(" + expr + ")' '" +
                               html.string() + "' 2>/dev/null");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Returns the widest line in printed columns. ESC skips itself and the next byte. After 0x0E each
// printable byte counts two until 0x14. Other bytes below 0x20 count zero. For example, 0x0E "AB"
// is 4 columns. Each byte of a multi-byte UTF-8 character counts separately.
int WidestLine(const std::string& text) {
  int widest = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int columns = 0;
    bool wide = false;
    for (size_t i = start; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == 0x1b) {
        ++i;  // ESC and the letter after it
        continue;
      }
      if (c == 0x0e) wide = true;
      if (c == 0x14) wide = false;
      if (c >= 0x20) columns += wide ? 2 : 1;
    }
    widest = std::max(widest, columns);
    start = end + 1;
  }
  return widest;
}

// Collects every text item with this element name, across all pages, in page order.
std::vector<const tq::report::TextItem*> ItemsOf(const tq::report::PageModel& m, const std::string& name) {
  std::vector<const tq::report::TextItem*> out;
  for (const auto& page : m.pages)
    for (const auto& item : page.items)
      if (const auto* t = std::get_if<tq::report::TextItem>(&item))
        if (t->element == name) out.push_back(t);
  return out;
}

std::string TextOf(const tq::report::PageModel& m, const std::string& name) {
  const auto items = ItemsOf(m, name);
  return items.empty() ? "<none>" : items.front()->text;
}

// Owns its own table indexed on the given key field and takes the given class name as its object
// name.
FakeLookup::FakeLookup(const char* cls, const char* table, const char* key)
    : table_(std::make_unique<tq::data::Table>("Tramelquin2007", table)), search_(new QLineEdit(this)) {
  setObjectName(QString::fromLatin1(cls));
  table_->SetIndexFieldNames(key);
}

// Stores the tag and carry routine for Confirm, then shows itself as the real lookup would.
void FakeLookup::Launch(const std::string& tag, tq::core::CarryRoutine carry) {
  tag_ = tag;
  carry_ = carry;
  show();
}

void FakeLookup::Confirm(const std::string& code) {
  table_->Open();
  // Positions the table on code before the routine runs, so the routine sees that record as
  // current.
  table_->FindKey({code});
  carry_(tag_);
}

}  // namespace tq::reports::testing
