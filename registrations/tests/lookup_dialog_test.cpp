// Look-up dialogs of clients, drivers and expense types, and the carries of
// their rows into the registration windows.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "registrations/client_window.h"
#include "registrations/driver_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/registration_lookups.h"
#include "registrations/tests/lookup_test_support.h"
#include "registrations/tests/registrations_fixture.h"
#include "testing/today.h"
#include "platform/ui/application.h"
#include "core/data_module.h"
#include "core/record_picker.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;
using tq::testing::IsToday;

// Fixture over RegistrationsTest that seeds clients and offers two readers. One reads the look-up
// table's cursor row and the other reads the grid's highlighted cell, so tests can check that the
// two agree.
class LookupTest : public RegistrationsTest {
 public:
  // Four clients whose razão social order (ALFA, BETA, BRAVO, DELTA) differs from their code
  // order, so searches and order changes land on distinct rows.
  void SeedClients() {
    // Row 000001 has a comma-decimal VALOR of 12,5 and a CNPJ; carried into the client window the
    // value shows as 12,50.
    AddRow("tbclientes", {{"CODCLI", "000001"}, {"RAZAOSOCIAL", "DELTA TRANSPORTES"}, {"SITUACAO", "ATIVO"},
                          {"VALOR", "12,5"}, {"CNPJ", "11.222.333/0001-81"}, {"DATA", "05/03/2007"}});
    // Row 000002 is blocked and carries UF1, CEP1 and a VALOR of 1234,5, all of which the client
    // window shows after a pick.
    AddRow("tbclientes", {{"CODCLI", "000002"}, {"RAZAOSOCIAL", "ALFA LTDA"}, {"SITUACAO", "BLOQUEADO"},
                          {"VALOR", "1234,5"}, {"UF1", "SP"}, {"CEP1", "01310-100"}, {"DATA", "06/03/2007"}});
    AddRow("tbclientes", {{"CODCLI", "000003"}, {"RAZAOSOCIAL", "BRAVO ME"}, {"SITUACAO", "bloqueado"}});
    AddRow("tbclientes", {{"CODCLI", "000004"}, {"RAZAOSOCIAL", "BETA SA"}, {"SITUACAO", "ATIVO"}});
  }
  // Reads a field of the row under the look-up table's cursor, independent of what the grid
  // highlights.
  std::string Current(LookupDialog* d, const char* field) {
    return d->LookupTable().FieldByName(field).AsString();
  }
  std::string Highlighted(LookupDialog* d, int column = 1) {
    const int row = d->highlightedRow();
    if (row < 0) return "<none>";
    return d->DBGrid1->model()->index(row, column).data().toString().toStdString();
  }
};

// Typing into Ed_Desc upper-cases the text and moves the cursor to the first razão social at or
// after it. "b" lands on BETA, "br" on BRAVO and "c" on the next key, DELTA. "ZZ" lies past every
// key and stays on the last row, and an empty text returns to the first row.
TEST_F(LookupTest, SearchMovesToTheNearestKeyAsTheTextChanges) {
  SeedClients();
  // The tag given here is what later decides where a confirmed row is carried. The dialog opens in
  // razão social order with focus in Ed_Desc.
  tq::core::OpenClientLookup("clientes");
  ASSERT_TRUE(clientLookup->isVisible());
  EXPECT_EQ(clientLookup->CallerTag(), "clientes");
  EXPECT_EQ(clientLookup->Label1->text(), "Digite a razão social do cliente ou sequência :");
  EXPECT_EQ(clientLookup->focusWidget(), clientLookup->Ed_Desc);

  // One search step: the text typed, the text the edit must then hold, and the row expected under
  // both the table cursor and the grid highlight.
  struct Step {
    const char* typed;
    const char* shown;  // the edit holds capitals
    const char* row;
  };
  for (const Step& s : {Step{"b", "B", "BETA SA"}, Step{"br", "BR", "BRAVO ME"}, Step{"c", "C", "DELTA TRANSPORTES"},
                        Step{"ZZ", "ZZ", "DELTA TRANSPORTES"}, Step{"", "", "ALFA LTDA"}}) {
    clientLookup->Ed_Desc->setText(QString::fromLatin1(s.typed));
    EXPECT_EQ(clientLookup->Ed_Desc->text(), s.shown);
    EXPECT_EQ(Current(clientLookup, "RAZAOSOCIAL"), s.row) << s.typed;
    EXPECT_EQ(Highlighted(clientLookup), s.row) << "the grid follows the table";
  }
}

