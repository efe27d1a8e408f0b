// The output choice dialog pattern over its 27 members, as the program
// registers them: one table of (member, state, action) and what follows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <optional>

#include "app/composition.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/output_choice_dialog.h"
#include "output/document_codes.h"
#include "output/html/html_documents.h"
#include "output/preview/preview_documents.h"
#include "output/text/text_documents.h"
#include "output/writers.h"
#include "platform/system/paths.h"
#include "platform/ui/edits.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/radio_group.h"
#include "registrations/listing_dialogs.h"
#include "registrations/tests/lookup_test_support.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/fixture.h"

namespace tq::forms {
namespace {

// The members as the dialog's table of members gives them: class, code,
// items, first item, default path, items that edit the path ("HTML, file"
// or "file"), shown modally.
struct PartMember {
  const char* dialog;
  const char* code;
  int items;
  const char* first;
  const char* path;
  bool htmlEditsPath;
  bool modal;
};
const char* const kReports = "C:\\Tramelquin2007\\Relatorios\\";
const PartMember kMembers[] = {
    {"TTramelquin0011_2", "11_0", 3, "Jato de Tinta ou LaserJet", "cadcli", false, false},
    {"TTramelquin0012_2", "12_0", 3, "Jato de Tinta ou LaserJet", "cadmot", false, false},
    {"TTramelquin0013_2", "13_0", 3, "Jato de Tinta", "caddesp", false, true},
    {"TTramelquin0021_5", "21_0", 4, "Jato de Tinta", "OS", true, false},
    {"TTramelquin0023_4", "23_0", 4, "Jato de Tinta", "Recibo", false, false},
    {"TTramelquin0041_1", "41_0", 4, "Jato de Tinta", "Rel01", true, true},
    {"TTramelquin0042_1", "42_0", 4, "Jato de Tinta", "Rel02", true, true},
    {"TTramelquin0043_1", "43_0", 4, "Jato de Tinta", "Rel03", false, true},
    {"TTramelquin0044_1", "44_0", 4, "Jato de Tinta", "Rel04", true, true},
    {"TTramelquin0045_1", "45_0", 4, "Jato de Tinta", "Rel05", true, true},
    {"TTramelquin0046_1", "46_0", 4, "Jato de Tinta", "Rel06", true, true},
    {"TTramelquin0047_1", "47_0", 4, "Jato de Tinta", "Rel07", true, true},
    {"TTramelquin0048_1", "48_0", 4, "Jato de Tinta", "Rel08", true, true},
    {"TTramelquin0049_011", "49_01", 4, "Jato de Tinta", "Rel09", true, true},
    {"TTramelquin0049_021", "49_02", 4, "Jato de Tinta", "Rel10", true, true},
    {"TTramelquin004a_011", "4a_01", 4, "Jato de Tinta", "Rel11", true, true},
    {"TTramelquin004a_021", "4a_02", 4, "Jato de Tinta", "Rel12", true, true},
    {"TTramelquin004b_011", "4b_01", 4, "Jato de Tinta", "Rel13", true, true},
    {"TTramelquin004b_021", "4b_02", 4, "Jato de Tinta", "Rel14", true, true},
    {"TTramelquin004c_1", "4c_0", 4, "Jato de Tinta", "Rel15", true, true},
    {"TTramelquin004d_1", "4d_0", 4, "Jato de Tinta", "Rel16", true, true},
    {"TTramelquin004e_011", "4e_01", 4, "Jato de Tinta", "Rel17", true, true},
    {"TTramelquin004e_021", "4e_02", 4, "Jato de Tinta", "Rel18", true, true},
    {"TTramelquin004f_011", "4f_01", 4, "Jato de Tinta", "Rel19", true, true},
    {"TTramelquin004f_021", "4f_02", 4, "Jato de Tinta", "Rel20", true, true},
    {"TTramelquin0061_2", "61_0", 3, "Jato de Tinta", "C:\\TramelquinXP\\Relatorios\\Rel17", false, false},
    {"TTramelquin0064_1", "64_0", 4, "Jato de Tinta", "C:\\TramelquinXP\\Relatorios\\Rel18", true, true},
};

bool IsListing(const PartMember& m) { return std::string(m.code) <= "13_0"; }
bool HasCopies(const PartMember& m) { return std::string(m.code) == "21_0" || std::string(m.code) == "23_0"; }
bool ResetsAfterPrint(const PartMember& m) { return std::string(m.code) == "41_0"; }

// The number shown in the order and receipt windows.
const char* const kOrderNumber = "0000000042";
const char* const kReceiptNumber = "0000000007";

QString DefaultPath(const PartMember& m) {
  QString path = QString::fromUtf8(m.path);
  if (!path.startsWith("C:")) path = QString::fromUtf8(kReports) + path;
  if (std::string(m.code) == "21_0") path += kOrderNumber;
  if (std::string(m.code) == "23_0") path += kReceiptNumber;
  return path;
}

// The folder on this host that the default path's file goes to.
QString DefaultFolder(const PartMember& m) {
  return QString::fromStdString(tq::sys::ResolvePath(DefaultPath(m).toStdString()).parent_path().string());
}

int FileItem(const PartMember& m) { return m.items - 1; }
bool EditsPath(const PartMember& m, int item) {
  return item == FileItem(m) || (m.items == 4 && m.htmlEditsPath && item == 2);
}

enum class State {
  Fresh,          // as shown, nothing chosen
  Item,           // an item clicked
  ItemBlankPath,  // an item clicked, the path edit emptied to blanks
  ItemTypedPath,  // an item clicked, an existing folder typed as the path
  NoCopy,         // an item clicked, neither copy ticked (order and receipt)
  NoRange,        // an item clicked, no range chosen (listings)
};
enum class Action { None, Imprimir, Limpar, Retornar, Caminho, ClickAgain };

// What the dialog shows and does after an action.
struct Outcome {
  int item = -1;
  bool pathEnabled = false;
  QString path;
  std::string writer;  // "P0", "T1", "H2:<path>", "T2:<path>" ... or "" for none
  QString message;     // "" for none
  bool visible = true;
  QString browserStart;  // where the folder browser opened ("-" when not opened)

  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "{item " << o.item << ", path " << (o.pathEnabled ? "enabled" : "disabled") << " \""
            << o.path.toStdString() << "\", writer \"" << o.writer << "\", message \"" << o.message.toStdString()
            << "\", " << (o.visible ? "shown" : "hidden") << ", browser \"" << o.browserStart.toStdString() << "\"}";
}

const QString kChosenFolder = QStringLiteral("/srv/relatorios/escolhida");

// What the Parts say follows (state, item, action) in member m; nullopt for
// a combination the member does not have.
std::optional<Outcome> Expected(const PartMember& m, State s, int item, Action a, const QString& typed) {
  if (s == State::NoCopy && !HasCopies(m)) return std::nullopt;
  if (s == State::NoRange && !IsListing(m)) return std::nullopt;
  if ((s == State::ItemBlankPath || s == State::ItemTypedPath || a == Action::Caminho) && !EditsPath(m, item))
    return std::nullopt;
  Outcome o;
  o.path = DefaultPath(m);
  o.browserStart = "-";
  if (s != State::Fresh) {
    o.item = item;
    o.pathEnabled = EditsPath(m, item);
    if (s == State::ItemBlankPath) o.path = "  ";
    if (s == State::ItemTypedPath) o.path = typed;
  }
  auto reset = [&] {
    o.item = -1;
    o.pathEnabled = false;
    o.path = DefaultPath(m);
  };
  switch (a) {
    case Action::None: break;
    case Action::Limpar: reset(); break;
    case Action::Retornar:
      reset();
      o.visible = false;
      break;
    case Action::ClickAgain: o.path = DefaultPath(m); break;  // another item, then this one
    case Action::Caminho:
      o.browserStart = s == State::ItemTypedPath ? typed : DefaultFolder(m);
      o.path = kChosenFolder;
      break;
    case Action::Imprimir:
      if (s == State::NoRange) {
        o.message = QString::fromUtf8(tq::registrations::kMsgChooseListing);
      } else if (s == State::Fresh || s == State::NoCopy) {
        o.message = IsListing(m) ? "Informe qual o tipo de impressão que deseja."
                                 : "Informe qual o tipo de impressão que deseja imprimir.";
      } else if (s == State::ItemBlankPath) {
        o.message = "Informe o caminho aonde deve ser gravado e o nome do arquivo.";
      } else {
        const bool file = item == FileItem(m), html = m.items == 4 && item == 2;
        o.writer = std::string(item == 0 ? "P" : file ? "T" : html ? "H" : "T") + std::to_string(item);
        if (file || html) o.writer += ":" + o.path.toStdString();
      }
      if (ResetsAfterPrint(m)) {
        reset();
        o.visible = false;
      }
      break;
  }
  return o;
}

class OutputChoiceDialogTest : public tq::registrations::RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    tq::app::RegisterSubsystems();
    tq::testing::SeedRegistrations();
    order = std::make_unique<tq::registrations::FakeWindow>("TTramelquin0021_0",
                                                            std::initializer_list<const char*>{"Edcomanda"});
    receipt = std::make_unique<tq::registrations::FakeWindow>("TTramelquin0023_0",
                                                              std::initializer_list<const char*>{"Edrecibo"});
    order->SetText("Edcomanda", kOrderNumber);
    receipt->SetText("Edrecibo", kReceiptNumber);
    for (const char* reports : {"C:\\Tramelquin2007\\Relatorios", "C:\\TramelquinXP\\Relatorios"})
      std::filesystem::create_directories(tq::sys::ResolvePath(reports));
    // Every writer's branch records what it was asked for.
    for (const auto& doc : tq::output::DocumentCatalogue())
      for (auto [w, letter] : {std::pair{tq::output::kPreview, "P"}, std::pair{tq::output::kText, "T"},
                               std::pair{tq::output::kHtml, "H"}})
        if (doc.writers & w)
          tq::output::RegisterDocument(w, doc.code, [this, letter = std::string(letter), code = std::string(doc.code)](
                                                        const tq::output::OutputChoice& c) {
            std::string call = letter + std::to_string(c.itemIndex);
            if (c.itemIndex >= 2) call += ":" + c.path;
            calls.push_back(code + " " + call);
          });
    tq::ui::SetFolderBrowserHook([this](const QString&, const QString& start) -> std::optional<QString> {
      browserStart = start;
      return kChosenFolder;
    });
  }
  void TearDown() override {
    tq::ui::SetFolderBrowserHook({});
    for (const auto& doc : tq::output::DocumentCatalogue())
      for (auto w : {tq::output::kPreview, tq::output::kText, tq::output::kHtml})
        tq::output::UnregisterDocument(w, doc.code);
    tq::output::preview::RegisterPreviewDocuments();
    tq::output::text::RegisterTextDocuments();
    tq::output::html::RegisterHtmlDocuments();
    for (auto& [name, form] : dialogs) tq::core::SetForm(name, nullptr);
    dialogs.clear();
    tq::registrations::Tramelquin0011_2 = tq::registrations::Tramelquin0012_2 =
        tq::registrations::Tramelquin0013_2 = nullptr;
    order.reset();
    receipt.reset();
    RegistrationsTest::TearDown();
  }

