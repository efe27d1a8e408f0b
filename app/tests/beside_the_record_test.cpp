// What stays open beside a record window acts only for the record the window
// makes, changes or shows, over whole-program runs:
// - the open output dialog of a document of a record prints the record as
//   stored while its window shows it and is not changing it, and otherwise
//   says why and prints nothing, on every writer;
// - every document of a record (order, receipt, invoice slips, bank slip),
//   by its window's Imprimir and by its open output dialog, prints the record
//   and the persons it names as another station left them, the window
//   showing them and saying so; a record deleted there prints nothing;
// - a look-up's carry lands only while its window still makes or changes
//   what the look-up was opened for: every registered branch;
// - a stored record picked during Novo is shown for viewing, never stored
//   again: every record window with a look-up of its own;
// - a stored record brought into a new record or a change that holds typing
//   (picked in the window's own look-up, its key typed) asks as Cancelar
//   asks, and ends it as Cancelar does only on Sim;
// - a look-up's row deleted at another station before it is picked carries
//   nothing, never another row, by every confirming route (Enter in the
//   search box too).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/field_checks.h"
#include "forms/lookup_dialog.h"
#include "forms/output_choice_dialog.h"
#include "finance/invoice_slip.h"
#include "forms/record_edit_form.h"
#include "issuing/order_window.h"
#include "issuing/receipt_window.h"
#include "output/preview/preview_filler.h"
#include "platform/data/table.h"
#include "platform/report/page_model.h"
#include "platform/system/cp1252.h"
#include "platform/system/paths.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_window.h"
#include "testing/child_process.h"
#include "testing/fixture.h"
#include "testing/program_run.h"
#include "testing/today.h"

// Texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tq::app::test {
namespace {

namespace fs = std::filesystem;
using namespace tq::testing;

void Click(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  ASSERT_NE(b, nullptr) << button;
  b->click();
  QApplication::processEvents();
}

bool Enabled(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  return b && b->isEnabled();
}

QString Text(QWidget* window, const std::string& control) {
  return tq::ui::ControlText(tq::ui::FindControl(window, QString::fromStdString(control)));
}

// The parameters password into the gate on view, then Confirmar.
void PassGate() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* password = w->findChild<QLineEdit*>(QStringLiteral("Edsenha"));
    if (!w->isVisible() || !password || w->objectName() == QLatin1String("TTramelquin000_0")) continue;
    password->setText(QString::fromLatin1(kFixtureParametersPassword));
    Click(w, "Btn_Confirmar");
  }
}

// Alterar of the record on view, through its gate when it has one.
void Alterar(QWidget* w) {
  Click(w, "Btn_Alterar");
  PassGate();
  QApplication::setActiveWindow(w);
}

// Another station changes or deletes stored rows (tq_row_changer's arguments).
void OtherStation(const std::vector<std::string>& args) {
  ChildProcess station(TQ_ROW_CHANGER, args);
  ASSERT_EQ(station.ReadLine().value_or("<none>"), "done");
  station.Wait();
}

// Another station sets one field of one stored row.
void OtherStation(const char* table, const char* keyField, const char* key, const char* field,
                  const char* value) {
  OtherStation({table, keyField, key, "set", field, value});
}

// Types into an input and leaves it by Tab (its check runs).
void TypeAndLeave(QWidget* w, const char* input, const QString& text) {
  QWidget* control = tq::ui::FindControl(w, QString::fromLatin1(input));
  ProgramRun::Type(control, text);
  ProgramRun::Tab(control);
}

// Types into an input and stays there (its check has not run).
void TypeOnly(QWidget* w, const char* input, const QString& text) {
  ProgramRun::Type(tq::ui::FindControl(w, QString::fromLatin1(input)), text);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ------------------------------------------- the open output dialog prints

struct Document {
  const char* name;
  const char* window;
  const char* dialog;
  const char* recordLookup;
  const char* record;
};
const Document kOrder{"order", "TTramelquin0021_0", "TTramelquin0021_5", "TTramelquin0021_1", "0000000001"};
const Document kReceipt{"receipt", "TTramelquin0023_0", "TTramelquin0023_4", "TTramelquin0023_1", "0000000001"};

enum class Writer { Preview, TextFile, Html };
const char* Name(Writer w) { return w == Writer::Preview ? "preview" : w == Writer::TextFile ? "text" : "HTML"; }

// The dialog's Imprimir: what it said (the file's message left out) and what
// the document printed (its texts, or nothing).
struct Press {
  std::vector<QString> said;
  bool printed = false;
  std::string text;
};

QString Editing() { return QString::fromUtf8(tq::forms::kMsgPrintWhileEditing); }
QString ChangedMeanwhile() { return QString::fromUtf8(tq::forms::kMsgRecordChangedPrintsStored); }
QString Gone() { return QString::fromUtf8(tq::forms::kMsgRecordGoneNotPrinted); }

// The messages the order's time check gives `typed`.
std::vector<QString> TimeRefusal(const char* typed) {
  std::vector<QString> said;
  for (const tq::forms::CheckMessage& m :
       tq::forms::CheckTimeText(typed, tq::forms::TimeCheckVariant::ServiceOrder).messages)
    said.push_back(QString::fromStdString(m.text));
  return said;
}

// The texts of the pages printed since `before` (each on a line).
std::string PrintedSince(const std::vector<tq::report::PageModel>& pages, size_t before) {
  std::string text;
  for (size_t i = before; i < pages.size(); ++i)
    for (const tq::report::Page& page : pages[i].pages)
      for (const tq::report::PageItem& item : page.items) {
        if (const auto* t = std::get_if<tq::report::TextItem>(&item)) text += t->text + "\n";
        if (const auto* r = std::get_if<tq::report::RichTextItem>(&item)) text += r->text + "\n";
      }
  return text;
}

class BesideTheRecordTest : public SeededProgramSuite {
 protected:
  // The window showing the stored record, picked in its own look-up.
  static QWidget* ShowRecord(ProgramRun& run, const Document& doc) {
    QWidget* w = run.Show(doc.window);
    Click(w, "Btn_Consultar");
    run.Pick(doc.recordLookup, QString::fromLatin1(doc.record));
    return w;
  }

  // The dialog set to `writer` (into `file`), two copies.
  static void ChooseOutput(tq::forms::OutputChoiceDialog& d, Writer writer, const fs::path& file) {
    d.Edtip->SetItemIndex(writer == Writer::Preview ? 0 : writer == Writer::Html ? 2 : 3);
    if (d.Edcam->isEnabled()) d.Edcam->setText(QString::fromStdString(file.string()));
    d.Ed2->setChecked(true);
  }

  // The window showing the stored record, its dialog opened beside it by its
  // own Imprimir and set to `writer`, two copies.
  static tq::forms::OutputChoiceDialog* OpenBeside(ProgramRun& run, const Document& doc, Writer writer,
                                                   const fs::path& file) {
    QWidget* w = ShowRecord(run, doc);
    Click(w, "Btn_Imprimir");
    auto* d = dynamic_cast<tq::forms::OutputChoiceDialog*>(run.Window(doc.dialog));
    if (!d || !d->isVisible()) return nullptr;
    ChooseOutput(*d, writer, file);
    return d;
  }

  // The dialog's Imprimir, with what followed.
  static Press Imprimir(ProgramRun& run, tq::forms::OutputChoiceDialog& d, Writer writer,
                        const std::vector<tq::report::PageModel>& pages) {
    const size_t before = pages.size();
    const fs::path written = tq::sys::ResolvePath(d.Edcam->text().toStdString() +
                                                  (writer == Writer::Html ? ".html" : ".txt"));
    fs::remove(written);
    run.Boxes().Clear();
    d.Btn_Imprimir->click();
    QApplication::processEvents();
    Press p;
    for (const QString& box : run.Boxes().texts())
      if (!box.startsWith(QLatin1String("Arquivo gerado com sucesso."))) p.said.push_back(box);
    if (writer == Writer::Preview) {
      p.printed = pages.size() > before;
      p.text = PrintedSince(pages, before);
    } else {
      p.printed = fs::exists(written);
      if (p.printed) p.text = tq::sys::Cp1252ToUtf8(ReadFile(written));
    }
    return p;
  }
};

// One state of the window while its dialog stays open beside it, and what
// the dialog's Imprimir does then on every writer.
struct PrintRow {
  const char* name;
  const Document* doc;
  std::function<void(ProgramRun&, QWidget*)> state;
  std::vector<QString> said;
  // What the document shows (printed), or nothing printed (empty).
  std::vector<std::string> shows;
  // What it must not show: values typed, never stored.
  std::vector<std::string> neverShows;
};

TEST_F(BesideTheRecordTest, TheOpenDialogPrintsTheStoredRecordOnViewOrSaysWhyNot) {
  const auto nothing = [](ProgramRun&, QWidget*) {};
  const std::vector<std::string> orderTyped = {"25:99", "BETA SERVICOS", "NAO GRAVADO", "0000000006"};
  const std::vector<std::string> receiptTyped = {"9999", "NOVE MIL", "NAO GRAVADO"};
  const std::vector<PrintRow> rows = {
      {"order on view", &kOrder, nothing, {}, {"ALFA COMERCIO LTDA", "JOSE", "10:00", "0000000001"}, orderTyped},
      {"order changed at another station since it was shown", &kOrder,
       [](ProgramRun&, QWidget*) { OtherStation("tbordem", "COMANDA", "0000000001", "SOLICITANTE", "MARCOS"); },
       {ChangedMeanwhile()}, {"MARCOS", "ALFA COMERCIO LTDA"}, {"JOSE"}},
      {"order, Alterar, a requester typed", &kOrder,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edsolicit", "NAO GRAVADO");
       },
       {Editing()}, {}, orderTyped},
      {"order, Alterar, Hora Final 2599 typed and not left", &kOrder,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeOnly(w, "Edhora3", "2599");
       },
       TimeRefusal("25:99"), {}, orderTyped},
      {"order, Alterar, Hora Final 2599 refused at its exit", &kOrder,
       [](ProgramRun& run, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edhora3", "2599");
         run.Boxes().Clear();
       },
       TimeRefusal("25:99"), {}, orderTyped},
      {"order, Alterar, client code 2 typed and not left", &kOrder,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeOnly(w, "Edcodcli", "2");
       },
       {Editing()}, {}, orderTyped},
      {"order, Alterar, BETA picked in the client look-up", &kOrder,
       [](ProgramRun& run, QWidget* w) {
         Alterar(w);
         Click(w, "Btn_ConsCli");
         run.Pick("TTramelquin0011_1", "BETA");
       },
       {Editing()}, {}, orderTyped},
      {"order, Novo, a requester typed", &kOrder,
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndLeave(w, "Edcodcli", "1");
         TypeAndLeave(w, "Edsolicit", "NAO GRAVADO");
       },
       {Editing()}, {}, orderTyped},
      {"order, Alterar then Cancelar", &kOrder,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edsolicit", "NAO GRAVADO");
         Click(w, "Btn_Cancel");
       },
       {QString::fromUtf8(tq::issuing::kMsgNoOrder)}, {}, orderTyped},
      {"order, Alterar, a requester typed, Gravar", &kOrder,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edsolicit", "MARCOS");
         Click(w, "Btn_Gravar");
       },
       {}, {"MARCOS", "ALFA COMERCIO LTDA"}, {"JOSE"}},
      {"receipt on view", &kReceipt, nothing, {}, {"CENTO E CINQUENTA REAIS", "ENTREGAS DE JANEIRO", "150,00"},
       receiptTyped},
      {"receipt changed at another station since it was shown", &kReceipt,
       [](ProgramRun&, QWidget*) { OtherStation("tbrecibo", "RECIBO", "0000000001", "VALOR", "175,00"); },
       {ChangedMeanwhile()}, {"175,00", "CENTO E SETENTA E CINCO REAIS"}, {"150,00", "CENTO E CINQUENTA REAIS"}},
      {"receipt, Alterar, Valor 9999 and Local NAO GRAVADO typed", &kReceipt,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edvalor", "9999");
         TypeAndLeave(w, "Edlocal", "NAO GRAVADO");
       },
       {Editing()}, {}, receiptTyped},
      {"receipt, Alterar, Valor 9999 typed and not left", &kReceipt,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeOnly(w, "Edvalor", "9999");
       },
       {Editing()}, {}, receiptTyped},
      {"receipt, Alterar, BETA picked in the client look-up", &kReceipt,
       [](ProgramRun& run, QWidget* w) {
         Alterar(w);
         Click(w, "Btn_ConsCli");
         run.Pick("TTramelquin0011_1", "BETA");
       },
       {Editing()}, {}, {"BETA SERVICOS"}},
      {"receipt, Novo, a client and an amount typed", &kReceipt,
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndLeave(w, "Edcodcli", "2");
         TypeAndLeave(w, "Edvalor", "9999");
       },
       {Editing()}, {}, receiptTyped},
      {"receipt, Alterar then Cancelar", &kReceipt,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edvalor", "9999");
         Click(w, "Btn_Cancel");
       },
       {QString::fromUtf8(tq::issuing::kMsgNoReceipt)}, {}, receiptTyped},
      {"receipt, Alterar, Local typed, Gravar", &kReceipt,
       [](ProgramRun&, QWidget* w) {
         Alterar(w);
         TypeAndLeave(w, "Edlocal", "CAMPINAS");
         Click(w, "Btn_Gravar");
       },
       {}, {"CAMPINAS", "CENTO E CINQUENTA REAIS"}, {}},
  };
  for (const PrintRow& row : rows) {
    for (Writer writer : {Writer::Preview, Writer::TextFile, Writer::Html}) {
      SCOPED_TRACE(std::string(row.name) + ", " + Name(writer));
      ProgramRun run(*seeded_);
      std::vector<tq::report::PageModel> pages;
      tq::output::preview::SetPreviewHook([&pages](const tq::report::PageModel& m) { pages.push_back(m); });
      const fs::path file = tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios\\beside");
      tq::forms::OutputChoiceDialog* d = OpenBeside(run, *row.doc, writer, file);
      ASSERT_NE(d, nullptr);
      QWidget* w = run.Window(row.doc->window);
      row.state(run, w);
      ASSERT_TRUE(d->isVisible()) << "the dialog stays open beside its window";
      const Press p = Imprimir(run, *d, writer, pages);
      tq::output::preview::SetPreviewHook({});
      EXPECT_EQ(p.said, row.said);
      EXPECT_EQ(p.printed, !row.shows.empty()) << p.text;
      for (const std::string& shown : row.shows) EXPECT_NE(p.text.find(shown), std::string::npos) << shown << "\n" << p.text;
      for (const std::string& typed : row.neverShows) EXPECT_EQ(p.text.find(typed), std::string::npos) << typed;
      if (!p.printed) EXPECT_TRUE(d->isVisible()) << "refused, the dialog stays for another try";
    }
  }
}

