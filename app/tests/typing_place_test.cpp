// What is typed lands where the user put it and stays there, over every
// window of the program with real key and mouse events:
// - the masked edit (or date edit) a window focuses on Novo, Limpar, on being
//   shown, after a load or the reset that follows an output takes a whole
//   value typed at once;
// - a click into a complete masked text (or a date edit) that does not have
//   the focus, and a whole value typed, gives that value; so does the first
//   click into the one the window focused, at its start, in its middle or
//   past its end (focus the program gave is not the user's);
// - leaving a key field that loads (a slip's or an order's number, a CNPJ, a
//   person's code) unchanged loads nothing: what was typed since stays, no
//   message, and the focus goes where the user sent it;
// - a click on another input while a client code's exit wants the focus
//   elsewhere: the typing goes where the user clicked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "forms/record_edit_form.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"
#include "shell/main_window.h"
#include "shell/menu_table.h"
#include "testing/program_run.h"
#include "testing/today.h"

namespace tq::app::test {
namespace {

using namespace tq::testing;

std::string Joined(const std::vector<QString>& texts) {
  std::string s;
  for (const QString& t : texts) s += "[" + t.toStdString() + "] ";
  return s;
}

template <class T = QWidget>
T* Control(QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}

// Where a click lands in a control's text.
enum class Place { Start, Middle, PastTheEnd };
const char* PlaceName(Place p) {
  switch (p) {
    case Place::Start: return "at the start";
    case Place::Middle: return "in the middle";
    case Place::PastTheEnd: return "past the end";
  }
  return "";
}

// The user clicks into a control (by default its text, a little way in), as
// a mouse does.
void ClickInto(QWidget* control, Place place = Place::Middle) {
  QWidget* target = control;
  int x = target->width() / 3;
  if (auto* edit = qobject_cast<QLineEdit*>(target))
    x = std::min(target->width() - 4, edit->fontMetrics().horizontalAdvance(edit->text().left(4)) + 3);
  if (place == Place::Start) x = 2;
  if (place == Place::PastTheEnd) {
    x = target->width() - 4;
    // Short of a date picker's arrow.
    for (const QWidget* side : target->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (side->isVisible() && side->x() > target->width() / 2) x = side->x() - 3;
  }
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(x, target->height() / 2));
  QApplication::processEvents();
}

// Keys typed where the focus is, at once.
void TypeAtOnce(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClicks(focus, text);
}

void TabFrom(QWidget* control) {
  QTest::keyClick(control, Qt::Key_Tab);
  QApplication::processEvents();
}

// A whole value for a masked edit: the keys typed and the text they give.
struct WholeValue {
  QString typed, shown;
};

WholeValue ValueFor(const QWidget* control) {
  const auto* mask = qobject_cast<const tq::ui::MaskEdit*>(control);
  const QString m = mask ? mask->editMask() : QString();
  if (m.contains(QLatin1String("99/99/9999"))) return {"20012027", "20/01/2027"};
  if (m.contains(QLatin1String("99:99"))) return {"1745", "17:45"};
  if (m.contains(QLatin1String("99999-999"))) return {"04567000", "04567-000"};
  if (m.contains(QLatin1String("99.999.999/9999-99"))) return {"45997418000153", "45.997.418/0001-53"};
  if (m.contains(QLatin1String("999.999.999-99"))) return {"52998224725", "529.982.247-25"};
  // Any other mask: each open place of its blank text filled with a 7 (a
  // digit every place of this program's masks takes).
  const QString blank = mask ? mask->blankText() : QString();
  QString typed, shown = blank;
  for (int i = 0; i < blank.size(); ++i)
    if (blank[i] == QChar(' ')) {
      typed += QChar('7');
      shown[i] = QChar('7');
    }
  return {typed, shown};
}

QString TextOf(const QWidget* control) {
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  return {};
}

// The masked edit (a date edit among them) that has the focus (nullptr for others).
QWidget* MaskedInput(QWidget* focus) {
  if (!focus) return nullptr;
  if (qobject_cast<tq::ui::MaskEdit*>(focus)) return focus;
  return nullptr;
}

// A period with rows of every report and the choices a report window asks
// for, then Imprimir: its output choice dialog prints to a file and the
// window is reset.
void PrintAPeriod(ProgramRun&, QWidget* w) {
  ProgramRun::Type(Control(w, "Eddata1"), QStringLiteral("01012020"));
  ProgramRun::Type(Control(w, "Eddata2"), QStringLiteral("31122030"));
  for (const char* box : {"Rbavista", "Rbcli", "Edcomp"}) Check(w, box);
  if (auto* payment = w->findChild<tq::ui::RadioGroup*>(QStringLiteral("Edforma"))) payment->SetItemIndex(2);
  Click(w, "Btn_Imprimir");
}

// Every way a window is put where the program focuses (or fills) an edit:
// each window shown ("aberta"), each record window's Novo and Limpar, the
// Limpar of the other windows, the reset after a period window printed, a
// client carried into a window by its Consultar, and the loads listed.
std::vector<Preparation> FocusingPreparations(const SeededData& seeded) {
  std::vector<Preparation> all;
  {
    ProgramRun probe(seeded);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!dynamic_cast<tq::ui::FormBehaviour*>(w)) continue;
      const std::string name = w->objectName().toStdString();
      all.push_back({name, "aberta", [](ProgramRun&, QWidget*) {}});
      // Opened by its menu item, which focuses the input it names.
      for (const tq::shell::MenuItemDef& item : tq::shell::MenuItems())
        if (item.shows == name && item.step == tq::shell::MenuStep::Focus)
          all.push_back({name, "pelo menu", [item = item.name](ProgramRun&, QWidget* w) {
                           // The item as a user with its right has it.
                           QAction* action = tq::shell::Tramelquin000_0->MenuAction(item);
                           action->setEnabled(true);
                           action->trigger();
                           QApplication::setActiveWindow(w);  // the window shown is the active one
                           QApplication::processEvents();
                         }});
      if (!dynamic_cast<tq::forms::RecordEditForm*>(w)) {
        if (Control(w, "Btn_Limpar"))
          all.push_back({name, "Limpar", [](ProgramRun&, QWidget* w) { Click(w, "Btn_Limpar"); }});
        if (Control(w, "Btn_Imprimir") && Control<tq::ui::MaskEdit>(w, "Eddata1") &&
            Control<tq::ui::MaskEdit>(w, "Eddata2"))
          all.push_back({name, "depois de imprimir", &PrintAPeriod});
        if (Control(w, "Btn_ConsCli"))
          all.push_back({name, "cliente escolhido", [](ProgramRun& run, QWidget* w) {
                           Click(w, "Btn_ConsCli");
                           run.Pick("TTramelquin0011_1", QStringLiteral("ALFA"));
                         }});
        continue;
      }
      all.push_back({name, "Novo", [](ProgramRun&, QWidget* w) {
                       Click(w, "Btn_Novo");
                       PassGate();
                     }});
      all.push_back({name, "Limpar", [](ProgramRun&, QWidget* w) { Click(w, "Btn_Limpar"); }});
    }
  }
  // Loads: a slip picked for settlement, and another slip's number typed
  // there (the payment date filled and focused); the mailing window's mode
  // by registration date (both dates filled, the first focused).
  all.push_back({"TTramelquin0072_0", "Consultar 20261", [](ProgramRun& run, QWidget* w) {
                   Click(w, "Btn_Consultar");
                   run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
                 }});
  all.push_back({"TTramelquin0072_0", "Baixar, 20262 e Tab", [](ProgramRun& run, QWidget* w) {
                   Click(w, "Btn_Consultar");
                   run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
                   Click(w, "Btn_Novo");
                   ProgramRun::Type(Control(w, "Ed_NumD"), QStringLiteral("20262"));
                   TabFrom(Control(w, "Ed_NumD"));
                 }});
  all.push_back({"TTramelquin0024_0", "por data de cadastro", [](ProgramRun&, QWidget* w) { Check(w, "Ed1"); }});
  return all;
}