// Checking Rbcod switches to code order, changes the prompt and empties Ed_Desc, leaving the
// cursor on the lowest code.
TEST_F(LookupTest, OrderRadioReopensOnItsIndexAndEmptiesTheText) {
  SeedClients();
  tq::core::OpenClientLookup("clientes");
  clientLookup->Ed_Desc->setText("BR");
  auto* rbcod = clientLookup->findChild<QRadioButton*>("Rbcod");
  rbcod->setChecked(true);
  EXPECT_EQ(clientLookup->Label1->text(), "Digite o código do cliente ou sequência :");
  EXPECT_EQ(clientLookup->Ed_Desc->text(), "") << "the text typed for the order left goes";
  EXPECT_EQ(Current(clientLookup, "CODCLI"), "000001");
  EXPECT_EQ(Highlighted(clientLookup, 0), "000001");
  // "0000" is a prefix of every code, so it stays on 000001; the exact "000003" then moves to that
  // row.
  clientLookup->Ed_Desc->setText("0000");
  EXPECT_EQ(Current(clientLookup, "CODCLI"), "000001");
  clientLookup->Ed_Desc->setText("000003");
  EXPECT_EQ(Current(clientLookup, "CODCLI"), "000003");

  // Activation brings the razão social order back, on the first row.
  expense->ShowForm();
  // Activating another window and then the dialog resets it. Rbrazsoc is checked again, the text
  // is emptied and the cursor sits on the first razão social.
  clientLookup->ShowForm();
  EXPECT_TRUE(clientLookup->findChild<QRadioButton*>("Rbrazsoc")->isChecked());
  EXPECT_EQ(clientLookup->Label1->text(), "Digite a razão social do cliente ou sequência :");
  EXPECT_EQ(clientLookup->Ed_Desc->text(), "") << "the code typed goes with its order";
  EXPECT_EQ(Current(clientLookup, "RAZAOSOCIAL"), "ALFA LTDA");
}

// Coming back from another program keeps the chosen order but re-reads the table. The row added
// meanwhile makes five grid rows.
TEST_F(LookupTest, ReturnFromAnotherProgramOnlyReReadsTheRows) {
  SeedClients();
  tq::core::OpenClientLookup("clientes");
  clientLookup->findChild<QRadioButton*>("Rbcod")->setChecked(true);
  AddRow("tbclientes", {{"CODCLI", "000005"}, {"RAZAOSOCIAL", "ECO"}});
  tq::ui::SimulateReturnFromOtherProgram();
  EXPECT_TRUE(clientLookup->findChild<QRadioButton*>("Rbcod")->isChecked());
  EXPECT_EQ(clientLookup->DBGrid1->model()->rowCount(), 5);
}

// Enter in Ed_Desc and Btn_Retornar both copy the current row into the client window, hide the
// dialog and deactivate its table. Btn_Cancel hides and deactivates the same way but copies
// nothing.
TEST_F(LookupTest, EnterAndRetornarCarryIntoTheClientWindowCancelarDoesNot) {
  SeedClients();
  client->ShowForm();
  client->Btn_Consultar->click();
  ASSERT_TRUE(clientLookup->isVisible());
  // "AL" lands on 000002, the blocked client, which is still carried in full.
  clientLookup->Ed_Desc->setText("AL");
  PressEnter(clientLookup->Ed_Desc);
  EXPECT_FALSE(clientLookup->isVisible());
  EXPECT_FALSE(clientLookup->LookupTable().Active());
  // A blocked client is shown like any other in its own window.
  EXPECT_EQ(client->Ed_Codcli->text(), "000002");
  EXPECT_EQ(client->Ed_Razsoc->text(), "ALFA LTDA");
  EXPECT_EQ(client->Cb_Situacli->currentText(), "BLOQUEADO");
  EXPECT_EQ(client->Cb_Est1->currentText(), "SP");
  EXPECT_EQ(client->Ed_Cep1->text(), "01310-100");
  // The VALOR of 1234,5 comes out with two decimals.
  EXPECT_EQ(client->Ed_Valor->text(), "1234,50");
  EXPECT_EQ(client->Ed_Data->text(), "06/03/2007");
  EXPECT_TRUE(boxes->empty());
  EXPECT_TRUE(client->Btn_Alterar->isEnabled()) << "browsing, the record on view";

  // Btn_Consultar empties the client form before the dialog reopens, so the previous code is gone
  // even before a new pick.
  client->Btn_Consultar->click();
  EXPECT_TRUE(client->Ed_Codcli->text().isEmpty()) << "Consultar clears first";
  clientLookup->Ed_Desc->setText("DE");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(client->Ed_Codcli->text(), "000001");
  EXPECT_EQ(client->Ed_Cnpj->text(), "11.222.333/0001-81");
  EXPECT_EQ(client->Ed_Valor->text(), "12,50");

  // After Cancel the form stays as Consultar cleared it, although the cursor had moved to BETA.
  client->Btn_Consultar->click();
  clientLookup->Ed_Desc->setText("BE");
  clientLookup->Btn_Cancel->click();
  EXPECT_FALSE(clientLookup->isVisible());
  EXPECT_FALSE(clientLookup->LookupTable().Active());
  EXPECT_TRUE(client->Ed_Codcli->text().isEmpty());
}

