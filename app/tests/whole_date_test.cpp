// A whole date typed into a date is that date, however the focus came there
// and wherever the first click or double-click into it lands (the edit
// selects its whole complete text), and a digit more is refused with a
// word, with real key and mouse events:
// - one window per kind of route, each route into its date (the program
//   focusing it, Tab or Enter from the input before, the click itself) ×
//   each click (at the start, in the middle, on the last part, past the
//   end) and double-click (on the day, the month, the year) × a date whose
//   day is 20: a report's period after its client's code (the period the
//   report runs with), a record window's masked date (stored), a date
//   picker (stored);
// - every report whose person's code comes before its period: the code
//   typed and Tab (the name filled, the focus in "De"), a click or a
//   double-click on the year of "De", a whole date typed: the report runs
//   from that date;
// - on a private X display (app_x_routes) once more for the report's
//   period, the invoice's due date and every report with a person, with the X
//   server's own pointer and keys (testing/desktop_input.h), as the window
//   system delivers them (a double-click is a press, a release, a
//   double-click event and a release; the focus a pick's carry gives comes
//   back with the window's activation);
// - every masked edit (the date pickers among them) of every window,
//   entered by Tab or by the click itself, each click and double-click: the
//   edit holds the whole value typed;
// - the invoice's two date pickers, each way into and out of them (Tab,
//   Enter or Shift+Tab from the input before, a click, a double-click on
//   the year; Tab, Enter, a click elsewhere, a click on Gerar Vencimentos) ×
//   each date on view × a date typed as a clerk types it (with or without
//   its slashes, parts of one digit, a day or month no calendar has, the
//   year mended, a digit of the day mended in place): a calendar date is
//   shown as typed and stored after Gerar Vencimentos and Gravar; any other
//   text is refused with one word on leaving (a click on a button does not
//   then act), again by Gerar Vencimentos and Gravar, and nothing is
//   stored; their calendars (the keys' day and
//   Escape, a click outside, a click on a day, Enter) store the day chosen;
//   offscreen and on the X display (the keys sent once the window manager
//   has given the window the keys).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "core/record_picker.h"
#include "forms/field_checks.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "reports/report_windows.h"
#include "testing/desktop_input.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

namespace tq::app::test {
namespace {

using namespace tq::testing;

// A masked edit (with a mask): a date picker is one.
bool IsMaskedInput(const QWidget* c) {
  auto* m = qobject_cast<const tq::ui::MaskEdit*>(c);
  return m && !m->editMask().isEmpty();
}

// The line edit a click lands in.
QLineEdit* TextOf(QWidget* input) { return qobject_cast<QLineEdit*>(input); }

// The x of a point past the end of an edit's text (before a date picker's arrow).
int PastTheEnd(QLineEdit* edit) {
  for (const QWidget* side : edit->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (side->isVisible() && side->x() > edit->width() / 2) return side->x() - 3;
  return edit->width() - 3;
}

// Where the user clicks or double-clicks into the text.
enum class Gesture {
  ClickStart,
  ClickMiddle,
  ClickLast,
  ClickPastTheEnd,
  DoubleClickFirst,
  DoubleClickMiddle,
  DoubleClickLast
};
constexpr Gesture kGestures[] = {Gesture::ClickStart,       Gesture::ClickMiddle,       Gesture::ClickLast,
                                 Gesture::ClickPastTheEnd,  Gesture::DoubleClickFirst,  Gesture::DoubleClickMiddle,
                                 Gesture::DoubleClickLast};
const char* GestureName(Gesture g) {
  switch (g) {
    case Gesture::ClickStart: return "a click at the start";
    case Gesture::ClickMiddle: return "a click in the middle";
    case Gesture::ClickLast: return "a click on the last part (the year)";
    case Gesture::ClickPastTheEnd: return "a click past the end";
    case Gesture::DoubleClickFirst: return "a double-click on the first part (the day)";
    case Gesture::DoubleClickMiddle: return "a double-click on the middle part (the month)";
    case Gesture::DoubleClickLast: return "a double-click on the last part (the year)";
  }
  return "";
}

// The x of character position `at` of an edit's text, wherever its
// alignment and margins put it: the middle of the points that place the
// cursor there.
int XOf(QLineEdit* edit, int at) {
  int first = -1, last = -1;
  for (int x = 0; x < edit->width(); ++x)
    if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == at) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? edit->width() / 2 : (first + last) / 2;
}

// The parts of a text: its runs of letters and digits ("20", "01", "2027").
std::vector<std::pair<int, int>> Parts(const QString& text) {
  std::vector<std::pair<int, int>> parts;
  for (int i = 0; i < text.size();) {
    if (!text[i].isLetterOrNumber()) {
      ++i;
      continue;
    }
    int end = i;
    while (end < text.size() && text[end].isLetterOrNumber()) ++end;
    parts.emplace_back(i, end);
    i = end;
  }
  return parts;
}

// How the user's hand reaches the program: QTest's events sent to the
// widgets, or the X server's own pointer and keys on the X display. The
// keys go where the focus of `window` is; on the X display once the window
// manager has given `window` the keys (a key sent before that goes to no
// window of the program).
struct Hand {
  std::function<void(QWidget* target, QPoint at, bool twice)> click;
  std::function<void(QWidget* window, const QString& keys)> type;
  std::function<void(QWidget* window, Qt::Key key, int times)> key;  // Tab, Enter, End, Backspace...
  // The desktop's pointer and keys (offscreen: through the window system
  // interface, as a platform delivers them; a pop-up holds them).
  std::shared_ptr<DesktopInput> desktop;
  // The wheel turned over `target` (DesktopInput::WheelOver), the X
  // server's (none offscreen).
  std::function<void(QWidget* target, int notches)> wheel;
};

Hand Events() {
  return {[](QWidget* target, QPoint at, bool twice) {
            if (twice)
              QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
            else
              QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
          },
          [](QWidget*, const QString& keys) {
            if (QWidget* f = QApplication::focusWidget()) QTest::keyClicks(f, keys);
            QApplication::processEvents();
          },
          [](QWidget*, Qt::Key key, int times) {
            for (int i = 0; i < times; ++i)
              if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, key);
            QApplication::processEvents();
          },
          std::make_shared<DesktopInput>()};
}

Hand RealX() {
  auto input = std::make_shared<DesktopInput>();
  return {[input](QWidget* target, QPoint at, bool twice) {
            EXPECT_TRUE(input->ClickOn(target, at)) << "the click not seen";
            if (twice) EXPECT_TRUE(input->Click()) << "the second click not seen";
          },
          [input](QWidget* window, const QString& keys) {
            EXPECT_TRUE(input->Activate(window)) << "the window does not have the keys";
            EXPECT_TRUE(input->Type(keys)) << "keys not seen: " << keys.toStdString();
          },
          [input](QWidget* window, Qt::Key key, int times) {
            EXPECT_TRUE(input->Activate(window)) << "the window does not have the keys";
            EXPECT_TRUE(input->Key(key == Qt::Key_Enter ? Qt::Key_Return : key, times)) << "key not seen";
          },
          input,
          [input](QWidget* target, int notches) {
            EXPECT_TRUE(input->WheelOver(target, notches)) << "the wheel not seen";
          }};
}

// The user's click or double-click into `input`.
void Do(const Hand& hand, Gesture g, QWidget* input) {
  QLineEdit* edit = TextOf(input);
  const int y = edit->height() / 2;
  const std::vector<std::pair<int, int>> parts = Parts(edit->text());
  auto partAt = [&](size_t k) {
    const auto& [from, to] = parts[std::min(k, parts.size() - 1)];
    return QPoint(XOf(edit, (from + to) / 2), y);
  };
  switch (g) {
    case Gesture::ClickStart: hand.click(edit, QPoint(2, y), false); break;
    case Gesture::ClickMiddle: hand.click(edit, QPoint(XOf(edit, int(edit->text().size()) / 2), y), false); break;
    case Gesture::ClickLast: hand.click(edit, partAt(parts.size() - 1), false); break;
    case Gesture::ClickPastTheEnd: hand.click(edit, QPoint(PastTheEnd(edit), y), false); break;
    case Gesture::DoubleClickFirst: hand.click(edit, partAt(0), true); break;
    case Gesture::DoubleClickMiddle: hand.click(edit, partAt(parts.size() / 2), true); break;
    case Gesture::DoubleClickLast: hand.click(edit, partAt(parts.size() - 1), true); break;
  }
}

// The input the focus is in.
QWidget* FocusedInput() { return QApplication::focusWidget(); }

// The input the focus of `window` is in once the window is active again: on
// an X display under load the window manager can take the focus away from
// a window a moment after a click or a key gave one of its inputs the
// focus, and the program has no focused input until it gives it back.
QWidget* FocusOnceActive(const Hand& hand, QWidget* window) {
  hand.desktop->WaitUntilActive(window);
  return FocusedInput();
}

QString Shown(QWidget* input) { return TextOf(input)->text(); }

class WholeDateTest : public SeededProgramSuite {};

// ------------------------------------------------------- the routes

// How the focus comes into the date.
enum class Route { Program, Tab, Enter, Click };
const char* RouteName(Route r) {
  switch (r) {
    case Route::Program: return "focused by the program";
    case Route::Tab: return "Tab from the input before";
    case Route::Enter: return "Enter from the input before";
    case Route::Click: return "the click itself";
  }
  return "";
}

// A way the focus is brought into the date, the keys by the user's hand.
using Bring = std::function<void(ProgramRun&, QWidget*, const Hand&)>;

// One window of a kind of route: its date, how it is put where the date
// follows the input before, each route into the date, and what it does with
// the date then (prints or stores it), giving the date it used.
struct RouteWindow {
  const char* window;
  const char* date;
  std::function<void(ProgramRun&, QWidget*, int row)> prepare;
  std::vector<std::pair<Route, Bring>> routes;
  std::function<std::string(ProgramRun&, QWidget*, int row)> use;
};

void Key(QWidget* w, const char* name, Qt::Key key) {
  QTest::keyClick(w->findChild<QWidget*>(QString::fromLatin1(name)), key);
  QApplication::processEvents();
}

void TypeInto(QWidget* w, const char* name, const char* text) {
  ProgramRun::Type(w->findChild<QWidget*>(QString::fromLatin1(name)), QString::fromLatin1(text));
  QApplication::processEvents();
}

// The user's key (Tab, Enter) in the input `from`.
void KeyIn(const Hand& hand, QWidget* w, const char* from, Qt::Key key) {
  EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget*>(QString::fromLatin1(from))) << "not in " << from;
  hand.key(w, key, 1);
}

