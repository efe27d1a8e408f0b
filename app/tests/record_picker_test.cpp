// The record picker: launchers, dispatch on the caller tag, the blocked
// check, the money rule and the carries into the calling windows' controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/composition.h"
#include "platform/data/table.h"
#include "platform/ui/message_box.h"
#include "registrations/registration_lookups.h"
#include "registrations/tests/lookup_test_support.h"
#include "registrations/tests/registrations_fixture.h"
#include "core/data_module.h"
#include "core/record_picker.h"
#include "core/form_registry.h"
#include "platform/ui/edits.h"
#include "issuing/receipt_window.h"
#include "slips/ui/slip_window.h"

namespace tq::core {
namespace {

using tq::registrations::FakeWindow;

// Fixture on top of the registrations fixture. Each test gets three fake calling windows named
// after the order, receipt and mailing windows, plus client and driver rows. The rows differ in
// blocked status, letter case and money values, which is what the tests exercise.
class RecordPickerTest : public tq::registrations::RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    tq::app::RegisterSubsystems();  // the branches into the issuing windows
    // The first list names the order window's line edits. The second names the two checkable
    // buttons, Rbvalor and Rbvalmot; when either is checked, the picked person's VALOR does not
    // replace the typed value.
    order = std::make_unique<FakeWindow>(
        "TTramelquin0021_0",
        std::initializer_list<const char*>{"Edcodcli", "Edcliente", "Edend", "Edbairro", "Edcid", "Eduf", "Edcep",
                                           "Edddd", "Edfone1", "Edlinha1", "Edfone2", "Edlinha2", "Edvalor", "Eddata",
                                           "Edcodmot", "Edmotoboy", "Edvalmot", "Edmar", "Edmod", "Edano", "Edplac",
                                           "Edsegurom"},
        std::initializer_list<const char*>{"Rbvalor", "Rbvalmot"});
    receipt = std::make_unique<FakeWindow>(
        "TTramelquin0023_0", std::initializer_list<const char*>{"Edcodcli", "Edcliente", "Edcnpj", "Edinscest",
                                                                "Edvalor"});
    mailing = std::make_unique<FakeWindow>(
        "TTramelquin0024_0", std::initializer_list<const char*>{"Edcodcli", "Edcliente", "Edend", "Edbaic", "Edcidc",
                                                                "Eduf", "Edcep"});
    // Client 000001 is blocked in capitals and 000003 in lower case. Comparing the two shows that
    // only the exact capital text refuses.
    AddRow("tbclientes", {{"CODCLI", "000001"}, {"RAZAOSOCIAL", "ALFA"}, {"SITUACAO", "BLOQUEADO"}});
    // BETA is the one fully filled active client. Its stored VALOR "45,5" is expected back as
    // "45,50", so the carry writes money with two decimals.
    AddRow("tbclientes", {{"CODCLI", "000002"}, {"RAZAOSOCIAL", "BETA"}, {"SITUACAO", "ATIVO"},
                          {"ENDERECO1", "RUA UM"}, {"BAIRRO1", "CENTRO"}, {"CIDADE1", "SANTOS"}, {"UF1", "SP"},
                          {"CEP1", "11010-000"}, {"DDD1", "13"}, {"TELEFONE1_1", "3222-1111"},
                          {"TIPOTEL1_1", "Linha"}, {"VALOR", "45,5"}, {"CNPJ", "11.222.333/0001-81"},
                          {"INSCREST", "123"}});
    AddRow("tbclientes", {{"CODCLI", "000003"}, {"RAZAOSOCIAL", "GAMA"}, {"SITUACAO", "bloqueado"}});
    // ANA is the blocked driver. BRUNO is the active one, and his VALOR "9" is expected as "9,00"
    // in Edvalmot.
    AddRow("tbmotociclista", {{"COD", "000001"}, {"NOME", "ANA"}, {"SITUACAO", "BLOQUEADO"}});
    AddRow("tbmotociclista", {{"COD", "000002"}, {"NOME", "BRUNO"}, {"SITUACAO", "ATIVO"}, {"VALOR", "9"},
                              {"MARCA", "HONDA"}, {"MODELO", "CG"}, {"ANO", "2006/2007"}, {"PLACA", "ABC-1234"}});
  }
  void TearDown() override {
    order.reset();
    receipt.reset();
    mailing.reset();
    RegistrationsTest::TearDown();
  }
  // Types the search text and clicks Retornar, the confirming path in every test here. The cast
  // relies on the lookup widget being a LookupDialog.
  void Pick(LookupSource* dialog, const char* search) {
    dialog->SearchEdit()->setText(QString::fromUtf8(search));
    static_cast<tq::forms::LookupDialog*>(dialog->LookupWidget())->Btn_Retornar->click();
  }
  std::unique_ptr<FakeWindow> order, receipt, mailing;
};