// A window that keeps the period the preparation typed after its output
// (the accounts reports) focuses nothing: the focus is still the user's.
bool KeptWhatTheUserTyped(const Preparation& p, const QWidget* input) {
  return p.variant == "depois de imprimir" && !IsTodayText(TextOf(input));
}

std::string RowName(const Preparation& p, const QWidget* input) {
  return p.window + " (" + p.variant + ") " + input->objectName().toStdString();
}

class TypingPlaceTest : public SeededProgramSuite {};

// The edit a window focuses (Novo, Limpar, shown, a load): a whole value
// typed at once is that value, whatever the window put into it meanwhile.
TEST_F(TypingPlaceTest, AWholeValueTypedAtOnceIntoTheEditTheWindowFocusedIsThatValue) {
  std::set<std::string> rows;
  for (const Preparation& p : FocusingPreparations(*seeded_)) {
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    ASSERT_NE(w, nullptr) << p.window;
    p.prepare(run, w);
    QApplication::processEvents();
    QWidget* input = MaskedInput(QApplication::focusWidget());
    if (!input || input->window() != w || KeptWhatTheUserTyped(p, input)) continue;
    SCOPED_TRACE(RowName(p, input));
    rows.insert(RowName(p, input));
    const WholeValue v = ValueFor(input);
    TypeAtOnce(v.typed);
    EXPECT_EQ(TextOf(input).toStdString(), v.shown.toStdString());
  }
  // The windows that fill the edit they focus are among the rows, and the
  // report windows the program resets.
  for (const char* row : {"TTramelquin0071_0 (Novo) Ed_Venc", "TTramelquin0072_0 (Baixar, 20262 e Tab) Ed_Pag",
                          "TTramelquin0024_0 (por data de cadastro) Eddata1", "TTramelquin0041_0 (Limpar) Eddata1",
                          "TTramelquin0046_0 (depois de imprimir) Eddata1", "TTramelquin0022_0 (Limpar) Eddata1",
                          "TTramelquin0064_0 (depois de imprimir) Eddata2",
                          "TTramelquin0049_02 (cliente escolhido) Eddata1", "TTramelquin0041_0 (pelo menu) Eddata1",
                          "TTramelquin0064_0 (pelo menu) Eddata1"})
    EXPECT_TRUE(rows.count(row)) << "no row " << row;
}

