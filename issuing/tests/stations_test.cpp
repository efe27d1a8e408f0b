// Two stations on one data folder (a second real process): the change guard
// keeps the order locked across the password gate, two stations pressing
// Novo and Gravar at once store two orders, and the deletion by period stops
// at an order locked elsewhere without deleting anything.
#include <QLineEdit>
#include <QToolButton>

#include <string>

#include "forms/password_gate.h"
#include "forms/record_edit_form.h"
#include "issuing/order_guard.h"
#include "issuing/order_window.h"
#include "issuing/period_deletion.h"
#include "issuing/tests/issuing_fixture.h"
#include "testing/child_process.h"

namespace tq::issuing {
namespace {

using tq::testing::ChildProcess;
using tq::testing::FieldOf;

// StationsTest runs the order window in this process and a second station as a child process on
// the same data folder. SetUp shows the window and then starts the child. TearDown tells the child
// to quit and waits for it before IssuingTest::TearDown runs. Ask sends one command line and
// returns the child's one-line reply, or "<nothing>" when no line comes, so a silent child fails
// the comparison instead of stopping the test. The tests press the window's buttons and, between
// presses, ask the child whether it can take an order ("try", answered "ok" or "busy"), make it
// hold one ("hold"/"release"), or have it propose and store an order ("novo", "gravar").
class StationsTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    ShowOrderWindow();
    other = std::make_unique<ChildProcess>(TQ_ORDER_STATION, std::vector<std::string>{});
  }
  void TearDown() override {
    other->WriteLine("quit");
    other->Wait();
    other.reset();
    IssuingTest::TearDown();
  }
  std::string Ask(const std::string& command) {
    other->WriteLine(command);
    return other->ReadLine().value_or("<nothing>");
  }
  std::unique_ptr<ChildProcess> other;
};

TEST_F(StationsTest, TheChangeKeepsItsLockAcrossThePasswordGate) {
  PickOrder("0000000002");
  // Before Alterar the other station can still take the order, so any later "busy" is caused by
  // Alterar and not by PickOrder.
  EXPECT_EQ(Ask("try 0000000002"), "ok");
  order->Btn_Alterar->click();
  ASSERT_TRUE(guard->isVisible());
  EXPECT_EQ(Ask("try 0000000002"), "busy") << "locked while the password is asked";
  Confirm(guard, kPassword);
  ASSERT_TRUE(order->Btn_Gravar->isEnabled());
  // The lock taken at Alterar lasts past the accepted password until Gravar or Cancelar.
  EXPECT_EQ(Ask("try 0000000002"), "busy") << "the password does not release it";
  order->Edsolicit->setText("PEDRO");
  order->Btn_Gravar->click();
  EXPECT_EQ(Ask("try 0000000002"), "ok") << "Gravar lets it go";
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000002", "SOLICITANTE"), "PEDRO");

  // Cancelar lets it go too; so does Retornar at the gate.
  order->Btn_Alterar->click();
  // The password is accepted here, so the lock is now held by the open change rather than by the
  // gate.
  Confirm(guard, kPassword);
  order->Btn_Cancel->click();
  EXPECT_EQ(Ask("try 0000000002"), "ok");
  PickOrder("0000000002");
  order->Btn_Alterar->click();
  // Retornar leaves the gate without a password; the reply that follows shows that this also
  // releases the lock.
  guard->Btn_Retornar->click();
  EXPECT_EQ(Ask("try 0000000002"), "ok");
  // None of Alterar, Cancelar or Retornar showed any message box.
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(StationsTest, AlterarOfAnOrderAnotherStationHoldsIsRefused) {
  // The child holds the lock on order 0000000004 until it is sent "release".
  EXPECT_EQ(Ask("hold 0000000004"), "held");
  PickOrder("0000000004");
  order->Btn_Alterar->click();
  // The refusal shows exactly one box, kMsgLocked; the gate stays closed and Gravar stays
  // disabled.
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgLocked)});
  EXPECT_FALSE(guard->isVisible());
  EXPECT_FALSE(order->Btn_Gravar->isEnabled());
  EXPECT_EQ(Ask("release"), "released");
  // Once the child has released the order, Alterar opens the gate; Retornar then closes it, so the
  // test ends with no lock held.
  order->Btn_Alterar->click();
  EXPECT_TRUE(guard->isVisible());
  guard->Btn_Retornar->click();
}