// A refused pick shows exactly one box and copies nothing. The dialog stays visible with its table
// active and its search text kept. A second pick in the same dialog still reaches the order
// window, so the caller tag set at launch survives the refusal.
TEST_F(RecordPickerTest, BlockedClientIsRefusedWithTheExactTextAndTheTagHolds) {
  OpenClientLookup("ordem_servico");
  LookupSource* dialog = FindLookup(kClientLookup);
  ASSERT_NE(dialog, nullptr);
  Pick(dialog, "ALFA");
  ASSERT_EQ(boxes->count(), 1u);
  const auto& box = boxes->last();
  EXPECT_EQ(box.text(), "Situação do Cliente BLOQUEADO.");
  EXPECT_EQ(box.caption(), " A T E N Ç Ã O ! ! !");
  EXPECT_EQ(box.icon(), tq::ui::Icon::Question);
  EXPECT_EQ(box.buttons(), tq::ui::Buttons::Ok);
  EXPECT_EQ(box.defaultButton(), 2);
  EXPECT_TRUE(order->Text("Edcodcli").isEmpty()) << "nothing copied";
  EXPECT_TRUE(dialog->LookupWidget()->isVisible());
  EXPECT_TRUE(dialog->LookupTable().Active());
  EXPECT_EQ(dialog->SearchEdit()->text(), "ALFA");

  // Another row in the same dialog: the tag still holds.
  boxes->Clear();
  Pick(dialog, "BETA");
  EXPECT_TRUE(boxes->empty());
  EXPECT_FALSE(dialog->LookupWidget()->isVisible());
  EXPECT_EQ(order->Text("Edcodcli"), "000002");
  EXPECT_EQ(order->Text("Edcliente"), "BETA");
  EXPECT_EQ(order->Text("Edend"), "RUA UM");
  EXPECT_EQ(order->Text("Eduf"), "SP");
  EXPECT_EQ(order->Text("Edfone1"), "3222-1111");
  EXPECT_EQ(order->Text("Edlinha1"), "Linha");
  // "45,5" becomes "45,50": the stored amount is re-read and written with two decimal places.
  EXPECT_EQ(order->Text("Edvalor"), "45,50");
  // After a client carry into the order, focus goes to the date edit.
  EXPECT_EQ(order->focusWidget(), order->findChild<QLineEdit*>("Eddata"));
  EXPECT_TRUE(order->isVisible());
}

// GAMA's lower-case "bloqueado" is not refused, and its name reaches the receipt window.
TEST_F(RecordPickerTest, OnlyBloqueadoInCapitalsRefuses) {
  OpenClientLookup("recibo");
  Pick(FindLookup(kClientLookup), "GAMA");
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(receipt->Text("Edcliente"), "GAMA");
}

// With Rbvalor checked, the typed "150,00" survives a client pick. With Rbvalmot checked, "80,00"
// survives a driver pick. Other driver fields such as the brand are still carried.
TEST_F(RecordPickerTest, PackageValueOnTheOrderIsKept) {
  order->Check("Rbvalor")->setChecked(true);
  order->SetText("Edvalor", "150,00");
  OpenClientLookup("ordem_servico");
  Pick(FindLookup(kClientLookup), "BETA");
  EXPECT_EQ(order->Text("Edvalor"), "150,00");

  order->Check("Rbvalmot")->setChecked(true);
  order->SetText("Edvalmot", "80,00");
  OpenDriverLookup("ordem_servico");
  Pick(FindLookup(kDriverLookup), "BRUNO");
  EXPECT_EQ(order->Text("Edvalmot"), "80,00");
  EXPECT_EQ(order->Text("Edmar"), "HONDA");
}

// The driver refusal uses its own text, which is asserted verbatim, and it also keeps the dialog
// open.
TEST_F(RecordPickerTest, DriverOfAnOrderHasItsOwnBlockedText) {
  OpenDriverLookup("ordem_servico");
  LookupSource* dialog = FindLookup(kDriverLookup);
  Pick(dialog, "ANA");
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), "Situação do Motoristarista BLOQUEADO.");
  EXPECT_TRUE(dialog->LookupWidget()->isVisible());

  // The second pick carries the driver's code, name, value, model, year and plate. Focus then goes
  // to Edsegurom.
  Pick(dialog, "BRUNO");
  EXPECT_EQ(order->Text("Edcodmot"), "000002");
  EXPECT_EQ(order->Text("Edmotoboy"), "BRUNO");
  EXPECT_EQ(order->Text("Edvalmot"), "9,00");
  EXPECT_EQ(order->Text("Edmod"), "CG");
  EXPECT_EQ(order->Text("Edano"), "2006/2007");
  EXPECT_EQ(order->Text("Edplac"), "ABC-1234");
  EXPECT_EQ(order->focusWidget(), order->findChild<QLineEdit*>("Edsegurom"));
}

