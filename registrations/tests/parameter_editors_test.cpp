// The initial parameter editors behind their gates: what each gate loads,
// what Confirmar stores, the refusals, and the defaults of a fresh data folder.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <memory>

#include "core/form_registry.h"
#include "core/parameters.h"
#include "core/passwords.h"
#include "forms/field_checks.h"
#include "forms/parameter_password.h"
#include "forms/record_edit_form.h"
#include "core/data_module.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "registrations/parameter_editors.h"
#include "registrations/password_gates.h"
#include "registrations/tests/lookup_test_support.h"
#include "registrations/tests/gate_test_support.h"
#include "testing/fixture.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;

// In each refusal `limit` indexes the three bands: 0 is the 50% start, 1 the 50% end and 2 the
// 100% start. A blank typed limit falls back to the stored one, and a blank stored one to the
// default, for example 22:00 for the 100% start. So "23:00" over an empty store is refused at 0,
// while the same text over a stored 100% of "23:30" passes. An equal start, 22:00 against 22:00,
// is not "after".
TEST(SurchargeBandCheck, RefusesWhatIsNoTimeAndA50BandAfterThe100Band) {
  const std::string blank = kBlankTime;
  struct Case {
    BandTexts typed;
    BandTexts stored;
    int refusedLimit;  // -1: accepted
  } cases[] = {
      {{blank, blank, blank}, {"", "", ""}, -1},                        // all defaults
      {{blank, blank, blank}, {"  :", "  :", "  :"}, -1},               // stored blank edits
      {{"19:00", blank, "23:00"}, {"", "", ""}, -1},
      {{"22:00", blank, blank}, {"", "", ""}, -1},                      // equal to the default 100 %: no 50 % band
      {{"00:00", "00:00", "23:59"}, {"", "", ""}, -1},
      {{"18:00", "17:00", "22:00"}, {"", "", ""}, -1},                  // 50%2 takes no part in the charge
      {{"23:00", blank, blank}, {"", "", ""}, 0},                       // after the default 22:00
      {{"23:00", blank, blank}, {"", "", "23:30"}, -1},                 // the stored 100 % counts
      {{blank, blank, "17:00"}, {"18:00", "21:59", "22:00"}, 2},        // only the 100 % typed
      {{"22:30", blank, "22:00"}, {"", "", ""}, 0},
      {{"25:00", blank, blank}, {"", "", ""}, 0},
      {{blank, "12:60", blank}, {"", "", ""}, 1},
      {{blank, blank, "1 :30"}, {"", "", ""}, 2},
      {{"12:  ", blank, blank}, {"", "", ""}, 0},                       // half a time
      {{blank, blank, blank}, {"ab:cd", "", ""}, 0},                    // a stored value kept is checked too
  };
  // The trace labels each case with its typed texts and with stored[0] and stored[2].
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed[0] + "|" + c.typed[1] + "|" + c.typed[2] + " over " + c.stored[0] + "|" + c.stored[2]);
    const auto refusal = CheckSurchargeBands(c.typed, c.stored);
    // A missing refusal maps to -1, so one column covers both the accepted and the refused cases.
    EXPECT_EQ(refusal ? refusal->limit : -1, c.refusedLimit);
    // Every refusal message, whichever limit it names, must contain "Nada foi gravado.".
    if (refusal) EXPECT_NE(refusal->message.find("Nada foi gravado."), std::string::npos);
  }
  // The exact wording of the order refusal names both times, quoting the default 22:00 used for
  // the blank 100% start.
  EXPECT_EQ(CheckSurchargeBands({"23:00", blank, blank}, {"", "", ""})->message,
            "A cobrança de 50% não pode começar (23:00) depois do início da cobrança de 100% (22:00): o valor da "
            "ordem ficaria negativo. Nada foi gravado.");
  EXPECT_EQ(CheckSurchargeBands({"25:00", blank, blank}, {"", "", ""})->message,
            "O horário \"25:00\" informado para o início da cobrança de 50% não é uma hora válida (de 00:00 a "
            "23:59). Nada foi gravado.");
}

