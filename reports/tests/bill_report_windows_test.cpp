// The report windows of invoices, accounts and slips over the shared
// fixture: inputs -> the rows found and their order, or the messages shown
// and the window's state after Imprimir; their code look-ups and what the
// record picker's carries do in them (the date check and the carries
// themselves stand in the tables of report_windows_test.cpp).
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <tuple>

#include "core/data_module.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "reports/report_windows.h"
#include "reports/tests/reports_fixture.h"
#include "testing/today.h"

namespace tq::reports::testing {
namespace {

using tq::testing::IsToday;
using Inputs = std::function<void(QWidget*)>;

// What the window shows after Imprimir.
enum class After {
  Cleared,  // today's dates, no code, no mode, Query1 closed
  Kept,     // the inputs as they were typed, Query1 open (the dialog was shown)
  Refused,  // the inputs as they were typed, Query1 closed
  CodeRefused,  // the code's own check refused it before Imprimir acted: the code emptied, the rest kept
};

// One row of the print-flow table: the report code, the two dates typed into Eddata1 and Eddata2,
// the inputs set before them, and what Imprimir must give. A non-empty messages list means the
// output dialog must not appear, so such a case also expects no rows.
struct Case {
  const char* name;
  const char* code;
  const char* from;
  const char* to;
  Inputs setup;
  std::vector<std::string> rows;      // found, in this order
  std::vector<const char*> messages;  // the boxes shown instead (none: the dialog)
  After after;
};

// The exact texts of the message boxes, compared character for character with the boxes taken
// after Imprimir, so each must match the window's text as it stands.
constexpr char kNone[] = "Intervalos inexistentes.";
constexpr char kChoose[] = "Data inválidas ou marcar qual tipo de relatório que deseja imprimir.";
constexpr char kNoType[] = "Selecine o tipo de lançamento que deseja imprimir o relatório.";
constexpr char kNoReceivable[] = "Não tem nenhuma conta à receber neste período.";
constexpr char kNoPayable[] = "Não tem nenhuma conta à pagar neste período.";

// Types the client code without leaving Edcodcli, so no look-up runs until Imprimir or the window
// acts on it; the lambda captures the literal's pointer.
Inputs Client(const char* code) { return [code](QWidget* w) { ReportsTest::Set(w, "Edcodcli", code); }; }
// Checks Edcomp, the choice of every entry type on the receivable and payable windows.
Inputs All() { return [](QWidget* w) { ReportsTest::Click(w, "Edcomp"); }; }
// Checks Edlanc, types the entry-type code and then leaves Edcod, so the code's look-up has
// already run when the dates are set and Imprimir is pressed.
Inputs OfType(const char* type) {
  return [type](QWidget* w) {
    ReportsTest::Click(w, "Edlanc");
    ReportsTest::Set(w, "Edcod", type);
    ReportsTest::Leave(w, "Edcod");
  };
}
// For the period-only windows, and for the cases that must be refused because no choice or code
// was given.
Inputs Nothing() { return [](QWidget*) {}; }

// The March bounds most cases use; which fixture rows fall inside them decides the expected keys.
const char* M1 = "01/03/2026";
const char* M31 = "31/03/2026";

// Built once on first use; every case starts from a cleared window, so no case's outcome depends
// on the one before it.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // 4a_02: paid instalments of one client by payment date, whatever the due date.
      {"paid, client 1", "4a_02", M1, M31, Client("000001"), {"0000000010/2/3"}, {}, After::Cleared},
      {"paid, client 2", "4a_02", M1, M31, Client("000002"), {"0000000011/1/2"}, {}, After::Cleared},
      {"paid, empty code", "4a_02", M1, M31, Nothing(), {}, {kNone}, After::Cleared},
      {"paid, a day without payments", "4a_02", "13/03/2026", "13/03/2026", Client("000001"), {}, {kNone},
       After::Cleared},
      // 4b_01, 4b_02: every instalment issued in the period, by issue date.
      {"issued, the period's first and last days", "4b_01", M1, M31, Nothing(),
       {"0000000022/10/12", "0000000020/1/2", "0000000020/2/2", "0000000021/1/1"}, {}, After::Cleared},
      {"issued, one day", "4b_01", M31, M31, Nothing(), {"0000000021/1/1"}, {}, After::Cleared},
      {"issued, reversed period", "4b_01", M31, M1, Nothing(), {}, {kNone}, After::Cleared},
      {"issued, impossible date", "4b_01", "31/02/2026", M31, Nothing(), {},
       {"'31/02/2026' não é uma data válida."}, After::Refused},
      {"issued, blank date", "4b_01", M1, "  /  /    ", Nothing(), {}, {"'  /  /    ' não é uma data válida."},
       After::Refused},
      {"issued, client 1", "4b_02", M1, M31, Client("000001"), {"0000000020/1/2", "0000000020/2/2"}, {},
       After::Cleared},
      {"issued, a typed code is padded", "4b_02", M1, M31, Client("2"), {"0000000021/1/1"}, {}, After::Cleared},
      {"issued, blocked client", "4b_02", M1, M31, Client("3"), {}, {"Situação do Cliente BLOQUEADO."},
       After::CodeRefused},
      // 4c_0, 4d_0: open entries of the kind due in the period, all types or one.
      {"receivables, all types", "4c_0", M1, M31, All(), {"6", "8", "7"}, {}, After::Kept},
      {"receivables, type 1", "4c_0", M1, M31, OfType("1"), {"6", "7"}, {}, After::Kept},
      {"receivables, type 3: none", "4c_0", M1, M31, OfType("3"), {}, {kNoReceivable}, After::Cleared},
      {"receivables, no choice", "4c_0", M1, M31, Nothing(), {}, {kChoose}, After::Refused},
      {"receivables, blank date", "4c_0", "  /  /    ", M31, All(), {}, {kChoose}, After::Refused},
      {"receivables, no type", "4c_0", M1, M31, [](QWidget* w) { ReportsTest::Click(w, "Edlanc"); }, {}, {kNoType},
       After::Refused},
      {"receivables, April", "4c_0", "01/04/2026", "30/04/2026", All(), {"10"}, {}, After::Kept},
      {"payables, all types", "4d_0", M1, M31, All(), {"11", "12"}, {}, After::Kept},
      {"payables, type 3", "4d_0", M1, M31, OfType("3"), {"12"}, {}, After::Kept},
      {"payables, type 1: none", "4d_0", M1, M31, OfType("1"), {}, {kNoPayable}, After::Cleared},
      {"payables, February", "4d_0", "01/02/2026", "28/02/2026", All(), {"14"}, {}, After::Kept},
      // 4e_01, 4e_02: open slips by due date.
      {"open slips", "4e_01", M1, M31, Nothing(), {"20271", "20274", "20272"}, {}, After::Cleared},
      {"open slips, April", "4e_01", "01/04/2026", "30/04/2026", Nothing(), {"20276"}, {}, After::Cleared},
      {"open slips, client 1", "4e_02", M1, M31, Client("000001"), {"20271"}, {}, After::Cleared},
      {"open slips, client 6", "4e_02", M1, M31, Client("000006"), {"20274"}, {}, After::Cleared},
      {"open slips, client 2 in February", "4e_02", "01/02/2026", "28/02/2026", Client("000002"), {}, {kNone},
       After::Cleared},
      // 4f_01, 4f_02: paid slips by payment date, whatever the due date.
      {"paid slips", "4f_01", M1, M31, Nothing(), {"20278", "20273", "20275"}, {}, After::Cleared},
      {"paid slips, client 1", "4f_02", M1, M31, Client("000001"), {"20278", "20273"}, {}, After::Cleared},
      {"paid slips, client 2", "4f_02", M1, M31, Client("000002"), {"20275"}, {}, After::Cleared},
      {"paid slips, unknown client", "4f_02", M1, M31, Client("000099"), {},
       {"Código do cliente inexistente."}, After::CodeRefused},
  };
  return cases;
}