// The receipt carry fills CNPJ and the state registration and focuses the value edit. The mailing
// carry writes the first address block into Edend, Edbaic, Edcidc and Edcep and focuses the
// street.
TEST_F(RecordPickerTest, ReceiptAndMailingCarries) {
  OpenClientLookup("recibo");
  Pick(FindLookup(kClientLookup), "BETA");
  EXPECT_EQ(receipt->Text("Edcodcli"), "000002");
  EXPECT_EQ(receipt->Text("Edcnpj"), "11.222.333/0001-81");
  EXPECT_EQ(receipt->Text("Edinscest"), "123");
  EXPECT_EQ(receipt->focusWidget(), receipt->findChild<QLineEdit*>("Edvalor"));

  OpenClientLookup("mala_direta");
  Pick(FindLookup(kClientLookup), "BETA");
  EXPECT_EQ(mailing->Text("Edend"), "RUA UM");
  EXPECT_EQ(mailing->Text("Edbaic"), "CENTRO");
  EXPECT_EQ(mailing->Text("Edcidc"), "SANTOS");
  EXPECT_EQ(mailing->Text("Edcep"), "11010-000");
  EXPECT_EQ(mailing->focusWidget(), mailing->findChild<QLineEdit*>("Edend"));
}

// Builds a receipt look-up with enterConfirms false and uses the real receipt window instead of
// the fake. Enter in Ed_Desc must leave the dialog open; Retornar closes it and deactivates its
// table. The stored VALOR "150" appears as "150,00", and Imprimir becomes enabled.
TEST_F(RecordPickerTest, WholeReceiptIsCarriedAndItsPrintButtonEnabled) {
  // A receipt look-up built on the same pattern (only Retornar confirms).
  tq::forms::LookupDescription d;
  d.className = kReceiptLookup;
  d.caption = "Pesquisa de Recibo dos Clientes";
  d.tableObject = "TBRecibo";
  d.tableName = "tbrecibo";
  d.orders = {{"Rbrecibo", "Recibo", "RECIBO", "Digite o recibo"}};
  d.columns = {{"RECIBO", {}}, {"CLIENTE", {}}};
  d.enterConfirms = false;
  tq::forms::LookupDialog dialog(d);
  // Registered under kReceiptLookup so OpenReceiptLookup finds this stack-local dialog.
  tq::core::SetForm(kReceiptLookup, &dialog);
  // The receipt window itself: its own branch loads the picked receipt.
  receipt.reset();
  auto window = std::make_unique<tq::issuing::TTramelquin0023_0>();
  SetForm("TTramelquin0023_0", window.get());
  window->ShowForm();
  AddRow("tbrecibo", {{"RECIBO", "0000000012"}, {"COD", "000002"}, {"CLIENTE", "BETA"}, {"VALOR", "150"},
                      {"EXTENSO", "CENTO E CINQUENTA REAIS"}, {"REFERENTE", "ENTREGAS"}, {"LOCAL", "SANTOS"},
                      {"DATA", "01/02/2007"}, {"CNPJ", "X"}, {"INSCEST", "Y"}});
  OpenReceiptLookup("recibo");
  tq::registrations::PressEnter(dialog.Ed_Desc);
  EXPECT_TRUE(dialog.isVisible()) << "Enter does not confirm in this dialog";
  dialog.Btn_Retornar->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.LookupTable().Active());
  EXPECT_EQ(window->Edrecibo->text(), "0000000012");
  EXPECT_EQ(window->Edcodcli->text(), "000002");
  EXPECT_EQ(window->Edvalor->text(), "150,00");
  EXPECT_EQ(window->Edextenso->text(), "CENTO E CINQUENTA REAIS");
  EXPECT_EQ(window->Eddata->text(), "01/02/2007");
  EXPECT_TRUE(window->Btn_Imprimir->isEnabled());
  // Both registrations are cleared before the window and the dialog go out of scope, so the
  // registry keeps no pointer to them.
  SetForm("TTramelquin0023_0", nullptr);
  tq::core::SetForm(kReceiptLookup, nullptr);
}