// The driver look-up also confirms on Enter pressed in DBGrid1, and the cursor is already on the
// only row. VALOR 8 is carried as 8,00 and the empty SALARIO as 0,00.
TEST_F(LookupTest, EnterInTheGridConfirmsToo) {
  AddRow("tbmotociclista", {{"COD", "000001"}, {"NOME", "JOAO"}, {"VALOR", "8"}, {"SALARIO", ""},
                            {"DTNASC", "10/10/1980"}, {"SITUACAO", "BLOQUEADO"}});
  driver->ShowForm();
  driver->Btn_Consultar->click();
  ASSERT_TRUE(driverLookup->isVisible());
  EXPECT_EQ(driverLookup->Label1->text(), "Digite o nome do motorista ou sequência :");
  PressEnter(driverLookup->DBGrid1);
  EXPECT_FALSE(driverLookup->isVisible());
  EXPECT_EQ(driver->Ed_Cod->text(), "000001");
  EXPECT_EQ(driver->Ed_Nome->text(), "JOAO");
  EXPECT_EQ(driver->Ed_DtNasc->text(), "10/10/1980");
  EXPECT_EQ(driver->Ed_Valor->text(), "8,00");
  EXPECT_EQ(driver->Ed_Salario->text(), "0,00");
  EXPECT_EQ(driver->Cb_Sit->currentText(), "BLOQUEADO");
  EXPECT_TRUE(boxes->empty());
}

// Picking an expense type fills the code and description but leaves Ed_Data with today's date.
// Alterar and Gravar then update only row 000001, and 000002 keeps ALMOCO.
TEST_F(LookupTest, ExpenseTypePickThenAlterarWorksOnThatCode) {
  AddRow("tbdespesa", {{"COD", "000001"}, {"DESPESA", "GASOLINA"}});
  AddRow("tbdespesa", {{"COD", "000002"}, {"DESPESA", "ALMOCO"}});
  expense->ShowForm();
  expense->Btn_Consultar->click();
  EXPECT_EQ(expenseLookup->windowTitle(), "Pesquisa de Despesas");
  expenseLookup->Ed_Desc->setText("GA");
  expenseLookup->Btn_Retornar->click();
  EXPECT_EQ(expense->Ed_Cod->text(), "000001");
  EXPECT_EQ(expense->Ed_Desp->text(), "GASOLINA");
  EXPECT_THAT(expense->Ed_Data->text(), IsToday()) << "keeps the date ClearForm put there";
  expense->Btn_Alterar->click();
  expense->Ed_Desp->setText("GASOLINA COMUM");
  expense->Btn_Gravar->click();
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "000001", "DESPESA"), "GASOLINA COMUM");
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "000002", "DESPESA"), "ALMOCO");
}