class BillReportWindowsTest : public ReportsTest {};

TEST_F(BillReportWindowsTest, PrintFlowOverTheNineWindows) {
  // One pass over every case: clear, type the inputs, press Imprimir, then compare the boxes, the
  // rows and the window's state.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.code) + ": " + c.name);
    tq::forms::ReportWindow* w = Window(c.code);
    // Clearing first drops any code, mode or open Query1 left by the previous case; TakeBoxes then
    // discards boxes raised so far, so the comparison below sees only this case's messages.
    w->ClearReportWindow();
    TakeBoxes();
    // The setup runs before the dates, so a client or entry-type code is already in place when the
    // period is typed.
    c.setup(w);
    Set(w, "Eddata1", QString::fromLatin1(c.from));
    Set(w, "Eddata2", QString::fromLatin1(c.to));
    // Taken before Imprimir, so the Kept and Refused checks can see that the code edit still holds
    // what was typed; windows without a code edit give an empty text.
    const QString codeTyped = w->CodeEdit ? w->CodeEdit->text() : QString();
    std::vector<std::string> found;
    bool shown = false;
    tq::ui::RunGuarded([&] {
      // The callback runs only when the output dialog is shown: it reads the keys while Query1 is
      // open and then closes the dialog, so `found` stays empty whenever a box refused the print.
      shown = Print(c.code, [&](tq::forms::OutputChoiceDialog& d) {
        found = Keys(c.code);
        d.Btn_RetornarClick();
      });
    });
    std::vector<QString> expected;
    for (const char* m : c.messages) expected.push_back(QString::fromUtf8(m));
    EXPECT_EQ(TakeBoxes(), expected);
    // Print reports the dialog as shown exactly when the case expects no message box.
    EXPECT_EQ(shown, c.messages.empty());
    EXPECT_EQ(found, c.rows);
    // The state after Imprimir depends on how the print ended, as the After values describe.
    switch (c.after) {
      case After::Cleared:
        EXPECT_THAT(Text(w, "Eddata1"), IsToday());
        EXPECT_THAT(Text(w, "Eddata2"), IsToday());
        if (w->CodeEdit) EXPECT_EQ(w->CodeEdit->text(), "");
        if (w->NameEdit) EXPECT_EQ(w->NameEdit->text(), "");
        // Edlanc is read only behind the Edcomp test, since the entry-type windows carry both
        // boxes and the other windows carry neither.
        if (w->Edcomp) EXPECT_FALSE(w->Edcomp->isChecked() || w->Edlanc->isChecked());
        EXPECT_FALSE(w->query1().Active());
        break;
      // Only the first date and the emptied code are compared; the code's own refusal leaves the
      // period as typed and Query1 closed.
      case After::CodeRefused:
        EXPECT_EQ(Text(w, "Eddata1"), QString::fromLatin1(c.from));
        EXPECT_EQ(w->CodeEdit->text(), "");
        EXPECT_FALSE(w->query1().Active());
        break;
      // Kept and Refused share their checks and differ only in whether Query1 is still open
      // afterwards.
      case After::Kept:
      case After::Refused:
        EXPECT_EQ(Text(w, "Eddata1"), QString::fromLatin1(c.from));
        EXPECT_EQ(Text(w, "Eddata2"), QString::fromLatin1(c.to));
        if (w->CodeEdit) EXPECT_EQ(w->CodeEdit->text(), codeTyped);
        EXPECT_EQ(w->query1().Active(), c.after == After::Kept);
        break;
    }
  }
}

