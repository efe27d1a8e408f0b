// Cash-entry types, receivables and payables: keys from the table, dates
// kept, exact keys on change and deletion, and each kind of entry through
// its own look-up only; the amount edits (and the driver expense items')
// store the whole amount typed; the grids' money columns.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/cash_book_windows.h"
#include "finance/expense_entry_window.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_window.h"
#include "finance/settlement_window.h"
#include "finance/tests/finance_fixture.h"
#include "forms/dataset_grid.h"
#include "forms/lookup_dialog.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "testing/today.h"

namespace tq::finance {
namespace {

using tq::testing::IsToday;
using tq::ui::Answer;

std::string Field(const char* table, const char* key, const std::string& value, const char* field) {
  return tq::testing::FieldOf(table, key, value, field);
}

class CashBookTest : public FinanceTest {};

TEST_F(CashBookTest, EntryTypesGetTheirCodeFromTheTableAndKeepTheirDate) {
  entryType->ShowForm();
  ASSERT_EQ(entryType->DBGrid1->RowCount(), 3) << "the window's table, in description order";
  EXPECT_EQ(entryType->DBGrid1->Value(0, "Descricao"), "ALUGUEL");
  entryType->Btn_Novo->click();
  EXPECT_TRUE(entryType->Edcod->text().isEmpty()) << "no code until it is stored";
  EXPECT_THAT(entryType->Eddata->text(), IsToday());
  entryType->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"A descrição do lançamento deve ser preenchido."});
  EXPECT_TRUE(entryType->Btn_Gravar->isEnabled());
  entryType->Eddesc->setText("SALARIOS");
  entryType->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Field("tbcadlanc", "Codigo", "4", "Descricao"), "SALARIOS");
  EXPECT_THAT(Field("tbcadlanc", "Codigo", "4", "Data"), IsToday());
  EXPECT_EQ(entryType->DBGrid1->RowCount(), 4);

  // Clicking a grid row shows it while browsing; a change keeps the stored date.
  entryType->DBGrid1->SelectRow(0);
  entryType->ShowChosenEntryType(0);
  EXPECT_EQ(entryType->Edcod->text(), "2");
  EXPECT_EQ(entryType->Eddata->text(), "02/02/2024");
  entryType->Btn_Alterar->click();
  entryType->ShowChosenEntryType(1);  // while editing the grid does not overwrite the edits
  EXPECT_EQ(entryType->Edcod->text(), "2");
  entryType->Eddesc->setText("ALUGUEL DA SEDE");
  entryType->Btn_Gravar->click();
  EXPECT_EQ(Field("tbcadlanc", "Codigo", "2", "Descricao"), "ALUGUEL DA SEDE");
  EXPECT_EQ(Field("tbcadlanc", "Codigo", "2", "Data"), "02/02/2024");

  // A type on view cannot be deleted at another station while it is being
  // changed; one deleted there before Alterar is not created again.
  entryType->Btn_Consultar->click();
  entryTypeLookup->SearchEdit()->setText("COMB");
  entryTypeLookup->Btn_Retornar->click();
  EXPECT_EQ(entryType->Edcod->text(), "3");
  entryType->Btn_Alterar->click();
  {
    tq::data::Table other("Tramelquin2007", "tbcadlanc.db");
    other.Open();
    ASSERT_TRUE(other.FindKey({"3"}));
    EXPECT_THROW(other.Delete(), tq::data::EngineError);
  }
  entryType->Btn_Cancel->click();
  entryType->Btn_Consultar->click();
  entryTypeLookup->SearchEdit()->setText("COMB");
  entryTypeLookup->Btn_Retornar->click();
  {
    tq::data::Table other("Tramelquin2007", "tbcadlanc.db");
    other.Open();
    ASSERT_TRUE(other.FindKey({"3"}));
    other.Delete();
  }
  entryType->Btn_Alterar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordGone)});
  EXPECT_FALSE(entryType->Btn_Gravar->isEnabled());
  EXPECT_EQ(Rows("tbcadlanc", "Codigo").size(), 3u);
  entryType->Btn_Limpar->click();
  // Alterar and Excluir with no type on view.
  entryType->Btn_Alterar->click();
  entryType->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{"Selecione o registro que será alterado.",
                                               "Selecione o registro que será excluído"}));
  EXPECT_EQ(entryType->Btn_Imprimir->toolTip(), "Imprimir caderneta de vacinação");
}