// A route by a key (Tab, Enter) from the input `from` once `typed` typed there.
std::pair<Route, Bring> KeyFrom(Route route, const Bring& typed, const char* from) {
  return {route, [=](ProgramRun& run, QWidget* w, const Hand& hand) {
            typed(run, w, hand);
            KeyIn(hand, w, from, route == Route::Tab ? Qt::Key_Tab : Qt::Key_Return);
          }};
}

// The report by client and driver: "por Cliente", the client's code (its
// name filled from the table) and then the period.
RouteWindow ReportPeriod() {
  auto code = [](ProgramRun&, QWidget* w, const Hand&) { TypeInto(w, "Edcodcli", "1"); };
  return {"TTramelquin0042_0", "Eddata1",
          [](ProgramRun&, QWidget* w, int) {
            Click(w, "Btn_Limpar");
            Check(w, "Rbcliente");
          },
          {// The period typed first, then the client picked: the carry gives
           // the period the focus (on an X display as the window comes back).
           {Route::Program,
            [](ProgramRun& run, QWidget* w, const Hand&) {
              TypeInto(w, "Eddata1", "01012026");
              Click(w, "Btn_ConsCli");
              run.Pick(tq::core::kClientLookup, QStringLiteral("ALFA"));
            }},
           KeyFrom(Route::Tab, code, "Edcodcli"),
           KeyFrom(Route::Enter, code, "Edcodcli"),
           {Route::Click, code}},
          [](ProgramRun& run, QWidget* w, int) -> std::string {
            EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Edcliente"))->text().toStdString(),
                      "ALFA COMERCIO LTDA");
            TypeInto(w, "Eddata2", "28022026");
            w->findChild<tq::ui::RadioGroup*>(QStringLiteral("Edforma"))->SetItemIndex(2);
            run.Boxes().Clear();
            Click(w, "Btn_Imprimir");
            const Outcome o = run.Take(w);
            bool printed = false;
            for (const QString& box : o.boxes) printed = printed || box.startsWith(QLatin1String("Arquivo gerado"));
            if (!printed) return "nothing printed; boxes: " + Describe(o);
            // The period line of the text: "DE: dd/mm/yyyy    ATE: ...".
            const size_t at = o.document.find("DE: ");
            return at == std::string::npos ? "no period printed" : o.document.substr(at + 4, 10);
          }};
}