TEST_F(BillReportWindowsTest, CaptionsControlsAndHints) {
  // The family follows from the controls a window has: no code edit, a client code with its name,
  // or an entry-type code with its description and the Completo and por Lançamento choices.
  enum Family { ByPeriod, ByClient, ByEntryType };
  struct Member {
    const char* code;
    const char* caption;
    Family family;
    const char* dialog;
  };
  const Member members[] = {
      {"4a_02", "Duplicatas Pagas por Cliente", ByClient, "TTramelquin004a_021"},
      {"4b_01", "Duplicatas Emitidas por Período", ByPeriod, "TTramelquin004b_011"},
      {"4b_02", "Duplicatas Emitidas por Cliente", ByClient, "TTramelquin004b_021"},
      {"4c_0", "Contas à Receber", ByEntryType, "TTramelquin004c_1"},
      {"4d_0", "Contas à Pagar", ByEntryType, "TTramelquin004d_1"},
      {"4e_01", "Boletos em Aberto por Período", ByPeriod, "TTramelquin004e_011"},
      {"4e_02", "Boletos em Aberto por Cliente", ByClient, "TTramelquin004e_021"},
      {"4f_01", "Boletos Pagos por Período", ByPeriod, "TTramelquin004f_011"},
      {"4f_02", "Boletos Pagos por Cliente", ByClient, "TTramelquin004f_021"},
  };
  // Finds a button child by its object name; it gives null when none matches, which the ASSERT
  // below turns into a failure before the button is used.
  auto button = [](QWidget* w, const char* name) { return w->findChild<QAbstractButton*>(QString::fromLatin1(name)); };
  for (const Member& m : members) {
    SCOPED_TRACE(m.code);
    tq::forms::ReportWindow* w = Window(m.code);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(m.caption));
    EXPECT_EQ(Dialog(m.code)->objectName(), QString::fromLatin1(m.dialog));
    // The three tool-bar buttons every report window carries, each with its caption and its
    // tooltip.
    for (const auto& [name, caption, hint] :
         {std::tuple{"Btn_Limpar", "&Limpar", "Limpar campos"}, std::tuple{"Btn_Imprimir", "&Imprimir", "Imprimir relatório"},
          std::tuple{"Btn_Retornar", "&Retornar", "Retornar ao menu"}}) {
      QAbstractButton* b = button(w, name);
      ASSERT_NE(b, nullptr) << name;
      EXPECT_EQ(b->text(), QString::fromUtf8(caption));
      EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint));
    }
    EXPECT_EQ(Text(w, "Label1"), "De :");
    EXPECT_EQ(Text(w, "Label2"), QString::fromUtf8("Até :"));
    // Lbdata exists exactly on the windows that take a code, the client and entry-type families.
    EXPECT_EQ(w->Lbdata != nullptr, m.family != ByPeriod);
    if (m.family == ByPeriod) {
      EXPECT_EQ(w->CodeEdit, nullptr);
      continue;
    }
    const bool client = m.family == ByClient;
    ASSERT_NE(w->CodeEdit, nullptr);
    EXPECT_EQ(w->CodeEdit->objectName(), client ? "Edcodcli" : "Edcod");
    EXPECT_EQ(w->CodeEdit->maxLengthLimit(), 6);
    EXPECT_EQ(w->NameEdit->objectName(), client ? "Edcliente" : "Eddesc");
    // The client name edit has no length limit (0), while the entry-type description is limited to
    // 40 characters.
    EXPECT_EQ(w->NameEdit->maxLengthLimit(), client ? 0 : 40);
    EXPECT_FALSE(w->NameEdit->isEnabled());
    EXPECT_TRUE(w->NameEdit->font().bold());
    EXPECT_EQ(Text(w, "Label3"), QString::fromUtf8(client ? "Cliente :" : "Lançamento :"));
    QAbstractButton* look = button(w, client ? "Btn_ConsCli" : "Btn_ConsLanc");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->text(), client ? "C&onsultar" : "&Consultar");
    EXPECT_EQ(look->toolTip(), "Consultar dados");
    EXPECT_EQ(w->Edcomp != nullptr, !client);
    if (!client) {
      EXPECT_EQ(w->Edcomp->text(), "Completo");
      EXPECT_EQ(w->Edlanc->text(), QString::fromUtf8("por Lançamento"));
      // One group: checking one unchecks the other.
      Click(w, "Edcomp");
      Click(w, "Edlanc");
      EXPECT_FALSE(w->Edcomp->isChecked());
      w->ClearReportWindow();
    }
  }
}

