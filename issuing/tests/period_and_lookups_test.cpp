// Deletion of orders by period (selection, confirmation, password, progress)
// and the order and receipt look-up dialogs.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "forms/password_gate.h"
#include "issuing/order_lookups.h"
#include "issuing/order_window.h"
#include "issuing/period_deletion.h"
#include "issuing/tests/issuing_fixture.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "testing/child_process.h"
#include "testing/today.h"

namespace tq::issuing {
namespace {

using tq::testing::IsToday;
using tq::testing::Rows;

std::vector<std::string> Numbers() {
  std::vector<std::string> out;
  for (const auto& r : Rows("tbordem", "COMANDA")) out.push_back(r.at("COMANDA"));
  return out;
}

class PeriodTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    period->ShowForm();
  }
  void Select(const char* from, const char* to) {
    period->Eddata1->setText(from);
    period->Eddata2->setText(to);
    period->Btn_Excluir->click();
  }
};

TEST_F(PeriodTest, OrdersOfThePeriodGoTheOthersStay) {
  EXPECT_THAT(period->Eddata1->text(), IsToday());
  int maximum = -1, advanced = 0;
  QObject::connect(progress->Ed_Bar, &QProgressBar::valueChanged, [&](int v) {
    if (v > 0) ++advanced;
    maximum = progress->Ed_Bar->maximum();
  });
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  Select("01/02/2026", "28/02/2026");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgConfirmPeriod)});
  ASSERT_TRUE(periodGate->isVisible());
  EXPECT_EQ(Numbers().size(), 5u) << "nothing deleted before the password";
  Confirm(periodGate, kPassword);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgPeriodDeleted).arg(3)});
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"0000000001", "0000000005"}));
  EXPECT_EQ(maximum, 3);
  EXPECT_EQ(advanced, 3);
  EXPECT_EQ(progress->Ed_Bar->value(), 0);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(periodGate->isVisible());
  EXPECT_TRUE(period->isVisible());
  EXPECT_THAT(period->Eddata1->text(), IsToday());
  EXPECT_FALSE(period->Query1.Active());
  EXPECT_FALSE(data->TBOrdem.Active());
}

TEST_F(PeriodTest, RefusalsAndNo) {
  struct Case {
    const char *from, *to;
    tq::ui::Answer answer;
    std::vector<QString> boxes;
    bool gate;
  };
  const Case cases[] = {
      {"  /  /    ", "28/02/2026", tq::ui::Answer::None, {QString::fromUtf8(kMsgNoPeriod)}, false},
      {"01/02/2026", "  /  /    ", tq::ui::Answer::None, {QString::fromUtf8(kMsgNoPeriod)}, false},
      {"01/01/2020", "31/12/2020", tq::ui::Answer::None, {QString::fromUtf8(kMsgNoPeriod)}, false},
      {"01/02/2026", "28/02/2026", tq::ui::Answer::No, {QString::fromUtf8(kMsgConfirmPeriod)}, false},
  };
  for (const Case& c : cases) {
    if (c.answer != tq::ui::Answer::None) boxes->QueueAnswer(c.answer);
    Select(c.from, c.to);
    EXPECT_EQ(TakeBoxes(), c.boxes) << c.from << " " << c.to;
    EXPECT_EQ(periodGate->isVisible(), c.gate);
    EXPECT_EQ(Numbers().size(), 5u);
  }
  // No orders: the window goes back to today.
  Select("01/01/2020", "31/12/2020");
  TakeBoxes();
  EXPECT_THAT(period->Eddata2->text(), IsToday());
}

