// The registration listing dialogs: range and order choices, the query, the
// refusals, and the listings on the three outputs.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "forms/output_choice_dialog.h"
#include "output/preview/preview_filler.h"
#include "platform/data/table.h"
#include "platform/report/page_model.h"
#include "platform/system/paths.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "registrations/client_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/record_listing_dialogs.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/today.h"
#include "testing/fixture.h"

namespace tq::registrations {
namespace {

using tq::report::PageModel;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing " + path.string() + ">";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A hand-derived golden piece of this folder.
std::string Golden(const std::string& name) {
  return ReadBytes(std::filesystem::path(TQ_SOURCE_DIR) / "registrations/tests/golden" / name);
}

class RecordListingDialogTest : public RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    folder->SetSetting("ports", "LPT1", (folder->root() / "lpt1.prn").string());
    tq::testing::SeedRegistrations();
    tq::testing::SeedRecordListingRows();
    dialogs = {new RecordListingDialog(ClientListing()), new RecordListingDialog(DriverListing()),
               new RecordListingDialog(ExpenseTypeListing())};
    Tramelquin0011_2 = dialogs[0];
    Tramelquin0012_2 = dialogs[1];
    Tramelquin0013_2 = dialogs[2];
    for (RecordListingDialog* d : dialogs) tq::core::SetForm(d->objectName().toStdString(), d);
    tq::output::preview::SetPreviewHook([this](const PageModel& m) { previews.push_back(m); });
  }
  void TearDown() override {
    tq::output::preview::SetPreviewHook({});
    for (RecordListingDialog* d : dialogs) {
      tq::core::SetForm(d->objectName().toStdString(), nullptr);
      delete d;
    }
    Tramelquin0011_2 = Tramelquin0012_2 = Tramelquin0013_2 = nullptr;
    RegistrationsTest::TearDown();
  }

  RecordListingDialog* Dialog(const std::string& code) {
    for (RecordListingDialog* d : dialogs)
      if (d->description().code == code) return d;
    return nullptr;
  }

  std::vector<RecordListingDialog*> dialogs;
  std::vector<PageModel> previews;
};

enum class Range { Complete, Period, Codes };

struct Criteria {
  Range range;
  const char* from = "";
  const char* to = "";
  int order = -1;  // item of Ed_Ord; -1 none chosen
};

void Choose(RecordListingDialog* d, const Criteria& c) {
  d->Ed_Ord->setCurrentIndex(c.order);
  switch (c.range) {
    case Range::Complete: d->Ed1->setChecked(true); break;
    case Range::Period:
      d->Ed2->setChecked(true);
      d->Eddata1->SetText(QString::fromUtf8(c.from));
      d->Eddata2->SetText(QString::fromUtf8(c.to));
      break;
    case Range::Codes:
      d->Ed3->setChecked(true);
      d->Edcod1->setText(QString::fromUtf8(c.from));
      d->Edcod2->setText(QString::fromUtf8(c.to));
      break;
  }
}

// The text of a listing as the hand-derived pieces put it together: header,
// records in order (with the form feeds of F and N on the port), final feed.
std::string ExpectedText(const std::string& code, const std::vector<std::string>& codes, bool port) {
  const char* kind = code == "11_0" ? "client_" : code == "12_0" ? "driver_" : "expense_";
  const int f = code == "11_0" ? 3 : code == "12_0" ? 7 : 28;
  const int n = code == "11_0" ? 4 : code == "12_0" ? 8 : 33;
  std::string out = Golden("header_" + code + ".txt");
  int first = 1, next = 1;
  for (const std::string& c : codes) {
    out += Golden(kind + c + ".txt");
    if (!port) continue;
    if (first == f) {
      if (next == n) {
        next = 1;
        out += "\x0c\r\n";
      } else if (next == 1) {
        out += "\x0c\r\n";
      }
      ++next;
    } else {
      ++first;
    }
  }
  return out + "\x0c\r\n";
}

