// Record locks between two processes: a row another process is editing
// cannot be changed here, and Cancelar releases this window's lock.
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "platform/ui/edits.h"
#include "registrations/client_window.h"
#include "registrations/expense_type_window.h"
#include "core/data_module.h"
#include "registrations/tests/other_process.h"
#include "registrations/tests/registrations_fixture.h"

namespace tq::registrations {
namespace {

using namespace tq::forms;

// Another process holds the lock on key 000001 before this window tries Alterar. Alterar must
// therefore raise one exclamation box with kMsgLocked under kAttention and leave the window
// browsing, with the stored DESPESA still "UM".
TEST_F(RegistrationsTest, AlterarOfARowAnotherProcessEditsShowsTheLockMessage) {
  AddRow("tbdespesa", {{"COD", "000001"}, {"DESPESA", "UM"}});
  OtherProcess other;
  other.Hold("tbdespesa", "COD", "000001");

  expense->ShowForm();
  expense->Ed_Cod->setText("000001");
  expense->Ed_Desp->setText("UM");
  expense->Btn_Alterar->click();

  // ASSERT stops the test before boxes->last() would be read on an empty recorder.
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), kMsgLocked);
  EXPECT_EQ(boxes->last().caption(), kAttention);
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
  // Still browsing, the row on view, nothing changed.
  EXPECT_TRUE(expense->Btn_Novo->isEnabled());
  EXPECT_FALSE(expense->Btn_Gravar->isEnabled());
  EXPECT_FALSE(expense->Ed_Desp->isEnabled());
  EXPECT_EQ(expense->Ed_Cod->text(), "000001");
  EXPECT_EQ(FieldOf("tbdespesa", "COD", "000001", "DESPESA"), "UM");

  // Once the other process lets go, Alterar works.
  other.Release();
  // Clearing the recorder first means the empty check below covers only the second Alterar.
  boxes->Clear();
  expense->Btn_Alterar->click();
  EXPECT_TRUE(boxes->empty());
  EXPECT_TRUE(expense->Btn_Gravar->isEnabled());
  // Cancelar ends the edit so the window's lock is let go before TearDown.
  expense->Btn_Cancel->click();
}

// OtherProcess::Try reports "busy" while this window's Alterar holds the row, and "ok" once
// Cancelar has released it.
TEST_F(RegistrationsTest, AlterarHoldsTheLockUntilCancelar) {
  AddRow("tbdespesa", {{"COD", "000001"}, {"DESPESA", "UM"}});
  expense->ShowForm();
  expense->Ed_Cod->setText("000001");
  expense->Ed_Desp->setText("UM");
  expense->Btn_Alterar->click();
  ASSERT_TRUE(expense->Btn_Gravar->isEnabled());

  EXPECT_EQ(OtherProcess::Try("tbdespesa", "COD", "000001"), "busy");
  expense->Btn_Cancel->click();
  EXPECT_EQ(OtherProcess::Try("tbdespesa", "COD", "000001"), "ok");
  EXPECT_TRUE(boxes->empty());
}

// Closing TBClientes in the data module mid-edit must not drop the lock. The row stays "busy"
// until Gravar writes "ALFA NOVA", and only then does another process get "ok".
TEST_F(RegistrationsTest, ClosingTheSharedTableDuringAlterarLeavesTheLockUntilGravar) {
  AddRow("tbclientes", {{"CODCLI", "000001"}, {"RAZAOSOCIAL", "ALFA"}});
  client->ShowForm();
  client->Ed_Codcli->setText("000001");
  client->Ed_Razsoc->setText("ALFA");
  client->Btn_Alterar->click();
  client->Ed_Razsoc->setText("ALFA NOVA");
  data->TBClientes.Close();  // what a reader of the shared table once did
  EXPECT_EQ(OtherProcess::Try("tbclientes", "CODCLI", "000001"), "busy");

  client->Btn_Gravar->click();
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(FieldOf("tbclientes", "CODCLI", "000001", "RAZAOSOCIAL"), "ALFA NOVA");
  EXPECT_EQ(OtherProcess::Try("tbclientes", "CODCLI", "000001"), "ok");
}

}  // namespace
}  // namespace tq::registrations
