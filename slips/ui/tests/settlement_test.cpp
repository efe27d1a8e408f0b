// Settlement of slips by hand, and the slip search that feeds it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/field_checks.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/system/error_text.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"
#include "slips/ui/settlement_window.h"
#include "slips/ui/slip_lookup.h"
#include "slips/ui/tests/slips_fixture.h"
#include "testing/today.h"

namespace tq::slips_ui {
namespace {

using tq::testing::IsToday;

std::string Money(const std::string& text) { return tq::values::MoneyText(text); }

class SettlementTest : public SlipsTest {
 public:
  void SetUp() override {
    SlipsTest::SetUp();
    w = station->settle;
    w->ShowForm();
  }
  void Consult(const std::string& numDoc) {
    w->Btn_Consultar->click();
    PickSlip(*station->search, numDoc);
  }
  TTramelquin0072_0* w = nullptr;
};

// The slip picked in the search, Baixar, the payment typed, Gravar: the five
// settlement fields are written and nothing else of the slip.
TEST_F(SettlementTest, SettleByHand) {
  EXPECT_EQ(w->Btn_Novo->text(), "&Baixar");
  for (QToolButton* b : {w->Btn_Alterar, w->Btn_Excluir, w->Btn_Imprimir}) EXPECT_FALSE(b->isEnabled());
  const auto before = Slip("20261");
  Consult("20261");
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_FALSE(station->search->isVisible());
  EXPECT_EQ(w->Ed_NumD->text(), "20261");
  EXPECT_EQ(w->Ed_NumN->text(), "20261-7");
  EXPECT_EQ(w->Ed_Val->text(), "150,00");
  EXPECT_EQ(w->Ed_Venc->text(), "15/03/2026");
  EXPECT_EQ(w->Ed_Cli->text(), "OMEGA LOGISTICA LTDA");
  EXPECT_THAT(w->Ed_Pag->text(), IsToday());
  EXPECT_FALSE(w->Btn_Gravar->isEnabled()) << "still browsing";

  w->Btn_Novo->click();
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_TRUE(w->Btn_Gravar->isEnabled());
  for (QWidget* typed : std::initializer_list<QWidget*>{w->Ed_NumD, w->Ed_Pag, w->Ed_Desc, w->Ed_Mult, w->Ed_ValC})
    EXPECT_TRUE(typed->isEnabled()) << typed->objectName().toStdString();
  EXPECT_FALSE(w->Ed_Val->isEnabled());
  EXPECT_FALSE(w->Btn_Retornar->isEnabled());
  Leave(w->Ed_NumD, w->Ed_Pag);  // the number unchanged: nothing loaded again
  EXPECT_TRUE(TakeBoxes().empty());
  w->Ed_Pag->setText("20/03/2026");
  w->Ed_Desc->setText("5");
  Leave(w->Ed_Desc, w->Ed_Mult);
  EXPECT_EQ(w->Ed_Desc->text(), "5,00");
  w->Ed_Mult->setText("2,5");
  Leave(w->Ed_Mult, w->Ed_ValC);
  w->Ed_ValC->setText("147,50");
  Leave(w->Ed_ValC, w->Ed_NumD);
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());

