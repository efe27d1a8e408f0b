// A whole date typed into a date is that date, however the focus came there
// and wherever the first click or double-click into it lands (the edit
// selects its whole complete text), and a digit more is refused with a
// word, with real key and mouse events:
// - one window per kind of route, each route into its date (the program
//   focusing it, Tab or Enter from the input before, the click itself) ×
//   each click (at the start, in the middle, on the last part, past the
//   end) and double-click (on the day, the month, the year) × a date whose
//   day is 20: a report's period after its client's code (the period the
//   report runs with), a record window's masked date (stored), a date edit
//   with a calendar (stored);
// - every report whose person's code comes before its period: the code
//   typed and Tab (the name filled, the focus in "De"), a click or a
//   double-click on the year of "De", a whole date typed: the report runs
//   from that date;
// - on a private X display (app_x_routes) once more for the report's
//   period, the date edit and every report with a person, with the X
//   server's own pointer and keys (testing/desktop_input.h), as the window
//   system delivers them (a double-click is a press, a release, a
//   double-click event and a release; the focus a pick's carry gives comes
//   back with the window's activation);
// - every masked edit and date edit of every window, entered by Tab or by
//   the click itself, each click and double-click: the edit holds the whole
//   value typed;
// - the invoice's two date edits, each way into them (Tab or Enter from the
//   input before, a click, a double-click on the year) × a date on view
//   whose month lacks the day typed or whose year is another × a whole date
//   typed: the date typed is shown and stored after Gerar Vencimentos and
//   Gravar; a date no calendar has is refused with a word and mended;
//   offscreen and on the X display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "core/record_picker.h"
#include "platform/ui/edits.h"
#include "platform/ui/radio_group.h"
#include "reports/report_windows.h"
#include "testing/desktop_input.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