// Tab (and Enter, which moves as Tab does) walks the code, the period and
// then the rest.
TEST_F(BillReportWindowsTest, TabOrderLeadsFromTheCodeToThePeriod) {
  // Each window's expected focus order, starting from the first control named.
  const std::pair<const char*, std::vector<QString>> cases[] = {
      {"4b_01", {"Eddata1", "Eddata2"}},  // the tool bar's buttons take no focus
      {"4f_02", {"Edcodcli", "Eddata1", "Eddata2", "Btn_ConsCli"}},
      {"4c_0", {"Edcod", "Eddata1", "Eddata2", "Edcomp", "Edlanc", "Btn_ConsLanc"}},
  };
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE(code);
    QWidget* w = Window(code);
    // The focusable controls from the first one named, in the focus chain.
    QWidget* first = tq::ui::FindControl(w, expected.front());
    ASSERT_NE(first, nullptr);
    std::vector<QString> chain = {first->objectName()};
    // The walk stops on coming back to the first control or once the chain is one longer than
    // expected, so an extra control fails the comparison instead of looping on.
    for (QWidget* next = first->nextInFocusChain(); next != first && chain.size() <= expected.size();
         next = next->nextInFocusChain())
      if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(w) && next->window() == w)
        chain.push_back(next->objectName());
    EXPECT_EQ(chain, expected);
  }
  // A client code typed and Enter: looked up, and the period's first date next.
  tq::forms::ReportWindow* w = Window("4a_02");
  w->ShowForm();
  w->ClearReportWindow();
  // Events are processed after showing and before sending Enter, and again afterwards, so the
  // look-up and the focus move have taken effect when they are checked.
  QApplication::processEvents();
  w->CodeEdit->setFocus();
  w->CodeEdit->setText("1");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(w->CodeEdit, &enter);
  QApplication::processEvents();
  // The typed "1" is padded to six digits by the look-up that Enter triggers.
  EXPECT_EQ(w->CodeEdit->text(), "000001");
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "Eddata1");
  w->Btn_RetornarClick();
}