// What happens between the confirmation and the right password: the
// password deletes, at once, the orders dated within the confirmed period at
// that moment and says how many; a period on view that is no longer the one
// confirmed (Limpar, other dates, the window activated again) deletes
// nothing and says so.
TEST_F(PeriodTest, ThePasswordDeletesTheConfirmedPeriodAsItIsThen) {
  auto redate = [](const char* number, const char* date) {
    tq::data::Table t("Tramelquin2007", "tbordem.db");
    t.SetIndexFieldNames("COMANDA");
    t.Open();
    ASSERT_TRUE(t.FindKey({number}));
    t.Edit();
    t.FieldByName("DATA").SetAsString(date);
    t.Post();
  };
  auto remove = [](std::vector<const char*> numbers) {
    tq::data::Table t("Tramelquin2007", "tbordem.db");
    t.SetIndexFieldNames("COMANDA");
    t.Open();
    for (const char* n : numbers)
      if (t.FindKey({n})) t.Delete();
  };
  const QString notConfirmed = QString::fromUtf8(kMsgPeriodNotConfirmed);
  const std::vector<std::string> all = {"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"};
  struct Case {
    const char* name;
    std::function<void(PeriodTest&)> meanwhile;
    QString message;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"nothing", [](PeriodTest&) {}, QString::fromUtf8(kMsgPeriodDeleted).arg(3), {"0000000001", "0000000005"}},
      {"Limpar", [](PeriodTest& t) { t.period->Btn_Limpar->click(); }, notConfirmed, all},
      {"other dates typed", [](PeriodTest& t) { t.period->Eddata1->setText("01/01/2026"); }, notConfirmed, all},
      // Coming back from another window keeps the period typed; opening the
      // window again starts it afresh.
      {"the window activated again", [](PeriodTest& t) { t.period->FormActivate(); },
       QString::fromUtf8(kMsgPeriodDeleted).arg(3), {"0000000001", "0000000005"}},
      {"the window opened again", [](PeriodTest& t) { t.period->FormShow(); }, notConfirmed, all},
      {"order 3 re-dated out of it elsewhere", [&](PeriodTest&) { redate("0000000003", "10/03/2026"); },
       QString::fromUtf8(kMsgPeriodDeleted).arg(2), {"0000000001", "0000000003", "0000000005"}},
      {"order 5 re-dated into it elsewhere", [&](PeriodTest&) { redate("0000000005", "20/02/2026"); },
       QString::fromUtf8(kMsgPeriodDeleted).arg(4), {"0000000001"}},
      {"two of its orders deleted elsewhere", [&](PeriodTest&) { remove({"0000000002", "0000000004"}); },
       QString::fromUtf8(kMsgPeriodDeletedOne), {"0000000001", "0000000005"}},
      {"all of its orders deleted elsewhere",
       [&](PeriodTest&) { remove({"0000000002", "0000000003", "0000000004"}); },
       QString::fromUtf8(kMsgPeriodDeletedNone), {"0000000001", "0000000005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove({"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"});
    tq::testing::SeedOrders();
    boxes->QueueAnswer(tq::ui::Answer::Yes);
    Select("01/02/2026", "28/02/2026");
    ASSERT_TRUE(periodGate->isVisible());
    TakeBoxes();
    c.meanwhile(*this);
    Confirm(periodGate, kPassword);
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{c.message});
    EXPECT_EQ(Numbers(), c.left);
    EXPECT_FALSE(periodGate->isVisible());
    EXPECT_FALSE(progress->isVisible());
    if (c.message != notConfirmed) EXPECT_THAT(period->Eddata1->text(), IsToday()) << "reset after the deletion";
  }
}

TEST_F(PeriodTest, ThreeWrongPasswordsAtThisGateEndTheProgram) {
  boxes->QueueAnswers({tq::ui::Answer::Yes});
  Select("01/02/2026", "28/02/2026");
  Confirm(periodGate, "X");
  Confirm(periodGate, "Y");
  Confirm(guard, "Z");
  EXPECT_EQ(programEnds, 0) << "two here and one at the order gate";
  Confirm(periodGate, "W");
  EXPECT_EQ(programEnds, 1);
  EXPECT_EQ(Numbers().size(), 5u);
}

TEST_F(PeriodTest, LimparAtTheGateHidesItAndDeletesNothing) {
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  Select("01/02/2026", "28/02/2026");
  periodGate->Btn_Limpar->click();
  EXPECT_FALSE(periodGate->isVisible());
  EXPECT_EQ(Numbers().size(), 5u);
}

TEST_F(PeriodTest, AnOrderBeingChangedAtThisStationKeepsItsLockAndIsNotDeleted) {
  ShowOrderWindow();
  PickOrder("0000000003");
  order->Btn_Alterar->click();
  Confirm(guard, kPassword);
  ASSERT_TRUE(order->Btn_Gravar->isEnabled());
  ASSERT_TRUE(order->HoldsLockOn("0000000003"));

  // The period's password window left with Retornar.
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  Select("01/02/2026", "28/02/2026");
  periodGate->Btn_Retornar->click();
  EXPECT_TRUE(order->HoldsLockOn("0000000003")) << "the change keeps its lock";

  // The period holds the order being changed: nothing is deleted.
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  Select("01/02/2026", "28/02/2026");
  boxes->Clear();
  Confirm(periodGate, kPassword);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgPeriodLocked).arg("0000000003")});
  EXPECT_EQ(Numbers().size(), 5u);
  EXPECT_TRUE(order->HoldsLockOn("0000000003")) << "the change keeps its lock";

  order->Edsolicit->setText("PEDRO");
  order->Btn_Gravar->click();
  EXPECT_EQ(tq::testing::FieldOf("tbordem", "COMANDA", "0000000003", "SOLICITANTE"), "PEDRO");
}