// Empties tbclientes through a separate Table opened and closed around the call, so the dialog
// shows no rows. Confirming then passes the blocked check, carries an empty code and yields the
// value "0,00".
TEST_F(RecordPickerTest, EmptyDialogTableCarriesEmptyTextsAndPassesTheBlockedCheck) {
  tq::data::Table t("Tramelquin2007", "tbclientes");
  t.Open();
  t.EmptyTable();
  t.Close();
  OpenClientLookup("ordem_servico");
  Pick(FindLookup(kClientLookup), "");
  EXPECT_TRUE(boxes->empty());
  EXPECT_TRUE(order->Text("Edcodcli").isEmpty());
  EXPECT_EQ(order->Text("Edvalor"), "0,00");
}

// Every launcher and carry is called with an arbitrary tag while no dialog is registered for them.
// None of them may raise a box.
TEST_F(RecordPickerTest, LaunchersAndCarriesWithoutTheirDialogDoNothing) {
  for (auto launcher : {&OpenServiceOrderLookup, &OpenReceiptLookup, &OpenExpenseEntryLookup, &OpenInvoiceLookup,
                        &OpenEntryTypeLookup, &OpenReceivableLookup, &OpenPayableLookup, &OpenBoletoLookup})
    launcher("qualquer");
  for (auto carry : {&CarryServiceOrder, &CarryReceipt, &CarryExpenseEntry, &CarryInvoice, &CarryEntryType,
                     &CarryReceivable, &CarryPayable, &CarryBoleto})
    carry("qualquer");
  EXPECT_TRUE(boxes->empty());
  // A tag whose calling window is not part of the program yet leaves the dialog as it was.
  OpenClientLookup("duplicata");
  // Under this tag, confirming BETA carries nowhere and the dialog stays visible.
  Pick(FindLookup(kClientLookup), "BETA");
  EXPECT_TRUE(FindLookup(kClientLookup)->LookupWidget()->isVisible());
}

// The payer of a slip: the client with its billing address (block 2), a
// blocked client refused; the focus goes to the street.
TEST_F(RecordPickerTest, ClientIntoTheSlipWindow) {
  // DELTA's ENDERECO1 differs from ENDERECO2. Ed_End showing "RUA DOIS, 2" therefore proves the
  // second address block is the one carried.
  AddRow("tbclientes", {{"CODCLI", "000004"}, {"RAZAOSOCIAL", "DELTA"}, {"SITUACAO", "ATIVO"},
                        {"CNPJ", "11.444.777/0001-61"}, {"ENDERECO1", "AV UM"}, {"ENDERECO2", "RUA DOIS, 2"},
                        {"BAIRRO2", "CENTRO"}, {"CIDADE2", "CAMPINAS"}, {"UF2", "SP"}, {"CEP2", "13010-050"}});
  auto slip = std::make_unique<tq::slips_ui::TTramelquin0071_0>();
  SetForm("TTramelquin0071_0", slip.get());
  slip->ShowForm();
  slip->EnableInputs();  // the payer is picked while the slip is typed
  // Opens the client look-up through the slip's first person fill. The dialog must come up tagged
  // "boleto", the tag that routes picks into the slip window.
  tq::forms::OpenPersonLookup(slip.get(), tq::slips_ui::TTramelquin0071_0::PersonFills().front());
  LookupSource* dialog = FindLookup(kClientLookup);
  ASSERT_TRUE(dialog->LookupWidget()->isVisible());
  EXPECT_EQ(dialog->CallerTag(), "boleto");
  Pick(dialog, "ALFA");
  // ALFA is refused with the client text alone, and the slip's code edit stays empty.
  EXPECT_EQ(boxes->texts(), std::vector<QString>{"Situação do Cliente BLOQUEADO."});
  EXPECT_TRUE(slip->Ed_CodC->text().isEmpty());
  boxes->Clear();
  Pick(dialog, "DELTA");
  EXPECT_TRUE(boxes->empty());
  EXPECT_EQ(slip->Ed_CodC->text(), "000004");
  EXPECT_EQ(slip->Ed_Cli->text(), "DELTA");
  EXPECT_EQ(slip->Ed_Cnpj->text(), "11.444.777/0001-61");
  EXPECT_EQ(slip->Ed_End->text(), "RUA DOIS, 2");
  EXPECT_EQ(slip->Ed_Bai->text(), "CENTRO");
  EXPECT_EQ(slip->Ed_Cid->text(), "CAMPINAS");
  EXPECT_EQ(slip->Ed_Cep->text(), "13010-050");
  EXPECT_EQ(slip->focusWidget(), static_cast<QWidget*>(slip->Ed_End));
  // The slip is unregistered before its unique_ptr destroys it at the end of the test.
  SetForm("TTramelquin0071_0", nullptr);
}

}  // namespace
}  // namespace tq::core