// Each refusal raises exactly one box with the exclamation icon and puts the focus on the input
// the user must fix.
TEST_F(BillReportWindowsTest, RefusalsUseTheExclamationAndFocusTheirInput) {
  struct Refusal {
    const char* code;
    Inputs setup;
    const char* message;
    const char* focus;
  };
  const Refusal cases[] = {
      {"4c_0", Nothing(), kChoose, "Eddata1"},
      {"4d_0", [](QWidget* w) { ReportsTest::Click(w, "Edlanc"); }, kNoType, "Edcod"},
      {"4e_01", [](QWidget* w) { Set(w, "Eddata1", "01/05/2026"); Set(w, "Eddata2", "31/05/2026"); }, kNone,
       "Eddata1"},
      {"4a_02", [](QWidget* w) { Set(w, "Eddata1", "01/05/2026"); }, kNone, "Edcodcli"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.code);
    tq::forms::ReportWindow* w = Window(r.code);
    w->ShowForm();
    w->ClearReportWindow();
    r.setup(w);
    TakeBoxes();
    EXPECT_FALSE(Print(r.code));
    ASSERT_EQ(boxes->count(), 1u);
    EXPECT_EQ(boxes->last().text(), QString::fromUtf8(r.message));
    EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
    // The focus change is applied only once pending events are processed.
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(r.focus));
    w->Btn_RetornarClick();
  }
}

// A code typed over the one found, Imprimir pressed without leaving the
// edit: the rows and the name printed are those of the code typed.
TEST_F(BillReportWindowsTest, ACodeTypedOverAFoundOneIsLookedUpAtImprimir) {
  tq::forms::ReportWindow* w = Window("4a_02");
  w->ShowForm();
  w->ClearReportWindow();
  Set(w, "Edcodcli", "1");
  Leave(w, "Edcodcli");
  ASSERT_EQ(Text(w, "Edcliente"), "ALFA COMERCIO LTDA");
  // Selecting everything and typing "2" replaces the found code with a typed one while the focus
  // stays in the edit, so no leave event runs the look-up.
  w->CodeEdit->setFocus();
  w->CodeEdit->selectAll();
  QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
  QApplication::sendEvent(w->CodeEdit, &two);
  ASSERT_EQ(w->CodeEdit->text(), "2");
  Set(w, "Eddata1", "01/03/2026");
  Set(w, "Eddata2", "31/03/2026");
  QString code, name;
  std::vector<std::string> found;
  EXPECT_TRUE(Print("4a_02", [&](tq::forms::OutputChoiceDialog& d) {
    code = Text(w, "Edcodcli");
    name = Text(w, "Edcliente");
    found = Keys("4a_02");
    d.Btn_RetornarClick();
  }));
  // Imprimir looked up the typed code: padded, with the second client's name, and only that
  // client's rows.
  EXPECT_EQ(code, "000002");
  EXPECT_EQ(name, "BETA SERVICOS ME");
  EXPECT_EQ(found, std::vector<std::string>({"0000000011/1/2"}));
  w->Btn_RetornarClick();
}