// An order kept by a station of another host (whose process cannot be
// looked at): while that station lives, busy or behind a modal box, its lock
// holds, against the deletion and another station alike; once it is dead
// and its lease has run out, another station takes the lock and the
// deletion deletes.
TEST_F(PeriodTest, AnOrderKeptAtAStationOfAnotherHostIsFreedOnlyALeaseAfterThatStationDied) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kLease{1500};
  folder->folder().SetSetting("data", "lock_lease_ms", std::to_string(kLease.count()));
  struct Case {
    const char* keep;  // what the other station does while holding the order
    const char *number, *date;
  };
  for (const Case& c : {Case{"modal", "0000000001", "31/01/2026"}, Case{"spin", "0000000005", "01/03/2026"}}) {
    SCOPED_TRACE(c.keep);
    tq::testing::ChildProcess holder(TQ_ORDER_STATION, {"outra-estacao"});
    tq::testing::ChildProcess probe(TQ_ORDER_STATION, {});  // a station of this host
    holder.WriteLine(std::string("hold ") + c.number);
    ASSERT_EQ(holder.ReadLine().value_or(""), "held");
    holder.WriteLine(c.keep);
    ASSERT_EQ(holder.ReadLine().value_or(""), c.keep);
    auto deletePeriod = [&] {
      boxes->QueueAnswer(tq::ui::Answer::Yes);
      Select(c.date, c.date);
      TakeBoxes();
      Confirm(periodGate, kPassword);
      return TakeBoxes();
    };
    const std::vector<QString> locked{QString::fromUtf8(kMsgPeriodLocked).arg(c.number)};
    for (const auto until = Clock::now() + 3 * kLease; Clock::now() < until;) {
      ASSERT_EQ(deletePeriod(), locked) << "the lock of a live station was taken";
      probe.WriteLine(std::string("try ") + c.number);
      ASSERT_EQ(probe.ReadLine().value_or(""), "busy") << "the lock of a live station was taken";
    }
    holder.Kill(SIGKILL);
    holder.Wait();
    bool taken = false;
    for (const auto until = Clock::now() + 20 * kLease; !taken && Clock::now() < until;) {
      probe.WriteLine(std::string("try ") + c.number);
      taken = probe.ReadLine().value_or("") == "ok";
      if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(taken) << "the dead station's lock was never taken over";
    EXPECT_EQ(deletePeriod(), std::vector<QString>{QString::fromUtf8(kMsgPeriodDeletedOne)});
    const std::vector<std::string> left = Numbers();
    EXPECT_EQ(std::find(left.begin(), left.end(), c.number), left.end());
    probe.WriteLine("quit");
    probe.Wait();
  }
}

// ---------------------------------------------------------------- look-ups