  auto after = Slip("20261");
  EXPECT_EQ(after.at("Pagamento"), "20/03/2026");
  EXPECT_EQ(Money(after.at("Desconto2")), "5,00");
  EXPECT_EQ(Money(after.at("Mora")), "2,50");
  EXPECT_EQ(Money(after.at("ValorCob")), "147,50");
  EXPECT_EQ(after.at("Status"), "SIM");
  for (const char* written : {"Pagamento", "Desconto2", "Mora", "ValorCob", "Status"}) {
    after.erase(written);
  }
  auto unchanged = before;
  for (const char* written : {"Pagamento", "Desconto2", "Mora", "ValorCob", "Status"}) unchanged.erase(written);
  EXPECT_EQ(after, unchanged);
  EXPECT_TRUE(w->Ed_NumD->text().isEmpty());
  EXPECT_TRUE(w->Btn_Novo->isEnabled());
}

// The number's exit loads a slip only when the number is another one: left
// unchanged it loads nothing (no message, the focus where the user sent it,
// what was typed as typed); another slip's number never takes the
// settlement typed for the slip on view along: Cancelar's question first,
// and on Sim the other slip as stored, settled as shown.
TEST_F(SettlementTest, TheNumbersExitLoadsOnlyAnotherSlipAndNeverCarriesTheTypedSettlement) {
  Consult("20261");
  w->Btn_Novo->click();
  QApplication::setActiveWindow(w);
  w->Ed_Pag->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(w->Ed_Pag, "10122026");
  Leave(w->Ed_Pag, w->Ed_Desc);
  w->Ed_ValC->setFocus(Qt::TabFocusReason);
  w->Ed_ValC->selectAll();
  QTest::keyClicks(w->Ed_ValC, "35");
  Leave(w->Ed_ValC, w->Ed_NumD);
  TakeBoxes();

  Leave(w->Ed_NumD, w->Ed_ValC);  // unchanged
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(QApplication::focusWidget(), w->Ed_ValC);
  EXPECT_EQ(w->Ed_Pag->text(), "10/12/2026");
  EXPECT_EQ(w->Ed_ValC->text(), "35,00");

  boxes->QueueAnswer(tq::ui::Answer::Yes);
  w->Ed_NumD->setFocus(Qt::TabFocusReason);
  w->Ed_NumD->selectAll();
  QTest::keyClicks(w->Ed_NumD, "20262");
  Leave(w->Ed_NumD, w->Ed_Desc);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgCancelChangeForStored)});
  EXPECT_EQ(w->Ed_Val->text(), "80,50") << "the other slip loaded";
  EXPECT_EQ(w->Ed_Venc->text(), "20/04/2026");
  EXPECT_THAT(w->Ed_Pag->text(), IsToday()) << "the typed date stays with its slip";
  EXPECT_EQ(w->Ed_ValC->text(), "0,00") << "the typed amount stays with its slip";
  EXPECT_TRUE(w->HoldsLockOn("20262"));
  // Nothing charged: asked first; Não stores nothing and leaves the amount
  // to type, Sim settles the slip so.
  const std::vector<QString> nothingCharged = {QString::fromUtf8(kMsgValorCobradoZero)};
  boxes->QueueAnswer(tq::ui::Answer::No);
  w->Btn_Gravar->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().buttons(), tq::ui::Buttons::YesNo);
  EXPECT_EQ(boxes->last().defaultButton(), 2) << "Não";
  EXPECT_EQ(TakeBoxes(), nothingCharged);
  EXPECT_EQ(Slip("20262").at("Pagamento"), "");
  EXPECT_TRUE(w->IsEditing());
  EXPECT_EQ(QApplication::focusWidget(), w->Ed_ValC);
  boxes->QueueAnswer(tq::ui::Answer::Yes);
  w->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), nothingCharged);
  const auto settled = Slip("20262");
  EXPECT_THAT(settled.at("Pagamento"), IsToday());
  EXPECT_EQ(Money(settled.at("ValorCob")), "0,00");
  EXPECT_EQ(Slip("20261").at("Pagamento"), "") << "the first slip stays open";
}

