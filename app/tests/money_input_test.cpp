// Every money edit of the program keeps an amount only as the user gives it.
// Over every money edit of every window (found by walking the program's
// windows, so a new one joins by itself): each amount edit takes the widest
// amount and shows it whole, and with every way of putting text in (a
// key, Ctrl+V, the edit's own context menu "Colar", a drop, a middle-click
// paste on an X display) and the amounts that fit, the largest the edit
// takes (9999999999, or its limit: a percentage's 999,99, a slip's document
// value 99999999,99) and one cent more, are one character too long for the
// room left, are above the largest amount an edit with a limit takes, are
// negative, have two commas or three decimals: the text lands whole, or it
// is refused with a message that names it and nothing of it stays; never a
// part of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/ui/edits.h"
#include "testing/program_run.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tq::app::test {
namespace {

using tq::testing::ProgramRun;

bool IsMoneyEdit(const QWidget* c) {
  return qobject_cast<const QLineEdit*>(c) && c->property(tq::forms::kMoneyEditProperty).toBool();
}

// The edit holds an amount of its record (a money or percentage field).
bool HoldsAnAmount(QWidget* window, QWidget* input) {
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(window);
  if (!form) return true;
  for (const tq::forms::FieldBinding& b : form->bindings())
    if (b.control == input) return b.kind == tq::forms::BindKind::Money || b.kind == tq::forms::BindKind::Percent;
  return true;
}

// Wide enough to show `text` whole, in its normal and in its bold font.
bool ShowsWhole(const QLineEdit* e, const QString& text) {
  QFont bold = e->font();
  bold.setBold(true);
  return e->width() >= std::max(QFontMetrics(e->font()).horizontalAdvance(text),
                                QFontMetrics(bold).horizontalAdvance(text));
}

// ------------------------------------------------------------------ routes

// A way of putting `text` into the edit at its cursor.
struct Route {
  const char* name;
  bool keyByKey;  // each character a key of its own
  std::function<void(QLineEdit*, const QString&)> give;
};

// The point of the edit after its text (money edits are right-aligned).
QPoint AfterText(const QLineEdit* e) { return QPoint(e->width() - 4, e->height() / 2); }

void Keys(QLineEdit* e, const QString& text) { QTest::keyClicks(e, text); }

void CtrlV(QLineEdit* e, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

// The edit's own context menu, opened as a right click opens it, and its
// "Colar" chosen.
void MenuColar(QLineEdit* e, const QString& text) {
  QApplication::clipboard()->setText(text);
  QContextMenuEvent open(QContextMenuEvent::Mouse, AfterText(e), e->mapToGlobal(AfterText(e)));
  QApplication::sendEvent(e, &open);
  // On a busy display the menu becomes the active popup some events later.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 30000))
      << "no context menu";
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the active popup is no menu";
  QAction* colar = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == QLatin1String("Colar")) colar = a;
  ASSERT_NE(colar, nullptr) << "no \"Colar\" in the menu";
  ASSERT_TRUE(colar->isEnabled());
  menu->setActiveAction(colar);
  QTest::keyClick(menu, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
}

void Drop(QLineEdit* e, const QString& text) {
  QMimeData mime;
  mime.setText(text);
  QDragEnterEvent enter(AfterText(e), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e, &enter);
  QDropEvent drop(QPointF(AfterText(e)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e, &drop);
}

void MiddleClick(QLineEdit* e, const QString& text) {
  QApplication::clipboard()->setText(text, QClipboard::Selection);
  QTest::mouseClick(e, Qt::MiddleButton, Qt::NoModifier, AfterText(e));
}

// The middle-click paste needs a selection clipboard, which an X display has
// and the offscreen platform has not: the run on a private X display
// (app_x_routes, which sets TQ_SELECTION_CLIPBOARD) fails rather than leave
// the route out.
std::vector<Route> Routes() {
  std::vector<Route> routes = {{"tecla", true, Keys},
                               {"Ctrl+V", false, CtrlV},
                               {"menu Colar", false, MenuColar},
                               {"arrastar e soltar", false, Drop}};
  if (QApplication::clipboard()->supportsSelection())
    routes.push_back({"clique do meio", false, MiddleClick});
  else if (qEnvironmentVariableIsSet("TQ_SELECTION_CLIPBOARD"))
    ADD_FAILURE() << "no selection clipboard on " << QGuiApplication::platformName().toStdString()
                  << ": the middle-click paste is not run";
  return routes;
}

// ------------------------------------------------------------------- cases

// Digits 1234567890123... of that length.
QString Digits(int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += QChar(u'0' + (i + 1) % 10);
  return s;
}

// The widest amount `n` characters hold: with cents when there is room.
QString Widest(int n) { return n >= 4 ? Digits(n - 3) + QStringLiteral(",89") : Digits(n); }

// Why a change was refused: the edit's money rule, its length, or an
// amount above the largest its documents hold (an edit with a limit).
enum class Why { BreaksRule, TooLong, AboveLimit };

// `text` put after `before` in an edit of `n` characters: what the edit
// holds then, and what was refused on the way (each with its reason: the
// characters refused, or for an amount above the limit the amount it would
// have made), by keys one at a time or all at once.
struct Case {
  const char* name;
  QString before, text;
  QString keyed;                                    // after the keys
  std::vector<std::pair<QString, Why>> keyRefusals;  // in order
  bool wholeFits;                                   // all at once: lands whole, or refused whole
  Why wholeWhy = Why::BreaksRule;
};

// The cases of an edit of `n` characters; `largest` the largest amount of an
// edit with a limit (empty: none).
std::vector<Case> Cases(int n, const QString& largest) {
  std::vector<Case> cases;
  cases.push_back({"cabe", "", Widest(n), Widest(n), {}, true});
  if (largest.isEmpty()) {
    // The text alone would fit an empty edit, not the room left after "1".
    cases.push_back({"um caractere além do espaço", "1", Digits(n), "1" + Digits(n - 1),
                     {{Digits(n).right(1), Why::TooLong}}, false, Why::TooLong});
  } else {
    // Zeros never pass the limit: the length still refuses the one too many.
    cases.push_back({"um caractere além do espaço", "0", QString(n, u'0'), QString(n, u'0'),
                     {{QStringLiteral("0"), Why::TooLong}}, false, Why::TooLong});
    // One more than the largest amount's whole reais: "1" and as many zeros
    // as they have digits.
    const QString above = QStringLiteral("1") + QString(largest.section(u',', 0, 0).size(), u'0');
    cases.push_back({"acima do maior valor", "", above, above.left(above.size() - 1), {{above, Why::AboveLimit}},
                     false, Why::AboveLimit});
  }
  cases.push_back({"negativo", "", "-" + Widest(n - 1), Widest(n - 1), {{"-", Why::BreaksRule}}, false});
  if (n >= 5) {
    cases.push_back({"duas vírgulas", "", "1,2,3", "1,23", {{",", Why::BreaksRule}}, false});
    cases.push_back({"três casas decimais", "", "1,234", "1,23", {{"4", Why::BreaksRule}}, false});
  } else {
    cases.push_back({"duas vírgulas", "", ",,", ",", {{",", Why::BreaksRule}}, false});
  }
  // The largest amount the edit takes lands whole; one cent more is refused:
  // past the room left (each key once the edit is full) or, where the edit
  // has a limit, as the key that passes it is typed.
  const QString most = largest.isEmpty() ? QString(n, u'9') : largest;
  cases.push_back({"o maior valor", "", most, most, {}, true});
  if (largest.isEmpty()) {
    cases.push_back({"um centavo a mais", "", most + ",01", most,
                     {{",", Why::TooLong}, {"0", Why::TooLong}, {"1", Why::TooLong}}, false, Why::TooLong});
  } else {
    const qsizetype reais = largest.section(u',', 0, 0).size();
    cases.push_back({"um centavo a mais", "", "1" + QString(reais, u'0') + ",00",
                     "1" + QString(reais - 1, u'0') + ",00", {{"1" + QString(reais, u'0'), Why::AboveLimit}}, false,
                     Why::AboveLimit});
  }
  return cases;
}

QString Message(const QLineEdit* e, const QString& refused, Why why, int n) {
  switch (why) {
    case Why::TooLong: return QString::fromUtf8(tq::forms::kMsgMoneyTooLong).arg(refused).arg(n);
    case Why::AboveLimit: return e->property(tq::forms::kMoneyLimitMessageProperty).toString().arg(refused);
    case Why::BreaksRule: break;
  }
  return QString::fromUtf8(tq::forms::kMsgMoneyRefused).arg(refused);
}

// The binding of an edit of a record window (nullptr: none).
const tq::forms::FieldBinding* BindingOf(QWidget* window, QWidget* input) {
  if (auto* form = dynamic_cast<tq::forms::RecordEditForm*>(window))
    for (const tq::forms::FieldBinding& b : form->bindings())
      if (b.control == input) return &b;
  return nullptr;
}

// The largest amount an edit takes when its documents hold less than ten
// characters do: a percentage of an order 999,99, a slip's document value
// 99.999.999,99 (its bar code's ten digits); empty for any other edit.
QString LargestOf(QWidget* window, QWidget* input) {
  const tq::forms::FieldBinding* b = BindingOf(window, input);
  if (b && b->kind == tq::forms::BindKind::Percent) return QStringLiteral("999,99");
  if (b && b->field == "ValorDoc") return QStringLiteral("99999999,99");
  return {};
}

// The length an amount edit has: that of its largest amount (six characters
// for a percentage, eleven for a slip's document value), ten for any other.
int LengthOf(QWidget* window, QWidget* input) {
  const QString largest = LargestOf(window, input);
  return largest.isEmpty() ? tq::forms::kMoneyEditLength : static_cast<int>(largest.size());
}

class MoneyInputTest : public tq::testing::SeededProgramSuite {};

TEST_F(MoneyInputTest, EveryMoneyEditTakesAnAmountWholeOrRefusesItWithAMessageOnEveryRoute) {
  const std::vector<Route> routes = Routes();
  std::set<std::string> all, reached;
  int rows = 0;
  for (const Preparation& p : AllPreparations(*seeded_, IsMoneyEdit)) {
    ProgramRun run(*seeded_);
    QWidget* w = run.Show(p.window);
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
      if (IsMoneyEdit(e) && !FilledBySystem(w, e)) all.insert(p.window + "." + e->objectName().toStdString());
    p.prepare(run, w);
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
      if (!IsMoneyEdit(e) || FilledBySystem(w, e) || !e->isVisible() || !e->isEnabled() || e->isReadOnly()) continue;
      const std::string where = p.window + " (" + p.variant + ") " + e->objectName().toStdString();
      reached.insert(p.window + "." + e->objectName().toStdString());
      const int n = tq::ui::GetMaxLength(e);
      ASSERT_GT(n, 0) << where;
      if (HoldsAnAmount(w, e)) {
        // As wide as the widest amount the fields and documents hold, and
        // showing it whole.
        const QString largest = LargestOf(w, e);
        EXPECT_EQ(n, LengthOf(w, e)) << where;
        EXPECT_EQ(e->property(tq::forms::kMoneyLargestProperty).toString(), largest) << where;
        EXPECT_TRUE(ShowsWhole(e, largest.isEmpty() ? tq::forms::WidestMoneyText(n) : largest))
            << where << " " << e->width();
      }
      QApplication::setActiveWindow(w);
      e->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      for (const Route& route : routes) {
        for (const Case& c : Cases(n, HoldsAnAmount(w, e) ? LargestOf(w, e) : QString())) {
          SCOPED_TRACE(where + " / " + route.name + " / " + c.name);
          e->setText(c.before);
          e->setCursorPosition(static_cast<int>(c.before.size()));
          run.Boxes().Clear();
          route.give(e, c.text);
          QApplication::processEvents();
          std::vector<QString> expected;
          QString holds;
          if (route.keyByKey) {
            holds = c.keyed;
            for (const auto& [refused, why] : c.keyRefusals) expected.push_back(Message(e, refused, why, n));
          } else if (c.wholeFits) {
            holds = c.before + c.text;
          } else {
            holds = c.before;
            expected.push_back(Message(e, c.wholeWhy == Why::AboveLimit ? c.before + c.text : c.text, c.wholeWhy, n));
          }
          EXPECT_EQ(e->text().toStdString(), holds.toStdString());
          EXPECT_EQ(run.Boxes().texts(), expected);
          ++rows;
        }
      }
      e->setText(QStringLiteral("1"));  // leaves it with an amount its exit takes
    }
  }
  // Every money edit the user types into was reached.
  std::string missed;
  for (const std::string& m : all)
    if (!reached.count(m)) missed += m + " ";
  EXPECT_EQ(missed, "");
  EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace tq::app::test
