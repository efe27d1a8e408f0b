// The record picker's branches into the finance windows that the window
// tests do not walk through, and a change refused while another station
// holds the invoice.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/cash_book_windows.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_window.h"
#include "finance/tests/finance_fixture.h"
#include "forms/lookup_dialog.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "testing/child_process.h"

namespace tq::finance {
namespace {

class CarriesTest : public FinanceTest {};

// Opens a new invoice and picks its client through the client look-up, which the invoice window
// opens tagged "duplicata" so the look-up knows where to send its choice.
TEST_F(CarriesTest, ClientOfANewInvoice) {
  invoice->ShowForm();
  invoice->Btn_Novo->click();
  invoice->Btn_Conscli->click();
  ASSERT_TRUE(clientLookup->isVisible());
  EXPECT_EQ(clientLookup->CallerTag(), "duplicata");
  clientLookup->Ed_Desc->setText("GAMA");
  clientLookup->Btn_Retornar->click();
  // A blocked client is refused with a message and nothing is carried into the invoice: the code
  // edit stays empty and the look-up stays open for another search.
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Situação do Cliente BLOQUEADO."});
  EXPECT_TRUE(invoice->Edcod->text().isEmpty());
  clientLookup->Ed_Desc->setText("ALFA");
  clientLookup->Btn_Retornar->click();
  EXPECT_FALSE(clientLookup->isVisible());
  // The chosen client's code arrives zero-padded to six digits, and its name, address, district,
  // phone and CNPJ fill the invoice's client group.
  EXPECT_EQ(invoice->Edcod->text(), "000001");
  EXPECT_EQ(invoice->Ednome->text(), "ALFA COMERCIO LTDA");
  EXPECT_EQ(invoice->Edend1->text(), "AV PAULISTA, 1000");
  EXPECT_EQ(invoice->Edbai1->text(), "BELA VISTA");
  EXPECT_EQ(invoice->Edfone1->text(), "3222-1111");
  EXPECT_EQ(invoice->Edcnpj->text(), "11.222.333/0001-81");
  EXPECT_EQ(invoice->focusWidget(), invoice->Edmat);
}

// The invoice's client is deleted first, so picking the invoice shows the code and name it stored
// but finds no client row for the address.
TEST_F(CarriesTest, PickedInvoiceOfAClientDeletedSince) {
  {
    // Scoped so this table is closed before the invoice window opens the same file.
    tq::data::Table clients("Tramelquin2007", "tbclientes.db");
    clients.SetIndexFieldNames("CODCLI");
    clients.Open();
    ASSERT_TRUE(clients.FindKey({"000002"}));
    clients.Delete();
  }
  invoice->ShowForm();
  invoice->Btn_Consultar->click();
  invoiceLookup->Ed_Desc->setText("BETA");
  invoiceLookup->Btn_Retornar->click();
  EXPECT_EQ(invoice->Edcod->text(), "000002");
  EXPECT_EQ(invoice->Ednome->text(), "BETA SERVICOS ME");
  EXPECT_TRUE(invoice->Edend1->text().isEmpty()) << "the address groups are emptied";
  EXPECT_TRUE(invoice->Edcid1->text().isEmpty());
  EXPECT_EQ(invoice->Edmat->text(), "NF200");
  EXPECT_EQ(invoice->Edvalor->text(), "150,00");
  EXPECT_EQ(invoice->Cell(2, 1), "20/03/2024");
  EXPECT_TRUE(invoice->Btn_Imprimir->isEnabled());
}

// The payable window opens the entry-type look-up tagged "lanc_said"; choosing a type fills code
// and description, keeps the code edit enabled and moves focus to the amount.
TEST_F(CarriesTest, EntryTypeIntoThePayableLeavesItsCodeAsItWas) {
  payable->ShowForm();
  payable->Btn_Novo->click();
  payable->Btn_ConsLanc->click();
  ASSERT_TRUE(entryTypeLookup->isVisible());
  EXPECT_EQ(entryTypeLookup->CallerTag(), "lanc_said");
  entryTypeLookup->SearchEdit()->setText("ALU");
  entryTypeLookup->Btn_Retornar->click();
  EXPECT_EQ(payable->Edcod->text(), "2");
  EXPECT_EQ(payable->Eddesc->text(), "ALUGUEL");
  EXPECT_TRUE(payable->Edcod->isEnabled());
  EXPECT_EQ(payable->focusWidget(), payable->Edval);
}

// The helper is started holding the instalment and answers HOLDING only once its hold is in place,
// so Alterar below always meets a held record.
TEST_F(CarriesTest, InvoiceChangeRefusedWhileAnotherStationHoldsIt) {
  // Another station holds NF200's instalment (a settlement under way).
  tq::testing::ChildProcess other(TQ_SETTLE_HELPER, {"4", "20/03/2024", "hold"});
  ASSERT_EQ(other.ReadLine(), "HOLDING");
  invoice->ShowForm();
  invoice->Btn_Consultar->click();
  invoiceLookup->Ed_Desc->setText("BETA");
  invoiceLookup->Btn_Retornar->click();
  invoice->Btn_Alterar->click();
  // The refused change shows only the locked-record message and leaves the window browsing.
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgLocked)});
  EXPECT_FALSE(invoice->Btn_Gravar->isEnabled()) << "still browsing";
  // Releasing the helper lets it finish its settlement; it must print SETTLED and exit with 0.
  other.WriteLine("go");
  EXPECT_EQ(other.ReadLine(), "SETTLED");
  EXPECT_EQ(other.Wait(), 0);
}

}  // namespace
}  // namespace tq::finance