// The client dialog is shared, and the tag of the latest open decides the carry. The registered
// ordem_servico branch receives CODCLI into Edcodcli, while the client window, which opened the
// dialog first, stays empty.
TEST_F(LookupTest, LastCallerWinsAndAnUnknownTagDoesNothing) {
  SeedClients();
  FakeWindow order("TTramelquin0021_0",
                   {"Edcodcli", "Edcliente", "Edend", "Edbairro", "Edcid", "Eduf", "Edcep", "Edddd", "Edfone1",
                    "Edlinha1", "Edfone2", "Edlinha2", "Edvalor", "Eddata"},
                   {"Rbvalor"});
  // A second window with a branch of its own in the client carry.
  tq::core::RegisterCarryBranch(tq::core::kClientLookup,
                                {"ordem_servico", "TTramelquin0021_0", "", {{"CODCLI", "Edcodcli"}}});
  client->ShowForm();
  client->Btn_Consultar->click();
  tq::core::OpenClientLookup("ordem_servico");  // a second window opens the same dialog
  clientLookup->Ed_Desc->setText("DE");
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(order.Text("Edcodcli"), "000001");
  EXPECT_TRUE(client->Ed_Codcli->text().isEmpty());

  // Under a tag with no branch, neither Retornar nor Enter closes the dialog, its table stays
  // active and the tag is kept.
  tq::core::OpenClientLookup("nada");
  clientLookup->Ed_Desc->setText("DE");
  clientLookup->Btn_Retornar->click();
  PressEnter(clientLookup->Ed_Desc);
  EXPECT_TRUE(clientLookup->isVisible()) << "an unknown tag leaves the dialog open";
  EXPECT_TRUE(clientLookup->LookupTable().Active());
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(clientLookup->CallerTag(), "nada");
}

// A row stored after the dialog opened is found by the next search. Typing "B" grows the grid to
// two rows with both cursor and highlight on BETA, and Retornar carries it into Edcliente through
// the registered recibo branch.
TEST_F(LookupTest, RowAddedElsewhereIsShownAndHighlightedWhenTheSearchFindsIt) {
  AddRow("tbclientes", {{"CODCLI", "000001"}, {"RAZAOSOCIAL", "ALFA"}, {"SITUACAO", "ATIVO"}});
  FakeWindow receipt("TTramelquin0023_0", {"Edcodcli", "Edcliente", "Edcnpj", "Edinscest", "Edvalor"});
  tq::core::RegisterCarryBranch(tq::core::kClientLookup,
                                {"recibo", "TTramelquin0023_0", "", {{"RAZAOSOCIAL", "Edcliente"}}});
  tq::core::OpenClientLookup("recibo");
  ASSERT_EQ(Highlighted(clientLookup), "ALFA");
  // Another station stores BETA while the dialog is open.
  AddRow("tbclientes", {{"CODCLI", "000002"}, {"RAZAOSOCIAL", "BETA"}, {"SITUACAO", "ATIVO"}});
  clientLookup->Ed_Desc->setText("B");
  EXPECT_EQ(Current(clientLookup, "RAZAOSOCIAL"), "BETA");
  EXPECT_EQ(Highlighted(clientLookup), "BETA");
  EXPECT_EQ(clientLookup->DBGrid1->model()->rowCount(), 2);
  clientLookup->Btn_Retornar->click();
  EXPECT_EQ(receipt.Text("Edcliente"), "BETA");
}