// SetUp builds the four password gates and their editors, which pair by number: 02 opens the
// minimum editor 021, 04 the order text 041, 05 the bands 051 and 06 the printer 061.
class EditorsTest : public GateTestBase {
 public:
  void SetUp() override {
    GateTestBase::SetUp();
    gate02 = Keep(new TTramelquin0014_02, Tramelquin0014_02);
    gate04 = Keep(new TTramelquin0014_04, Tramelquin0014_04);
    gate05 = Keep(new TTramelquin0014_05, Tramelquin0014_05);
    gate06 = Keep(new TTramelquin0014_06, Tramelquin0014_06);
    minimum = Keep(new TTramelquin0014_021, Tramelquin0014_021);
    text = Keep(new TTramelquin0014_041, Tramelquin0014_041);
    bands = Keep(new TTramelquin0014_051, Tramelquin0014_051);
    printer = Keep(new TTramelquin0014_061, Tramelquin0014_061);
  }
  // Reopens tbsenha.db on each call and sets a single field of its first row.
  void SetStored(const char* field, const char* value) {
    tq::data::Table t("Tramelquin2007", "tbsenha.db");
    tq::core::WriteFirstRow(t, "Ref", [&](tq::data::Table& row) { row.FieldByName(field).SetAsString(value); });
  }
  // Reads the table afresh on each call, so a test sees what the last Confirmar wrote.
  tq::core::InitialParameters Stored() {
    tq::data::Table t("Tramelquin2007", "tbsenha.db");
    return tq::core::ReadInitialParameters(t);
  }
  std::vector<Row> Printers() { return Rows("tbimpressora", "Impressora"); }
  // Sends only KeyPress events, with key code 0 and the character as text; no KeyRelease follows.
  void TypeKeys(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
  }
  void Backspace(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(w, &press);
  }
  // After Confirmar or Retornar: editor and gate hidden, tables closed.
  void ExpectClosed(ParameterEditor* editor, ParameterPasswordGate* gate, tq::data::Table& table) {
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(gate->isVisible());
    EXPECT_FALSE(gate->TBSenha.Active());
    EXPECT_FALSE(table.Active());
  }

  TTramelquin0014_02* gate02 = nullptr;
  TTramelquin0014_04* gate04 = nullptr;
  TTramelquin0014_05* gate05 = nullptr;
  TTramelquin0014_06* gate06 = nullptr;
  TTramelquin0014_021* minimum = nullptr;
  TTramelquin0014_041* text = nullptr;
  TTramelquin0014_051* bands = nullptr;
  TTramelquin0014_061* printer = nullptr;
};