// Place of the code field of the k-th block of a listing (0-based), as the
// layouts give it: title band, detail band, code at (x, y) in the band,
// blocks on the first page and on the next ones, 10 mm margins.
struct Geometry {
  const char* field;
  double title, band, x, y;
  int firstPage, nextPage;
};
Geometry GeometryOf(const std::string& code) {
  if (code == "11_0") return {"Codcli", 30.2, 54.8, 12.7, 1.6, 4, 4};
  if (code == "12_0") return {"Cod", 32.5, 40.0, 13.0, 1.3, 5, 6};
  return {"Cod", 38.9, 6.1, 0.3, 0.5, 35, 41};
}

// The codes of the preview in page order, each checked at its place.
std::vector<std::string> PreviewCodes(const PageModel& m, const std::string& code) {
  const Geometry g = GeometryOf(code);
  std::vector<std::string> codes;
  for (int p = 0; p < static_cast<int>(m.pages.size()); ++p) {
    const auto texts = m.Texts(p, g.field);
    for (size_t k = 0; k < texts.size(); ++k) {
      const double top = 10 + (p == 0 ? g.title : 0) + g.band * static_cast<double>(k);
      EXPECT_NEAR(texts[k]->x, 10 + g.x, 1e-6) << code << " " << texts[k]->text;
      EXPECT_NEAR(texts[k]->y, top + g.y, 1e-6) << code << " " << texts[k]->text;
      codes.push_back(texts[k]->text);
    }
    EXPECT_LE(texts.size(), static_cast<size_t>(p == 0 ? g.firstPage : g.nextPage)) << code;
  }
  return codes;
}