// A check the dialog's Imprimir runs in the window may bring a stored record
// on view: nothing prints at that press; the next one prints that record.
TEST_F(BesideTheRecordTest, ANumberTypedInNovoIsCommittedByTheDialogsImprimir) {
  ProgramRun run(*seeded_);
  std::vector<tq::report::PageModel> pages;
  tq::output::preview::SetPreviewHook([&pages](const tq::report::PageModel& m) { pages.push_back(m); });
  const fs::path file = tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios\\beside");
  tq::forms::OutputChoiceDialog* d = OpenBeside(run, kOrder, Writer::Preview, file);
  ASSERT_NE(d, nullptr);
  auto* w = dynamic_cast<tq::issuing::TTramelquin0021_0*>(run.Window(kOrder.window));
  Click(w, "Btn_Novo");
  w->Rbord->setChecked(true);
  TypeOnly(w, "Edcomanda", "2");
  Press p = Imprimir(run, *d, Writer::Preview, pages);
  EXPECT_EQ(p.said, std::vector<QString>{QString::fromUtf8(tq::issuing::kMsgOrderExists)});
  EXPECT_FALSE(p.printed);
  EXPECT_EQ(w->Edcomanda->text(), "0000000002");
  EXPECT_FALSE(w->Btn_Gravar->isEnabled()) << "the stored order is on view, for viewing";
  p = Imprimir(run, *d, Writer::Preview, pages);
  tq::output::preview::SetPreviewHook({});
  EXPECT_TRUE(p.said.empty());
  ASSERT_TRUE(p.printed);
  EXPECT_NE(p.text.find("0000000002"), std::string::npos);
  EXPECT_NE(p.text.find("BETA SERVICOS ME"), std::string::npos);
}

// ------------------------------ every document of a record, at the press

const Document kInvoice{"invoice", "TTramelquin0051_0", nullptr, "TTramelquin0051_1", "BETA"};
const Document kSlip{"slip", "TTramelquin0071_0", nullptr, "TTramelquin0071_1", "20261"};

// Where the press is made: the window's Imprimir once the other station
// acted (the output dialog it opens, if any, pressed at once), or the output
// dialog the window opened before.
enum class From { WindowsImprimir, OpenDialog };
const char* Name(From f) { return f == From::WindowsImprimir ? "the window's Imprimir" : "the open dialog"; }

// A field of a stored row, as the press must leave it.
struct StoredField {
  const char *table, *keyField, *key, *field, *value;
};

// Another station changes the record on view or a person it names, or
// deletes the record; then the document is asked for. The document's own
// check runs on the record as stored, once the window shows it.
struct AtThePress {
  const char* name;
  const Document* doc;
  std::vector<std::string> otherStation;  // tq_row_changer's arguments
  std::vector<QString> said;
  // What the window shows as it says the record changed (control -> text).
  std::map<std::string, QString> shows;
  // What the document shows; empty: nothing printed.
  std::vector<std::string> prints;
  std::vector<std::string> neverPrints;
  std::optional<StoredField> leaves;  // as it stands after the press
};