// A look-up opens, changes order and searches a large table reading only
// the rows the grid shows; the highlighted row is always the table's.
TEST_F(LookupTest, TheGridReadsOnlyTheRowsItShows) {
  // 3000 clients make the reads measurable. Each step must read fewer than 300 rows, a tenth of
  // the table, so the grid can only be fetching the blocks it paints.
  constexpr int kClients = 3000;
  {
    tq::data::Table t("Tramelquin2007", "tbclientes.DB");
    t.Open();
    t.RunInTransaction([&] {
      for (int i = 1; i <= kClients; ++i) {
        // Codes are zero-padded to six digits (42 becomes "000042"), so text order matches numeric
        // order.
        const std::string code = QString::number(i).rightJustified(6, '0').toStdString();
        t.Insert();
        t.FieldByName("CODCLI").SetAsString(code);
        t.FieldByName("RAZAOSOCIAL").SetAsString("CLIENTE " + code);
        // CNPJ runs from 2999 down to 0. As text, "0" sorts first, and "0" belongs to client 3000.
        t.FieldByName("CNPJ").SetAsString(std::to_string(kClients - i));
        t.Post();
      }
    });
  }
  // RowsRead is a running counter, so each step is measured as a difference from a mark.
  const long long before = tq::data::detail::RowsRead();
  tq::core::OpenClientLookup("clientes");
  // grab makes the grid render, so the rows it fetches for display are counted in this step.
  clientLookup->DBGrid1->grab();
  EXPECT_LT(tq::data::detail::RowsRead() - before, 300) << "opening";
  EXPECT_EQ(clientLookup->DBGrid1->model()->rowCount(), kClients);
  EXPECT_EQ(Highlighted(clientLookup), "CLIENTE 000001");

  long long mark = tq::data::detail::RowsRead();
  clientLookup->findChild<QRadioButton*>("Rbcnpj")->setChecked(true);
  clientLookup->DBGrid1->grab();
  EXPECT_LT(tq::data::detail::RowsRead() - mark, 300) << "an order change";
  // CNPJ order puts "0", the CNPJ of client 003000, on top.
  EXPECT_EQ(Highlighted(clientLookup), "CLIENTE 003000") << "CNPJ \"0\" first";

  // A search far into the table, and the end of the grid.
  clientLookup->findChild<QRadioButton*>("Rbrazsoc")->setChecked(true);
  mark = tq::data::detail::RowsRead();
  clientLookup->Ed_Desc->setText("CLIENTE 0025");
  clientLookup->DBGrid1->grab();
  EXPECT_LT(tq::data::detail::RowsRead() - mark, 300) << "a search";
  // "CLIENTE 0025" lands on CLIENTE 002500, which is the 2500th name and so index 2499.
  EXPECT_EQ(clientLookup->highlightedRow(), 2499);
  EXPECT_EQ(Highlighted(clientLookup), "CLIENTE 002500");
  EXPECT_EQ(Current(clientLookup, "CODCLI"), "002500");
  auto* model = clientLookup->DBGrid1->model();
  // The last row and a middle row are read straight from the model, far from any block fetched so
  // far.
  EXPECT_EQ(model->index(kClients - 1, 1).data().toString(), "CLIENTE 003000");
  EXPECT_EQ(model->index(1234, 0).data().toString(), "001235");
  // A row chosen in the grid is the table's row.
  clientLookup->DBGrid1->setCurrentIndex(model->index(1234, 0));
  EXPECT_EQ(Current(clientLookup, "CODCLI"), "001235");

  // Rows removed elsewhere shift the rows after them: a search reads the grid again.
  tq::data::Query("Tramelquin2007", "DELETE FROM tbclientes WHERE CODCLI <= '000100'").ExecSQL();
  clientLookup->Ed_Desc->setText("CLIENTE 0026");
  EXPECT_EQ(model->rowCount(), kClients - 100);
  EXPECT_EQ(clientLookup->highlightedRow(), 2499);
  EXPECT_EQ(Highlighted(clientLookup), "CLIENTE 002600");
  EXPECT_EQ(Current(clientLookup, "CODCLI"), "002600");
}

// Scrolling reads the grid row after row, each block reached from the one
// above: every row read so shows its own client, and the row picked is the
// one the window gets.
TEST_F(LookupTest, RowsReadInOrderAsScrollingReadsThemAreTheirOwnAndThePickedOneIsCarried) {
  // 200 clients are read through the model from row 0 upward. Row n must show code n+1 and its own
  // name in both columns.
  constexpr int kClients = 200;
  auto code = [](int n) { return QString::number(n).rightJustified(6, '0').toStdString(); };
  {
    tq::data::Table t("Tramelquin2007", "tbclientes.DB");
    t.Open();
    t.RunInTransaction([&] {
      for (int i = 1; i <= kClients; ++i) {
        t.Insert();
        t.FieldByName("CODCLI").SetAsString(code(i));
        t.FieldByName("RAZAOSOCIAL").SetAsString("CLIENTE " + code(i));
        t.Post();
      }
    });
  }
  client->ShowForm();
  client->Btn_Consultar->click();
  ASSERT_TRUE(clientLookup->isVisible());
  QAbstractItemModel* model = clientLookup->DBGrid1->model();
  ASSERT_EQ(model->rowCount(), kClients);
  for (int row = 0; row < kClients; ++row) {
    EXPECT_EQ(model->index(row, 0).data().toString().toStdString(), code(row + 1)) << "row " << row;
    EXPECT_EQ(model->index(row, 1).data().toString().toStdString(), "CLIENTE " + code(row + 1)) << "row " << row;
  }
  // Picking grid row 100 and pressing Retornar carries code 000101 and its name.
  clientLookup->DBGrid1->setCurrentIndex(model->index(100, 0));
  clientLookup->Btn_Retornar->click();
  EXPECT_FALSE(clientLookup->isVisible());
  EXPECT_EQ(client->Ed_Codcli->text().toStdString(), "000101");
  EXPECT_EQ(client->Ed_Razsoc->text().toStdString(), "CLIENTE 000101");
}