// The order's date: after Novo, the client's code, Tab to Consultar and Tab
// again; a client picked with Consultar puts the focus there. (Enter leads
// from the code to Consultar, where it opens the look-up: no route into the
// date.)
RouteWindow OrderDate() {
  auto code = [](ProgramRun&, QWidget* w, const Hand&) { TypeInto(w, "Edcodcli", "1"); };
  return {"TTramelquin0021_0", "Eddata", [](ProgramRun&, QWidget* w, int) { Click(w, "Btn_Novo"); },
          {{Route::Program,
            [](ProgramRun& run, QWidget* w, const Hand&) {
              Click(w, "Btn_ConsCli");
              run.Pick(tq::core::kClientLookup, QStringLiteral("ALFA"));
            }},
           {Route::Tab,
            [code](ProgramRun& run, QWidget* w, const Hand& hand) {
              code(run, w, hand);
              KeyIn(hand, w, "Edcodcli", Qt::Key_Tab);
              KeyIn(hand, w, "Btn_ConsCli", Qt::Key_Tab);
            }},
           {Route::Click, code}},
          [](ProgramRun&, QWidget* w, int) -> std::string {
            Click(w, "Btn_Gravar");
            const std::string comanda = w->findChild<QLineEdit*>(QStringLiteral("Edcomanda"))->text().toStdString();
            return FieldOf("tbordem", "COMANDA", comanda, "DATA");
          }};
}

// The invoice's first due date (a date edit): after Novo, the client, the
// number, the amount and the count of instalments; Gerar Vencimentos and
// Gravar store the due dates from it.
RouteWindow InvoiceDueDate() {
  auto count = [](ProgramRun&, QWidget* w, const Hand&) { TypeInto(w, "Edqtd", "2"); };
  return {"TTramelquin0051_0", "Edvenc",
          [](ProgramRun&, QWidget* w, int row) {
            Click(w, "Btn_Novo");
            TypeInto(w, "Edcod", "1");
            Key(w, "Edcod", Qt::Key_Tab);
            TypeInto(w, "Edmat", ("W" + std::to_string(row)).c_str());
            TypeInto(w, "Edvalor", "300");
          },
          {{Route::Program,
            [count](ProgramRun& run, QWidget* w, const Hand& hand) {
              count(run, w, hand);
              tq::ui::GiveFocus(w->findChild<QWidget*>(QStringLiteral("Edvenc")));
              QApplication::processEvents();
            }},
           KeyFrom(Route::Tab, count, "Edqtd"),
           KeyFrom(Route::Enter, count, "Edqtd"),
           {Route::Click, count}},
          [](ProgramRun&, QWidget* w, int row) -> std::string {
            Click(w, "Btn_Gerar");
            Click(w, "Btn_Gravar");
            std::string dues;
            for (const Row& r : Rows("tbdupfat", "Cont"))
              if (r.at("Duplicata") == "W" + std::to_string(row)) dues += (dues.empty() ? "" : " ") + r.at("DtVenc");
            return dues;
          }};
}

// What a route window is given and does with the date: the keys typed, the
// date shown then, and the date it prints or stores.
struct Expected {
  const char* typed;
  std::string date, used;
};

const std::pair<RouteWindow, Expected> kReportPeriod{ReportPeriod(), {"20012026", "20/01/2026", "20/01/2026"}};
const std::pair<RouteWindow, Expected> kOrderDate{OrderDate(), {"20012026", "20/01/2026", "20/01/2026"}};
const std::pair<RouteWindow, Expected> kInvoiceDueDate{InvoiceDueDate(),
                                                       {"20012027", "20/01/2027", "20/01/2027 20/02/2027"}};

// The user's click or double-click into `date`, then the whole date typed:
// the date shows it; a digit more has no place and is refused with a word,
// the date kept. False when the click did not give the date the focus.
bool ClickAndType(ProgramRun& run, const Hand& hand, Gesture g, QWidget* date, const Expected& expected) {
  EXPECT_NE(Shown(date).toStdString(), expected.date) << "the date holds the value before it is typed";
  // The window back on top after a look-up or a dialog, as the user sees it
  // before clicking (on an X display, also for the server).
  EXPECT_TRUE(hand.desktop->WaitUntilActive(date->window())) << hand.desktop->ActiveState(date);
  Do(hand, g, date);
  if (FocusOnceActive(hand, date->window()) != date) {
    ADD_FAILURE() << "the click did not give the date the focus; " << hand.desktop->ActiveState(date);
    return false;
  }
  hand.type(date->window(), QString::fromLatin1(expected.typed));
  EXPECT_EQ(Shown(date).toStdString(), expected.date);
  run.Boxes().Clear();
  hand.type(date->window(), QStringLiteral("9"));
  EXPECT_EQ(Shown(date).toStdString(), expected.date);
  EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::ui::kMsgTypingRefused)
                                                          .arg(QStringLiteral("9"),
                                                               QString::fromStdString(expected.date))});
  return true;
}

// Each route into the window's date × each click and double-click, by
// `hand`, in one run of the program.
void RunRoutes(const SeededData& seeded, const Hand& hand, const RouteWindow& kind, const Expected& expected) {
  ProgramRun run(seeded);
  QWidget* w = run.Show(kind.window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));  // where a real pointer finds it
  QWidget* date = w->findChild<QWidget*>(QString::fromLatin1(kind.date));
  int row = 0;
  for (const auto& [route, bring] : kind.routes)
    for (Gesture g : kGestures) {
      SCOPED_TRACE(std::string(kind.window) + " " + kind.date + ", " + RouteName(route) + ", " + GestureName(g));
      ++row;
      kind.prepare(run, w, row);
      bring(run, w, hand);
      if (route != Route::Click && FocusOnceActive(hand, w) != date) {
        ADD_FAILURE() << "the route did not bring the focus into the date; " << Describe(run.Take(w));
        continue;
      }
      if (!ClickAndType(run, hand, g, date, expected)) continue;
      EXPECT_EQ(kind.use(run, w, row), expected.used);
    }
}

TEST_F(WholeDateTest, AWholeDateTypedIsThatDateHoweverTheFocusCameAndWhereverTheFirstClickLands) {
  for (const auto* kind : {&kReportPeriod, &kOrderDate, &kInvoiceDueDate})
    RunRoutes(*seeded_, Events(), kind->first, kind->second);
}

// ---------------------------------- a whole date whatever month was on view

// What the user types into one of the invoice's date pickers, by `hand`
// into the window `w`, and the text it gives over the date on view.
struct DateTyping {
  std::string name;
  std::function<void(const Hand& hand, QWidget* w)> keys;
  std::function<std::string(const std::string& onView)> shown;
};

// A whole date typed at once.
DateTyping Typed(const char* keys, const char* shown) {
  return {keys, [=](const Hand& hand, QWidget* w) { hand.type(w, QString::fromLatin1(keys)); },
          [=](const std::string&) { return std::string(shown); }};
}