TEST_F(BesideTheRecordTest, EveryDocumentOfARecordPrintsItAndItsPersonsAsStoredAtThePress) {
  const QString changed = ChangedMeanwhile();
  const std::vector<std::string> newAddress = {"RUA NOVA, 77"};
  const std::vector<AtThePress> rows = {
      {"order, its requester", &kOrder, {"tbordem", "COMANDA", "0000000001", "set", "SOLICITANTE", "MARCOS"},
       {changed}, {{"Edsolicit", "MARCOS"}}, {"MARCOS", "ALFA COMERCIO LTDA"}, {"JOSE"}},
      {"order, its client's address", &kOrder,
       {"tbclientes", "CODCLI", "000001", "set", "ENDERECO1", "RUA NOVA, 77", "BAIRRO1", "CENTRO"},
       {changed}, {{"Edend", "RUA NOVA, 77"}, {"Edbairro", "CENTRO"}}, {"RUA NOVA, 77", "CENTRO"},
       {"AV PAULISTA", "BELA VISTA"}},
      {"order, deleted", &kOrder, {"tbordem", "COMANDA", "0000000001", "delete"}, {Gone()}, {}, {}, {}},
      {"receipt, its amount", &kReceipt, {"tbrecibo", "RECIBO", "0000000001", "set", "VALOR", "1500,00"},
       {changed}, {{"Edvalor", "1500,00"}}, {"1500,00", "MIL E QUINHENTOS REAIS"},
       {"150,00", "CENTO E CINQUENTA REAIS"}},
      {"receipt, its client's address (not on view)", &kReceipt,
       {"tbclientes", "CODCLI", "000001", "set", "ENDERECO1", "RUA NOVA, 77"}, {}, {}, newAddress,
       {"AV PAULISTA"}},
      {"receipt, deleted", &kReceipt, {"tbrecibo", "RECIBO", "0000000001", "delete"}, {Gone()}, {}, {}, {}},
      {"invoice, its value on every instalment", &kInvoice,
       {"tbdupfat", "CodCli;Duplicata", "000002;NF200", "set", "Valor", "450,00"}, {changed},
       {{"Edvalor", "450,00"}}, {"450,00", "Quatrocentos e Cinquenta Reais"}, {"150,00", "Cento e Cinquenta"}},
      {"invoice, its client's address", &kInvoice,
       {"tbclientes", "CODCLI", "000002", "set", "ENDERECO1", "RUA NOVA, 77", "ENDERECO2", "RUA DA COBRANCA, 9"},
       {changed}, {{"Edend1", "RUA NOVA, 77"}, {"Edend2", "RUA DA COBRANCA, 9"}},
       {"Endereço : RUA NOVA, 77", "End. de Cobrança : RUA DA COBRANCA, 9"}, {"RUA AUGUSTA"}},
      {"invoice, deleted", &kInvoice, {"tbdupfat", "CodCli;Duplicata", "000002;NF200", "delete"}, {Gone()}, {},
       {}, {}},
      {"slip, its amount", &kSlip, {"tbboleto", "NumDoc", "20261", "set", "ValorDoc", "175,00"}, {changed},
       {{"Ed_Val", "175,00"}}, {"175,00"}, {"150,00"}},
      // The slip keeps the payer it was issued to.
      {"slip, its client's billing address (the slip's own stays)", &kSlip,
       {"tbclientes", "CODCLI", "000009", "set", "ENDERECO2", "RUA NOVA, 77"}, {}, {},
       {"RUA DO COMERCIO, 45"}, newAddress},
      {"slip, deleted", &kSlip, {"tbboleto", "NumDoc", "20261", "delete"}, {Gone()}, {}, {}, {}},
      // Shown valid, stored without a due date: refused as stored, not marked printed.
      // One message says it changed, that nothing prints and why.
      {"slip, its due date blanked", &kSlip, {"tbboleto", "NumDoc", "20261", "set", "Vencimento", ""},
       {QString::fromUtf8(tq::forms::kMsgRecordChangedNotPrinted) + QStringLiteral(" ") +
        QString::fromUtf8(tq::slips_ui::kMsgCamposObrigatorios) +
        QString::fromUtf8(tq::forms::kMsgStillBlank).arg(QStringLiteral("Vencimento"))},
       {{"Ed_Venc", "  /  /    "}}, {}, {}, StoredField{"tbboleto", "NumDoc", "20261", "Impresso", "NAO"}},
  };
  for (const AtThePress& row : rows) {
    for (From from : {From::WindowsImprimir, From::OpenDialog}) {
      if (from == From::OpenDialog && !row.doc->dialog) continue;
      for (Writer writer : {Writer::Preview, Writer::TextFile, Writer::Html}) {
        // The window's Imprimir only opens the dialog: one writer shows it.
        if (from == From::WindowsImprimir && writer != Writer::Preview) continue;
        SCOPED_TRACE(std::string(row.name) + ", " + Name(from) + ", " + Name(writer));
        std::map<std::string, QString> shownAtTheMessage;
        ProgramRun run(*seeded_);
        std::vector<tq::report::PageModel> pages;
        const auto keep = [&pages](const tq::report::PageModel& m) { pages.push_back(m); };
        tq::output::preview::SetPreviewHook(keep);
        tq::finance::SetSlipPrintHook(keep);
        struct Unhook {
          ~Unhook() {
            tq::output::preview::SetPreviewHook({});
            tq::finance::SetSlipPrintHook({});
          }
        } unhook;
        const fs::path file = tq::sys::ResolvePath("C:\\Tramelquin2007\\Relatorios\\press");
        tq::forms::OutputChoiceDialog* d = nullptr;
        if (from == From::OpenDialog) {
          d = OpenBeside(run, *row.doc, writer, file);
          ASSERT_NE(d, nullptr);
        } else {
          ShowRecord(run, *row.doc);
        }
        QWidget* w = run.Window(row.doc->window);
        run.Boxes().OnBox([&](const tq::ui::RecordedBox& box) {
          if (box.text() != changed && !box.text().startsWith(QString::fromUtf8(tq::forms::kMsgRecordChangedNotPrinted)))
            return;
          for (const auto& [control, text] : row.shows) shownAtTheMessage[control] = Text(w, control);
        });
        ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
        OtherStation(row.otherStation);
        Press p;
        if (d) {
          p = Imprimir(run, *d, writer, pages);
        } else {
          const size_t before = pages.size();
          Click(w, "Btn_Imprimir");
          const std::vector<QString> said = run.Boxes().texts();
          auto* dialog = row.doc->dialog ? dynamic_cast<tq::forms::OutputChoiceDialog*>(run.Window(row.doc->dialog))
                                         : nullptr;
          if (dialog && dialog->isVisible()) {
            ChooseOutput(*dialog, writer, file);
            p = Imprimir(run, *dialog, writer, pages);
          } else {
            p.printed = pages.size() > before;
            p.text = PrintedSince(pages, before);
          }
          p.said.insert(p.said.begin(), said.begin(), said.end());
        }
        EXPECT_EQ(p.said, row.said);
        EXPECT_EQ(shownAtTheMessage, row.shows) << "the window shows the stored record as it says so";
        EXPECT_EQ(p.printed, !row.prints.empty()) << p.text;
        for (const std::string& shown : row.prints)
          EXPECT_NE(p.text.find(shown), std::string::npos) << shown << "\n" << p.text;
        for (const std::string& old : row.neverPrints) EXPECT_EQ(p.text.find(old), std::string::npos) << old;
        if (const auto& f = row.leaves) EXPECT_EQ(FieldOf(f->table, f->keyField, f->key, f->field), f->value);
      }
    }
  }
}

// --------------------------------------------------- carries and their state

// Every branch the program registers, as a run of it has them.
std::vector<std::pair<std::string, tq::core::CarryBranch>> Branches(const SeededData& seeded) {
  tq::core::ClearCarryBranches();
  ProgramRun probe(seeded);
  return tq::core::RegisteredCarryBranches();
}

// How the window moves on after the look-up was opened.
enum class Then { Nothing, Cleared, Closed, StartedAgain };
const char* Name(Then t) {
  switch (t) {
    case Then::Nothing: return "the window as it was";
    case Then::Cleared: return "the window cleared (Cancelar or Limpar)";
    case Then::Closed: return "the window closed";
    case Then::StartedAgain: return "Novo again";
  }
  return "";
}

// The first control of the branch, as the window shows it.
QString FirstCopy(QWidget* w, const tq::core::CarryBranch& b) {
  return b.copies.empty() ? QString() : Text(w, b.copies.front().control);
}

// Every branch of the record picker into a window that makes, changes or
// asks for something (every branch but the windows' own look-ups), from the
// registry: launched while the window makes a record (Novo) or shows its
// criteria, the carry lands while the window is as it was, and is refused,
// with the look-up closed, once the window moved on.
TEST_F(BesideTheRecordTest, EveryCarryLandsOnlyWhileItsWindowIsAsItWasWhenTheLookUpOpened) {
  int checked = 0;
  for (const auto& [lookupClass, branch] : Branches(*seeded_)) {
    if (branch.showsStoredRecord) continue;
    for (Then then : {Then::Nothing, Then::Cleared, Then::Closed, Then::StartedAgain}) {
      SCOPED_TRACE(lookupClass + " " + branch.tag + " into " + branch.target + ", " + Name(then));
      ProgramRun run(*seeded_);
      QWidget* w = run.Show(branch.target);
      ASSERT_NE(w, nullptr);
      ASSERT_NE(dynamic_cast<tq::core::CarryTarget*>(w), nullptr) << "a carry lands in a window with a carry state";
      auto* record = dynamic_cast<tq::forms::RecordEditForm*>(w);
      if (then == Then::StartedAgain && !record) continue;
      if (record) {
        Click(w, "Btn_Novo");
        ASSERT_TRUE(record->IsEditing());
      }
      tq::core::OpenLookup(lookupClass, branch.tag);
      tq::core::LookupSource* lookup = tq::core::FindLookup(lookupClass);
      ASSERT_NE(lookup, nullptr);
      ASSERT_TRUE(lookup->LookupWidget()->isVisible());
      switch (then) {
        case Then::Nothing: break;
        case Then::Cleared: Click(w, record ? "Btn_Cancel" : "Btn_Limpar"); break;
        case Then::Closed:
          if (record) Click(w, "Btn_Cancel");
          Click(w, "Btn_Retornar");
          ASSERT_FALSE(w->isVisible());
          break;
        case Then::StartedAgain:
          Click(w, "Btn_Cancel");
          Click(w, "Btn_Novo");
          break;
      }
      const QString before = FirstCopy(w, branch);
      run.Boxes().Clear();
      run.Pick(lookupClass, QString());
      const std::vector<QString> said = run.Boxes().texts();
      const bool refused = !said.empty() && said.front() == QString::fromUtf8(tq::core::kMsgCarryOutdated);
      EXPECT_FALSE(lookup->LookupWidget()->isVisible());
      if (then == Then::Nothing) {
        EXPECT_FALSE(refused) << said.front().toStdString();
        EXPECT_TRUE(w->isVisible());
      } else {
        EXPECT_EQ(said, std::vector<QString>{QString::fromUtf8(tq::core::kMsgCarryOutdated)});
        EXPECT_EQ(FirstCopy(w, branch), before) << "nothing copied";
        EXPECT_EQ(w->isVisible(), then != Then::Closed) << "a closed window is not shown again";
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 40);
}

// A change or a new record stored while the client look-up opened for it
// stays open: a client picked then lands nowhere, the window shows what was
// stored and the next Alterar finds nothing changed meanwhile.
TEST_F(BesideTheRecordTest, AClientPickedAfterTheRecordWasStoredIsRefused) {
  struct Case {
    const char* name;
    const Document* doc;
    std::function<void(ProgramRun&, QWidget*)> start;  // into editing, its record's client 000001
    const char* key;                                   // the record stored
  };
  const auto change = [](const Document& doc) {
    return [&doc](ProgramRun& run, QWidget* w) {
      Click(w, "Btn_Consultar");
      run.Pick(doc.recordLookup, QString::fromLatin1(doc.record));
      Alterar(w);
    };
  };
  const Case cases[] = {
      {"order 0000000001 changed", &kOrder, change(kOrder), "0000000001"},
      {"receipt 0000000001 changed", &kReceipt, change(kReceipt), "0000000001"},
      {"a new receipt", &kReceipt,
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndLeave(w, "Edcodcli", "1");
         TypeAndLeave(w, "Edvalor", "10");
       },
       "0000000003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.doc->window);
    c.start(run, w);
    ASSERT_TRUE(Enabled(w, "Btn_Gravar"));
    Click(w, "Btn_ConsCli");
    Click(w, "Btn_Gravar");
    ASSERT_FALSE(Enabled(w, "Btn_Gravar")) << run.Boxes().last().text().toStdString();
    run.Boxes().Clear();
    run.Pick("TTramelquin0011_1", "BETA");
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::core::kMsgCarryOutdated)});
    EXPECT_FALSE(tq::core::FindLookup("TTramelquin0011_1")->LookupWidget()->isVisible());
    EXPECT_EQ(Text(w, "Edcodcli"), "000001");
    EXPECT_EQ(Text(w, "Edcliente"), "ALFA COMERCIO LTDA");
    const char* table = c.doc == &kOrder ? "tbordem" : "tbrecibo";
    const char* key = c.doc == &kOrder ? "COMANDA" : "RECIBO";
    EXPECT_EQ(FieldOf(table, key, c.key, c.doc == &kOrder ? "CODCLI" : "COD"), "000001");
    run.Boxes().Clear();
    Alterar(w);
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
    EXPECT_TRUE(Enabled(w, "Btn_Gravar"));
  }
}