// The three range choices and the order choices of the three dialogs, each
// on the three outputs: the preview's page model, the text file and the
// printer port, byte for byte.
TEST_F(RecordListingDialogTest, RangeAndOrderChoicesOnEachOutput) {
  struct Case {
    const char* code;
    Criteria criteria;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      // Clients: every order item over all rows, and the two ranges.
      {"11_0", {Range::Complete}, {"000001", "000002", "000003", "000004", "000005"}},
      {"11_0", {Range::Complete, "", "", 0}, {"000001", "000002", "000003", "000004", "000005"}},
      {"11_0", {Range::Complete, "", "", 1}, {"000004", "000001", "000002", "000005", "000003"}},
      {"11_0", {Range::Complete, "", "", 2}, {"000001", "000002", "000003", "000005", "000004"}},
      {"11_0", {Range::Complete, "", "", 3}, {"000002", "000003", "000004", "000001", "000005"}},
      {"11_0", {Range::Complete, "", "", 4}, {"000001", "000002", "000003", "000005", "000004"}},
      {"11_0", {Range::Complete, "", "", 5}, {"000003", "000005", "000001", "000002", "000004"}},
      {"11_0", {Range::Complete, "", "", 6}, {"000001", "000002", "000003", "000004", "000005"}},
      {"11_0", {Range::Period, "01/02/2026", "28/02/2026"}, {"000002", "000004", "000005"}},
      {"11_0", {Range::Period, "01/02/2026", "28/02/2026", 1}, {"000004", "000002", "000005"}},
      {"11_0", {Range::Codes, "000002", "000004", 1}, {"000004", "000002", "000003"}},
      {"11_0", {Range::Codes, "000003", "000009"}, {"000003", "000004", "000005"}},
      // Drivers.
      {"12_0", {Range::Complete}, {"000001", "000002", "000003", "000004", "000005"}},
      {"12_0", {Range::Complete, "", "", 1}, {"000004", "000001", "000002", "000003", "000005"}},
      {"12_0", {Range::Complete, "", "", 2}, {"000001", "000002", "000003", "000005", "000004"}},
      {"12_0", {Range::Complete, "", "", 3}, {"000001", "000002", "000003", "000005", "000004"}},
      {"12_0", {Range::Period, "06/01/2026", "31/01/2026", 1}, {"000004", "000002", "000003"}},
      {"12_0", {Range::Codes, "000004", "000005", 0}, {"000004", "000005"}},
      // Expense types.
      {"13_0", {Range::Complete, "", "", 1}, {"000003", "000001", "000002", "000004"}},
      {"13_0", {Range::Period, "03/01/2026", "10/02/2026"}, {"000002", "000003", "000004"}},
      {"13_0", {Range::Period, "03/01/2026", "10/02/2026", 1}, {"000003", "000002", "000004"}},
      {"13_0", {Range::Codes, "000001", "000002", 0}, {"000001", "000002"}},
  };
  const auto file = folder->root() / "lista";
  for (const auto& c : cases) {
    RecordListingDialog* d = Dialog(c.code);
    const std::string label = std::string(c.code) + " range " + std::to_string(int(c.criteria.range)) +
                              " order " + std::to_string(c.criteria.order);
    d->ShowForm();
    for (int item : {0, 2, 1}) {
      Choose(d, c.criteria);
      d->Edtip->SetItemIndex(item);
      if (item == 2) d->Edcam->setText(QString::fromStdString(file.string()));
      previews.clear();
      boxes->Clear();
      std::filesystem::remove(folder->root() / "lpt1.prn");
      std::filesystem::remove(file.string() + ".txt");
      d->Btn_Imprimir->click();
      if (item == 0) {
        ASSERT_EQ(previews.size(), 1u) << label;
        EXPECT_EQ(PreviewCodes(previews[0], c.code), c.codes) << label;
        EXPECT_TRUE(boxes->empty()) << label;
        EXPECT_TRUE(d->Query1.Active()) << label << ": the preview leaves the query open";
      } else if (item == 2) {
        EXPECT_EQ(ReadBytes(file.string() + ".txt"), ExpectedText(c.code, c.codes, false)) << label;
        EXPECT_EQ(TakeBoxes(), std::vector<QString>{tq::output::FileGeneratedMessage(file.string() + ".txt")}) << label;
        EXPECT_FALSE(d->Query1.Active()) << label << ": the text writer closes the query";
      } else {
        EXPECT_EQ(ReadBytes(folder->root() / "lpt1.prn"), ExpectedText(c.code, c.codes, true)) << label;
        EXPECT_TRUE(boxes->empty()) << label;
      }
      EXPECT_TRUE(d->isVisible()) << label << ": the dialog stays open";
    }
    d->Btn_Retornar->click();
  }
}