// As a clerk types a date: without its slashes, with them, with parts of one
// digit; a day or month no calendar has; the year mended; a digit of the
// day mended in place. Then the whole dates typed over a date on view whose
// month lacks their day, or whose year is another.
std::vector<DateTyping> DateTypings() {
  return {Typed("32012027", "32/01/2027"),
          Typed("01132027", "01/13/2027"),
          Typed("35122026", "35/12/2026"),
          Typed("31132026", "31/13/2026"),
          Typed("05/01/2027", "05/01/2027"),
          Typed("5/1/2027", "05/01/2027"),
          Typed("31/12/2026", "31/12/2026"),
          {"End, Backspace ×2, 27",
           [](const Hand& hand, QWidget* w) {
             hand.key(w, Qt::Key_End, 1);
             hand.key(w, Qt::Key_Backspace, 2);
             hand.type(w, QStringLiteral("27"));
           },
           [](const std::string& onView) { return onView.substr(0, 6) + "2027"; }},
          {"a digit between the day's digits",
           [](const Hand& hand, QWidget* w) {
             hand.key(w, Qt::Key_Home, 1);
             hand.key(w, Qt::Key_Right, 1);
             hand.type(w, QStringLiteral("5"));
           },
           [](const std::string& onView) { return onView.substr(0, 1) + "5" + onView.substr(2); }}};
}
std::vector<DateTyping> WholeDatesOverAnotherMonth() {
  return {Typed("31122026", "31/12/2026"), Typed("31012027", "31/01/2027"), Typed("29032027", "29/03/2027"),
          Typed("31032027", "31/03/2027"), Typed("29022028", "29/02/2028"), Typed("31102026", "31/10/2026"),
          Typed("31042027", "31/04/2027"), Typed("29022027", "29/02/2027")};
}

// The date on view before the typing (today's after Novo on the office's clock).
const char* const kDatesOnView[] = {"16/11/2026", "14/12/2026"};
const char* const kOtherMonthsOnView[] = {"30/11/2026", "28/02/2027"};

// A way into one of the invoice's dates after the count of instalments, and
// a way out of it.
struct DateRoute {
  std::string name;
  Bring bring;
  std::function<void(const Hand& hand, QWidget* w)> leave;
};

// One of the invoice's date pickers: the column that stores it, the prefix
// of the invoice numbers its rows store, the ways into and out of it, and
// an input a click outside its calendar lands on.
struct InvoiceDate {
  const char* edit;
  const char* column;
  const char* prefix;
  std::vector<DateRoute> routes;
  const char* clear;
};

// The user's click on the control `name` of `w`.
void ClickOn(const Hand& hand, QWidget* w, const char* name) {
  QWidget* target = w->findChild<QWidget*>(QString::fromLatin1(name));
  hand.click(target, target->rect().center(), false);
}

// The count of instalments typed, then the focus brought into the date by
// a click or a double-click of the user's.
Bring CountThen(Gesture g, const char* edit) {
  return [=](ProgramRun&, QWidget* w, const Hand& hand) {
    TypeInto(w, "Edqtd", "2");
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    Do(hand, g, w->findChild<QWidget*>(QString::fromLatin1(edit)));
  };
}

std::function<void(const Hand&, QWidget*)> LeaveBy(Qt::Key key) {
  return [=](const Hand& hand, QWidget* w) { hand.key(w, key, 1); };
}
std::function<void(const Hand&, QWidget*)> LeaveByClickOn(const char* name) {
  return [=](const Hand& hand, QWidget* w) { ClickOn(hand, w, name); };
}

std::vector<InvoiceDate> InvoiceDates() {
  auto count = [](ProgramRun&, QWidget* w, const Hand&) { TypeInto(w, "Edqtd", "2"); };
  return {{"Edvenc",
           "DtVenc",
           "V",
           {{"Tab from Quantidade, then Tab", KeyFrom(Route::Tab, count, "Edqtd").second, LeaveBy(Qt::Key_Tab)},
            {"Enter from Quantidade, then Enter", KeyFrom(Route::Enter, count, "Edqtd").second,
             LeaveBy(Qt::Key_Return)},
            {"a click on the month, then a click on Nº Duplicata", CountThen(Gesture::ClickMiddle, "Edvenc"),
             LeaveByClickOn("Edmat")},
            {"a double-click on the year, then a click on Gerar Vencimentos",
             CountThen(Gesture::DoubleClickLast, "Edvenc"), LeaveByClickOn("Btn_Gerar")}},
           "Edmat"},
          {"Edemis",
           "DtEmissao",
           "E",
           {{"Tab from Consultar, then Tab",
             [count](ProgramRun& run, QWidget* w, const Hand& hand) {
               count(run, w, hand);
               w->findChild<QWidget*>(QStringLiteral("Btn_Conscli"))->setFocus(Qt::TabFocusReason);
               EXPECT_TRUE(QTest::qWaitForWindowActive(w));
               KeyIn(hand, w, "Btn_Conscli", Qt::Key_Tab);
             },
             LeaveBy(Qt::Key_Tab)},
            {"Shift+Tab from Nº Duplicata, then Enter",
             [count](ProgramRun& run, QWidget* w, const Hand& hand) {
               count(run, w, hand);
               w->findChild<QWidget*>(QStringLiteral("Edmat"))->setFocus(Qt::TabFocusReason);
               EXPECT_TRUE(QTest::qWaitForWindowActive(w));
               KeyIn(hand, w, "Edmat", Qt::Key_Backtab);
             },
             LeaveBy(Qt::Key_Return)},
            {"a click on the month, then a click on Valor", CountThen(Gesture::ClickMiddle, "Edemis"),
             LeaveByClickOn("Edvalor")},
            {"a double-click on the year, then a click on Gerar Vencimentos",
             CountThen(Gesture::DoubleClickLast, "Edemis"), LeaveByClickOn("Btn_Gerar")}},
           "Edcod"}};
}

// The rows an invoice number stored, in the column of the date.
std::string Stored(const std::string& number, const char* column) {
  std::string rows;
  for (const Row& r : Rows("tbdupfat", "Cont"))
    if (r.at("Duplicata") == number) rows += (rows.empty() ? "" : " ") + r.at(column);
  return rows;
}