// A look-up opened while one record was changed carries nothing into the
// change of another record.
TEST_F(BesideTheRecordTest, ACarryOpenedForOneRecordNeverLandsInTheChangeOfAnother) {
  struct Case {
    const Document* doc;
    const char* other;
    const char* personButton;
    const char* personLookup;
    const char* codeEdit;
  };
  const Case cases[] = {{&kOrder, "0000000002", "Btn_ConsCli", "TTramelquin0011_1", "Edcodcli"},
                        {&kOrder, "0000000002", "Btn_ConsMot", "TTramelquin0012_1", "Edcodmot"},
                        {&kReceipt, "0000000002", "Btn_ConsCli", "TTramelquin0011_1", "Edcodcli"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.doc->name) + " " + c.personButton);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.doc->window);
    Click(w, "Btn_Consultar");
    run.Pick(c.doc->recordLookup, QString::fromLatin1(c.doc->record));
    Alterar(w);
    Click(w, c.personButton);  // opened for the first record
    Click(w, "Btn_Cancel");
    Click(w, "Btn_Consultar");
    run.Pick(c.doc->recordLookup, QString::fromLatin1(c.other));
    Alterar(w);
    ASSERT_TRUE(Enabled(w, "Btn_Gravar"));
    const QString shown = Text(w, c.codeEdit);
    run.Boxes().Clear();
    run.Pick(c.personLookup, QString());
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::core::kMsgCarryOutdated)});
    EXPECT_EQ(Text(w, c.codeEdit), shown);
  }
}

// ------------------------------- a look-up row deleted at another station

// How the row of the grid is picked, and when the other station acts.
enum class PickRoute {
  ClickThenRetornar,
  KeysThenEnter,
  DoubleClickThenRetornar,
  AfterTheClick,
  AfterTheKeys,
  AfterItsTextTyped
};
const char* Name(PickRoute r) {
  switch (r) {
    case PickRoute::ClickThenRetornar: return "then a click on its row, Retornar";
    case PickRoute::KeysThenEnter: return "then the keys onto its row, Enter";
    case PickRoute::DoubleClickThenRetornar: return "then a double-click on its row, Retornar";
    case PickRoute::AfterTheClick: return "after a click on its row, then Retornar";
    case PickRoute::AfterTheKeys: return "after the keys onto its row, then Enter";
    case PickRoute::AfterItsTextTyped: return "after its text typed into the search box, then Enter there";
  }
  return "";
}

// What the other station does to the picked row: deletes it, or deletes it
// as the newest row of its file and stores another record under another key,
// which takes the row's place in the file.
enum class Meanwhile { Deleted, ReplacedUnderAnotherKey };
const char* Name(Meanwhile m) {
  return m == Meanwhile::Deleted ? "deleted" : "deleted and another record stored in its place under another key";
}

// A way into a look-up: its own window's (the window browsing), or a row
// carried into another window during Novo.
struct LookupWay {
  std::string lookupClass;
  tq::core::CarryBranch branch;
  bool own;
};

// Every own branch of the program's look-ups, and for each look-up its first
// branch into another record window's Novo.
std::vector<LookupWay> LookupWays(const SeededData& seeded) {
  ProgramRun probe(seeded);
  std::vector<LookupWay> ways;
  std::set<std::string> intoNovo;
  for (const auto& [lookupClass, branch] : tq::core::RegisteredCarryBranches()) {
    auto* w = dynamic_cast<tq::forms::RecordEditForm*>(probe.Window(branch.target));
    if (!w) continue;
    if (branch.showsStoredRecord)
      ways.push_back({lookupClass, branch, true});
    else if (!w->description().novoChangesRecord && intoNovo.insert(lookupClass).second)
      ways.push_back({lookupClass, branch, false});
  }
  return ways;
}

// The key of the row the look-up's grid shows at `row` (its table's primary
// fields, as tq_row_changer takes them), read apart from the dialog.
std::pair<std::string, std::string> KeyOfGridRow(tq::forms::LookupDialog& lookup, int row) {
  const tq::forms::LookupDescription& d = lookup.description();
  tq::data::Table t("Tramelquin2007", d.tableName);
  t.SetIndexFieldNames(lookup.LookupTable().IndexFieldNames());
  t.SetFilter(d.filterField, d.filterValue);
  t.Open();
  std::string fields, values;
  if (!t.MoveToRecNo(row + 1)) return {};
  for (const std::string& f : t.Definition().Primary()->fields) {
    fields += (fields.empty() ? "" : ";") + f;
    values += (values.empty() ? "" : ";") + t.FieldByName(f).AsString();
  }
  return {fields, values};
}

void ClickRow(QTableView* grid, int row, bool twice) {
  const QModelIndex index = grid->model()->index(row, 0);
  grid->scrollTo(index);
  const QPoint at = grid->visualRect(index).center();
  if (twice)
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  else
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
}

// The row's place in its file (0: no row of that key).
long long PlaceOf(const std::string& table, const std::string& field, const std::string& key) {
  tq::data::Table t("Tramelquin2007", table);
  t.SetIndexFieldNames(field);
  t.Open();
  return t.FindKey({key}) ? t.GetBookmark().rowid : 0;
}

// The greatest place of the file's rows.
long long NewestPlace(const std::string& table) {
  tq::data::Table t("Tramelquin2007", table);
  t.Open();
  long long newest = 0;
  for (t.First(); !t.Eof(); t.Next()) newest = std::max(newest, t.GetBookmark().rowid);
  return newest;
}

// A key no row of the fixture holds, for a key field.
std::string UnusedKey(const tq::data::FieldDef& f) {
  return std::string(f.kind == tq::data::FieldKind::Text ? std::min(f.size, 10) : 5, '9');
}

// The grid row that shows the row of `key`, -1 when none does.
int GridRowOf(tq::forms::LookupDialog& lookup, const std::string& key) {
  for (int row = 0; row < lookup.DBGrid1->model()->rowCount(); ++row)
    if (KeyOfGridRow(lookup, row).second == key) return row;
  return -1;
}

// The text that, typed into the look-up's search box, highlights grid row
// `row` (the row's value of the order's first field, the first row holding
// it), read apart from the dialog; empty when typing cannot reach the row.
std::string SearchTextOf(tq::forms::LookupDialog& lookup, int row) {
  const tq::forms::LookupDescription& d = lookup.description();
  const std::string order = lookup.LookupTable().IndexFieldNames();
  tq::data::Table t("Tramelquin2007", d.tableName);
  t.SetIndexFieldNames(order);
  t.SetFilter(d.filterField, d.filterValue);
  t.Open();
  if (!t.MoveToRecNo(row + 1)) return {};
  const std::string text = t.FieldByName(order.substr(0, order.find(';'))).AsString();
  const QString typed = QString::fromStdString(text);
  if (text.empty() || typed != typed.toUpper() || typed.trimmed() != typed) return {};
  t.FindNearest({text});
  return t.RecNo() == row + 1 ? text : std::string();
}

// While it lives, the key of each row the look-up `lookupClass` hands to a
// carry branch (its table's current row, past the carry's first checks):
// every branch of the look-up observed, none changed, and given back after.
class CarryWatch {
 public:
  explicit CarryWatch(const std::string& lookupClass) {
    for (const auto& [owner, branch] : tq::core::RegisteredCarryBranches()) {
      if (owner != lookupClass) continue;
      kept_.emplace_back(owner, branch);
      tq::core::CarryBranch watched = branch;
      watched.refuse = [seen = seen_, refuse = branch.refuse](tq::data::Table& row) {
        std::string key;
        for (const std::string& f : row.Definition().Primary()->fields)
          key += (key.empty() ? "" : ";") + row.FieldByName(f).AsString();
        seen->push_back(key);
        return refuse && refuse(row);
      };
      tq::core::RegisterCarryBranch(owner, std::move(watched));
    }
  }
  ~CarryWatch() {
    for (auto& [owner, branch] : kept_) tq::core::RegisterCarryBranch(owner, std::move(branch));
  }
  CarryWatch(const CarryWatch&) = delete;
  CarryWatch& operator=(const CarryWatch&) = delete;
  const std::vector<std::string>& Seen() const { return *seen_; }