TEST_F(CashBookTest, ReceivableStoredWithItsKindAndPaymentState) {
  receivable->ShowForm();
  receivable->Btn_Novo->click();
  EXPECT_THAT(receivable->Eddata1->text(), IsToday());
  EXPECT_TRUE(receivable->Eddata2->isBlank());
  receivable->Edcodc->setText("7");
  Leave(receivable->Edcodc, receivable->Edcod);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Código do cliente inexistente."});
  receivable->Edcodc->setText("1");
  Leave(receivable->Edcodc, receivable->Edcod);
  EXPECT_EQ(receivable->Edcodc->text(), "000001");
  EXPECT_EQ(receivable->Edcli->text(), "ALFA COMERCIO LTDA");
  // Entry-type codes are compared as typed: "01" is no code.
  receivable->Edcod->setText("01");
  Leave(receivable->Edcod, receivable->Edval);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Código do lançamento inexistente."});
  receivable->Edcod->setText("1");
  Leave(receivable->Edcod, receivable->Edval);
  EXPECT_EQ(receivable->Eddesc->text(), "VENDAS");
  receivable->Edval->setText("150");
  Leave(receivable->Edval, receivable->Eddata1);
  EXPECT_EQ(receivable->Edval->text(), "150,00");
  receivable->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const auto rows = Rows("tblancamento", "NumLanc");
  ASSERT_EQ(rows.size(), 6u);
  const tq::testing::Row& r = rows.back();
  EXPECT_EQ(r.at("NumLanc"), "6");
  EXPECT_EQ(r.at("Status"), "RECEBER");
  EXPECT_EQ(r.at("Codigo"), "000001");
  EXPECT_EQ(r.at("Entrada"), "150");
  EXPECT_EQ(r.at("Saida"), "0");
  EXPECT_EQ(r.at("Pago"), "NAO");
  EXPECT_EQ(r.at("DtPag"), "");
  EXPECT_THAT(r.at("DtVenc"), IsToday());
  EXPECT_TRUE(receivable->Ednum->text().isEmpty());

  // Gravar without a client, or without a due date, keeps the window editing.
  receivable->Btn_Novo->click();
  receivable->Edcod->setText("1");
  receivable->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"O código do lançamento e a data devem ser preenchidos."});
  EXPECT_TRUE(receivable->Btn_Gravar->isEnabled());
  receivable->Edcod->clear();
  receivable->Eddata1->clear();
  receivable->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Todos os campos devem ser preenchidos."});
  receivable->Btn_Cancel->click();
}

// The amount edits of receivables, payables and driver expense items take
// the whole amount typed, as wide as the widest money edits: what is stored
// is what was typed.
TEST_F(CashBookTest, AmountEditsStoreTheWholeAmountTyped) {
  struct Case {
    const char* typed;
    const char* shown;   // after the edit is left
    const char* stored;  // as the table reads it back
  };
  const Case cases[] = {{"1234,56", "1234,56", "1234,56"},
                        {"9999999,99", "9999999,99", "9999999,99"},
                        {"9999999999", "9999999999,00", "9999999999"}};
  // Typed key by key, as the user types it.
  auto type = [](QLineEdit* edit, const char* text) {
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (CashBookWindow* w : {static_cast<CashBookWindow*>(receivable), static_cast<CashBookWindow*>(payable)}) {
      const bool in = w == static_cast<CashBookWindow*>(receivable);
      w->ShowForm();
      w->Btn_Novo->click();
      if (in) {
        w->Edcodc->setText("1");
        Leave(w->Edcodc, w->Edcod);
      }
      w->Edcod->setText(in ? "1" : "2");
      Leave(w->Edcod, w->Edval);
      type(w->Edval, c.typed);
      Leave(w->Edval, w->Eddata1);
      EXPECT_EQ(w->Edval->text(), c.shown);
      w->Btn_Gravar->click();
      EXPECT_TRUE(TakeBoxes().empty());
      EXPECT_EQ(Rows("tblancamento", "NumLanc").back().at(in ? "Entrada" : "Saida"), c.stored);
    }
    expense->ShowForm();
    expense->Btn_Novo->click();
    expense->Edcodmot->setText("1");
    Leave(expense->Edcodmot, expense->Edcoddesp);
    expense->Edcoddesp->setText("1");
    Leave(expense->Edcoddesp, expense->Edvalor);
    type(expense->Edvalor, c.typed);
    Leave(expense->Edvalor, expense->Eddata);
    EXPECT_EQ(expense->Edvalor->text(), c.shown);
    expense->Btn_IncDesp->click();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Rows("tbentrdesp", "CONT").back().at("VALOR"), c.stored);
    expense->Btn_Gravar->click();
  }
}