// What the invoice's rows store of the date taken: the two due dates monthly
// from the first, or the issue date on each.
std::string StoredOf(const InvoiceDate& d, const std::string& taken) {
  const QDate date = QDate::fromString(QString::fromStdString(taken), QStringLiteral("dd/MM/yyyy"));
  if (std::string(d.column) == "DtEmissao") return taken + " " + taken;
  return taken + " " + date.addMonths(1).toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

// After Novo, the client, the number and the amount, the date on view set.
void NewInvoice(QWidget* w, QWidget* date, const std::string& number, const char* onView) {
  Click(w, "Btn_Novo");
  TypeInto(w, "Edcod", "1");
  Key(w, "Edcod", Qt::Key_Tab);
  TypeInto(w, "Edmat", number.c_str());
  TypeInto(w, "Edvalor", "300");
  static_cast<tq::ui::DateEdit*>(date)->setDate(QDate::fromString(QString::fromLatin1(onView), QStringLiteral("dd/MM/yyyy")));
  tq::ui::AcceptInput(date);
}

// Each of the invoice's dates × each way into and out of it × each date on
// view × each typing, by `hand`, each key sent at once and every box
// answered, one program run a date: after Novo, the client, the number, the
// amount, the date on view and the count, the typing is shown as typed.
// Leaving the date takes a calendar date, and Gerar Vencimentos and Gravar
// store it (the due dates monthly from it, the issue date on each row). Any
// other text is refused with a word on leaving and stays, the focus back in
// the date; Gerar Vencimentos and Gravar each refuse it again, and nothing
// is stored (Cancelar then). Gives the rows run by whether they stored.
// `only`: the date edit's name, where one date alone runs.
std::map<bool, int> RunInvoiceDates(const SeededData& seeded, const Hand& hand,
                                    const std::vector<DateTyping>& typings, const std::vector<const char*>& onViews,
                                    const std::string& only) {
  std::map<bool, int> outcome;
  for (const InvoiceDate& d : InvoiceDates()) {
    if (!only.empty() && only != d.edit) continue;
    ProgramRun run(seeded);
    QWidget* w = run.Show("TTramelquin0051_0");
    if (!QTest::qWaitForWindowExposed(w)) {
      ADD_FAILURE() << "not on view";
      return outcome;
    }
    QWidget* date = w->findChild<QWidget*>(QString::fromLatin1(d.edit));
    int row = 0;
    for (const DateRoute& route : d.routes)
      for (const char* onView : onViews)
        for (const DateTyping& typing : typings) {
          SCOPED_TRACE(std::string(d.edit) + ", " + route.name + ", " + onView + " on view, " + typing.name);
          const std::string number = d.prefix + std::to_string(++row);
          NewInvoice(w, date, number, onView);
          route.bring(run, w, hand);
          if (FocusOnceActive(hand, w) != date) {
            ADD_FAILURE() << "the route did not bring the focus into the date; " << Describe(run.Take(w));
            Click(w, "Btn_Cancel");
            continue;
          }
          run.Boxes().Clear();
          typing.keys(hand, w);
          const std::string shown = typing.shown(onView);
          EXPECT_EQ(Shown(date).toStdString(), shown);
          EXPECT_TRUE(run.Boxes().texts().empty()) << "while typing: " << Describe(run.Take(w));
          route.leave(hand, w);
          EXPECT_EQ(Shown(date).toStdString(), shown);
          // The oracle of a calendar date.
          const bool isDate = QDate::fromString(QString::fromStdString(shown), QStringLiteral("dd/MM/yyyy")).isValid();
          const QString word = QString::fromUtf8(tq::ui::kMsgNotADate).arg(QString::fromStdString(shown));
          ++outcome[isDate];
          if (isDate) {
            EXPECT_TRUE(run.Boxes().texts().empty()) << Describe(run.Take(w));
            Click(w, "Btn_Gerar");
            Click(w, "Btn_Gravar");
            EXPECT_TRUE(run.Boxes().texts().empty()) << Describe(run.Take(w));
            EXPECT_EQ(Stored(number, d.column), StoredOf(d, shown));
            continue;
          }
          EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{word});
          EXPECT_EQ(FocusedInput(), date) << "the focus not back in the date";
          auto* grid = w->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
          Click(w, "Btn_Gerar");
          EXPECT_TRUE(!grid->item(0, 2) || grid->item(0, 2)->text().isEmpty()) << "instalments from a text refused";
          Click(w, "Btn_Gravar");
          EXPECT_EQ(run.Boxes().texts(), std::vector<QString>(3, word)) << Describe(run.Take(w));
          EXPECT_EQ(Shown(date).toStdString(), shown) << "the text refused changed";
          EXPECT_EQ(Stored(number, d.column), "") << "stored";
          Click(w, "Btn_Cancel");
        }
  }
  return outcome;
}