// The table of clicks runs per group of windows (each its own ctest entry):
// the report windows, and every other window ("demais").
const std::vector<std::string>& ClickGroups() {
  static const std::vector<std::string> groups = {"TTramelquin004", ""};
  return groups;
}

class ClickIntoAMaskTest : public TypingPlaceTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The row (its window's name first) belongs to this test's group.
  static bool Mine(const std::string& row) {
    const Preparation p{row.substr(0, row.find(' ')), "", {}};
    return !InGroup({p}, GetParam(), ClickGroups()).empty();
  }
};

INSTANTIATE_TEST_SUITE_P(Windows, ClickIntoAMaskTest, ::testing::ValuesIn(ClickGroups()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return GroupTestName(info.param); });

// Every complete masked text (and date edit) the user can click into after
// each preparation: the first click selects it, and a whole value typed at
// once replaces it. The one the window focused is clicked at its start, in
// its middle and past its end: the program's focus is no click of the user.
TEST_P(ClickIntoAMaskTest, AWholeValueTypedAfterAClickIntoACompleteMaskIsThatValue) {
  std::set<std::string> rows;
  for (const Preparation& p : InGroup(FocusingPreparations(*seeded_), GetParam(), ClickGroups())) {
    std::vector<std::pair<QString, Place>> inputs;
    {
      ProgramRun probe(*seeded_);
      QWidget* w = probe.Show(p.window);
      p.prepare(probe, w);
      QApplication::processEvents();
      QWidget* focused = MaskedInput(QApplication::focusWidget());
      if (focused && KeptWhatTheUserTyped(p, focused)) focused = nullptr;
      for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || c->objectName().isEmpty()) continue;
        auto* m = qobject_cast<tq::ui::MaskEdit*>(c);
        if (!m || m->editMask().isEmpty() || m->isReadOnly() || !m->isComplete() || m->isBlank()) continue;
        if (c != focused && c->hasFocus()) continue;  // the user's own focus: a click there mends
        if (c != focused)
          inputs.emplace_back(c->objectName(), Place::Middle);
        else
          for (Place place : {Place::Start, Place::Middle, Place::PastTheEnd}) inputs.emplace_back(c->objectName(), place);
      }
    }
    for (const auto& [name, place] : inputs) {
      ProgramRun run(*seeded_);
      QWidget* w = run.Show(p.window);
      p.prepare(run, w);
      QApplication::processEvents();
      QWidget* input = w->findChild<QWidget*>(name);
      const bool focused = MaskedInput(QApplication::focusWidget()) == input;
      const std::string row = RowName(p, input) + (focused ? std::string(", focused, clicked ") + PlaceName(place) : "");
      SCOPED_TRACE(row);
      rows.insert(row);
      ClickInto(input, place);
      if (MaskedInput(QApplication::focusWidget()) != input) {
        ADD_FAILURE() << "the click did not give it the focus; boxes: "
                      << Joined(run.Boxes().texts());
        continue;
      }
      const WholeValue v = ValueFor(input);
      TypeAtOnce(v.typed);
      EXPECT_EQ(TextOf(input).toStdString(), v.shown.toStdString());
    }
  }
  EXPECT_FALSE(rows.empty()) << "the group holds no window";
  for (const char* row :
       {"TTramelquin0071_0 (Novo) Ed_Doc", "TTramelquin0053_0 (aberta) Eddata", "TTramelquin0041_0 (aberta) Eddata2",
        "TTramelquin0051_0 (Novo) Edemis", "TTramelquin0024_0 (por data de cadastro) Eddata2"})
    if (Mine(row)) EXPECT_TRUE(rows.count(row)) << "no row " << row;
  // The period a report window focuses, however the program focused it.
  for (const char* window : {"TTramelquin0041_0", "TTramelquin0046_0", "TTramelquin0048_0", "TTramelquin0049_01",
                             "TTramelquin004a_01", "TTramelquin004b_01", "TTramelquin004e_01", "TTramelquin004f_01",
                             "TTramelquin0064_0"}) {
    if (!Mine(window)) continue;
    for (const char* variant : {"pelo menu", "Limpar", "depois de imprimir"})
      for (Place place : {Place::Start, Place::Middle, Place::PastTheEnd}) {
        // The cash consolidation puts today back into the period it printed.
        const char* edit = std::string(window) == "TTramelquin0064_0" && std::string(variant) == "depois de imprimir"
                               ? "Eddata2"
                               : "Eddata1";
        const std::string row =
            std::string(window) + " (" + variant + ") " + edit + ", focused, clicked " + PlaceName(place);
        EXPECT_TRUE(rows.count(row)) << "no row " << row;
      }
  }
  if (Mine("TTramelquin0049_02"))
    EXPECT_TRUE(rows.count("TTramelquin0049_02 (cliente escolhido) Eddata1, focused, clicked past the end"));
}