// Money columns of the grids show two decimals, whatever the stored text
// ("5,5" shows 5,50): driver expense items, settlement, and the look-ups of
// invoices, receivables and payables.
TEST_F(CashBookTest, MoneyColumnsOfTheGridsShowTwoDecimals) {
  // The texts a grid shows under a heading, row by row.
  auto shown = [](QAbstractItemView* grid, const QString& heading) {
    std::vector<std::string> out;
    QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() != heading) continue;
      for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, c).data().toString().toStdString());
    }
    return out;
  };
  using V = std::vector<std::string>;
  expense->ShowForm();
  expense->Btn_Consultar->click();
  expenseEntryLookup->Ed_Desc->setText("0000000001");
  expenseEntryLookup->Btn_Retornar->click();
  EXPECT_EQ(shown(expense->DBGrid1, "Valor"), (V{"10,00", "5,50"}));
  EXPECT_EQ(expense->DBGrid1->Value(1, "VALOR"), "5,5") << "the value read stays as stored";

  settlement->ShowForm();
  settlement->Edcodcli->setText("1");
  Leave(settlement->Edcodcli, settlement->Eddata);
  EXPECT_EQ(shown(settlement->DBGrid1, "Valor"), (V{"300,00", "300,00"}));

  invoice->ShowForm();
  invoice->Btn_Consultar->click();
  EXPECT_EQ(shown(invoiceLookup->DBGrid1, "Valor"), (V{"300,00", "300,00", "300,00", "150,00"}));
  invoiceLookup->Btn_Cancel->click();

  receivable->ShowForm();
  receivable->Btn_Consultar->click();
  EXPECT_EQ(shown(receivableLookup->DBGrid1, "Valor"), (V{"100,00", "50,00", "20,00"}));
  receivableLookup->Btn_Cancel->click();
  payable->ShowForm();
  payable->Btn_Consultar->click();
  EXPECT_EQ(shown(payableLookup->DBGrid1, "Valor"), (V{"30,00", "1234,50"}));
  payableLookup->Btn_Cancel->click();
}

