// Two processes at once on one data folder: slip numbering and settlement.
#include <QLineEdit>
#include <QToolButton>

#include <chrono>
#include <optional>
#include <set>

#include "platform/system/value_formats.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_lookup.h"
#include "slips/ui/slip_window.h"
#include "slips/ui/tests/slips_fixture.h"
#include "testing/child_process.h"

namespace tq::slips_ui {
namespace {

using tq::testing::ChildProcess;

// Sends a command to the other station; returns the boxes it showed and its
// "ok" result.
struct Reply {
  std::vector<std::string> boxes;
  std::string result;
};
Reply Ask(ChildProcess& other, const std::string& command) {
  other.WriteLine(command);
  Reply r;
  for (;;) {
    const std::optional<std::string> line = other.ReadLine(std::chrono::seconds(60));
    if (!line) {
      ADD_FAILURE() << "no answer to " << command;
      return r;
    }
    if (line->rfind("box ", 0) == 0) {
      r.boxes.push_back(line->substr(4));
    } else if (line->rfind("ok", 0) == 0) {
      r.result = line->size() > 3 ? line->substr(3) : std::string();
      return r;
    } else {
      ADD_FAILURE() << command << ": " << *line;
      return r;
    }
  }
}

class TwoStationsTest : public SlipsTest {};

// Both stations press Novo before either stores: both are proposed the same
// number, both slips are stored under numbers of their own, none overwritten.
TEST_F(TwoStationsTest, NumberingAtOnceGivesTwoSlips) {
  ChildProcess other(SLIPS_UI_STATION, {});
  TTramelquin0071_0& w = *station->slip;
  w.ShowForm();
  TypeNewSlip(w, "111,11");
  EXPECT_EQ(w.Ed_NumD->text(), "20264");
  EXPECT_EQ(Ask(other, "novo").result, "20264");

  const Reply stored = Ask(other, "gravar");
  EXPECT_TRUE(stored.boxes.empty());
  EXPECT_EQ(stored.result, "20264");
  w.Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(w.Ed_NumD->text(), "20265");
  EXPECT_EQ(w.Ed_NumN->text(), "20265-P");

  EXPECT_EQ(tq::values::MoneyText(Slip("20264").at("ValorDoc")), "150,00") << "the other station's slip";
  EXPECT_EQ(tq::values::MoneyText(Slip("20265").at("ValorDoc")), "111,11");
  EXPECT_EQ(Slip("20264").at("NossNum"), "20264-1");
  other.WriteLine("sair");
  EXPECT_EQ(other.Wait(), 0);
}

// A station killed while it stores a slip leaves no slip, or a slip with
// its nosso número: never one without it, which the reports print empty and
// the look-up cannot find. It is killed right after the slip's row is
// posted, and where the nosso número is about to be written (the slip's
// transaction must still be open there).
TEST_F(TwoStationsTest, AKillWhileASlipIsStoredLeavesNoSlipWithoutItsNossoNumero) {
  struct Case {
    const char* what;
    const char* command;
  };
  const Case cases[] = {
      {"right after the slip's row is posted", "gravar-e-parar"},
      {"where the nosso número is about to be written", "gravar-e-parar-no-nosso-numero"},
  };
  TTramelquin0071_0& w = *station->slip;
  w.ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess other(SLIPS_UI_STATION, {});
    const std::string number = Ask(other, "novo").result;
    other.WriteLine(c.command);
    ASSERT_EQ(other.ReadLine(std::chrono::seconds(60)), "parado");
    other.Kill(9);
    EXPECT_EQ(other.Wait(), -9);
    const tq::testing::Row slip = Slip(number);
    if (!slip.empty()) {
      EXPECT_EQ(slip.at("NossNum").rfind(number + "-", 0), 0u) << slip.at("NossNum");
      EXPECT_EQ(slip.at("NossNum2"), number);
    }
    // This station stores the next slip whole, under the number left free.
    TypeNewSlip(w, "111,11");
    w.Btn_Gravar->click();
    EXPECT_TRUE(TakeBoxes().empty());
    const std::string mine = w.Ed_NumD->text().toStdString();
    EXPECT_EQ(mine, slip.empty() ? number : std::to_string(std::stoi(number) + 1));
    EXPECT_EQ(Slip(mine).at("NossNum2"), mine);
  }
}

// Two stations issuing slips as fast as they can: every slip is stored under
// a number of its own, one after another.
TEST_F(TwoStationsTest, TwoStationsIssuingTogetherNeverShareANumber) {
  {
    ChildProcess a(SLIPS_UI_STATION, {});
    ChildProcess b(SLIPS_UI_STATION, {});
    a.WriteLine("emitir 12");
    b.WriteLine("emitir 12");
    EXPECT_EQ(a.ReadLine(std::chrono::seconds(120)), "ok ");
    EXPECT_EQ(b.ReadLine(std::chrono::seconds(120)), "ok ");
    a.WriteLine("sair");
    b.WriteLine("sair");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
  }
  const auto rows = tq::testing::Rows("tbboleto", "NumDoc");
  ASSERT_EQ(rows.size(), 3u + 24u);
  long expected = 20261;
  for (const auto& row : rows) {
    EXPECT_EQ(row.at("NumDoc"), std::to_string(expected));
    EXPECT_EQ(row.at("NossNum2"), std::to_string(expected)) << "each slip's own nosso número";
    ++expected;
  }
}

// Two stations settling one slip: Baixar locks it against the other until
// this station's Gravar (loading the number again keeps the lock); the other
// then finds it settled.
TEST_F(TwoStationsTest, TwoStationsSettlingOneSlip) {
  ChildProcess other(SLIPS_UI_STATION, {});
  TTramelquin0072_0& w = *station->settle;
  w.ShowForm();
  w.Btn_Consultar->click();
  PickSlip(*station->search, "20261");
  w.Btn_Novo->click();  // Baixar: the slip locked here
  ASSERT_TRUE(w.Btn_Gravar->isEnabled());

  const std::vector<std::string> lockedElsewhere{"Este registro está sendo alterado por outro usuário."};
  EXPECT_EQ(Ask(other, "baixar 20261").boxes, lockedElsewhere);
  Leave(w.Ed_NumD, w.Ed_Pag);  // the slip loaded again: still locked here
  EXPECT_EQ(Ask(other, "baixar 20261").boxes, lockedElsewhere);

  w.Ed_Pag->setText("19/03/2026");
  w.Ed_ValC->setText("149,00");
  w.Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const auto row = Slip("20261");
  EXPECT_EQ(row.at("Pagamento"), "19/03/2026");
  EXPECT_EQ(tq::values::MoneyText(row.at("ValorCob")), "149,00");
  EXPECT_EQ(row.at("Status"), "SIM");
  const Reply late = Ask(other, "baixar 20261");
  ASSERT_FALSE(late.boxes.empty());
  EXPECT_EQ(late.boxes.front(), "Este boleto já foi dado baixa.");
  other.WriteLine("sair");
  EXPECT_EQ(other.Wait(), 0);
}

// The slip to delete is held by another station: the deletion is refused
// with the lock message and the password window stays open with the
// password typed; once the other station lets the slip go, Confirmar
// deletes it.
TEST_F(TwoStationsTest, DeletionOfASlipHeldElsewhereKeepsThePasswordWindow) {
  StorePassword("SEGREDO");
  ChildProcess other(SLIPS_UI_STATION, {});
  EXPECT_TRUE(Ask(other, "baixar 20261").boxes.empty());  // held there by Baixar

  TTramelquin0071_0& w = *station->slip;
  TTramelquin0071_2& gate = *station->gate;
  w.ShowForm();
  w.Btn_Consultar->click();
  PickSlip(*station->search, "20261");
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  w.Btn_Excluir->click();
  boxes->Clear();
  ASSERT_TRUE(gate.isVisible());

  boxes->QueueAnswer(tq::ui::Answer::Yes);
  gate.Edsenha->setText("SEGREDO");
  gate.Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{QString::fromUtf8(kMsgExcluirBoleto),
                                              QString::fromUtf8(tq::forms::kMsgLocked)}));
  EXPECT_FALSE(Slip("20261").empty());
  EXPECT_TRUE(gate.isVisible());
  EXPECT_EQ(gate.Edsenha->text(), "SEGREDO");
  EXPECT_EQ(w.Ed_NumD->text(), "20261");

  other.WriteLine("sair");
  EXPECT_EQ(other.Wait(), 0);
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  gate.Btn_Confirmar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgExcluirBoleto)});
  EXPECT_TRUE(Slip("20261").empty());
  EXPECT_FALSE(gate.isVisible());
}

}  // namespace
}  // namespace tq::slips_ui