// A slip is settled once: the search refuses it and stays on it, leaving the
// document number refuses it, and Gravar reads it again under its lock.
TEST_F(SettlementTest, SecondSettlementIsRefused) {
  Consult("20263");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgJaDadoBaixa)});
  EXPECT_EQ(boxes->count(), 0u);
  EXPECT_TRUE(station->search->isVisible());
  EXPECT_TRUE(w->Ed_NumD->text().isEmpty());
  station->search->Btn_Cancel->click();

  Consult("20261");
  w->Btn_Novo->click();
  w->Ed_NumD->setText("20263");
  Leave(w->Ed_NumD, w->Ed_Pag);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgJaDadoBaixa)});
  w->Ed_NumD->setText("20299");
  Leave(w->Ed_NumD, w->Ed_Pag);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgDocumentoInexistente)});
  w->Ed_NumD->setText("20261");
  Leave(w->Ed_NumD, w->Ed_Pag);
  EXPECT_TRUE(TakeBoxes().empty());

  // No other station settles it meanwhile: Baixar's lock holds until Gravar.
  {
    tq::data::Table t("Tramelquin2007", "tbboleto");
    t.SetIndexFieldNames("NumDoc");
    t.Open();
    ASSERT_TRUE(t.FindKey({"20261"}));
    EXPECT_THROW(t.Edit(), tq::data::EngineError);
  }
  w->Ed_ValC->setText("1,00");
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const auto row = Slip("20261");
  EXPECT_EQ(Money(row.at("ValorCob")), "1,00");
  EXPECT_EQ(row.at("Status"), "SIM");
}

// Leaving the number of a slip another station holds takes no lock and
// loads nothing. Gravar then takes that slip's lock and shows it as stored
// before settling anything: the amounts typed for the slip on view before
// never settle another one.
TEST_F(SettlementTest, GravarOfANumberWhoseLockWasRefusedShowsThatSlipFirst) {
  Consult("20261");
  w->Btn_Novo->click();
  w->Ed_ValC->setText("150,00");
  Leave(w->Ed_ValC, w->Ed_NumD);
  {
    tq::data::Table other("Tramelquin2007", "tbboleto");
    other.SetIndexFieldNames("NumDoc");
    other.Open();
    ASSERT_TRUE(other.FindKey({"20262"}));
    other.Edit();  // another station holds 20262
    boxes->QueueAnswer(tq::ui::Answer::Yes);  // the amount typed for 20261 goes
    w->Ed_NumD->setText("20262");
    Leave(w->Ed_NumD, w->Ed_Pag);
    EXPECT_EQ(TakeBoxes(), (std::vector<QString>{QString::fromUtf8(tq::forms::kMsgCancelChangeForStored),
                                                 QString::fromUtf8(tq::forms::kMsgLocked)}));
  }  // and lets it go
  EXPECT_FALSE(w->HoldsRecordLock());
  EXPECT_EQ(w->Ed_Val->text(), "150,00") << "the amounts of 20261 still on view";

  w->Btn_Gravar->click();
  const std::vector<QString> said = TakeBoxes();
  EXPECT_TRUE(said.empty() ||
              said == std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordChangedMeanwhile)});
  EXPECT_EQ(Slip("20262").at("Pagamento"), "") << "nothing settled unseen";
  EXPECT_EQ(Slip("20261").at("Pagamento"), "");
  EXPECT_TRUE(w->HoldsLockOn("20262"));
  EXPECT_EQ(w->Ed_Val->text(), "80,50");
  EXPECT_EQ(w->Ed_ValC->text(), "0,00");

  // Seen now: Gravar settles it as shown.
  Leave(w->Ed_NumD, w->Ed_ValC);
  w->Ed_ValC->setText("80,50");
  Leave(w->Ed_ValC, w->Ed_Pag);
  w->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_THAT(Slip("20262").at("Pagamento"), IsToday());
  EXPECT_EQ(Money(Slip("20262").at("ValorCob")), "80,50");
}