// The calendar of each of the invoice's dates, by the desktop's pointer and
// keys, over each date on view: opened by its arrow, Right ×3 and Escape
// (the date on view kept), Right ×3 and a click on another input (the
// keys' day kept, the input clicked has the focus), a click on day 20, Left
// ×2 and Enter; Gerar Vencimentos and Gravar store the day kept.
void RunInvoiceCalendars(const SeededData& seeded, const Hand& hand) {
  DesktopInput& input = *hand.desktop;
  const QString format = QStringLiteral("dd/MM/yyyy");
  enum class Then { Escape, ClickOutside, ClickDay, Enter };
  const std::pair<Then, const char*> thens[] = {{Then::Escape, "Right ×3, Escape"},
                                                {Then::ClickOutside, "Right ×3, a click outside"},
                                                {Then::ClickDay, "a click on day 20"},
                                                {Then::Enter, "Left ×2, Enter"}};
  for (const InvoiceDate& d : InvoiceDates()) {
    ProgramRun run(seeded);
    QWidget* w = run.Show("TTramelquin0051_0");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << "not on view";
    auto* date = w->findChild<tq::ui::DateEdit*>(QString::fromLatin1(d.edit));
    QWidget* clear = w->findChild<QWidget*>(QString::fromLatin1(d.clear));
    int row = 0;
    for (const char* onView : kDatesOnView)
      for (const auto& [then, thenName] : thens) {
        SCOPED_TRACE(std::string(d.edit) + ", its calendar over " + onView + ": " + thenName);
        const std::string number = std::string("C") + d.prefix + std::to_string(++row);
        NewInvoice(w, date, number, onView);
        TypeInto(w, "Edqtd", "2");
        run.Boxes().Clear();
        const QDate opening = date->date();
        ASSERT_TRUE(input.ClickOn(date->findChild<QToolButton*>())) << "the arrow not clicked";
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the calendar did not open";
        auto* days = popup->findChild<QAbstractItemView*>();
        QDate kept = opening;
        QWidget* focus = date;
        switch (then) {
          case Then::Escape:
            ASSERT_TRUE(input.Key(Qt::Key_Right, 3));
            EXPECT_EQ(date->text(), opening.addDays(3).toString(format)) << "the keys' day shown at once";
            ASSERT_TRUE(input.Key(Qt::Key_Escape));
            break;
          case Then::ClickOutside: {
            ASSERT_TRUE(input.Key(Qt::Key_Right, 3));
            kept = opening.addDays(3);
            const QPoint at = clear->mapToGlobal(clear->rect().center());
            ASSERT_FALSE(popup->frameGeometry().contains(at)) << "the calendar covers " << d.clear;
            ASSERT_TRUE(input.MoveOutThenTo(popup->frameGeometry(), at));
            ASSERT_TRUE(input.Click());
            focus = clear;
            break;
          }
          case Then::ClickDay: {
            QModelIndex cell;
            bool monthBegun = false;
            for (int r = 0; r < days->model()->rowCount() && !cell.isValid(); ++r)
              for (int c = 0; c < days->model()->columnCount() && !cell.isValid(); ++c) {
                const QModelIndex i = days->model()->index(r, c);
                monthBegun = monthBegun || i.data().toString() == QLatin1String("1");
                if (monthBegun && i.data().toString() == QLatin1String("20")) cell = i;
              }
            ASSERT_TRUE(cell.isValid()) << "no day 20 on view";
            ASSERT_TRUE(input.ClickOn(days->viewport(), days->visualRect(cell).center()));
            kept = QDate(opening.year(), opening.month(), 20);
            break;
          }
          case Then::Enter:
            ASSERT_TRUE(input.Key(Qt::Key_Left, 2));
            ASSERT_TRUE(input.Key(Qt::Key_Return));
            kept = opening.addDays(-2);
            break;
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the calendar still open";
        EXPECT_EQ(date->text(), kept.toString(format));
        EXPECT_TRUE(input.WaitUntilActive(w)) << "the window is not active: " << input.ActiveState(w);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        Click(w, "Btn_Gerar");
        Click(w, "Btn_Gravar");
        EXPECT_TRUE(run.Boxes().texts().empty()) << Describe(run.Take(w));
        EXPECT_EQ(Stored(number, d.column), StoredOf(d, kept.toString(format).toStdString()));
      }
  }
}

// Each typing × each way in and out × each date on view, by `hand`, into
// each of the invoice's dates or the one named `only` (the calendars run
// apart, RunInvoiceCalendars).
void RunInvoiceDateTypings(const SeededData& seeded, const Hand& hand, const std::string& only = {}) {
  std::map<bool, int> rows =
      RunInvoiceDates(seeded, hand, DateTypings(), {std::begin(kDatesOnView), std::end(kDatesOnView)}, only);
  // Both outcomes had rows.
  EXPECT_GT(rows[true], 0);
  EXPECT_GT(rows[false], 0);
  RunInvoiceDates(seeded, hand, WholeDatesOverAnotherMonth(),
                  {std::begin(kOtherMonthsOnView), std::end(kOtherMonthsOnView)}, only);
}

TEST_F(WholeDateTest, TheInvoicesDatePickersTakeOnlyAWholeCalendarDateTyped) {
  RunInvoiceDateTypings(*seeded_, Events());
}

TEST_F(WholeDateTest, TheInvoicesCalendarsStoreTheDayChosen) { RunInvoiceCalendars(*seeded_, Events()); }

// The order's date (a masked date) takes a date typed with its slashes as
// the date pickers do: after Novo and the client's code, a click into the
// date and the date typed, Gravar stores it.
TEST_F(WholeDateTest, TheOrdersDateTakesADateTypedWithItsSlashesAsTheDatePickersDo) {
  const RouteWindow order = OrderDate();
  const Hand hand = Events();
  ProgramRun run(*seeded_);
  QWidget* w = run.Show(order.window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QWidget* date = w->findChild<QWidget*>(QString::fromLatin1(order.date));
  const std::pair<const char*, const char*> typings[] = {
      {"5/1/2027", "05/01/2027"}, {"05/01/2027", "05/01/2027"}, {"15/3/2027", "15/03/2027"}, {"31/12/2026", "31/12/2026"}};
  int row = 0;
  for (const auto& [keys, stored] : typings) {
    SCOPED_TRACE(keys);
    order.prepare(run, w, ++row);
    TypeInto(w, "Edcodcli", "1");
    run.Boxes().Clear();
    Do(hand, Gesture::ClickMiddle, date);
    ASSERT_EQ(FocusedInput(), date);
    hand.type(w, QString::fromLatin1(keys));
    EXPECT_EQ(Shown(date).toStdString(), stored);
    EXPECT_EQ(order.use(run, w, row), stored);
    EXPECT_TRUE(run.Boxes().texts().empty()) << Describe(run.Take(w));
  }
}

// The order's date refused on leaving it ("Dia incorreto!", the text kept
// to mend) keeps the press that left it from every kind of control a click
// acts on in the window, by `hand`: Consultar of the driver (a button that
// takes the focus), Gravar (a tool button, which checks the inputs itself),
// Forma de Pagamento (a list), Pacote (a check box), the time basis not
// chosen (a radio button); and, where the hand has a wheel, a notch of it
// over each kind of list (Forma de Pagamento, UF, the phone's kind), which
// takes the focus by the wheel. One box, nothing opened, changed or stored,
// the focus and the text in the date to mend; the date mended, the same
// click or notch acts, and a notch more turns the list that has the focus.
void RunRefusedOrderDate(const SeededData& seeded, const Hand& hand) {
  ProgramRun run(seeded);
  QWidget* w = run.Show("TTramelquin0021_0");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << "not on view";
  auto* date = w->findChild<QLineEdit*>(QStringLiteral("Eddata"));
  auto* list = w->findChild<QComboBox*>(QStringLiteral("Cbpag"));
  auto button = [w](const char* name) { return w->findChild<QAbstractButton*>(QString::fromLatin1(name)); };
  // The box of a check box or a radio button, where a click takes.
  auto box = [](QAbstractButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    const auto element = qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect;
    return b->style()->subElementRect(element, &option, b).center();
  };
  auto checked = [](QAbstractButton* b) { return QString(b->isChecked() ? "checked" : "unchecked"); };
  auto onView = [&run, w] { return run.Take(w).onView.join(' '); };
  auto stored = [] { return QString::number(Rows("tbordem", "COMANDA").size()); };
  struct Control {
    const char* name;
    std::function<QWidget*()> widget;
    std::function<QPoint(QWidget*)> at;
    std::function<QString()> state;  // what the click opens, changes or stores
    // Its effect once the date is mended, undone.
    std::function<void()> undo;
    bool wheel = false;  // a notch of the wheel over it, not a click
  };
  const auto centre = [](QWidget* c) { return c->rect().center(); };
  const auto listOf = [w](const char* name) {
    return [w, name] { return static_cast<QWidget*>(w->findChild<QComboBox*>(QString::fromLatin1(name))); };
  };
  const auto shownIn = [w](const char* name) {
    return [w, name] {
      return w->findChild<QComboBox*>(QString::fromLatin1(name))->currentText() +
             (QApplication::activePopupWidget() ? " open" : "");
    };
  };
  const Control controls[] = {
      {"Consultar of the driver", [&] { return button("Btn_ConsMot"); }, centre, onView,
       [&] {
         if (QWidget* lookup = run.Window(tq::core::kDriverLookup)) lookup->close();
       }},
      {"Gravar", [&] { return button("Btn_Gravar"); }, centre, stored, [] {}},
      {"Forma de Pagamento", [&] { return list; }, centre,
       [&] { return list->currentText() + (QApplication::activePopupWidget() ? " open" : ""); },
       [&] {
         if (QApplication::activePopupWidget()) hand.key(w, Qt::Key_Escape, 1);
       }},
      {"Pacote", [&] { return button("Rbvalor"); }, [&](QWidget* c) { return box(static_cast<QAbstractButton*>(c)); },
       [&] { return checked(button("Rbvalor")); }, [] {}},
      {"the time basis not chosen",
       [&] { return button("Rbhora2")->isChecked() ? button("Rbhora1") : button("Rbhora2"); },
       [&](QWidget* c) { return box(static_cast<QAbstractButton*>(c)); },
       [&] { return checked(button("Rbhora1")) + " " + checked(button("Rbhora2")); }, [] {}},
      {"the wheel over Forma de Pagamento", listOf("Cbpag"), centre, shownIn("Cbpag"), [] {}, true},
      {"the wheel over UF", listOf("Eduf"), centre, shownIn("Eduf"), [] {}, true},
      {"the wheel over the phone's kind", listOf("Edlinha1"), centre, shownIn("Edlinha1"), [] {}, true},
  };
  const QString refused = QStringLiteral("32/01/2027");
  for (const Control& c : controls) {
    if (c.wheel && !hand.wheel) continue;
    SCOPED_TRACE(c.name);
    if (hand.desktop->Real()) EXPECT_TRUE(hand.desktop->WaitUntilActive(w))
        << "the window is not active: " << hand.desktop->ActiveState(w);
    Click(w, "Btn_Novo");
    TypeInto(w, "Edcodcli", "1");
    // The times a time basis needs.
    TypeInto(w, "Edhora1", "0745");
    TypeInto(w, "Edhora2", "0800");
    TypeInto(w, "Edhora3", "0930");
    Do(hand, Gesture::ClickMiddle, date);
    ASSERT_EQ(FocusedInput(), date);
    hand.type(w, QStringLiteral("32012027"));
    run.Boxes().Clear();
    hand.key(w, Qt::Key_Tab, 1);
    ASSERT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgBadDay)}) << Describe(run.Take(w));
    ASSERT_EQ(FocusedInput(), date);
    run.Boxes().Clear();
    QWidget* target = c.widget();
    ASSERT_TRUE(target && target->isEnabled() && target->isVisible()) << "not on view";
    const QString before = c.state();
    const auto act = [&] { c.wheel ? hand.wheel(target, 1) : hand.click(target, c.at(target), false); };
    act();
    EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgBadDay)}) << Describe(run.Take(w));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list opened";
    EXPECT_EQ(c.state(), before) << "the click reached the control";
    if (hand.desktop->Real()) EXPECT_TRUE(hand.desktop->WaitUntilActive(w))
        << "the window is not active: " << hand.desktop->ActiveState(w);
    EXPECT_EQ(FocusedInput(), date) << "the focus not in the date to mend";
    EXPECT_EQ(Shown(date), refused);
    // Mended: the same click acts.
    hand.key(w, Qt::Key_Home, 1);
    hand.type(w, QStringLiteral("15052026"));
    EXPECT_EQ(Shown(date), QStringLiteral("15/05/2026"));
    run.Boxes().Clear();
    act();
    EXPECT_TRUE(run.Boxes().texts().empty()) << Describe(run.Take(w));
    EXPECT_NE(c.state(), before) << "the click did not act, the date mended";
    if (c.wheel) {
      EXPECT_EQ(FocusedInput(), target) << "the wheel gave the list no focus";
      // Down, or up from its last item.
      auto* list = static_cast<QComboBox*>(target);
      const QString turned = c.state();
      hand.wheel(target, list->currentIndex() == list->count() - 1 ? -1 : 1);
      EXPECT_NE(c.state(), turned) << "the wheel did not turn the list that has the focus";
    }
    c.undo();
    if (hand.desktop->Real()) EXPECT_TRUE(hand.desktop->Activate(w))
        << "the window is not active: " << hand.desktop->ActiveState(w);
    Click(w, "Btn_Cancel");
  }
}