  // The member's dialog, made by the factory its subsystem registered.
  OutputChoiceDialog* Make(const PartMember& m) {
    auto factory = tq::core::FindFormFactory(m.dialog);
    if (!factory) return nullptr;
    auto* d = dynamic_cast<OutputChoiceDialog*>(factory(nullptr));
    if (!d) return nullptr;
    dialogs[m.dialog].reset(d);
    tq::core::SetForm(m.dialog, d);
    return d;
  }

  std::unique_ptr<tq::registrations::FakeWindow> order, receipt;
  std::map<std::string, std::unique_ptr<QWidget>> dialogs;
  std::vector<std::string> calls;
  QString browserStart;
};

TEST_F(OutputChoiceDialogTest, EveryMemberStateAndAction) {
  const QString typed = QString::fromStdString(folder->root().string());
  struct Row {
    State state;
    int item;  // -1: the file item; -2: the HTML item (four-item members)
    Action action;
  };
  std::vector<Row> rows = {{State::Fresh, 0, Action::None},           {State::Fresh, 0, Action::Imprimir},
                           {State::NoRange, 0, Action::Imprimir},      {State::NoCopy, 0, Action::Imprimir},
                           {State::ItemBlankPath, -1, Action::Imprimir}, {State::ItemBlankPath, -2, Action::Imprimir},
                           {State::ItemTypedPath, -1, Action::ClickAgain}, {State::ItemTypedPath, -2, Action::ClickAgain},
                           {State::Item, -1, Action::Caminho},          {State::ItemTypedPath, -1, Action::Caminho},
                           {State::Item, -1, Action::Limpar},           {State::Item, 0, Action::Retornar}};
  for (int item = 0; item < 4; ++item) {
    rows.push_back({State::Item, item, Action::None});
    rows.push_back({State::Item, item, Action::Imprimir});
  }
  int checked = 0;
  for (const PartMember& m : kMembers) {
    OutputChoiceDialog* d = Make(m);
    ASSERT_NE(d, nullptr) << m.dialog << " is not registered as an output choice dialog";
    EXPECT_EQ(d->document().code, std::string(m.code));
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Tipos de Impressão"));
    EXPECT_FALSE(d->hasCloseBox()) << m.dialog;
    ASSERT_EQ(d->Edtip->Count(), m.items) << m.dialog;
    EXPECT_EQ(d->Edtip->Items().first(), QString::fromUtf8(m.first)) << m.dialog;
    EXPECT_EQ(d->Edtip->Items().last(), "Criar um Arquivo") << m.dialog;
    EXPECT_EQ(d->Ed1 != nullptr, HasCopies(m)) << m.dialog;
    EXPECT_EQ(d->Ed_Bar != nullptr, std::string(m.code) == "21_0") << m.dialog;
    auto* listing = dynamic_cast<tq::registrations::ListingDialog*>(d);
    EXPECT_EQ(listing != nullptr, IsListing(m)) << m.dialog;

    for (const Row& r : rows) {
      const int item = r.item == -1 ? FileItem(m) : r.item == -2 ? (m.items == 4 ? 2 : 99) : r.item;
      if (item >= m.items) continue;
      const auto expected = Expected(m, r.state, item, r.action, typed);
      if (!expected) continue;
      // Start from the reset dialog on screen, with a range (listings) and a
      // copy choice (order and receipt).
      d->ShowForm();
      d->Btn_Limpar->click();
      if (listing && r.state != State::NoRange) listing->Ed1->setChecked(true);
      if (d->Ed2) d->Ed2->setChecked(r.state != State::NoCopy);
      if (r.state != State::Fresh) d->Edtip->SetItemIndex(item);
      if (r.state == State::ItemBlankPath) d->Edcam->setText("  ");
      if (r.state == State::ItemTypedPath) d->Edcam->setText(typed);
      calls.clear();
      boxes->Clear();
      browserStart = "-";
      switch (r.action) {
        case Action::None: break;
        case Action::Imprimir: d->Btn_Imprimir->click(); break;
        case Action::Limpar: d->Btn_Limpar->click(); break;
        case Action::Retornar: d->Btn_Retornar->click(); break;
        case Action::Caminho: d->Btn_Caminho->click(); break;
        case Action::ClickAgain:
          d->Edtip->SetItemIndex(item == 0 ? 1 : 0);
          d->Edtip->SetItemIndex(item);
          break;
      }
      Outcome got;
      got.item = d->Edtip->ItemIndex();
      got.pathEnabled = d->Edcam->isEnabled();
      got.path = d->Edcam->text();
      if (!calls.empty()) got.writer = calls.size() == 1 ? calls[0].substr(calls[0].find(' ') + 1) : "many";
      const auto texts = TakeBoxes();
      if (!texts.empty()) got.message = texts.size() == 1 ? texts[0] : "many";
      got.visible = d->isVisible();
      got.browserStart = browserStart;
      EXPECT_EQ(got, *expected) << m.dialog << " state " << int(r.state) << " item " << item << " action "
                                << int(r.action);
      // The path edit is bold while disabled and the folder button follows it.
      EXPECT_EQ(d->Edcam->font().bold(), !got.pathEnabled) << m.dialog;
      EXPECT_EQ(d->Btn_Caminho->isEnabled(), got.pathEnabled) << m.dialog;
      if (!calls.empty()) EXPECT_EQ(calls[0].substr(0, calls[0].find(' ')), m.code);
      ++checked;
    }
    d->Close();
  }
  EXPECT_GT(checked, 27 * 10);
}