// The values typed into the windows must reach the queries as parameters, never as text spliced
// into the SQL.
TEST_F(BillReportWindowsTest, QueriesTakeCodesAndPeriodsAsParameters) {
  tq::forms::ReportWindow* w = Window("4e_02");
  Set(w, "Edcodcli", "000001");
  Set(w, "Eddata1", "01/03/2026");
  Set(w, "Eddata2", "31/03/2026");
  std::string sql;
  EXPECT_TRUE(Print("4e_02", [&](tq::forms::OutputChoiceDialog& d) {
    sql = w->query1().SQL();
    d.Btn_RetornarClick();
  }));
  // None of these literals may appear in the SQL text of the slip query.
  for (const char* literal : {"000001", "2026", "NAO"}) EXPECT_EQ(sql.find(literal), std::string::npos) << sql;
  tq::forms::ReportWindow* v = Window("4c_0");
  OfType("1")(v);
  Set(v, "Eddata1", "01/03/2026");
  Set(v, "Eddata2", "31/03/2026");
  EXPECT_TRUE(Print("4c_0", [&](tq::forms::OutputChoiceDialog& d) {
    sql = v->query1().SQL();
    d.Btn_RetornarClick();
  }));
  // The entry-type code is not spliced in, quoted or not; the query names it as the :code
  // parameter instead.
  for (const char* literal : {"RECEBER", "NAO", "2026", "\"1\""}) EXPECT_EQ(sql.find(literal), std::string::npos) << sql;
  EXPECT_NE(sql.find("CodDesp = :code"), std::string::npos) << sql;
}

// Entry-type codes are looked up exactly as typed: "2" is found, while "02" is refused, unlike
// client codes, which are padded.
TEST_F(BillReportWindowsTest, EntryTypeCodesAreTakenAsTyped) {
  struct TypeCase {
    const char* typed;
    const char* codeAfter;
    const char* descriptionAfter;
    const char* message;
  };
  const TypeCase cases[] = {{"2", "2", "ALUGUEL", ""},
                            {"5", "", "", "Código do lançamento inexistente."},
                            {"02", "", "", "Código do lançamento inexistente."}};
  tq::forms::ReportWindow* w = Window("4d_0");
  w->ShowForm();
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.typed);
    w->ClearReportWindow();
    TakeBoxes();
    Set(w, "Edcod", QString::fromLatin1(c.typed));
    Leave(w, "Edcod");
    EXPECT_EQ(Text(w, "Edcod"), QString::fromLatin1(c.codeAfter));
    EXPECT_EQ(Text(w, "Eddesc"), QString::fromLatin1(c.descriptionAfter));
    const auto texts = TakeBoxes();
    if (*c.message) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], QString::fromUtf8(c.message));
      // TakeBoxes empties the box list, so nothing may remain after it.
      EXPECT_EQ(boxes->count(), 0u);
    } else {
      EXPECT_TRUE(texts.empty());
      // A code that is found moves the focus on to the period's first date.
      EXPECT_EQ(QApplication::focusWidget()->objectName(), "Eddata1");
    }
    EXPECT_TRUE(w->CodeEdit->isEnabled());  // a typed code leaves the edit enabled
    // The look-up leaves the entry-type table closed.
    EXPECT_FALSE(data->TBCadLanc.Active());
  }
  w->Btn_RetornarClick();
}