TEST_F(CashBookTest, EachKindThroughItsOwnLookUp) {
  // The receivables' look-up lists receivables only.
  receivable->ShowForm();
  receivable->Btn_Consultar->click();
  ASSERT_TRUE(receivableLookup->isVisible());
  EXPECT_EQ(receivableLookup->DBGrid1->model()->rowCount(), 3) << "NumLanc 1, 3 and 4";
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(receivableLookup->DBGrid1->model()->index(row, 0).data().toString(), "RECEBER");
  // A search that lands on a payable ("COMBUSTIVEL") moves on to a receivable.
  receivableLookup->SearchEdit()->setText("C");
  EXPECT_EQ(receivableLookup->LookupTable().FieldByName("Status").AsString(), "RECEBER");
  receivableLookup->Btn_Retornar->click();
  EXPECT_FALSE(receivableLookup->isVisible());
  EXPECT_EQ(receivable->Edcli->text().isEmpty(), false);
  EXPECT_EQ(receivable->Eddesc->text(), "VENDAS");
  const QString number = receivable->Ednum->text();
  EXPECT_EQ(Field("tblancamento", "NumLanc", number.toStdString(), "Status"), "RECEBER");

  // A paid receivable whose payment date is emptied becomes open again.
  receivable->Btn_Cancel->click();
  receivable->Btn_Consultar->click();
  receivableLookup->orderButtons[0]->setChecked(true);  // by number
  receivableLookup->SearchEdit()->setText("1");
  receivableLookup->Btn_Retornar->click();
  EXPECT_EQ(receivable->Ednum->text(), "1");
  EXPECT_EQ(receivable->Edval->text(), "100,00");
  EXPECT_EQ(receivable->Eddata2->text(), "01/03/2024");
  receivable->Btn_Alterar->click();
  receivable->Eddata2->clear();
  receivable->Btn_Gravar->click();
  EXPECT_EQ(Field("tblancamento", "NumLanc", "1", "Pago"), "NAO");
  EXPECT_EQ(Field("tblancamento", "NumLanc", "1", "DtPag"), "");
  EXPECT_EQ(Field("tblancamento", "NumLanc", "1", "Entrada"), "100");

  // The payables' look-up lists payables only; a number of a receivable is
  // not offered.
  payable->ShowForm();
  payable->Btn_Consultar->click();
  ASSERT_TRUE(payableLookup->isVisible());
  EXPECT_EQ(payableLookup->DBGrid1->model()->rowCount(), 2) << "NumLanc 2 and 5";
  payableLookup->orderButtons[0]->setChecked(true);
  payableLookup->SearchEdit()->setText("3");  // a receivable's number: the next payable is on view
  EXPECT_EQ(payableLookup->LookupTable().FieldByName("NumLanc").AsString(), "5");
  payableLookup->Btn_Retornar->click();
  EXPECT_EQ(payable->Ednum->text(), "5");
  EXPECT_EQ(payable->Edval->text(), "1234,50");
  EXPECT_EQ(payable->Eddesc->text(), "COMBUSTIVEL");
  // Saving it keeps it a payable and writes its invoice number.
  payable->Btn_Alterar->click();
  payable->Ednota->setText("NF-77");
  payable->Btn_Gravar->click();
  EXPECT_EQ(Field("tblancamento", "NumLanc", "5", "Status"), "PAGAR");
  EXPECT_EQ(Field("tblancamento", "NumLanc", "5", "Saida"), "1234,5");
  EXPECT_EQ(Field("tblancamento", "NumLanc", "5", "Entrada"), "0");
  EXPECT_EQ(Field("tblancamento", "NumLanc", "5", "Nota"), "NF-77");
  EXPECT_TRUE(payable->Ednota->text().isEmpty());

  // Excluir deletes the entry on view, exactly.
  payable->Btn_Consultar->click();
  payableLookup->orderButtons[0]->setChecked(true);
  payableLookup->SearchEdit()->setText("2");
  payableLookup->Btn_Retornar->click();
  boxes->QueueAnswer(Answer::Yes);
  payable->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Deseja excluir esta saída?"});
  EXPECT_EQ(Field("tblancamento", "NumLanc", "2", "Status"), "<none>");
  EXPECT_EQ(Rows("tblancamento", "NumLanc").size(), 4u);
  payable->Btn_Alterar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o registro que será alterado."});
  EXPECT_FALSE(payable->Btn_Imprimir->isEnabled());
}

TEST_F(CashBookTest, BlockedClientAndEntryTypesThroughTheirLookUps) {
  receivable->ShowForm();
  receivable->Btn_Novo->click();
  receivable->Btn_ConsCli->click();
  clientLookup->Ed_Desc->setText("GAMA");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Situação do Cliente BLOQUEADO."});
  EXPECT_TRUE(clientLookup->isVisible());
  clientLookup->Ed_Desc->setText("BETA");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(receivable->Edcodc->text(), "000002");
  receivable->Btn_ConsLanc->click();
  ASSERT_TRUE(entryTypeLookup->isVisible());
  entryTypeLookup->SearchEdit()->setText("ALU");
  entryTypeLookup->Btn_Retornar->click();
  EXPECT_EQ(receivable->Edcod->text(), "2");
  EXPECT_EQ(receivable->Eddesc->text(), "ALUGUEL");
  EXPECT_TRUE(receivable->Edcod->isEnabled()) << "the code stays as it was";
}

}  // namespace
}  // namespace tq::finance