// The amounts as the search and the document number show them: the search
// writes all eight with two decimals; leaving the number writes the slip's
// value and the settlement's three amounts so, and the four instruction
// amounts as the table gives them.
TEST_F(SettlementTest, AmountsAsLoaded) {
  {
    tq::data::Table t("Tramelquin2007", "tbboleto");
    t.SetIndexFieldNames("NumDoc");
    t.Open();
    ASSERT_TRUE(t.FindKey({"20261"}));
    t.Edit();
    t.FieldByName("Despesas").SetAsString("3,5");
    t.FieldByName("Abatimento").SetAsString("10");
    t.Post();
  }
  Consult("20261");
  EXPECT_EQ(w->Ed_Desp->text(), "3,50");
  EXPECT_EQ(w->Ed_ValA->text(), "10,00");
  EXPECT_EQ(w->Ed_ValD->text(), "0,00");
  w->Btn_Novo->click();
  // The number left unchanged loads nothing; another slip's, then this one's
  // again, load the slip.
  Leave(w->Ed_NumD, w->Ed_Pag);
  EXPECT_EQ(w->Ed_Desp->text(), "3,50");
  for (const char* number : {"20262", "20261"}) {
    w->Ed_NumD->setText(number);
    Leave(w->Ed_NumD, w->Ed_Pag);
  }
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(w->Ed_Val->text(), "150,00");
  EXPECT_EQ(w->Ed_Desc->text(), "0,00");
  EXPECT_EQ(w->Ed_ValC->text(), "0,00");
  EXPECT_EQ(w->Ed_Desp->text(), "3,5");
  EXPECT_EQ(w->Ed_ValA->text(), "10");
  EXPECT_EQ(w->Ed_ValD->text(), "0");
  EXPECT_EQ(w->Ed_ValJ->text(), "0");
}

// A slip whose document value or an instruction amount holds a value no
// amount holds (a damaged or crafted file: a text where a number belongs,
// one that reads as an amount where a text is typed, a number past the
// amounts), brought into Baixar by its number typed: the slip is shown
// whole, the value as stored and named once with its record and field, the
// payment date today and the settlement typed from there, as the slip
// picked through the search is; Gravar refuses to settle it with the same
// word, nothing written.
TEST_F(SettlementTest, BaixarOfATypedNumberShowsTheSlipWholeWhenAnInstructionAmountIsNoNumber) {
  struct Case {
    const char* field;
    tq::ui::Edit* TTramelquin0072_0::*edit;
  } const cases[] = {
      {"Despesas", &TTramelquin0072_0::Ed_Desp},
      {"Abatimento", &TTramelquin0072_0::Ed_ValA},
      {"Desconto1", &TTramelquin0072_0::Ed_ValD},
      {"Juros", &TTramelquin0072_0::Ed_ValJ},
      {"ValorDoc", &TTramelquin0072_0::Ed_Val},
  };
  const struct Value {
    std::optional<double> real;  // else `shown` stored as a text
    const char* shown;
    const char* refusal;
  } values[] = {
      {std::nullopt, "12abc", "não é um valor numérico válido"},
      {std::nullopt, "1,5", "não é um valor numérico válido"},
      {1e17, "100000000000000000", "não é um valor válido: passa do maior valor que o programa guarda"},
  };
  for (const Value& v : values)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " " + v.shown);
      if (v.real) {
        tq::data::Table t("Tramelquin2007", "tbboleto");
        t.SetIndexFieldNames("NumDoc");
        t.Open();
        ASSERT_TRUE(t.FindKey({"20261"}));
        t.Edit();
        t.FieldByName(c.field).SetAsFloat(*v.real);
        t.Post();
      } else {
        tq::testing::StoreTextAsIs("tbboleto.DB", c.field, v.shown, {{"NumDoc", "20261"}});
      }
      const QString said = QString::fromStdString(tq::sys::QuotedValue(v.shown, "'") + " " + v.refusal +
                                                  " (tbboleto, registro NumDoc 20261, campo " + c.field + ").");
      // Another slip on view, Baixar, then this slip's number typed and left.
      Consult("20262");
      w->Btn_Novo->click();
      TakeBoxes();
      w->Ed_NumD->setText(QStringLiteral("20261"));
      Leave(w->Ed_NumD, w->Ed_Pag);
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{said}) << "named once";
      EXPECT_EQ((w->*c.edit)->text(), QString::fromLatin1(v.shown)) << "the value as stored";
      if (c.edit != &TTramelquin0072_0::Ed_Val) EXPECT_EQ(w->Ed_Val->text(), QStringLiteral("150,00"));
      EXPECT_THAT(w->Ed_Pag->text(), IsToday()) << "the payment date of the slip brought in";
      // Not settled.
      const tq::testing::Row before = Slip("20261");
      w->Ed_ValC->setText(QStringLiteral("150,00"));
      Leave(w->Ed_ValC, w->Ed_NumD);
      w->Btn_Gravar->click();
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{said}) << "Gravar";
      EXPECT_EQ(Slip("20261"), before) << "settled";
      // The settlement given up, the value put back for the next field.
      w->Btn_Cancel->click();
      TakeBoxes();
      tq::testing::StoreTextAsIs("tbboleto.DB", c.field, c.edit == &TTramelquin0072_0::Ed_Val ? "150" : "0",
                                 {{"NumDoc", "20261"}});
    }
}