// A fresh data folder: no row, defaults everywhere; no gate takes a password
// before one is set (each says so and where), and once it is set the printer
// gate opens its editor on the local printer.
TEST_F(EditorsTest, FreshDataFolder) {
  // The minute defaults are 120 = 02:00, 1080 = 18:00, 1319 = 21:59 and 1320 = 22:00.
  const tq::core::InitialParameters p = Stored();
  EXPECT_FALSE(p.rowExists);
  EXPECT_EQ(p.MinimumMinutes(), 120);
  EXPECT_EQ(p.Band50StartMinutes(), 1080);
  EXPECT_EQ(p.Band50EndMinutes(), 1319);
  EXPECT_EQ(p.Band100StartMinutes(), 1320);

  // Every gate is tried with no password stored: each shows one kMsgNoPasswordSet box and counts
  // no failure.
  for (ParameterPasswordGate* gate : {static_cast<ParameterPasswordGate*>(gate02), static_cast<ParameterPasswordGate*>(gate04),
                                      static_cast<ParameterPasswordGate*>(gate05), static_cast<ParameterPasswordGate*>(gate06)}) {
    boxes->Clear();
    Type(gate, "PRIMEIRA");
    ASSERT_EQ(boxes->count(), 1u) << gate->objectName().toStdString();
    EXPECT_EQ(boxes->last().text(), QString::fromUtf8(kMsgNoPasswordSet));
    EXPECT_EQ(gate->failures(), 0) << "no attempt can be right: none counts";
  }
  EXPECT_FALSE(minimum->isVisible() || text->isVisible() || bands->isVisible() || printer->isVisible());
  // The refused attempts create no row in tbsenha.
  EXPECT_TRUE(Rows("tbsenha", "Ref").empty());

  StorePassword("PRIMEIRA");
  // The gate is closed before it is typed into again, now that a password exists.
  gate06->Close();
  boxes->Clear();
  // The lowercase "primeira" opens a gate whose stored password is "PRIMEIRA".
  Type(gate06, "primeira");
  EXPECT_TRUE(boxes->empty());
  EXPECT_TRUE(printer->isVisible());
  EXPECT_TRUE(gate06->isVisible()) << "the gate stays behind its editor";
  // The printer editor opens on the local printer, with the path edit disabled and bold.
  EXPECT_TRUE(printer->Ed1->isChecked());
  EXPECT_FALSE(printer->Ed2->isChecked());
  EXPECT_FALSE(printer->Edcam->isEnabled());
  EXPECT_TRUE(printer->Edcam->font().bold());
  EXPECT_TRUE(tq::core::CheckPassword(Rows("tbsenha", "Ref").at(0)["SENHA"], "PRIMEIRA"));
  // Both tables are closed once the editor has loaded.
  EXPECT_FALSE(gate06->TBSenha.Active());
  EXPECT_FALSE(printer->TBImpressora.Active());
}

TEST_F(EditorsTest, MinimumHours) {
  StorePassword("SEGREDO");
  SetStored("MINIMOH", "01:30");
  // A wrong password shows one box, leaves the editor hidden and counts one failure.
  Type(gate02, "ERRADA");
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_FALSE(minimum->isVisible());
  EXPECT_EQ(gate02->failures(), 1);

  boxes->Clear();
  Type(gate02, "SEGREDO");
  EXPECT_TRUE(boxes->empty());
  ASSERT_TRUE(minimum->isVisible());
  EXPECT_TRUE(gate02->isVisible());
  // The gate's password edit is emptied once its editor opens.
  EXPECT_TRUE(gate02->Edsenha->text().isEmpty());
  EXPECT_EQ(minimum->Edmin->text(), "01:30");
  EXPECT_EQ(minimum->windowTitle(), QString::fromUtf8("Minímo de Horas"));

  // Limpar only blanks the mask; the stored value stays until Confirmar.
  minimum->Btn_Limpar->click();
  EXPECT_TRUE(minimum->isVisible()) << "Limpar keeps the editor open";
  EXPECT_EQ(minimum->Edmin->text(), "  :  ");
  EXPECT_EQ(Stored().minimoh, "01:30");

  // A blank minimum is stored as it stands and read as 02:00.
  minimum->Btn_Confirmar->click();
  ExpectClosed(minimum, gate02, minimum->TBSenha);
  // The stored form of the blank mask is "  :", which the minimum still reads as 120 minutes.
  EXPECT_EQ(Stored().minimoh, "  :");
  EXPECT_EQ(Stored().MinimumMinutes(), 120);
  EXPECT_TRUE(tq::core::CheckPassword(Rows("tbsenha", "Ref").at(0)["SENHA"], "SEGREDO")) << "other fields kept";

  Type(gate02, "SEGREDO");
  EXPECT_EQ(minimum->Edmin->text(), "  :  ") << "a stored blank shows the blank mask";
  // The four digits fill the mask, so "0245" is stored as "02:45".
  minimum->Edmin->setText("0245");
  minimum->Btn_Confirmar->click();
  EXPECT_EQ(Stored().minimoh, "02:45");
  // Confirmar edits the one row and adds none.
  EXPECT_EQ(Rows("tbsenha", "Ref").size(), 1u);
  EXPECT_TRUE(boxes->empty());

  // Retornar discards.
  Type(gate02, "SEGREDO");
  minimum->Edmin->setText("0500");
  minimum->Btn_Retornar->click();
  ExpectClosed(minimum, gate02, minimum->TBSenha);
  // Retornar also blanks the edit, so the next opening reloads from the table.
  EXPECT_EQ(minimum->Edmin->text(), "  :  ");
  EXPECT_EQ(Stored().minimoh, "02:45");
}