 private:
  std::vector<std::pair<std::string, tq::core::CarryBranch>> kept_;
  std::shared_ptr<std::vector<std::string>> seen_ = std::make_shared<std::vector<std::string>>();
};

// The keys that move the grid's highlight from `from` to `to`.
void KeysOnto(QTableView* grid, int from, int to) {
  grid->setFocus();
  for (; from < to; ++from) QTest::keyClick(grid, Qt::Key_Down);
  for (; from > to; --from) QTest::keyClick(grid, Qt::Key_Up);
  QApplication::processEvents();
}

// Every look-up of the program, by its own window's look-up and by a row
// carried into another window's Novo, picked by a click and Retornar, the
// keys and Enter, a double-click and Retornar, its text typed into the search
// box and Enter there, after its row was deleted by another station since the
// grid was read (or between the highlight and the confirmation), or deleted
// as the newest row of its file and another record stored under another key,
// which takes its place in the file: nothing is carried (never the row the
// look-up stood on before, never the row the search lands on now, never the
// record in its place), the look-up says so and stays open with its grid read
// again, and the window is as it was. Enter again in the search box hands on
// the row then on view. One test for each of the two things done meanwhile
// (each its own ctest entry).
class LookUpRowGoneTest : public BesideTheRecordTest, public ::testing::WithParamInterface<Meanwhile> {};

INSTANTIATE_TEST_SUITE_P(Meanwhile, LookUpRowGoneTest,
                         ::testing::Values(Meanwhile::Deleted, Meanwhile::ReplacedUnderAnotherKey),
                         [](const ::testing::TestParamInfo<Meanwhile>& info) {
                           return std::string(info.param == Meanwhile::Deleted ? "Deleted" : "ReplacedUnderAnotherKey");
                         });

TEST_P(LookUpRowGoneTest, ALookUpRowDeletedElsewhereIsNeverSwappedForAnother) {
  const std::vector<QString> gone = {QString::fromUtf8(tq::forms::kMsgPickedRowGone)};
  std::set<std::string> lookups, replaced, typedGone, typedReplaced, withoutEnter;
  const Meanwhile meanwhile = GetParam();
  for (const LookupWay& way : LookupWays(*seeded_))
    for (const PickRoute route : {PickRoute::ClickThenRetornar, PickRoute::KeysThenEnter,
                                  PickRoute::DoubleClickThenRetornar, PickRoute::AfterTheClick,
                                  PickRoute::AfterTheKeys, PickRoute::AfterItsTextTyped}) {
      if (meanwhile == Meanwhile::Deleted && route == PickRoute::AfterTheKeys) continue;
      if (meanwhile == Meanwhile::ReplacedUnderAnotherKey && route == PickRoute::DoubleClickThenRetornar) continue;
      SCOPED_TRACE(way.lookupClass + (way.own ? " in its own window " : " into Novo of ") + way.branch.target +
                   " (" + way.branch.tag + "), " + Name(meanwhile) + ", " + Name(route));
      ProgramRun run(*seeded_);
      auto* w = dynamic_cast<tq::forms::RecordEditForm*>(run.Show(way.branch.target));
      ASSERT_NE(w, nullptr);
      auto* lookup =
          dynamic_cast<tq::forms::LookupDialog*>(tq::core::FindLookup(way.lookupClass)->LookupWidget());
      ASSERT_NE(lookup, nullptr);
      const bool typed = route == PickRoute::AfterItsTextTyped;
      const bool keys = route == PickRoute::KeysThenEnter || route == PickRoute::AfterTheKeys || typed;
      if (keys && !lookup->description().enterConfirms) {
        withoutEnter.insert(way.lookupClass);
        continue;
      }
      if (!way.own) Click(w, "Btn_Novo");
      if (way.own && w->Btn_Consultar->isEnabled()) Click(w, "Btn_Consultar");
      if (!lookup->isVisible() || lookup->CallerTag() != way.branch.tag)
        tq::core::OpenLookup(way.lookupClass, way.branch.tag);
      ASSERT_TRUE(lookup->isVisible());
      QApplication::setActiveWindow(lookup);
      QTableView* grid = lookup->DBGrid1;
      const int rows = grid->model()->rowCount();
      ASSERT_GE(rows, 2) << "the fixture gives every look-up two rows";
      const std::string table = lookup->description().tableName;
      // The row beside the one the look-up stands on: the one a failed move
      // would carry instead.
      int standing = lookup->highlightedRow();
      int picked = standing > 0 ? standing - 1 : 1;
      // Typed: a row its text reaches, other than the one stood on, in the
      // look-up's first order that has one (its radio button clicked).
      std::string searchText;
      const size_t orders = lookup->orderButtons.size();
      for (size_t o = 0; typed && o < orders && searchText.empty(); ++o) {
        if (o > 0) {
          Click(lookup, lookup->orderButtons[(size_t(lookup->description().defaultOrder) + o) % orders]
                            ->objectName()
                            .toLatin1()
                            .constData());
          standing = lookup->highlightedRow();
        }
        for (int row = 0; row < rows && searchText.empty(); ++row)
          if (row != standing) {
            searchText = SearchTextOf(*lookup, row);
            if (!searchText.empty()) picked = row;
          }
      }
      if (typed) ASSERT_FALSE(searchText.empty()) << "a row the search reaches, other than the first one on view";
      const auto [keyFields, key] = KeyOfGridRow(*lookup, picked);
      ASSERT_FALSE(key.empty());
      std::vector<std::string> otherStation = {table, keyFields, key, "delete"};
      if (meanwhile == Meanwhile::ReplacedUnderAnotherKey) {
        ASSERT_EQ(keyFields.find(';'), std::string::npos) << "a key of one field";
        // The picked row made the newest of its file (stored again as it
        // is), before the grid is read: a new record takes its place.
        OtherStation({table, keyFields, key, "reuse", keyFields, key});
        ASSERT_EQ(PlaceOf(table, keyFields, key), NewestPlace(table));
        lookup->FormRefresh();
        standing = lookup->highlightedRow();
        picked = GridRowOf(*lookup, key);
        ASSERT_GE(picked, 0);
        ASSERT_NE(picked, standing);
        tq::data::Table t("Tramelquin2007", table);
        t.Open();
        const std::string other = UnusedKey(*t.Definition().Field(keyFields));
        ASSERT_FALSE(t.Locate({keyFields}, {other})) << other << " is no row's key";
        otherStation = {table, keyFields, key, "reuse", keyFields, other};
      }
      // The grid has read the rows on view, the picked one among them.
      grid->grab();
      ASSERT_FALSE(grid->model()->index(picked, 0).data().toString().isEmpty());
      const auto actMeanwhile = [&, key = key, keyFields = keyFields] {
        const long long place = PlaceOf(table, keyFields, key);
        OtherStation(otherStation);
        if (meanwhile == Meanwhile::ReplacedUnderAnotherKey)
          ASSERT_EQ(PlaceOf(table, keyFields, otherStation.back()), place)
              << "the new record took the row's place (premise of the row)";
      };
      const auto before = run.Take(w).controls;
      const auto mode = w->mode();
      run.Boxes().Clear();
      switch (route) {
        case PickRoute::ClickThenRetornar:
          actMeanwhile();
          ClickRow(grid, picked, false);
          Click(lookup, "Btn_Retornar");
          break;
        case PickRoute::KeysThenEnter:
          actMeanwhile();
          KeysOnto(grid, standing, picked);
          QTest::keyClick(grid, Qt::Key_Return);
          QApplication::processEvents();
          break;
        case PickRoute::DoubleClickThenRetornar:
          actMeanwhile();
          ClickRow(grid, picked, true);
          Click(lookup, "Btn_Retornar");
          break;
        case PickRoute::AfterTheClick:
          ClickRow(grid, picked, false);
          ASSERT_EQ(lookup->highlightedRow(), picked);
          actMeanwhile();
          Click(lookup, "Btn_Retornar");
          break;
        case PickRoute::AfterTheKeys:
          KeysOnto(grid, standing, picked);
          ASSERT_EQ(lookup->highlightedRow(), picked);
          actMeanwhile();
          QTest::keyClick(grid, Qt::Key_Return);
          QApplication::processEvents();
          break;
        case PickRoute::AfterItsTextTyped:
          ProgramRun::Type(lookup->Ed_Desc, QString::fromStdString(searchText));
          ASSERT_EQ(lookup->highlightedRow(), picked) << "the text typed highlights its row";
          actMeanwhile();
          QTest::keyClick(lookup->Ed_Desc, Qt::Key_Return);
          QApplication::processEvents();
          break;
      }
      EXPECT_EQ(run.Boxes().texts(), gone);
      EXPECT_TRUE(lookup->isVisible()) << "the look-up stays open";
      EXPECT_EQ(grid->model()->rowCount(), meanwhile == Meanwhile::Deleted ? rows - 1 : rows)
          << "the grid read again";
      const auto after = run.Take(w).controls;
      for (const auto& [control, text] : before)
        EXPECT_EQ(after.at(control), text) << control.toStdString() << ": the window took something";
      EXPECT_EQ(w->mode(), mode);
      (meanwhile == Meanwhile::Deleted ? lookups : replaced).insert(way.lookupClass);
      if (!typed) continue;
      (meanwhile == Meanwhile::Deleted ? typedGone : typedReplaced).insert(way.lookupClass);
      // Enter again, the text still there: the row now on view is the one
      // handed on (its branch's own checks then decide, as for any row).
      const int inView = lookup->highlightedRow();
      ASSERT_GE(inView, 0);
      const std::string keyInView = KeyOfGridRow(*lookup, inView).second;
      EXPECT_NE(keyInView, key);
      const CarryWatch carries(way.lookupClass);
      run.Boxes().Clear();
      QTest::keyClick(lookup->Ed_Desc, Qt::Key_Return);
      QApplication::processEvents();
      if (carries.Seen().empty()) {
        // Stopped by the branch's blocked check: the dialog stays on the row.
        EXPECT_FALSE(run.Boxes().empty()) << "nothing handed on, nothing said";
        ASSERT_TRUE(lookup->isVisible());
        EXPECT_EQ(lookup->highlightedRow(), inView);
      } else {
        EXPECT_EQ(carries.Seen(), std::vector<std::string>{keyInView});
        EXPECT_FALSE(run.Boxes().texts() == gone) << "the row on view is there";
      }
    }
  // Every look-up the record picker launches.
  for (const char* lookupClass :
       {tq::core::kClientLookup, tq::core::kDriverLookup, tq::core::kExpenseTypeLookup,
        tq::core::kServiceOrderLookup, tq::core::kReceiptLookup, tq::core::kExpenseEntryLookup,
        tq::core::kInvoiceLookup, tq::core::kEntryTypeLookup, tq::core::kReceivableLookup,
        tq::core::kPayableLookup, tq::core::kBoletoLookup}) {
    const bool deleted = meanwhile == Meanwhile::Deleted;
    EXPECT_TRUE((deleted ? lookups : replaced).count(lookupClass))
        << lookupClass << " was not tried with its row " << Name(meanwhile);
    if (withoutEnter.count(lookupClass)) continue;
    EXPECT_TRUE((deleted ? typedGone : typedReplaced).count(lookupClass))
        << lookupClass << " was not tried by its text typed, its row " << Name(meanwhile);
  }
}