// Shown for the first time, every member has nothing chosen and an empty
// path edit, disabled and bold, also when its window shows a document; the
// default path comes with the first choice or Limpar.
TEST_F(OutputChoiceDialogTest, FirstShowingHasAnEmptyPath) {
  for (const PartMember& m : kMembers) {
    OutputChoiceDialog* d = Make(m);
    ASSERT_NE(d, nullptr) << m.dialog;
    d->ShowForm();
    d->FormActivate();
    EXPECT_EQ(d->Edtip->ItemIndex(), -1) << m.dialog;
    EXPECT_EQ(d->Edcam->text(), QString()) << m.dialog;
    EXPECT_FALSE(d->Edcam->isEnabled()) << m.dialog;
    EXPECT_TRUE(d->Edcam->font().bold()) << m.dialog;
    EXPECT_FALSE(d->Btn_Caminho->isEnabled()) << m.dialog;
    order->SetText("Edcomanda", "0000000043");  // another document on view
    d->FormActivate();
    EXPECT_EQ(d->Edcam->text(), QString()) << m.dialog;
    d->Edtip->SetItemIndex(FileItem(m));
    order->SetText("Edcomanda", kOrderNumber);
    d->FormActivate();
    EXPECT_EQ(d->Edcam->text(), DefaultPath(m)) << m.dialog;
    d->Close();
    d = Make(m);  // made again: first showing, then Limpar
    d->ShowForm();
    d->Btn_Limpar->click();
    EXPECT_EQ(d->Edcam->text(), DefaultPath(m)) << m.dialog;
    EXPECT_FALSE(d->Edcam->isEnabled()) << m.dialog;
    d->Close();
  }
}