TEST_F(IssuingTest, OrderLookUpOpensOnTheNewestOrderInEveryOrder) {
  ShowOrderWindow();
  order->Btn_Consultar->click();
  ASSERT_TRUE(orderLookup->isVisible());
  EXPECT_EQ(orderLookup->Label1->text(), QString::fromUtf8("Digite o número da comanda ou sequência :"));
  auto current = [this](const char* field) { return orderLookup->LookupTable().FieldByName(field).AsString(); };
  EXPECT_EQ(current("COMANDA"), "0000000005");
  EXPECT_EQ(orderLookup->highlightedRow(), 4);
  orderLookup->findChild<QRadioButton*>("Rbcliente")->setChecked(true);
  EXPECT_EQ(current("CLIENTE"), "BETA SERVICOS ME") << "the last client in name order";
  EXPECT_EQ(orderLookup->Label1->text(), QString::fromUtf8("Digite o nome do cliente ou sequência :"));
  orderLookup->findChild<QRadioButton*>("Rbmotoboy")->setChecked(true);
  EXPECT_EQ(current("MOTOBOY"), "BRUNO SOUZA");
  orderLookup->Ed_Desc->setText("A");
  EXPECT_EQ(current("MOTOBOY"), "ANA MOTOBOY") << "typing moves to the nearest row";
  // Enter confirms: the order goes to the window.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(orderLookup->Ed_Desc, &enter);
  EXPECT_FALSE(orderLookup->isVisible());
  EXPECT_EQ(order->Edmotoboy->text(), "ANA MOTOBOY");
  EXPECT_TRUE(order->Btn_Imprimir->isEnabled());
  // The grid never edits or deletes.
  EXPECT_EQ(orderLookup->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// What is typed into the search is a search of the order on view alone, and
// Enter in it opens the order its text names, the one highlighted, as
// Retornar does (moved in the grid since, the order then highlighted).
// Orders: 0000000001, 3 and 5 of ALFA COMERCIO LTDA, 2 and 4 of BETA
// SERVICOS ME.
TEST_F(IssuingTest, EnterInTheOrderSearchOpensTheOrderItsTextNames) {
  auto type = [this](const char* text) {
    for (const char* c = text; *c; ++c) {
      const QString key(QChar::fromLatin1(*c));
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
      QApplication::sendEvent(orderLookup->Ed_Desc, &press);
    }
  };
  auto choose = [this](const char* radio) { orderLookup->findChild<QRadioButton*>(radio)->setChecked(true); };
  // Another window of the program, then the dialog again.
  auto away = [this] {
    order->ShowForm();
    orderLookup->ShowForm();
  };
  auto highlighted = [this] {
    const int row = orderLookup->highlightedRow();
    return row < 0 ? std::string("<none>") : orderLookup->DBGrid1->model()->index(row, 0).data().toString().toStdString();
  };
  struct Case {
    const char* name;
    std::function<void()> steps;
    const char* search;       // the search text before Enter
    const char* highlighted;  // the highlighted order before Enter
    const char* opened;
  };
  const Case cases[] = {
      {"typed in the order on view", [&] { type("0000000002"); }, "0000000002", "0000000002", "0000000002"},
      {"typed after another order was chosen",
       [&] {
         choose("Rbcliente");
         type("BETA");
         choose("Rbcomanda");
         type("0000000003");
       },
       "0000000003", "0000000003", "0000000003"},
      {"a text of the order on view, back from another window",
       [&] {
         type("0000000002");
         away();
       },
       "0000000002", "0000000002", "0000000002"},
      {"typed back from another window that brought the first order back",
       [&] {
         choose("Rbcliente");
         type("BETA");
         away();
         type("0000000004");
       },
       "0000000004", "0000000004", "0000000004"},
      {"the highlight moved in the grid after typing: the order on view",
       [&] {
         type("0000000002");
         orderLookup->DBGrid1->setCurrentIndex(orderLookup->DBGrid1->model()->index(3, 0));
       },
       "0000000002", "0000000004", "0000000004"},
      {"the text typed and taken back: the newest order",
       [&] {
         type("0000000002");
         orderLookup->Ed_Desc->clear();
       },
       "", "0000000005", "0000000005"},
  };
  ShowOrderWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order->Btn_Consultar->click();
    ASSERT_TRUE(orderLookup->isVisible());
    c.steps();
    EXPECT_EQ(orderLookup->Ed_Desc->text().toStdString(), c.search);
    EXPECT_EQ(highlighted(), c.highlighted);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(orderLookup->Ed_Desc, &enter);
    EXPECT_FALSE(orderLookup->isVisible());
    EXPECT_EQ(order->Edcomanda->text().toStdString(), c.opened);
    order->Btn_Limpar->click();
  }
}

// Over many orders the row a search finds is shown whole in the middle of
// the grid, clear of its edges (where a scroll bar or the screen's edge may
// cover it), whichever way the search moved: down from the newest order, up
// again, in another order, typed key by key or pasted; the first and last
// rows as near the middle as the list allows. The newest order stays whole
// when the grid's room shrinks.
TEST_F(IssuingTest, TheRowASearchFindsIsShownWholeClearOfTheGridsEdges) {
  {
    tq::data::Table t("Tramelquin2007", "tbordem");
    t.Open();
    for (int i = 6; i <= 400; ++i) {
      t.Insert();
      t.FieldByName("COMANDA").SetAsString(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toStdString());
      t.FieldByName("DATA").SetAsString("02/03/2026");
      t.FieldByName("CODCLI").SetAsString("000001");
      t.FieldByName("CLIENTE").SetAsString(QStringLiteral("CLIENTE %1").arg(i, 3, 10, QLatin1Char('0')).toStdString());
      t.FieldByName("MOTOBOY").SetAsString("ANA MOTOBOY");
      t.Post();
    }
  }
  ShowOrderWindow();
  order->Btn_Consultar->click();
  ASSERT_TRUE(orderLookup->isVisible());
  QApplication::processEvents();
  QTableView* grid = orderLookup->DBGrid1;
  const int rows = grid->model()->rowCount();
  ASSERT_EQ(rows, 400);
  // The found row: whole in the grid and, but near an end of the list, with
  // a whole row of room above and below it.
  auto expectShownWhole = [&](const char* found) {
    const int row = orderLookup->highlightedRow();
    ASSERT_GE(row, 0);
    const QModelIndex at = grid->model()->index(row, 0);
    EXPECT_EQ(at.data().toString().toStdString(), found);
    const QRect shown = grid->visualRect(at);
    const QRect view = grid->viewport()->rect();
    const int h = grid->rowHeight(row), fit = view.height() / h;
    EXPECT_TRUE(view.contains(shown)) << "row " << row << " at " << shown.top() << ".." << shown.bottom()
                                      << " of a grid 0.." << view.bottom();
    if (row > fit && row < rows - fit) {
      EXPECT_GE(shown.top(), h) << "row " << row << " at the grid's top edge";
      EXPECT_LE(shown.bottom(), view.bottom() - h) << "row " << row << " at the grid's bottom edge";
    }
  };
  struct Case {
    const char* radio;  // the order chosen first ("" the one on view)
    const char* typed;
    bool pasted;
    const char* found;  // its first column
  };
  const Case cases[] = {
      {"", "0000000150", false, "0000000150"}, {"", "0000000390", false, "0000000390"},
      {"", "0000000020", false, "0000000020"}, {"", "0000000300", true, "0000000300"},
      {"", "0000000299", false, "0000000299"}, {"", "0000000001", false, "0000000001"},
      {"Rbcliente", "CLIENTE 200", false, "0000000200"}, {"", "CLIENTE 050", true, "0000000050"},
      {"", "CLIENTE 360", false, "0000000360"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.radio) + " " + c.typed + (c.pasted ? " pasted" : ""));
    if (*c.radio) orderLookup->findChild<QRadioButton*>(c.radio)->click();
    orderLookup->Ed_Desc->selectAll();
    if (c.pasted)
      orderLookup->Ed_Desc->setText(QString::fromLatin1(c.typed));
    else
      QTest::keyClicks(orderLookup->Ed_Desc, c.typed);
    QApplication::processEvents();
    expectShownWhole(c.found);
  }
  // The newest order, then less room for the grid.
  orderLookup->findChild<QRadioButton*>("Rbcomanda")->click();
  QTest::keyClicks(orderLookup->Ed_Desc, "0000000400");
  QApplication::processEvents();
  expectShownWhole("0000000400");
  orderLookup->resize(orderLookup->width(), orderLookup->height() - 130);
  QApplication::processEvents();
  expectShownWhole("0000000400");
}

TEST_F(IssuingTest, ReceiptLookUpConfirmsOnlyWithRetornar) {
  tq::testing::AddRow("tbrecibo", {{"RECIBO", "0000000001"}, {"CLIENTE", "ALFA"}, {"VALOR", "10"}});
  tq::testing::AddRow("tbrecibo", {{"RECIBO", "0000000002"}, {"CLIENTE", "BETA"}, {"VALOR", "20"}});
  tq::core::OpenReceiptLookup("recibo");
  ASSERT_TRUE(receiptLookup->isVisible());
  EXPECT_EQ(receiptLookup->LookupTable().FieldByName("RECIBO").AsString(), "0000000001") << "stays on the first row";
  EXPECT_EQ(receiptLookup->Label1->text(), QString::fromUtf8("Digite o número do recibo ou sequência :"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(receiptLookup->Ed_Desc, &enter);
  EXPECT_TRUE(receiptLookup->isVisible());
  receiptLookup->Btn_Cancel->click();
  EXPECT_FALSE(receiptLookup->isVisible());
  EXPECT_FALSE(receiptLookup->LookupTable().Active());
}

}  // namespace
}  // namespace tq::issuing