// Enter in an empty client code opens the client look-up only on the two slip windows, each with
// its own caller tag.
TEST_F(BillReportWindowsTest, EnterInAnEmptyClientCodeOpensTheLookUpOnTheSlipWindows) {
  FakeLookup clients(tq::core::kClientLookup, "tbclientes", "CODCLI");
  tq::core::SetForm(tq::core::kClientLookup, &clients);
  for (const auto& [code, opens] : {std::pair{"4e_02", true}, std::pair{"4f_02", true}, std::pair{"4a_02", false},
                                    std::pair{"4b_02", false}}) {
    SCOPED_TRACE(code);
    // Hidden before each window, so isVisible reflects only this window's Enter.
    clients.hide();
    tq::forms::ReportWindow* w = Window(code);
    w->ShowForm();
    w->ClearReportWindow();
    w->CodeEdit->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w->CodeEdit, &enter);
    QApplication::processEvents();
    EXPECT_EQ(clients.isVisible(), opens);
    if (opens) EXPECT_EQ(clients.CallerTag(), code == std::string("4e_02") ? "boleto_aberto" : "boleto_pago");
    w->Btn_RetornarClick();
  }
  // The fake is a local that is destroyed when the test ends, so it is unregistered here.
  tq::core::SetForm(tq::core::kClientLookup, nullptr);
}

// The carries themselves stand in the table of ReportWindowsTest; here what
// is the report windows' own: their caller tags, and the entry-type code
// edit disabled from the carry until the window is cleared.
TEST_F(BillReportWindowsTest, RecordPickerTagsAndTheCarriedEntryType) {
  FakeLookup clients(tq::core::kClientLookup, "tbclientes", "CODCLI");
  FakeLookup types(tq::core::kEntryTypeLookup, "tbcadlanc", "Codigo");
  tq::core::SetForm(tq::core::kClientLookup, &clients);
  tq::core::SetForm(tq::core::kEntryTypeLookup, &types);
  for (const auto& [code, tag] : {std::pair{"4a_02", "duplic_paga"}, std::pair{"4b_02", "duplic_emit"},
                                  std::pair{"4e_02", "boleto_aberto"}, std::pair{"4f_02", "boleto_pago"},
                                  std::pair{"4c_0", "rel_entr"}, std::pair{"4d_0", "rel_said"}}) {
    SCOPED_TRACE(code);
    Window(code)->Btn_ConsultarClick();
    // The second character, 'c' or 'd', marks the receivable and payable windows, which open the
    // entry-type look-up; the others open the client look-up.
    FakeLookup& lookup = std::string(code)[1] == 'c' || std::string(code)[1] == 'd' ? types : clients;
    EXPECT_TRUE(lookup.isVisible());
    EXPECT_EQ(lookup.CallerTag(), tag);
    lookup.hide();
  }
  tq::forms::ReportWindow* w = Window("4c_0");
  w->Btn_ConsultarClick();
  // Confirming type 1 in the picker carries it into Edcod and disables the code edit.
  types.Confirm("1");
  EXPECT_FALSE(w->CodeEdit->isEnabled());
  Click(w, "Edlanc");
  Set(w, "Eddata1", "01/03/2026");
  Set(w, "Eddata2", "31/03/2026");
  std::vector<std::string> found;
  EXPECT_TRUE(Print("4c_0", [&](tq::forms::OutputChoiceDialog& d) {
    found = Keys("4c_0");
    d.Btn_RetornarClick();
  }));
  // The same rows as the "receivables, type 1" case, reached through the carried code instead of a
  // typed one.
  EXPECT_EQ(found, std::vector<std::string>({"6", "7"}));
  // The window keeps its inputs after the dialog, the code edit disabled.
  EXPECT_EQ(Text(w, "Edcod"), "1");
  EXPECT_TRUE(w->Edlanc->isChecked());
  EXPECT_FALSE(w->CodeEdit->isEnabled());
  // Limpar empties Edcod, enables it again and gives it the focus.
  w->Btn_LimparClick();
  EXPECT_TRUE(w->CodeEdit->isEnabled());
  EXPECT_EQ(Text(w, "Edcod"), "");
  ASSERT_NE(w->focusWidget(), nullptr);
  EXPECT_EQ(w->focusWidget()->objectName(), "Edcod");
  // Both fakes go out of scope when the test ends, so their registrations are removed.
  tq::core::SetForm(tq::core::kClientLookup, nullptr);
  tq::core::SetForm(tq::core::kEntryTypeLookup, nullptr);
}

}  // namespace
}  // namespace tq::reports::testing