// The folder button opens in the folder the path names, else in the folder
// its file would go to, else in the nearest folder above it that exists.
TEST_F(OutputChoiceDialogTest, FolderButtonStartsInTheFolderOfThePath) {
  const std::filesystem::path root = folder->root();
  std::filesystem::create_directories(root / "saida" / "mensal");
  struct Case {
    std::string path;
    std::filesystem::path start;  // empty: none (the browser's own default)
  };
  const Case cases[] = {
      {(root / "saida" / "mensal").string(), root / "saida" / "mensal"},
      {(root / "saida" / "mensal" / "Rel07").string(), root / "saida" / "mensal"},
      {(root / "saida" / "nova" / "Rel07").string(), root / "saida"},
      {"C:\\Pasta\\Nova\\Rel07", folder->driveC()},
      {"   ", {}},
      {"Rel07", std::filesystem::current_path()},  // where a path without a folder writes
  };
  OutputChoiceDialog* d = Make(kMembers[11]);  // Rel07
  d->ShowForm();
  for (const Case& c : cases) {
    d->Edtip->SetItemIndex(FileItem(kMembers[11]));
    d->Edcam->setText(QString::fromStdString(c.path));
    browserStart = "-";
    d->Btn_Caminho->click();
    EXPECT_EQ(std::filesystem::path(browserStart.toStdString()).lexically_normal(), c.start.lexically_normal())
        << c.path;
  }
  d->Close();
}