// Refusals before anything is written.
TEST_F(SettlementTest, NothingToSettle) {
  w->Btn_Novo->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgSelectToChange)});
  EXPECT_FALSE(w->Btn_Gravar->isEnabled());

  Consult("20261");
  w->Btn_Novo->click();
  w->Ed_NumD->clear();
  w->Ed_Pag->clear();
  w->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgBaixaVazia)});

  // A number without a payment date writes nothing.
  w->Ed_NumD->setText("20261");
  w->Btn_Gravar->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().kind(), tq::ui::BoxKind::Error);
  boxes->Clear();
  EXPECT_EQ(Slip("20261").at("Status"), "NAO");
  EXPECT_EQ(Slip("20261").at("Pagamento"), "");

  // The payment date's checks.
  w->Ed_Pag->setText("29/02/2027");
  Leave(w->Ed_Pag, w->Ed_Desc);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), QString::fromUtf8(tq::forms::kMsgNoDay29to31));
  boxes->Clear();
  w->Ed_Pag->setText("29/02/2028");
  Leave(w->Ed_Pag, w->Ed_Desc);
  EXPECT_TRUE(TakeBoxes().empty());
}

// A document number that no slip has, put into the window whatever way,
// says so; it never speaks of a slip deleted elsewhere.
TEST_F(SettlementTest, UnknownNumberSaysNoSlipHasIt) {
  struct Case {
    const char* way;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"Baixar with the number on view",
       [&] {
         Consult("20261");
         w->Ed_NumD->setText("99999");
         w->Btn_Novo->click();
       }},
      {"Gravar after Baixar",
       [&] {
         Consult("20261");
         w->Btn_Novo->click();
         w->Ed_NumD->setText("99999");
         w->Ed_Pag->setText("20/03/2026");
         w->Btn_Gravar->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    c.act();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgDocumentoInexistente)});
    EXPECT_EQ(Slip("20261").at("Status"), "NAO");
    w->Btn_Cancel->click();
    TakeBoxes();
  }
}

// The search: six orders with their prompts, the text typed for one order
// emptied on a change of order, the grid on the last row of the new order.
TEST_F(SettlementTest, SearchOrders) {
  TTramelquin0071_1* s = station->search;
  w->Btn_Consultar->click();
  ASSERT_TRUE(s->isVisible());
  EXPECT_EQ(s->windowTitle(), QString::fromUtf8("Pesquisa de Boletos Emitidos"));
  EXPECT_EQ(s->Label1->text(), QString::fromUtf8("Digite o número do documento ou sequência :"));
  EXPECT_EQ(s->highlightedRow(), 2) << "the last slip";
  s->Ed_Desc->setText("OMEGA");
  s->orderButtons[2]->setChecked(true);  // Cliente
  EXPECT_EQ(s->Label1->text(), QString::fromUtf8("Digite a razão social do cliente ou sequência :"));
  EXPECT_EQ(s->Ed_Desc->text(), "");
  EXPECT_EQ(s->highlightedRow(), 2) << "the last slip of the new order";
  s->orderButtons[1]->setChecked(true);  // Nosso Número
  s->Ed_Desc->setText("20262");
  s->Btn_Retornar->click();
  EXPECT_EQ(w->Ed_NumD->text(), "20262");
}

}  // namespace
}  // namespace tq::slips_ui