TEST_F(EditorsTest, OrderTextCountsKeystrokes) {
  StorePassword("SEGREDO");
  const QString stored(120, QChar('A'));
  SetStored("TEXTO", stored.toUtf8().constData());
  Type(gate04, "SEGREDO");
  ASSERT_TRUE(text->isVisible());
  EXPECT_EQ(text->EdTexto->toPlainText(), stored);
  // The gate starts its count at the stored length, 120.
  EXPECT_EQ(gate04->textCount, 120);
  EXPECT_EQ(text->Lbchar->text(), "120");

  QTextCursor end = text->EdTexto->textCursor();
  end.movePosition(QTextCursor::End);
  text->EdTexto->setTextCursor(end);
  // Three keys raise the count to 123, Backspace lowers it to 122, and Enter changes neither the
  // count nor the text. The text ends in "xy" because Backspace removed the "z".
  TypeKeys(text->EdTexto, "xyz");
  EXPECT_EQ(text->Lbchar->text(), "123");
  Backspace(text->EdTexto);
  EXPECT_EQ(text->Lbchar->text(), "122");
  PressEnter(text->EdTexto);
  EXPECT_EQ(text->Lbchar->text(), "122");
  EXPECT_EQ(text->EdTexto->toPlainText(), stored + "xy") << "Enter enters no line break";

  // The limit of 610 characters refuses keys the count still counts.
  text->EdTexto->setPlainText(QString(610, QChar('B')));
  // A fresh cursor on the document puts the insertion point at the start of the 610 characters.
  text->EdTexto->setTextCursor(QTextCursor(text->EdTexto->document()));
  TypeKeys(text->EdTexto, "C");
  EXPECT_EQ(text->EdTexto->toPlainText().size(), 610);
  // setPlainText leaves the count at 122, and the refused "C" still adds one, giving 123.
  EXPECT_EQ(text->Lbchar->text(), "123");

  // Limpar blanks the label; the count itself stays with the gate.
  text->Btn_Limpar->click();
  EXPECT_TRUE(text->Lbchar->text().isEmpty());
  EXPECT_EQ(gate04->textCount, 123);
  EXPECT_TRUE(text->EdTexto->toPlainText().isEmpty());
  EXPECT_TRUE(text->isVisible());
}