// ------------------------------------------ a stored record picked in Novo

// The record windows of the program with a look-up of their own.
std::vector<std::string> RecordWindowsWithALookUp(const SeededData& seeded) {
  ProgramRun probe(seeded);
  std::vector<std::string> windows;
  for (const std::string& className : tq::core::CreationOrder())
    if (auto* w = dynamic_cast<tq::forms::RecordEditForm*>(probe.Window(className)))
      if (!w->description().lookupClass.empty() && w->description().hasConsultar) windows.push_back(className);
  return windows;
}

// Every record window with a look-up of its own (from the program's
// windows): Novo, then a stored record picked in the look-up Consultar left
// open ends the insert; the record is on view for viewing (Alterar enabled,
// no lock), and Gravar stores nothing.
TEST_F(BesideTheRecordTest, AStoredRecordPickedDuringNovoIsShownAndNeverStoredAgain) {
  int checked = 0;
  for (const std::string& window : RecordWindowsWithALookUp(*seeded_)) {
    SCOPED_TRACE(window);
    ProgramRun run(*seeded_);
    auto* w = dynamic_cast<tq::forms::RecordEditForm*>(run.Show(window));
    ASSERT_NE(w, nullptr);
    const tq::forms::RecordEditDescription& d = w->description();
    // The window's own branch shows the record it brings.
    bool own = false;
    for (const auto& [lookupClass, branch] : tq::core::RegisteredCarryBranches())
      if (lookupClass == d.lookupClass && branch.tag == d.callerTag && branch.target == window)
        own = branch.showsStoredRecord;
    EXPECT_TRUE(own) << "the look-up's branch into its own window shows the stored record";
    if (d.novoChangesRecord) continue;  // its first button takes the record on view
    auto* lookup = dynamic_cast<tq::forms::LookupDialog*>(tq::core::FindLookup(d.lookupClass)->LookupWidget());
    ASSERT_NE(lookup, nullptr);
    const std::string table = lookup->description().tableName;
    const auto rows = Rows(table, lookup->description().designOrder);
    Click(w, "Btn_Consultar");
    ASSERT_TRUE(lookup->isVisible());
    Click(w, "Btn_Novo");
    ASSERT_TRUE(w->IsEditing());
    run.Boxes().Clear();
    run.Pick(d.lookupClass, QString());  // the look-up's first row
    EXPECT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_FALSE(w->IsEditing()) << "the insert ended";
    EXPECT_EQ(w->mode(), tq::forms::RecordEditForm::Mode::None);
    EXPECT_FALSE(w->HoldsRecordLock());
    EXPECT_EQ(w->Btn_Alterar->isEnabled(), d.hasAlterar);
    EXPECT_FALSE(w->Btn_Gravar->isEnabled());
    w->Btn_Gravar->click();
    QApplication::processEvents();
    EXPECT_EQ(Rows(table, lookup->description().designOrder), rows) << "nothing stored";
    ++checked;
  }
  EXPECT_GE(checked, 10);
}

// The slip of the issue: Consultar, Novo, slip 20261 picked: shown for
// viewing; no slip 20264 is issued with its payer and amount.
TEST_F(BesideTheRecordTest, ASlipPickedDuringNovoIsNotIssuedAgain) {
  ProgramRun run(*seeded_);
  auto* w = dynamic_cast<tq::forms::RecordEditForm*>(run.Show("TTramelquin0071_0"));
  ASSERT_NE(w, nullptr);
  const size_t slips = Rows("tbboleto", "NumDoc").size();
  Click(w, "Btn_Consultar");
  Click(w, "Btn_Novo");
  run.Pick("TTramelquin0071_1", "20261");
  EXPECT_EQ(Text(w, "Ed_NumD"), "20261");
  EXPECT_TRUE(run.Boxes().empty());
  EXPECT_FALSE(w->IsEditing());
  EXPECT_TRUE(w->Btn_Alterar->isEnabled());
  Click(w, "Btn_Gravar");
  EXPECT_EQ(Rows("tbboleto", "NumDoc").size(), slips);
  EXPECT_EQ(FieldOf("tbboleto", "NumDoc", "20264", "NumDoc"), "<none>");
  // Its Alterar takes the slip shown, under its lock.
  Alterar(w);
  EXPECT_TRUE(w->HoldsLockOn("20261"));
}

// ------------------- a stored record brought in asks before it ends typing

// How the insert or change stands when the stored record comes in.
enum class Typing {
  Nothing,
  Typed,
  ItemIncluded,
  // The invoice: the count of instalments changed, Gerar Vencimentos, the
  // count typed back: only the schedule on view differs.
  ScheduleOfAnotherCount,
  // The expense entry: something typed, and another station changes an item
  // while Cancelar's question is on view: Sim deletes nothing.
  ItemChangedWhileAsked,
};
const char* Name(Typing t) {
  switch (t) {
    case Typing::Nothing: return "nothing typed";
    case Typing::Typed: return "something typed";
    case Typing::ItemIncluded: return "an item included";
    case Typing::ScheduleOfAnotherCount: return "a schedule of another count generated, the count typed back";
    case Typing::ItemChangedWhileAsked: return "something typed, an item changed at another station as it asks";
  }
  return "";
}

// The input each window's rows type into, and what.
struct TypedInto {
  const char* input;
  const char* text;
  const char* changed = "";  // the search of the record Alterar changes (the first row's: "")
};
const std::map<std::string, TypedInto>& TypedInputs() {
  static const std::map<std::string, TypedInto> inputs = {
      {"TTramelquin0011_0", {"Ed_Razsoc", "NAO GRAVADO"}}, {"TTramelquin0012_0", {"Ed_Nome", "NAO GRAVADO"}},
      {"TTramelquin0013_0", {"Ed_Desp", "NAO GRAVADO"}},   {"TTramelquin0021_0", {"Edsolicit", "NAO GRAVADO"}},
      {"TTramelquin0023_0", {"Edlocal", "NAO GRAVADO"}},   {"TTramelquin0031_0", {"Edvalor", "7"}},
      {"TTramelquin0051_0", {"Edmat", "NF999", "BETA"}},           {"TTramelquin0061_0", {"Eddesc", "NAO GRAVADO"}},
      {"TTramelquin0062_0", {"Edval", "7"}},               {"TTramelquin0063_0", {"Edval", "7"}},
      {"TTramelquin0071_0", {"Ed_Val", "7", "20261"}},     {"TTramelquin0072_0", {"Ed_Desc", "7", "20261"}},
  };
  return inputs;
}

constexpr char kExpenseEntry[] = "TTramelquin0031_0";
constexpr char kInvoiceWindow[] = "TTramelquin0051_0";

// The states only one window has, and only in a change.
bool Applies(Typing typing, const std::string& window, tq::forms::RecordEditForm::Mode start) {
  using Mode = tq::forms::RecordEditForm::Mode;
  switch (typing) {
    case Typing::ItemIncluded: return window == kExpenseEntry;
    case Typing::ScheduleOfAnotherCount: return window == kInvoiceWindow && start == Mode::Changing;
    case Typing::ItemChangedWhileAsked: return window == kExpenseEntry && start == Mode::Changing;
    default: return true;
  }
}

// Picks in an open look-up the first row from the one `search` finds whose
// `keyField` is not `other`, as a click on its row and Retornar: the key of
// the row picked.
std::string PickAnother(const std::string& lookupClass, const std::string& keyField, const std::string& other,
                        const char* search = "") {
  auto* lookup = dynamic_cast<tq::forms::LookupDialog*>(tq::core::FindLookup(lookupClass)->LookupWidget());
  lookup->Ed_Desc->setText(QString::fromLatin1(search));
  const int first = *search ? std::max(lookup->DBGrid1->currentIndex().row(), 0) : 0;
  for (int row = first; row < lookup->DBGrid1->model()->rowCount(); ++row) {
    lookup->DBGrid1->setCurrentIndex(lookup->DBGrid1->model()->index(row, 0));
    const std::string key = lookup->LookupTable().FieldByName(keyField).AsString();
    if (key == other) continue;
    lookup->Btn_Retornar->click();
    QApplication::processEvents();
    return key;
  }
  ADD_FAILURE() << lookupClass << ": no row but " << other;
  return {};
}