TEST_F(StationsTest, TwoStationsPressingNovoAndGravarStoreTwoOrders) {
  order->Btn_Novo->click();
  EXPECT_EQ(order->Edcomanda->text(), "0000000006");
  // Novo reserves no number, so both stations propose 0000000006. The station that stores second
  // is renumbered to 0000000007 and is told so by a "box" line before "end".
  EXPECT_EQ(Ask("novo"), "proposed 0000000006") << "nothing is reserved";
  order->Edcodcli->setText("000001");
  Leave(order->Edcodcli, order->Eddata);
  order->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Ask("gravar 000002"), "stored 0000000007");
  EXPECT_EQ(other->ReadLine().value_or(""),
            "box " + QString::fromUtf8(kMsgOrderRenumbered).arg("0000000006", "0000000007").toStdString());
  EXPECT_EQ(other->ReadLine().value_or(""), "end");
  // ATENDENTE tells the stations apart: this window stores kUser and the child stores "JOAO".
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000006", "CLIENTE"), "ALFA COMERCIO LTDA");
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000006", "ATENDENTE"), kUser);
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000007", "CLIENTE"), "BETA SERVICOS ME");
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000007", "ATENDENTE"), "JOAO");

  // The other way round: the other station stores first.
  order->Btn_Novo->click();
  // The window's Novo also proposed 0000000008, but the child stores it first, so the window's
  // Gravar stores 0000000009 and Edcomanda shows that number.
  EXPECT_EQ(Ask("novo"), "proposed 0000000008");
  EXPECT_EQ(Ask("gravar 000001"), "stored 0000000008");
  EXPECT_EQ(other->ReadLine().value_or(""), "end");
  order->Edcodcli->setText("000002");
  Leave(order->Edcodcli, order->Eddata);
  order->Btn_Gravar->click();
  EXPECT_EQ(order->Edcomanda->text(), "0000000009");
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000008", "ATENDENTE"), "JOAO");
  EXPECT_EQ(FieldOf("tbordem", "COMANDA", "0000000009", "CLIENTE"), "BETA SERVICOS ME");
}

// The February range covers three of the five orders (5 before, 2 after the second run). Because
// 0000000003 is held elsewhere, the first run must delete none of them.
TEST_F(StationsTest, PeriodDeletionStopsAtAnOrderLockedElsewhereAndDeletesNothing) {
  EXPECT_EQ(Ask("hold 0000000003"), "held");
  period->ShowForm();
  period->Eddata1->setText("01/02/2026");
  period->Eddata2->setText("28/02/2026");
  // The queued Yes answers the confirmation box. Clear then drops the boxes already recorded, so
  // TakeBoxes sees only the locked-order message.
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  period->Btn_Excluir->click();
  boxes->Clear();
  Confirm(periodGate, kPassword);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgPeriodLocked).arg("0000000003")});
  EXPECT_EQ(tq::testing::Rows("tbordem", "COMANDA").size(), 5u) << "all or nothing";
  // The stopped deletion shows no progress window and leaves the period form open for another try.
  EXPECT_FALSE(progress->isVisible());
  EXPECT_TRUE(period->isVisible());

  EXPECT_EQ(Ask("release"), "released");
  period->Eddata1->setText("01/02/2026");
  period->Eddata2->setText("28/02/2026");
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  period->Btn_Excluir->click();
  Confirm(periodGate, kPassword);
  // After the release, the same steps delete the three February orders, leaving 2.
  EXPECT_EQ(tq::testing::Rows("tbordem", "COMANDA").size(), 2u);
}

}  // namespace
}  // namespace tq::issuing