namespace tq::app::test {
namespace {

using namespace tq::testing;

// A masked edit (with a mask) or a date edit.
bool IsMaskedInput(const QWidget* c) {
  if (auto* m = qobject_cast<const tq::ui::MaskEdit*>(c)) return !m->editMask().isEmpty();
  return qobject_cast<const QDateEdit*>(c) != nullptr;
}

// The line edit a click lands in.
QLineEdit* TextOf(QWidget* input) {
  if (auto* date = qobject_cast<QDateEdit*>(input)) return date->findChild<QLineEdit*>();
  return qobject_cast<QLineEdit*>(input);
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
// widgets, or the X server's own pointer and keys on the X display.
struct Hand {
  std::function<void(QLineEdit* edit, QPoint at, bool twice)> click;
  std::function<void(const QString& keys)> type;  // where the focus is
  std::function<void(Qt::Key key)> key;           // Tab, Enter
};

Hand Events() {
  return {[](QLineEdit* edit, QPoint at, bool twice) {
            if (twice)
              QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, at);
            else
              QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
          },
          [](const QString& keys) {
            if (QWidget* f = QApplication::focusWidget()) QTest::keyClicks(f, keys);
            QApplication::processEvents();
          },
          [](Qt::Key key) {
            if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, key);
            QApplication::processEvents();
          }};
}

Hand RealX() {
  auto input = std::make_shared<DesktopInput>();
  return {[input](QLineEdit* edit, QPoint at, bool twice) {
            EXPECT_TRUE(input->ClickOn(edit, at)) << "the click not seen";
            if (twice) EXPECT_TRUE(input->Click()) << "the second click not seen";
          },
          [input](const QString& keys) { EXPECT_TRUE(input->Type(keys)) << "keys not seen: " << keys.toStdString(); },
          [input](Qt::Key key) {
            EXPECT_TRUE(input->Key(key == Qt::Key_Enter ? Qt::Key_Return : key)) << "key not seen";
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
    case Gesture::ClickPastTheEnd: hand.click(edit, QPoint(edit->width() - 3, y), false); break;
    case Gesture::DoubleClickFirst: hand.click(edit, partAt(0), true); break;
    case Gesture::DoubleClickMiddle: hand.click(edit, partAt(parts.size() / 2), true); break;
    case Gesture::DoubleClickLast: hand.click(edit, partAt(parts.size() - 1), true); break;
  }
}

// The masked input the focus is in (the date edit of its inner line edit).
QWidget* FocusedInput() {
  QWidget* f = QApplication::focusWidget();
  if (f && qobject_cast<QDateEdit*>(f->parentWidget())) return f->parentWidget();
  return f;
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
  hand.key(key);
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
  // The window back on top after a look-up or a dialog, as the user sees it before clicking.
  EXPECT_TRUE(QTest::qWaitForWindowActive(date->window()));
  Do(hand, g, date);
  if (FocusedInput() != date) {
    ADD_FAILURE() << "the click did not give the date the focus";
    return false;
  }
  hand.type(QString::fromLatin1(expected.typed));
  EXPECT_EQ(Shown(date).toStdString(), expected.date);
  run.Boxes().Clear();
  hand.type(QStringLiteral("9"));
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
      if (route != Route::Click && FocusedInput() != date) {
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

// A date typed into the invoice's date edits, as shown, whether a calendar
// has it (if not, the user mends its day to 28 after the word), and the two
// instalments' due dates from the date stored.
struct TypedDate {
  const char* keys;
  const char* shown;
  bool exists;
  const char* dues;
};
const TypedDate kTypedDates[] = {
    {"31122026", "31/12/2026", true, "31/12/2026 31/01/2027"},
    {"31012027", "31/01/2027", true, "31/01/2027 28/02/2027"},
    {"29032027", "29/03/2027", true, "29/03/2027 29/04/2027"},
    {"30032027", "30/03/2027", true, "30/03/2027 30/04/2027"},
    {"31032027", "31/03/2027", true, "31/03/2027 30/04/2027"},
    {"29022028", "29/02/2028", true, "29/02/2028 29/03/2028"},
    {"31102026", "31/10/2026", true, "31/10/2026 30/11/2026"},
    {"31042027", "31/04/2027", false, "28/04/2027 28/05/2027"},
    {"29022027", "29/02/2027", false, "28/02/2027 28/03/2027"},
};

// The dates on view before the typing: a month without the day typed, or
// another year.
const char* const kStartDates[] = {"30/11/2026", "28/02/2027", "14/12/2026"};

// One of the invoice's date edits: the column that stores it, the prefix of
// the invoice numbers its rows store, and each way into it.
struct InvoiceDate {
  const char* edit;
  const char* column;
  const char* prefix;
  std::vector<std::pair<const char*, Bring>> routes;
};

// The count of instalments typed, then the focus brought into the date by
// a click or a double-click of the user's.
Bring CountThen(Gesture g, const char* edit) {
  return [=](ProgramRun&, QWidget* w, const Hand& hand) {
    TypeInto(w, "Edqtd", "2");
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    Do(hand, g, w->findChild<QWidget*>(QString::fromLatin1(edit)));
  };
}

std::vector<InvoiceDate> InvoiceDates() {
  auto count = [](ProgramRun&, QWidget* w, const Hand&) { TypeInto(w, "Edqtd", "2"); };
  return {{"Edvenc",
           "DtVenc",
           "V",
           {{"Tab from Quantidade", KeyFrom(Route::Tab, count, "Edqtd").second},
            {"Enter from Quantidade", KeyFrom(Route::Enter, count, "Edqtd").second},
            {"a click on the month", CountThen(Gesture::ClickMiddle, "Edvenc")},
            {"a double-click on the year", CountThen(Gesture::DoubleClickLast, "Edvenc")}}},
          {"Edemis",
           "DtEmissao",
           "E",
           {{"Tab from Consultar",
             [count](ProgramRun& run, QWidget* w, const Hand& hand) {
               count(run, w, hand);
               w->findChild<QWidget*>(QStringLiteral("Btn_Conscli"))->setFocus(Qt::TabFocusReason);
               EXPECT_TRUE(QTest::qWaitForWindowActive(w));
               KeyIn(hand, w, "Btn_Conscli", Qt::Key_Tab);
             }},
            {"a click on the month", CountThen(Gesture::ClickMiddle, "Edemis")},
            {"a double-click on the year", CountThen(Gesture::DoubleClickLast, "Edemis")}}}};
}

// Each of the invoice's dates × each way into it × each date on view × each
// date typed, by `hand`, one program run a date edit: after Novo, the
// client, the number and the amount, the date on view set, the count typed
// and the focus brought into the date, the whole date typed is shown as
// typed and Tab keeps it (a date no calendar has: a word, the typing kept
// and the focus back on its day, then mended); Gerar Vencimentos and Gravar
// store it (the due dates monthly from it, the issue date on each row).
void RunInvoiceDates(const SeededData& seeded, const Hand& hand) {
  for (const InvoiceDate& d : InvoiceDates()) {
    ProgramRun run(seeded);
    QWidget* w = run.Show("TTramelquin0051_0");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* date = w->findChild<QDateEdit*>(QString::fromLatin1(d.edit));
    int row = 0;
    for (const auto& [routeName, bring] : d.routes)
      for (const char* start : kStartDates)
        for (const TypedDate& typed : kTypedDates) {
          SCOPED_TRACE(std::string(d.edit) + ", " + routeName + ", " + start + " on view, " + typed.keys);
          const std::string number = d.prefix + std::to_string(++row);
          Click(w, "Btn_Novo");
          TypeInto(w, "Edcod", "1");
          Key(w, "Edcod", Qt::Key_Tab);
          TypeInto(w, "Edmat", number.c_str());
          TypeInto(w, "Edvalor", "300");
          date->setDate(QDate::fromString(QString::fromLatin1(start), QStringLiteral("dd/MM/yyyy")));
          bring(run, w, hand);
          if (FocusedInput() != date) {
            ADD_FAILURE() << "the route did not bring the focus into the date; " << Describe(run.Take(w));
            continue;
          }
          run.Boxes().Clear();
          hand.type(QString::fromLatin1(typed.keys));
          EXPECT_EQ(Shown(date).toStdString(), typed.shown);
          hand.key(Qt::Key_Tab);
          EXPECT_EQ(Shown(date).toStdString(), typed.shown);
          std::string stored = typed.shown;
          if (typed.exists) {
            EXPECT_TRUE(run.Boxes().texts().empty()) << Describe(run.Take(w));
          } else {
            EXPECT_EQ(run.Boxes().texts(), std::vector<QString>{QString::fromUtf8(tq::ui::kMsgNotADate)
                                                                    .arg(QString::fromLatin1(typed.shown))});
            if (FocusedInput() != date) {
              ADD_FAILURE() << "the focus not back in the date; " << Describe(run.Take(w));
              continue;
            }
            stored = "28" + stored.substr(2);
            hand.type(QStringLiteral("28"));
            EXPECT_EQ(Shown(date).toStdString(), stored);
            hand.key(Qt::Key_Tab);
          }
          Click(w, "Btn_Gerar");
          Click(w, "Btn_Gravar");
          std::string rows;
          for (const Row& r : Rows("tbdupfat", "Cont"))
            if (r.at("Duplicata") == number) rows += (rows.empty() ? "" : " ") + r.at(d.column);
          EXPECT_EQ(rows, std::string(d.column) == "DtVenc" ? std::string(typed.dues) : stored + " " + stored);
        }
  }
}

TEST_F(WholeDateTest, TheInvoicesDatesAreTheDatesTypedWhateverMonthWasOnView) {
  RunInvoiceDates(*seeded_, Events());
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

TEST_F(WholeDateOnXTest, TheInvoicesDatesAreTheDatesTypedWhateverMonthWasOnView) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display (app_x_routes)";
  RunInvoiceDates(*seeded_, RealX());
}

// ------------------------------------------- every masked edit and date edit

// A whole value of an edit's mask, the keys that type it and the text they
// give, and another complete value to start from.
struct MaskValue {
  QString start, typed, shown;
};

MaskValue ValueFor(QWidget* input) {
  if (qobject_cast<QDateEdit*>(input)) return {"13/12/2026", "20012027", "20/01/2027"};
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

// Sets an input's text by code (a load): a date edit its date.
void SetByCode(QWidget* input, const QString& text) {
  if (auto* date = qobject_cast<QDateEdit*>(input))
    date->setDate(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")));
  else
    static_cast<QLineEdit*>(input)->setText(text);
}

TEST_F(WholeDateTest, EveryMaskedInputTakesAWholeValueAfterTheFirstClickOrDoubleClick) {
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
          Do(Events(), g, input);
          if (FocusedInput() != input) {
            ADD_FAILURE() << "the click did not give it the focus";
            continue;
          }
          Events().type(v.typed);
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