TEST_F(WholeDateTest, TheOrdersRefusedDateKeepsThePressThatLeftItFromEveryControl) {
  RunRefusedOrderDate(*seeded_, Events());
}

// Every report whose person's code comes before its period, each run in a
// program of its own, by `hand`: Limpar ("por Cliente" where the report asks
// whom), the code typed and the user's Tab (the name filled, the focus in
// "De"), a click or a double-click on the year of "De", a whole date typed,
// "Até" typed, Imprimir: the report printed runs from that date. Gives the
// reports run.
std::set<std::string> RunPersonReports(const SeededData& seeded, const Hand& hand) {
  using tq::forms::ReportPerson;
  const Expected expected{"20011990", "20/01/1990", "20/01/1990"};
  std::set<std::string> reports;
  for (const tq::forms::ReportWindowDescription& d : tq::reports::ReportWindowDescriptions()) {
    if (d.person != ReportPerson::Client && d.person != ReportPerson::Driver &&
        d.person != ReportPerson::ClientOrDriver)
      continue;
    const bool driver = d.person == ReportPerson::Driver;
    const char* code = driver ? "Edcodmot" : "Edcodcli";
    const char* name = driver ? "Edmotoboy" : "Edcliente";
    ProgramRun run(seeded);
    QWidget* w = run.Show(d.windowClass());
    if (!QTest::qWaitForWindowExposed(w)) {
      ADD_FAILURE() << d.windowClass() << " not on view";
      continue;
    }
    QWidget* from = w->findChild<QWidget*>(QStringLiteral("Eddata1"));
    reports.insert(d.windowClass());
    for (Gesture g : {Gesture::ClickLast, Gesture::DoubleClickLast}) {
      SCOPED_TRACE(std::string(d.windowClass()) + " Eddata1, the code and Tab, " + GestureName(g));
      Click(w, "Btn_Limpar");
      Check(w, "Rbcliente");
      // A person with rows in the report's table (the slips are client 000009's).
      TypeInto(w, code, std::string(d.tableName) == "tbboleto" ? "9" : "1");
      KeyIn(hand, w, code, Qt::Key_Tab);
      EXPECT_FALSE(w->findChild<QLineEdit*>(QString::fromLatin1(name))->text().isEmpty()) << "no name filled";
      if (FocusedInput() != from) {
        ADD_FAILURE() << "Tab did not bring the focus into the period; " << Describe(run.Take(w));
        continue;
      }
      if (!ClickAndType(run, hand, g, from, expected)) continue;
      TypeInto(w, "Eddata2", "31122030");
      if (auto* payment = w->findChild<tq::ui::RadioGroup*>(QStringLiteral("Edforma"))) payment->SetItemIndex(2);
      run.Boxes().Clear();
      Click(w, "Btn_Imprimir");
      const Outcome o = run.Take(w);
      EXPECT_NE(o.document.find(expected.used), std::string::npos) << "the period printed is not the date typed; "
                                                                   << Describe(o) << o.document.substr(0, 600);
    }
  }
  return reports;
}