// A key field that loads, left unchanged after a record is on view and
// something was typed: nothing is loaded again, no message, the typed input
// keeps its text, and the focus goes where the user sent it.
struct UnchangedKey {
  std::string name;
  std::string window;
  // Puts a record on view and types into `typedInput`.
  std::function<void(ProgramRun&, QWidget*)> prepare;
  const char* key;         // the key field, entered and left unchanged
  const char* typedInput;  // what was typed into, and its text then
  const char* next;        // clicked after the key field (where typing goes)
};

TEST_F(TypingPlaceTest, LeavingAnUnchangedKeyFieldLoadsNothingAndKeepsWhatWasTyped) {
  const UnchangedKey cases[] = {
      {"slip settlement: the slip's number", "TTramelquin0072_0",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
         Click(w, "Btn_Novo");
         ProgramRun::Type(Control(w, "Ed_Pag"), QStringLiteral("10122026"));
         TabFrom(Control(w, "Ed_Pag"));
       },
       "Ed_NumD", "Ed_Pag", "Ed_ValC"},
      {"order: its number, typed for a new order", "TTramelquin0021_0",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Check(w, "Rbord");
         ProgramRun::Type(Control(w, "Edcomanda"), QStringLiteral("77"));
         TabFrom(Control(w, "Edcomanda"));
         ProgramRun::Type(Control(w, "Edsolicit"), QStringLiteral("FULANO"));
         TabFrom(Control(w, "Edsolicit"));
         Check(w, "Rbord");  // the new number started the window afresh: the number typed by hand again
       },
       "Edcomanda", "Edsolicit", "Edend"},
      {"order: the client's code of an order being changed", "TTramelquin0021_0",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0021_1", QStringLiteral("0000000001"));
         Click(w, "Btn_Alterar");
         PassGate();
         ProgramRun::Type(Control(w, "Edend"), QStringLiteral("RUA DIGITADA, 10"));
         TabFrom(Control(w, "Edend"));
       },
       "Edcodcli", "Edend", "Edsolicit"},
      {"client: the CNPJ of the client being changed", "TTramelquin0011_0",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0011_1", QStringLiteral("ALFA"));
         Click(w, "Btn_Alterar");
         ProgramRun::Type(Control(w, "Ed_Razsoc"), QStringLiteral("ALFA COMERCIO E LOGISTICA"));
         TabFrom(Control(w, "Ed_Razsoc"));
       },
       "Ed_Cnpj", "Ed_Razsoc", "Ed_Nomefan"},
      {"slip: the payer's code", "TTramelquin0071_0",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         ProgramRun::Type(Control(w, "Ed_CodC"), QStringLiteral("9"));
         TabFrom(Control(w, "Ed_CodC"));
         ProgramRun::Type(Control(w, "Ed_End"), QStringLiteral("RUA DIGITADA, 10"));
         TabFrom(Control(w, "Ed_End"));
       },
       "Ed_CodC", "Ed_End", "Ed_Bai"},
      {"mailing: the client's code", "TTramelquin0024_0",
       [](ProgramRun&, QWidget* w) {
         Check(w, "Ed4");
         ProgramRun::Type(Control(w, "Edcodcli"), QStringLiteral("1"));
         TabFrom(Control(w, "Edcodcli"));
         ProgramRun::Type(Control(w, "Edend"), QStringLiteral("RUA DIGITADA, 10"));
         TabFrom(Control(w, "Edend"));
       },
       "Edcodcli", "Edend", "Edbaic"},
  };
  for (const UnchangedKey& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(c.window);
    c.prepare(run, w);
    QWidget* typed = Control(w, c.typedInput);
    const QString text = TextOf(typed);
    ASSERT_FALSE(text.isEmpty());
    run.Boxes().Clear();
    // Into the key field and out again, by clicks; nothing typed in it.
    QWidget* key = Control(w, c.key);
    const QString keyText = TextOf(key);
    ClickInto(key);
    ASSERT_EQ(QApplication::focusWidget(), key)
        << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "")
        << (key->isEnabled() ? "" : ", the key field disabled") << "; boxes " << Joined(run.Boxes().texts());
    QWidget* next = Control(w, c.next);
    ClickInto(next);
    EXPECT_TRUE(run.Boxes().texts().empty()) << Joined(run.Boxes().texts());
    EXPECT_EQ(TextOf(key), keyText);
    EXPECT_EQ(TextOf(typed).toStdString(), text.toStdString()) << "what was typed was written over";
    EXPECT_EQ(QApplication::focusWidget(), next) << "the focus was moved";
    // And Tab out of the key field the same.
    ClickInto(key);
    TabFrom(key);
    EXPECT_TRUE(run.Boxes().texts().empty()) << Joined(run.Boxes().texts());
    EXPECT_EQ(TextOf(typed).toStdString(), text.toStdString()) << "what was typed was written over (Tab)";
  }
}

// The client's code typed in the mailing window, then a click on "CEP": the
// code's exit fills the client's address and wants the focus on "Endereço",
// but the CEP typed next goes where the user clicked.
TEST_F(TypingPlaceTest, AClickOnAnotherInputWinsOverTheClientCodesFocusMove) {
  ProgramRun run(*seeded_);
  QWidget* w = run.Show("TTramelquin0024_0");
  Check(w, "Ed4");
  ProgramRun::Type(Control(w, "Edcodcli"), QStringLiteral("1"));
  QWidget* cep = Control(w, "Edcep");
  ClickInto(cep);
  EXPECT_EQ(QApplication::focusWidget(), cep);
  TypeAtOnce(QStringLiteral("01310200"));
  EXPECT_EQ(TextOf(cep).toStdString(), "01310-200");
  EXPECT_EQ(TextOf(Control(w, "Edend")).toStdString(), "AV PAULISTA, 1000");
  EXPECT_EQ(TextOf(Control(w, "Edcliente")).toStdString(), "ALFA COMERCIO LTDA");
}

}  // namespace
}  // namespace tq::app::test