// Each caller shows its member as the Parts say: modally or not.
TEST_F(OutputChoiceDialogTest, MembersShowModallyOrNot) {
  for (const PartMember& m : kMembers) {
    OutputChoiceDialog* d = Make(m);
    ASSERT_NE(d, nullptr) << m.dialog;
    bool modal = false;
    boxes->OnModalForm([&](QWidget& form) { modal = form.objectName() == m.dialog; });
    ShowOutputChoiceDialog(m.dialog);
    EXPECT_EQ(modal, m.modal) << m.dialog;
    if (!m.modal) EXPECT_TRUE(d->isVisible()) << m.dialog;
    d->Close();
    boxes->OnModalForm({});
  }
}

// Copy choices exclude each other and Limpar clears them but not the bar
// code; the order's number in the path is the one shown when the path is set.
TEST_F(OutputChoiceDialogTest, CopyChoicesAndTheNumberInThePath) {
  OutputChoiceDialog* d = Make(kMembers[3]);  // the service order
  d->ShowForm();
  d->Ed1->setChecked(true);
  d->Ed2->setChecked(true);
  EXPECT_FALSE(d->Ed1->isChecked());
  d->Ed1->setChecked(true);
  EXPECT_FALSE(d->Ed2->isChecked());
  d->Ed_Bar->setChecked(true);
  d->Edtip->SetItemIndex(0);
  d->Btn_Imprimir->click();
  ASSERT_EQ(calls.size(), 1u);
  order->SetText("Edcomanda", "0000000043");
  EXPECT_EQ(d->Edcam->text(), QString::fromUtf8(kReports) + "OS" + kOrderNumber);  // kept until reset
  d->Edtip->SetItemIndex(2);
  EXPECT_EQ(d->Edcam->text(), QString::fromUtf8(kReports) + "OS0000000043");
  const tq::output::OutputChoice choice = d->Choice();
  EXPECT_TRUE(choice.oneCopy);
  EXPECT_FALSE(choice.twoCopies);
  EXPECT_TRUE(choice.barcode);
  EXPECT_EQ(choice.itemCount, 4);
  EXPECT_TRUE(choice.makeFolder);
  d->Btn_Limpar->click();
  EXPECT_FALSE(d->Ed1->isChecked());
  EXPECT_FALSE(d->Ed2->isChecked());
  EXPECT_TRUE(d->Ed_Bar->isChecked());
  d->Edcam->setText("/outra/pasta/os");
  EXPECT_FALSE(d->Choice().makeFolder);
}

}  // namespace
}  // namespace tq::forms