// The reports run include these.
void ExpectEveryPersonReport(const std::set<std::string>& reports) {
  for (const char* report : {"TTramelquin0042_0", "TTramelquin0043_0", "TTramelquin0044_0", "TTramelquin0045_0",
                             "TTramelquin0047_0", "TTramelquin0049_02", "TTramelquin004a_02", "TTramelquin004b_02",
                             "TTramelquin004e_02", "TTramelquin004f_02"})
    EXPECT_TRUE(reports.count(report)) << "no row " << report;
}

TEST_F(WholeDateTest, EveryReportWithAPersonRunsFromTheDateTypedAfterTheCodeAndTab) {
  ExpectEveryPersonReport(RunPersonReports(*seeded_, Events()));
}

// The same on an X display (app_x_routes), by the X server's own pointer and keys.
class WholeDateOnXTest : public SeededProgramSuite {};

TEST_F(WholeDateOnXTest, AWholeDateTypedIsThatDateHoweverTheFocusCameAndWhereverTheRealClickLands) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display (app_x_routes)";
  const Hand hand = RealX();
  // The report's period without the pick's route: on the X display a real
  // click straight after the look-up closes at times goes to the window
  // manager still settling its windows, not to the report (the program's
  // focus is driven here by the invoice's row, and after a pick offscreen).
  RouteWindow period = kReportPeriod.first;
  std::erase_if(period.routes, [](const auto& r) { return r.first == Route::Program; });
  RunRoutes(*seeded_, hand, period, kReportPeriod.second);
  RunRoutes(*seeded_, hand, kInvoiceDueDate.first, kInvoiceDueDate.second);
  ExpectEveryPersonReport(RunPersonReports(*seeded_, hand));
}

TEST_F(WholeDateOnXTest, TheOrdersRefusedDateKeepsThePressThatLeftItFromEveryControl) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display (app_x_routes)";
  RunRefusedOrderDate(*seeded_, RealX());
}

// One test for each of the invoice's dates (each its own ctest entry).
class InvoiceDateOnXTest : public WholeDateOnXTest, public ::testing::WithParamInterface<std::string> {};

std::vector<std::string> InvoiceDateEdits() {
  std::vector<std::string> edits;
  for (const InvoiceDate& d : InvoiceDates()) edits.push_back(d.edit);
  return edits;
}

INSTANTIATE_TEST_SUITE_P(Dates, InvoiceDateOnXTest, ::testing::ValuesIn(InvoiceDateEdits()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_P(InvoiceDateOnXTest, TheInvoicesDatePickersTakeOnlyAWholeCalendarDateTyped) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display (app_x_routes)";
  RunInvoiceDateTypings(*seeded_, RealX(), GetParam());
}

TEST_F(WholeDateOnXTest, TheInvoicesCalendarsStoreTheDayChosen) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display (app_x_routes)";
  RunInvoiceCalendars(*seeded_, RealX());
}

// ------------------------------------------- every masked edit and date edit

// A whole value of an edit's mask, the keys that type it and the text they
// give, and another complete value to start from.
struct MaskValue {
  QString start, typed, shown;
};

MaskValue ValueFor(QWidget* input) {
  const QString m = static_cast<tq::ui::MaskEdit*>(input)->editMask();
  if (m.contains(QLatin1String("99/99/9999"))) return {"13/12/2026", "20012027", "20/01/2027"};
  if (m.contains(QLatin1String("99:99"))) return {"08:30", "1745", "17:45"};
  if (m.contains(QLatin1String("99999-999"))) return {"01310-100", "04567000", "04567-000"};
  if (m.contains(QLatin1String("99.999.999/9999-99"))) return {"11.222.333/0001-81", "45997418000153", "45.997.418/0001-53"};
  if (m.contains(QLatin1String("999.999.999-99"))) return {"111.444.777-35", "52998224725", "529.982.247-25"};
  if (m.contains(QLatin1String("9999-9999"))) return {"3333-4444", "55556666", "5555-6666"};
  if (m.contains(QLatin1String("9999/9999"))) return {"2019/2020", "20242025", "2024/2025"};
  if (m.contains(QLatin1String("LLL-0000"))) return {"XYZ-9876", "ABC1234", "ABC-1234"};
  return {};
}

// Sets an input's text by code (a load).
void SetByCode(QWidget* input, const QString& text) { static_cast<QLineEdit*>(input)->setText(text); }

TEST_F(WholeDateTest, EveryMaskedInputTakesAWholeValueAfterTheFirstClickOrDoubleClick) {
  const Hand events = Events();
  std::set<std::string> rows;
  for (const Preparation& p : AllPreparations(*seeded_, IsMaskedInput)) {
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    p.prepare(run, w);
    QApplication::processEvents();
    for (QWidget* input : w->findChildren<QWidget*>()) {
      if (!IsMaskedInput(input) || !input->isVisible() || !input->isEnabled() || FilledBySystem(w, input)) continue;
      if (auto* m = qobject_cast<tq::ui::MaskEdit*>(input); m && m->isReadOnly()) continue;
      const MaskValue v = ValueFor(input);
      const std::string name = p.window + " (" + p.variant + ") " + input->objectName().toStdString();
      if (v.typed.isEmpty()) {
        ADD_FAILURE() << name << ": no whole value for its mask";
        continue;
      }
      for (Route route : {Route::Tab, Route::Click})
        for (Gesture g : kGestures) {
          SCOPED_TRACE(name + ", " + RouteName(route) + ", " + GestureName(g));
          rows.insert(name);
          if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
          QApplication::processEvents();
          SetByCode(input, v.start);
          if (route == Route::Tab) input->setFocus(Qt::TabFocusReason);
          Do(events, g, input);
          if (FocusedInput() != input) {
            ADD_FAILURE() << "the click did not give it the focus";
            continue;
          }
          events.type(w, v.typed);
          EXPECT_EQ(Shown(input).toStdString(), v.shown.toStdString());
        }
    }
  }
  for (const char* row :
       {"TTramelquin0021_0 (Novo, número e pacotes) Eddata", "TTramelquin0051_0 (Novo) Edvenc",
        "TTramelquin0051_0 (Novo) Edemis", "TTramelquin0042_0 (aberta) Eddata1", "TTramelquin0043_0 (aberta) Eddata1",
        "TTramelquin0049_02 (aberta) Eddata2", "TTramelquin0012_0 (Novo) Ed_Plac", "TTramelquin0011_0 (Novo) Ed_Tel1_1",
        "TTramelquin0071_0 (Novo) Ed_Venc", "TTramelquin0072_0 (Baixar) Ed_Pag", "TTramelquin0014_051 (aberta) Ed100"})
    EXPECT_TRUE(rows.count(row)) << "no row " << row;
}


}  // namespace
}  // namespace tq::app::test