// The text of the window's input of `field`.
QString ShownField(const tq::forms::RecordEditForm& w, const std::string& field) {
  for (const tq::forms::FieldBinding& b : w.bindings())
    if (QString::fromStdString(b.field).compare(QString::fromStdString(field), Qt::CaseInsensitive) == 0)
      return tq::ui::ControlText(b.control);
  return QStringLiteral("<no input of ") + QString::fromStdString(field) + ">";
}

// The rows of `outcome` without those of `table` whose `field` is `value`.
std::map<std::string, std::vector<Row>> Without(std::map<std::string, std::vector<Row>> tables,
                                                const std::string& table, const std::string& field,
                                                const std::string& value) {
  auto& rows = tables[table];
  std::erase_if(rows, [&](const Row& r) { return r.count(field) && r.at(field) == value; });
  return tables;
}

// Every record window with a look-up of its own (from the program's
// windows), during Novo and during Alterar (Baixar), with nothing typed,
// something typed, an expense item included, answered Sim or Não: a stored
// record picked in the look-up left open ends the insert or change at once
// when nothing was typed; otherwise the window asks as Cancelar asks (the
// expense entry's own question over its items, the pattern's elsewhere).
// Sim: the record picked is on view for viewing, nothing of the insert or
// change stored (the items deleted, as Cancelar deletes them), the lock let
// go, the look-up closed. Não: nothing picked, the window, its typing, its
// lock and the tables as they were, the look-up open on its row. What a
// window keeps beside its inputs (the invoice's schedule) is typing too.
// Sim whose deletion another station's change refuses (a second process)
// is as Não: the entry goes on as it was, under its lock, its items as
// stored now.
TEST_F(BesideTheRecordTest, APickThatEndsTypingAsksAsCancelarAsks) {
  using Mode = tq::forms::RecordEditForm::Mode;
  int checked = 0;
  for (const std::string& window : RecordWindowsWithALookUp(*seeded_)) {
    const auto typed = TypedInputs().find(window);
    ASSERT_NE(typed, TypedInputs().end()) << window << ": name the input its rows type into";
    for (const Mode start : {Mode::Inserting, Mode::Changing})
      for (const Typing typing : {Typing::Nothing, Typing::Typed, Typing::ItemIncluded,
                                  Typing::ScheduleOfAnotherCount, Typing::ItemChangedWhileAsked})
        for (const tq::ui::Answer answer : {tq::ui::Answer::Yes, tq::ui::Answer::No}) {
          if (!Applies(typing, window, start)) continue;
          if (typing == Typing::Nothing && answer == tq::ui::Answer::No) continue;  // nothing to answer
          if (typing == Typing::ItemChangedWhileAsked && answer == tq::ui::Answer::No) continue;  // Não asks no deletion
          SCOPED_TRACE(window + (start == Mode::Inserting ? ", Novo, " : ", Alterar, ") + Name(typing) +
                       (typing == Typing::Nothing ? "" : answer == tq::ui::Answer::Yes ? ", Sim" : ", Não"));
          ProgramRun run(*seeded_);
          auto* w = dynamic_cast<tq::forms::RecordEditForm*>(run.Show(window));
          ASSERT_NE(w, nullptr);
          const tq::forms::RecordEditDescription& d = w->description();
          // Baixar is the settlement's change; it has no Novo.
          if (start == Mode::Inserting && d.novoChangesRecord) continue;
          auto* lookup = dynamic_cast<tq::forms::LookupDialog*>(tq::core::FindLookup(d.lookupClass)->LookupWidget());
          ASSERT_NE(lookup, nullptr);
          const auto stored = run.Take(w).tables;
          Click(w, "Btn_Consultar");
          std::string changed;  // the record Alterar changes
          if (start == Mode::Changing) {
            changed = PickAnother(d.lookupClass, d.keyField, {}, typed->second.changed);
            if (d.novoChangesRecord)
              Click(w, "Btn_Novo");
            else
              Alterar(w);
            ASSERT_TRUE(w->HoldsRecordLock()) << changed << " not taken for change";
            // Consultar is off while editing: the look-up as left open.
            tq::core::OpenLookup(d.lookupClass, d.callerTag);
          } else {
            Click(w, "Btn_Novo");
          }
          ASSERT_TRUE(w->IsEditing());
          ASSERT_TRUE(lookup->isVisible());
          if (typing == Typing::Typed || typing == Typing::ItemChangedWhileAsked) {
            TypeAndLeave(w, typed->second.input, QString::fromLatin1(typed->second.text));
            ASSERT_TRUE(Text(w, typed->second.input).startsWith(QString::fromLatin1(typed->second.text)));
          } else if (typing == Typing::ScheduleOfAnotherCount) {
            const QString count = Text(w, "Edqtd");
            TypeAndLeave(w, "Edqtd", count == "3" ? "2" : "3");
            Click(w, "Btn_Gerar");
            TypeAndLeave(w, "Edqtd", count);
            ASSERT_EQ(Text(w, "Edqtd"), count);
          } else if (typing == Typing::ItemIncluded) {
            if (start == Mode::Inserting) TypeAndLeave(w, "Edcodmot", "1");
            TypeAndLeave(w, "Edcoddesp", "1");
            TypeAndLeave(w, "Edvalor", "7");
            const size_t items = Rows("tbentrdesp", "CONT").size();
            Click(w, "Btn_IncDesp");
            ASSERT_EQ(Rows("tbentrdesp", "CONT").size(), items + 1) << "the item is stored as it is included";
          }
          run.Boxes().Clear();
          const Outcome before = run.Take(w);
          const Mode mode = w->mode();
          const std::string entry = window == kExpenseEntry ? Text(w, "Edentrada").toStdString() : std::string();
          // Item 2 of entry 0000000001, the entry changed.
          const bool refused = typing == Typing::ItemChangedWhileAsked;
          if (refused) ASSERT_EQ(changed, "0000000001");
          run.Boxes().OnBox([&](const tq::ui::RecordedBox& box) {
            if (refused && box.text() == QString::fromUtf8("Deseja cancelar todos os itens."))
              OtherStation("tbentrdesp", "CONT", "2", "VALOR", "8");
          });
          run.Boxes().QueueAnswer(answer);
          const std::string picked = PickAnother(d.lookupClass, d.keyField, changed);
          run.Boxes().OnBox({});
          // The expense entry asks over the items it holds (a change's, or
          // one included), as its Cancelar does.
          const bool items = typing != Typing::Nothing && window == kExpenseEntry &&
                             (start == Mode::Changing || typing == Typing::ItemIncluded);
          std::vector<QString> asked;
          if (typing != Typing::Nothing)
            asked = {QString::fromUtf8(items                       ? "Deseja cancelar todos os itens."
                                       : start == Mode::Inserting ? tq::forms::kMsgCancelInsertForStored
                                                                  : tq::forms::kMsgCancelChangeForStored)};
          if (refused) asked.push_back(QString::fromUtf8(tq::forms::kMsgRecordChangedNotDeleted));
          EXPECT_EQ(run.Boxes().texts(), asked);
          if (refused) {
            EXPECT_TRUE(lookup->isVisible()) << "the look-up stays on its row";
            EXPECT_EQ(Text(w, "Edentrada").toStdString(), changed) << "the entry changed on view, not the pick";
            EXPECT_EQ(w->mode(), mode);
            EXPECT_TRUE(w->IsEditing());
            EXPECT_TRUE(w->HoldsRecordLock()) << "the change keeps its lock";
            EXPECT_TRUE(Text(w, typed->second.input).startsWith(QString::fromLatin1(typed->second.text)))
                << "the typing kept";
            EXPECT_EQ(Text(w, "Edtotentr"), "18,00") << "the items as stored now";
            EXPECT_EQ(FieldOf("tbentrdesp", "CONT", "1", "NUMDESP"), changed) << "nothing deleted";
            EXPECT_EQ(FieldOf("tbentrdesp", "CONT", "2", "VALOR"), "8") << "nothing deleted";
          } else if (typing == Typing::Nothing || answer == tq::ui::Answer::Yes) {
            EXPECT_FALSE(lookup->isVisible());
            EXPECT_EQ(ShownField(*w, d.keyField), QString::fromStdString(picked)) << "the record picked on view";
            EXPECT_FALSE(w->IsEditing());
            EXPECT_EQ(w->mode(), Mode::None);
            EXPECT_FALSE(w->HoldsRecordLock());
            // Nothing of the insert or change is stored; Cancelar's Sim
            // deletes the items of the entry it asked about.
            const auto expected = items ? Without(stored, "tbentrdesp", "NUMDESP", entry) : stored;
            EXPECT_TRUE(run.Take(w).tables == expected) << "the tables are not as before the insert or change";
          } else {
            EXPECT_TRUE(lookup->isVisible()) << "the look-up stays on its row";
            EXPECT_EQ(w->mode(), mode);
            EXPECT_TRUE(w->IsEditing());
            EXPECT_EQ(w->HoldsRecordLock(), start == Mode::Changing);
            run.Boxes().Clear();
            const Outcome after = run.Take(w);
            EXPECT_TRUE(after == before) << Difference(before, after);
          }
          ++checked;
        }
  }
  EXPECT_GE(checked, 60);
}