// The column headed "Endereço de e-mail" must be wider than every other column of the client grid.
TEST_F(LookupTest, ClientGridEmailColumnIsTheWidest) {
  tq::core::OpenClientLookup("clientes");
  auto* model = clientLookup->DBGrid1->model();
  int email = -1, widest = 0;
  for (int c = 0; c < model->columnCount(); ++c) {
    if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Endereço de e-mail")) email = c;
    else widest = std::max(widest, clientLookup->DBGrid1->columnWidth(c));
  }
  ASSERT_GE(email, 0);
  EXPECT_GT(clientLookup->DBGrid1->columnWidth(email), widest);
}

// Every column title shows whole ("Insc. Estadual / R.G." among them).
TEST_F(LookupTest, NoColumnTitleIsCut) {
  // In each of the three dialogs, every column must be at least as wide as its title text plus the
  // header margin on both sides.
  for (LookupDialog* d : std::initializer_list<LookupDialog*>{clientLookup, driverLookup, expenseLookup}) {
    QHeaderView* header = d->DBGrid1->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < d->DBGrid1->model()->columnCount(); ++c) {
      const QString title = d->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
      SCOPED_TRACE(d->objectName().toStdString() + " " + title.toStdString());
      EXPECT_GE(d->DBGrid1->columnWidth(c), header->fontMetrics().horizontalAdvance(title) + margins);
    }
  }
}

// The grid refuses edits by trigger, by item flags and by setData. Ctrl+Delete sent to it leaves
// all four seeded rows in the table.
TEST_F(LookupTest, GridIsReadOnly) {
  SeedClients();
  tq::core::OpenClientLookup("clientes");
  EXPECT_EQ(clientLookup->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  const QModelIndex i = clientLookup->DBGrid1->model()->index(0, 1);
  EXPECT_FALSE(clientLookup->DBGrid1->model()->flags(i) & Qt::ItemIsEditable);
  EXPECT_FALSE(clientLookup->DBGrid1->model()->setData(i, "X"));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(clientLookup->DBGrid1, &del);
  EXPECT_EQ(Rows("tbclientes", "CODCLI").size(), 4u);
}

// With no clients, Retornar still hides the dialog; the code stays empty and Ed_Valor shows 0,00.
TEST_F(LookupTest, EmptyTableCarriesEmptyTexts) {
  client->ShowForm();
  client->Btn_Consultar->click();
  clientLookup->Btn_Retornar->click();
  EXPECT_FALSE(clientLookup->isVisible());
  EXPECT_TRUE(client->Ed_Codcli->text().isEmpty());
  EXPECT_EQ(client->Ed_Valor->text(), "0,00");
}

// Each dialog's caption, size, count of order buttons and default order button, checked per
// dialog; none of them has a close box.
TEST_F(LookupTest, DialogsCarryTheirMembersDescriptions) {
  struct Expect {
    LookupDialog* dialog;
    const char* caption;
    int w, h;
    size_t radios;
    const char* defaultRadio;
  };
  for (const Expect& e : {Expect{clientLookup, "Pesquisa de Clientes", 801, 601, 10, "Rbrazsoc"},
                          Expect{driverLookup, "Pesquisa de Motorista", 801, 601, 9, "Rbnome"},
                          Expect{expenseLookup, "Pesquisa de Despesas", 665, 565, 2, "Rbdesp"}}) {
    EXPECT_EQ(e.dialog->windowTitle(), e.caption);
    EXPECT_EQ(e.dialog->size(), QSize(e.w, e.h));
    EXPECT_EQ(e.dialog->orderButtons.size(), e.radios);
    EXPECT_TRUE(e.dialog->findChild<QRadioButton*>(e.defaultRadio)->isChecked());
    EXPECT_FALSE(e.dialog->hasCloseBox());
  }
}

}  // namespace
}  // namespace tq::registrations