TEST_F(EditorsTest, OrderTextNoticeAndEnterRule) {
  StorePassword("SEGREDO");
  struct Case {
    const char* transport;  // stored
    const char* impressora;
    bool ed1, ed2;
    int item;
  } loads[] = {{"NAO TRANSPORTAMOS VALORES EM ESPECIE", "True", true, false, 0},
               {"NAO TRANSPORTAMOS VALORES", "False", false, true, 1},
               {"OUTRO AVISO", "", false, false, -1}};
  // Each load maps the stored texts onto the editor: the long notice checks Ed1 and the short one
  // Ed2. IMPRESSORA "True" selects item 0, "False" item 1 and an empty value -1.
  for (const Case& c : loads) {
    SCOPED_TRACE(c.transport);
    SetStored("TRANSPORTE", c.transport);
    SetStored("IMPRESSORA", c.impressora);
    Type(gate04, "SEGREDO");
    EXPECT_EQ(text->Ed1->isChecked(), c.ed1);
    EXPECT_EQ(text->Ed2->isChecked(), c.ed2);
    EXPECT_EQ(text->EdimpItemIndex(), c.item);
    text->Btn_Retornar->click();
  }
  // Another IMPRESSORA leaves the choice as it was.
  text->SetEdimpItemIndex(1);
  SetStored("IMPRESSORA", "TALVEZ");
  Type(gate04, "SEGREDO");
  EXPECT_EQ(text->EdimpItemIndex(), 1);

  // The two notices exclude each other; both may be off.
  text->EdTexto->setPlainText("TEXTO DA ORDEM");
  // Checking Ed2 unchecks Ed1.
  text->Ed1->setChecked(true);
  text->Ed2->setChecked(true);
  EXPECT_FALSE(text->Ed1->isChecked());
  EXPECT_TRUE(text->Ed2->isChecked());
  text->SetEdimpItemIndex(0);
  // Ed2 is stored as the short notice, and item 0 as "True".
  text->Btn_Confirmar->click();
  ExpectClosed(text, gate04, text->TBSenha);
  // Confirmar in this editor empties the gate's password edit; compare the printer editor below.
  EXPECT_TRUE(gate04->Edsenha->text().isEmpty());
  auto p = Stored();
  EXPECT_EQ(p.text, "TEXTO DA ORDEM");
  EXPECT_EQ(p.transport, "NAO TRANSPORTAMOS VALORES");
  EXPECT_EQ(p.impressora, "True");
  EXPECT_TRUE(boxes->empty());

  Type(gate04, "SEGREDO");
  // With both notices off and no item, both fields are stored empty and EnterInObservation reports
  // true.
  text->Ed2->setChecked(false);
  text->SetEdimpItemIndex(-1);
  text->Btn_Confirmar->click();
  p = Stored();
  EXPECT_EQ(p.transport, "");
  EXPECT_EQ(p.impressora, "");
  EXPECT_TRUE(p.EnterInObservation());
}

TEST_F(EditorsTest, EmptyOrderTextIsStoredOnlyOnYes) {
  StorePassword("SEGREDO");
  SetStored("TEXTO", "ANTIGO");
  // No is tried before Yes, so "ANTIGO" is still stored when the Yes pass runs.
  for (auto answer : {tq::ui::Answer::No, tq::ui::Answer::Yes}) {
    Type(gate04, "SEGREDO");
    text->EdTexto->clear();
    boxes->Clear();
    // The queued answer replies to the Yes/No box that Confirmar raises for empty text; the
    // expected default button is 2.
    boxes->QueueAnswer(answer);
    text->Btn_Confirmar->click();
    ASSERT_EQ(boxes->count(), 1u);
    EXPECT_EQ(boxes->last().text(), kMsgBlankText);
    EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Question);
    EXPECT_EQ(boxes->last().buttons(), tq::ui::Buttons::YesNo);
    EXPECT_EQ(boxes->last().defaultButton(), 2);
    // The editor closes whichever answer is given; only Yes stores the empty text.
    ExpectClosed(text, gate04, text->TBSenha);
    EXPECT_EQ(Stored().text, answer == tq::ui::Answer::Yes ? "" : "ANTIGO");
  }
}