// What the dialog refuses, with its message and the state it leaves.
TEST_F(RecordListingDialogTest, RefusalsAndTheStateTheyLeave) {
  RecordListingDialog* d = Dialog("11_0");
  d->ShowForm();
  const auto today = tq::testing::IsToday();
  // No range chosen.
  d->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{kMsgChooseRecordListing});
  EXPECT_EQ(boxes->empty(), true);

  struct Case {
    Criteria criteria;
    int item;
    QString message;
    bool queryOpen;
  };
  const Case cases[] = {
      {{Range::Period, "  /  /    ", "28/02/2026"}, 0, kMsgNoRows, false},
      {{Range::Period, "01/03/2026", "01/02/2026"}, 0, kMsgNoRows, false},  // first date after the second
      {{Range::Codes, "", "000003"}, 0, kMsgNoRows, false},
      {{Range::Codes, "2", "4"}, 0, kMsgNoRows, false},  // no zeros added: "2" sorts after "000004"
      // A bound value, never SQL text: as SQL it would list every client.
      {{Range::Codes, "000001\" OR \"1\"=\"1", "000001"}, 0, kMsgNoRows, false},
      {{Range::Complete}, -1, QString::fromUtf8(tq::forms::kMsgChooseOutput), true},
      {{Range::Complete}, 2, QString::fromUtf8(tq::forms::kMsgPathNeeded), true},
  };
  for (const auto& c : cases) {
    Choose(d, c.criteria);
    d->Edtip->SetItemIndex(c.item);
    if (c.item == 2) d->Edcam->setText("   ");
    previews.clear();
    d->Btn_Imprimir->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{c.message}) << c.criteria.from;
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(d->Query1.Active(), c.queryOpen) << c.criteria.from;
    EXPECT_EQ(d->FormTable("TBCliente")->Active(), c.queryOpen) << c.criteria.from;
    if (c.criteria.range == Range::Period) {
      EXPECT_THAT(d->Eddata1->text(), today);
      EXPECT_THAT(d->Eddata2->text(), today);
      EXPECT_TRUE(d->Eddata1->isEnabled());
    }
    if (c.criteria.range == Range::Codes) {
      EXPECT_EQ(d->Edcod1->text(), "");
      EXPECT_EQ(d->Edcod2->text(), "");
      EXPECT_TRUE(d->Edcod1->isEnabled());
    }
  }
  // A date no stored date could be is said naming it, kept and focused to
  // mend; nothing is listed.
  for (const char* bad : {"13/12/0101", "13/12/1899", "13/12/2101"})
    for (bool first : {true, false}) {
      SCOPED_TRACE(std::string(bad) + (first ? " from" : " to"));
      Choose(d, {Range::Period, first ? bad : "01/01/2026", first ? "28/02/2026" : bad});
      d->Edtip->SetItemIndex(0);
      previews.clear();
      d->Btn_Imprimir->click();
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{"'" + QString::fromLatin1(bad) + QString::fromUtf8("' não é uma data válida.")});
      EXPECT_TRUE(previews.empty());
      tq::ui::MaskEdit* edit = first ? d->Eddata1 : d->Eddata2;
      EXPECT_EQ(edit->text(), bad);
      EXPECT_EQ(d->focusWidget(), edit);
    }
  EXPECT_FALSE(std::filesystem::exists(folder->root() / "lpt1.prn"));
  // The listing's tables are untouched.
  EXPECT_EQ(Rows("tbclientes", "CODCLI").size(), 5u);

  // "Completo" on an empty table: the message and no preview.
  RecordListingDialog* e = Dialog("13_0");
  tq::data::Table t("Tramelquin2007", "tbdespesa.db");
  t.Open();
  t.EmptyTable();
  t.Close();
  e->ShowForm();
  Choose(e, {Range::Complete});
  e->Edtip->SetItemIndex(0);
  previews.clear();
  e->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{kMsgNoRows});
  EXPECT_TRUE(previews.empty());
}