// A typed key of a stored record (the order's number, the client's CNPJ,
// the slip's number during Baixar) that brings it into a new record or a
// change, with nothing else typed or something typed, answered Sim or Não:
// as a pick, it asks as Cancelar asks (after the message that the key is
// stored) only when something was typed; Sim shows that record with nothing
// stored, nothing typed carried to it and the first lock let go (for
// viewing, or, the slip, to settle under its own lock); Não keeps the
// typing, the state and the lock, and the key typed (to mend), but the
// slip's: Não puts back the number of the slip on view. The slip's Gravar
// then settles the slip on view as typed for it: on Não the first slip with
// the typed settlement, or the other slip with its own stored values, whose
// amount charged of 0,00 asks first (Não stores nothing and leaves the
// amount to type, Sim settles it so). A Gravar that meets the order's number kept
// says it is taken, as the key's own message says, and stores nothing:
// nobody else stored anything.
TEST_F(BesideTheRecordTest, ATypedStoredKeyThatEndsTypingAsksAsCancelarAsks) {
  using Mode = tq::forms::RecordEditForm::Mode;
  struct Typed {
    const char* input;
    const char* text;
  };
  struct Route {
    const char* name;
    const char* window;
    Mode start;
    std::vector<Typed> typed;  // what the rows with typing type
    std::function<void(ProgramRun&, QWidget*)> typeKey;
    const char* keyInput;
    const char* said;        // the message of the stored key ("": none)
    const char* keyControl;  // shows the stored record's key
    const char* shownKey;
    const char* table;
    // Into the insert or change (none: Novo, or Alterar of the client BETA).
    std::function<void(ProgramRun&, QWidget*)> begin = nullptr;
    // The record brought in goes on being changed, under its own lock.
    bool changeGoesOn = false;
    // Gravar after the route (`kept`: answered Não) and the rows it stored.
    std::function<void(ProgramRun&, QWidget*, bool kept)> gravar = nullptr;
    // After Não, what brings Gravar to the key kept without its check (none:
    // nothing does).
    std::function<void(QWidget*)> toGravar = {};
    // The key after Não (none: the key typed stays, to mend).
    const char* keyAfterNo = nullptr;
  };
  const auto orderNumber = [](ProgramRun&, QWidget* w) {
    Click(w, "Rbord");
    TypeAndLeave(w, "Edcomanda", "2");
  };
  const auto clientNumber = [](ProgramRun&, QWidget* w) { TypeAndLeave(w, "Ed_Cnpj", "11222333000181"); };
  const char* cnpjTaken = "Número do CNPJ ou CPF já cadastrado.";
  const auto baixarOf20262 = [](ProgramRun& run, QWidget* w) {
    Click(w, "Btn_Consultar");
    run.Pick("TTramelquin0071_1", "20262");
    Click(w, "Btn_Novo");
  };
  const auto slipNumber = [](ProgramRun&, QWidget* w) { TypeAndLeave(w, "Ed_NumD", "20261"); };
  // Gravar of the slip on view. Its amount charged as stored (0,00) asks
  // first: Não stores nothing and leaves the amount to type, Sim settles it.
  const auto settle = [](ProgramRun& run, QWidget* w, bool kept) {
    const auto field = [](const std::string& slip, const char* name) {
      return FieldOf("tbboleto", "NumDoc", slip, name);
    };
    const std::vector<QString> nothingCharged = {QString::fromUtf8(tq::slips_ui::kMsgValorCobradoZero)};
    run.Boxes().Clear();
    if (!kept) {
      run.Boxes().QueueAnswer(tq::ui::Answer::No);
      Click(w, "Btn_Gravar");
      EXPECT_EQ(run.Boxes().texts(), nothingCharged);
      EXPECT_EQ(field("20261", "Pagamento"), "") << "nothing stored on Não";
      EXPECT_TRUE(dynamic_cast<tq::forms::RecordEditForm*>(w)->IsEditing());
      EXPECT_EQ(QApplication::focusWidget(), tq::ui::FindControl(w, QStringLiteral("Ed_ValC")));
      run.Boxes().Clear();
      run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
    }
    Click(w, "Btn_Gravar");
    EXPECT_EQ(run.Boxes().texts(), kept ? std::vector<QString>{} : nothingCharged);
    const std::string settled = kept ? "20262" : "20261", open = kept ? "20261" : "20262";
    const auto amount = [&](const std::string& slip, const char* name) {
      return tq::values::MoneyText(field(slip, name));
    };
    EXPECT_EQ(field(settled, "Status"), "SIM") << settled;
    EXPECT_THAT(field(settled, "Pagamento"), IsToday()) << settled;
    EXPECT_EQ(amount(settled, "Mora"), kept ? "4,50" : "0,00") << settled;
    EXPECT_EQ(amount(settled, "ValorCob"), kept ? "85,00" : "0,00") << settled;
    EXPECT_EQ(field(open, "Status"), "NAO") << open;
    EXPECT_EQ(field(open, "Pagamento"), "") << open;
    EXPECT_EQ(amount(open, "Mora"), "0,00") << open;
    EXPECT_EQ(amount(open, "ValorCob"), "0,00") << open;
  };
  const std::vector<Typed> requester = {{"Edsolicit", "NAO GRAVADO"}};
  const std::vector<Typed> company = {{"Ed_Razsoc", "NAO GRAVADO"}};
  const Route routes[] = {
      // Nº turned off: its edit, closed, is not checked again.
      {"order number, Novo", "TTramelquin0021_0", Mode::Inserting, requester, orderNumber, "Edcomanda",
       tq::issuing::kMsgOrderExists, "Edcomanda", "0000000002", "tbordem", nullptr, false, nullptr,
       [](QWidget* w) { Click(w, "Rbord"); }},
      {"client CNPJ, Novo", "TTramelquin0011_0", Mode::Inserting, company, clientNumber, "Ed_Cnpj", cnpjTaken,
       "Ed_Codcli", "000001", "tbclientes"},
      {"client CNPJ, Alterar of BETA", "TTramelquin0011_0", Mode::Changing, company, clientNumber, "Ed_Cnpj",
       cnpjTaken, "Ed_Codcli", "000001", "tbclientes"},
      {"slip number, Baixar of 20262", "TTramelquin0072_0", Mode::Changing,
       {{"Ed_Mult", "4,50"}, {"Ed_ValC", "85,00"}}, slipNumber, "Ed_NumD", "", "Ed_NumD", "20261", "tbboleto",
       baixarOf20262, true, settle, {}, "20262"},
  };
  for (const Route& route : routes)
    for (const Typing typing : {Typing::Nothing, Typing::Typed})
      for (const tq::ui::Answer answer : {tq::ui::Answer::Yes, tq::ui::Answer::No}) {
        if (typing == Typing::Nothing && answer == tq::ui::Answer::No) continue;
        SCOPED_TRACE(std::string(route.name) + ", " + Name(typing) +
                     (typing == Typing::Nothing ? "" : answer == tq::ui::Answer::Yes ? ", Sim" : ", Não"));
        ProgramRun run(*seeded_);
        auto* w = dynamic_cast<tq::forms::RecordEditForm*>(run.Show(route.window));
        ASSERT_NE(w, nullptr);
        const auto stored = Rows(route.table, "");
        if (route.begin) {
          route.begin(run, w);
        } else if (route.start == Mode::Changing) {
          Click(w, "Btn_Consultar");
          run.Pick("TTramelquin0011_1", "BETA");
          Alterar(w);
        } else {
          Click(w, "Btn_Novo");
        }
        ASSERT_TRUE(w->IsEditing());
        ASSERT_EQ(w->HoldsRecordLock(), route.start == Mode::Changing);
        if (typing == Typing::Typed)
          for (const Typed& t : route.typed) TypeAndLeave(w, t.input, QString::fromUtf8(t.text));
        run.Boxes().Clear();
        std::vector<QString> said;
        if (*route.said) {
          said.push_back(QString::fromUtf8(route.said));
          run.Boxes().QueueAnswer(tq::ui::Answer::Ok);
        }
        if (typing == Typing::Typed) run.Boxes().QueueAnswer(answer);
        route.typeKey(run, w);
        if (typing == Typing::Typed)
          said.push_back(QString::fromUtf8(route.start == Mode::Inserting ? tq::forms::kMsgCancelInsertForStored
                                                                          : tq::forms::kMsgCancelChangeForStored));
        EXPECT_EQ(run.Boxes().texts(), said);
        EXPECT_TRUE(Rows(route.table, "") == stored) << "nothing stored";
        const bool kept = typing == Typing::Typed && answer == tq::ui::Answer::No;
        if (!kept) {
          EXPECT_EQ(Text(w, route.keyControl), route.shownKey);
          for (const Typed& t : route.typed) EXPECT_NE(Text(w, t.input), t.text) << t.input << ": typing carried";
          EXPECT_EQ(w->IsEditing(), route.changeGoesOn);
          EXPECT_EQ(w->mode(), route.changeGoesOn ? route.start : Mode::None);
          EXPECT_EQ(w->HoldsRecordLock(), route.changeGoesOn);
          if (route.changeGoesOn) EXPECT_TRUE(w->HoldsLockOn(route.shownKey)) << "the lock goes with the record";
        } else {
          for (const Typed& t : route.typed) EXPECT_EQ(Text(w, t.input), t.text) << t.input;
          EXPECT_TRUE(w->IsEditing());
          EXPECT_EQ(w->mode(), route.start);
          EXPECT_EQ(w->HoldsRecordLock(), route.start == Mode::Changing);
          EXPECT_EQ(QApplication::focusWidget(), tq::ui::FindControl(w, QString::fromLatin1(route.keyInput)))
              << "the key typed, to mend";
          if (route.keyAfterNo)
            EXPECT_EQ(Text(w, route.keyInput), route.keyAfterNo) << "the key of the record on view put back";
          if (route.toGravar) {
            const QString key = Text(w, route.keyInput);
            route.toGravar(w);
            run.Boxes().Clear();
            Click(w, "Btn_Gravar");
            EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(route.said)});
            EXPECT_TRUE(Rows(route.table, "") == stored) << "nothing stored";
            EXPECT_EQ(Text(w, route.keyInput), key) << "the key typed stays, to mend";
            EXPECT_TRUE(w->IsEditing());
          }
        }
        if (route.gravar) route.gravar(run, w, kept);
      }
}

}  // namespace
}  // namespace tq::app::test