TEST_F(EditorsTest, SurchargeBands) {
  StorePassword("SEGREDO");
  SetStored("50%1", "18:00");
  SetStored("50%2", "21:59");
  SetStored("100%", "22:00");
  Type(gate05, "SEGREDO");
  ASSERT_TRUE(bands->isVisible());
  EXPECT_EQ(bands->Ed501->text(), "18:00");
  EXPECT_EQ(bands->Ed502->text(), "21:59");
  EXPECT_EQ(bands->Ed100->text(), "22:00");

  // A blank limit keeps what is stored.
  bands->Ed501->setText("19:00");
  bands->Ed502->clear();
  bands->Ed100->setText("23:00");
  bands->Btn_Confirmar->click();
  ExpectClosed(bands, gate05, bands->TBSenha);
  auto p = Stored();
  EXPECT_EQ(p.band50Start, "19:00");
  EXPECT_EQ(p.band50End, "21:59");
  EXPECT_EQ(p.band100Start, "23:00");

  // Refusals: nothing stored, the editor stays open on the limit to mend.
  // A time out of range gets the time check's own message, as leaving the
  // edit would give it.
  struct Refusal {
    const char *ed501, *ed100;
    QWidget* (*focus)(TTramelquin0014_051*);
    tq::ui::Icon icon = tq::ui::Icon::Exclamation;
    const char* caption = kAttention;
  } refusals[] = {{"23:30", "22:00", [](TTramelquin0014_051* b) -> QWidget* { return b->Ed501; }},
                  {"", "1800", [](TTramelquin0014_051* b) -> QWidget* { return b->Ed100; }},
                  {"2500", "", [](TTramelquin0014_051* b) -> QWidget* { return b->Ed501; },
                   tq::ui::Icon::Information, tq::ui::kInformationCaption}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(std::string(r.ed501) + " " + r.ed100);
    Type(gate05, "SEGREDO");
    // The editor is made the active window so that focus moves, and focusWidget, behave as on
    // screen.
    QApplication::setActiveWindow(bands);
    bands->Ed501->setText(r.ed501);
    bands->Ed502->clear();
    bands->Ed100->setText(r.ed100);
    boxes->Clear();
    bands->Btn_Confirmar->click();
    ASSERT_EQ(boxes->count(), 1u);
    EXPECT_EQ(boxes->last().icon(), r.icon);
    EXPECT_EQ(boxes->last().caption(), QString::fromUtf8(r.caption));
    EXPECT_TRUE(bands->isVisible());
    EXPECT_TRUE(gate05->isVisible());
    // The focus lands on the limit the refusal names.
    EXPECT_EQ(bands->focusWidget(), r.focus(bands));
    // A refusal stores nothing, so the values from the first Confirmar remain.
    p = Stored();
    EXPECT_EQ(p.band50Start, "19:00");
    EXPECT_EQ(p.band100Start, "23:00");
    bands->Btn_Retornar->click();
  }

  // Leaving a band edit runs the time check.
  Type(gate05, "SEGREDO");
  QApplication::setActiveWindow(bands);
  bands->Ed501->setFocus(Qt::OtherFocusReason);
  bands->Ed501->setText("25:00");
  boxes->Clear();
  // Moving the focus out of Ed501 triggers the time check without Confirmar.
  bands->Ed502->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), kMsgBadHour);
}