// Range choices enable their edits; Limpar and Retornar reset everything but
// the order; activation puts today's date back.
TEST_F(RecordListingDialogTest, RangeChoicesAndReset) {
  RecordListingDialog* d = Dialog("12_0");
  d->ShowForm();
  const auto today = tq::testing::IsToday();
  EXPECT_THAT(d->Lbdata->text(), today);
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Tipos de Impressão"));
  EXPECT_EQ(d->Edtip->Items(), (QStringList{"Jato de Tinta ou LaserJet", "Matricial", "Criar um Arquivo"}));
  EXPECT_EQ(Dialog("13_0")->Edtip->Items(), (QStringList{"Jato de Tinta", "Matricial", "Criar um Arquivo"}));
  EXPECT_EQ(d->Ed_Ord->currentIndex(), -1);
  EXPECT_EQ(d->Ed_Ord->count(), 4);
  struct Case {
    QRadioButton* button;
    bool dates, codes;
  };
  for (const Case& c : {Case{d->Ed2, true, false}, Case{d->Ed3, false, true}, Case{d->Ed1, false, false}}) {
    d->Edcod1->setText("000001");
    c.button->setChecked(true);
    EXPECT_EQ(d->Eddata1->isEnabled(), c.dates);
    EXPECT_EQ(d->Eddata2->isEnabled(), c.dates);
    EXPECT_EQ(d->Edcod1->isEnabled(), c.codes);
    EXPECT_EQ(d->Edcod2->isEnabled(), c.codes);
    EXPECT_THAT(d->Eddata1->text(), today);
    EXPECT_EQ(d->Edcod1->text(), "");
  }
  d->Ed_Ord->setCurrentIndex(1);
  d->Edtip->SetItemIndex(2);
  EXPECT_TRUE(d->Edcam->isEnabled());
  d->Edtip->SetItemIndex(0);
  EXPECT_FALSE(d->Edcam->isEnabled());
  d->Btn_Imprimir->click();  // runs the query; the preview leaves it open
  EXPECT_TRUE(d->Query1.Active());
  d->Btn_Limpar->click();
  for (QRadioButton* b : {d->Ed1, d->Ed2, d->Ed3}) EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(d->Edtip->ItemIndex(), -1);
  EXPECT_FALSE(d->Edcam->isEnabled());
  EXPECT_TRUE(d->Edcam->font().bold());
  EXPECT_EQ(d->Edcam->text(), "C:\\Tramelquin2007\\Relatorios\\cadmot");
  EXPECT_FALSE(d->Query1.Active());
  EXPECT_EQ(d->Ed_Ord->currentIndex(), 1) << "the order is kept";
  // The year-range check on the end date of the driver dialog, not the client's.
  TakeBoxes();
  d->Ed2->setChecked(true);
  d->Eddata2->SetText("10/10/2101");
  d->Eddata2->setFocus();
  QApplication::setActiveWindow(d);
  d->Eddata1->setFocus();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Ano incorreto!"});
  RecordListingDialog* c = Dialog("11_0");
  c->ShowForm();
  c->Ed2->setChecked(true);
  c->Eddata2->SetText("10/10/2101");
  c->Eddata2->setFocus();
  QApplication::setActiveWindow(c);
  c->Eddata1->setFocus();
  EXPECT_TRUE(TakeBoxes().empty());
  // Back to the driver dialog: its dates are today again.
  d->Eddata1->SetText("01/01/2020");
  d->ShowForm();
  EXPECT_THAT(d->Eddata1->text(), today);
  EXPECT_THAT(d->Eddata2->text(), today);
}

// The record windows' Imprimir shows their listing dialog: the client's
// modelessly, the expense types' modally.
TEST_F(RecordListingDialogTest, RecordWindowsShowTheirListing) {
  client->ShowForm();
  client->Btn_Imprimir->click();
  EXPECT_TRUE(Dialog("11_0")->isVisible());
  bool shownModally = false;
  boxes->OnModalForm([&](QWidget& form) {
    shownModally = form.objectName() == "TTramelquin0013_2" && Dialog("13_0")->isShownModal();
  });
  expense->ShowForm();
  expense->Btn_Imprimir->click();
  EXPECT_TRUE(shownModally);
  EXPECT_FALSE(Dialog("13_0")->isVisible());
}

// The default path's folder does not exist yet: it is made when the file is
// written; a path in another missing folder fails in the writer.
TEST_F(RecordListingDialogTest, DefaultFolderIsMadeWhenTheFileIsWritten) {
  RecordListingDialog* d = Dialog("13_0");
  d->ShowForm();
  const auto reports = tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios");
  ASSERT_FALSE(std::filesystem::exists(reports));
  Choose(d, {Range::Complete});
  d->Edtip->SetItemIndex(2);
  EXPECT_EQ(d->Edcam->text(), "C:\\Tramelquin2007\\Relatorios\\caddesp");
  d->Btn_Imprimir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{tq::output::FileGeneratedMessage(reports / "caddesp.txt")});
  EXPECT_EQ(ReadBytes(reports / "caddesp.txt"),
            ExpectedText("13_0", {"000001", "000002", "000003", "000004"}, false));
  d->Edcam->setText(QString::fromStdString((folder->root() / "nao" / "existe").string()));
  d->Btn_Imprimir->click();
  const auto texts = TakeBoxes();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].contains("existe.txt")) << texts[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder->root() / "nao"));
}

}  // namespace
}  // namespace tq::registrations