TEST_F(EditorsTest, DotMatrixPrinter) {
  StorePassword("SEGREDO");
  // One printer row holding a network path makes the editor open on Ed2.
  AddRow("tbimpressora", {{"Impressora", "\\\\SERVIDOR\\EPSON"}});
  Type(gate06, "SEGREDO");
  ASSERT_TRUE(printer->isVisible());
  EXPECT_TRUE(gate06->Edsenha->text().isEmpty());
  EXPECT_TRUE(printer->Ed2->isChecked());
  EXPECT_TRUE(printer->Edcam->isEnabled());
  EXPECT_FALSE(printer->Edcam->font().bold());
  EXPECT_EQ(printer->Edcam->text(), "\\\\SERVIDOR\\EPSON");

  // The local printer turns the path off but keeps it.
  printer->Ed1->setChecked(true);
  EXPECT_FALSE(printer->Edcam->isEnabled());
  EXPECT_TRUE(printer->Edcam->font().bold());
  EXPECT_EQ(printer->Edcam->text(), "\\\\SERVIDOR\\EPSON");

  // Network printer without a path: refused, the editor stays open.
  printer->Ed2->setChecked(true);
  printer->Edcam->clear();
  printer->Btn_Confirmar->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), kMsgNoPrinterPath);
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
  EXPECT_TRUE(printer->isVisible());
  EXPECT_EQ(Printers().at(0)["Impressora"], "\\\\SERVIDOR\\EPSON");

  // Neither chosen: nothing at all.
  printer->Btn_Limpar->click();
  EXPECT_FALSE(printer->Ed1->isChecked() || printer->Ed2->isChecked());
  boxes->Clear();
  printer->Btn_Confirmar->click();
  EXPECT_TRUE(boxes->empty());
  EXPECT_TRUE(printer->isVisible());
  EXPECT_EQ(Printers().at(0)["Impressora"], "\\\\SERVIDOR\\EPSON");

  // Local: the one row is edited to an empty path; the gate's password stays.
  gate06->Edsenha->setText("X");
  printer->Ed1->setChecked(true);
  printer->Btn_Confirmar->click();
  ExpectClosed(printer, gate06, printer->TBImpressora);
  EXPECT_EQ(gate06->Edsenha->text(), "X");
  ASSERT_EQ(Printers().size(), 1u);
  tq::data::Table t("C:\\Tramelquin2007", "tbimpressora.db");
  // A local choice is stored as an empty path, which LabelPrinterDestination reports as "LPT1".
  EXPECT_EQ(tq::core::LabelPrinterDestination(t), "LPT1");

  // And back to a network path.
  Type(gate06, "SEGREDO");
  // Reopening reflects the stored local choice.
  EXPECT_TRUE(printer->Ed1->isChecked());
  printer->Ed2->setChecked(true);
  printer->Edcam->setText("\\\\OUTRO\\LX300");
  printer->Btn_Confirmar->click();
  // Switching back edits the same single row.
  ASSERT_EQ(Printers().size(), 1u);
  EXPECT_EQ(tq::core::LabelPrinterDestination(t), "\\\\OUTRO\\LX300");
}

// The widget Tab moves to from `w`.
QWidget* NextTabStop(QWidget* w) {
  // Follows the focus chain past widgets without TabFocus; if none has it, the walk ends back at
  // `w` and returns it.
  QWidget* next = w->nextInFocusChain();
  while (next != w && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

TEST_F(EditorsTest, EditorsHaveNoCloseBoxAndTheToolbarOrder) {
  for (ParameterEditor* e : {static_cast<ParameterEditor*>(minimum), static_cast<ParameterEditor*>(text),
                             static_cast<ParameterEditor*>(bands), static_cast<ParameterEditor*>(printer)}) {
    EXPECT_FALSE(e->hasCloseBox());
    EXPECT_EQ(e->Btn_Confirmar->text(), "&Confirmar");
    // Each editor's tab order runs Confirmar, then Retornar, then Limpar.
    EXPECT_EQ(NextTabStop(e->Btn_Confirmar), e->Btn_Retornar);
    EXPECT_EQ(NextTabStop(e->Btn_Retornar), e->Btn_Limpar);
  }
  EXPECT_EQ(bands->windowTitle(), QString::fromUtf8("Ajuste de Acréscimos nas Tarifas"));
}

// The standard parameters of the shared fixture, through a gate.
TEST_F(EditorsTest, FixtureParameters) {
  // The seeded values are 60 = 01:00 minimum, 1110 = 18:30 for the 50% start and 1320 = 22:00 for
  // the 100% start.
  tq::testing::SeedParameters();
  const tq::core::InitialParameters p = Stored();
  EXPECT_EQ(p.MinimumMinutes(), 60);
  EXPECT_EQ(p.Band50StartMinutes(), 1110);
  EXPECT_EQ(p.Band100StartMinutes(), 1320);
  EXPECT_EQ(p.TransportNotice(), tq::core::kNoticeNoCash);
  EXPECT_FALSE(p.EnterInObservation());
  // The seeded password opens gate 02 with no box, and the minimum editor shows the seeded
  // "01:00".
  Type(gate02, tq::testing::kFixtureParametersPassword);
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(minimum->Edmin->text(), "01:00");
}

}  // namespace
}  // namespace tq::registrations
