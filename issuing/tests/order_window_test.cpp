// The service-order window: its state machine as a table of (state, action)
// -> (toolbar, inputs, stored rows, messages), the billing through the
// window, the stored totals and their reload, typed numbers, times, packages
// and the observation.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/order_totals.h"
#include "forms/field_checks.h"
#include "forms/password_gate.h"
#include "forms/record_edit_form.h"
#include "forms/stored_amount.h"
#include "issuing/order_guard.h"
#include "issuing/order_lookups.h"
#include "issuing/order_window.h"
#include "issuing/tests/issuing_fixture.h"
#include "platform/data/table.h"
#include "platform/data/tests/obey_permissions.h"
#include "platform/data/text_order.h"
#include "platform/system/paths.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"
#include "testing/child_process.h"
#include "testing/today.h"

namespace tq::issuing {
namespace {

using namespace tq::forms;
using tq::testing::FieldOf;
using tq::testing::IsToday;
using tq::testing::Rows;

void TypeKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(w, &release);
}

std::string Order(const char* comanda, const char* field) { return FieldOf("tbordem", "COMANDA", comanda, field); }

size_t OrderCount() { return Rows("tbordem", "COMANDA").size(); }

// The toolbar as "1"/"0" for Novo Alterar Gravar Cancelar Excluir Consultar
// Limpar Imprimir Retornar, then the client's and the driver's Consultar.
std::string Toolbar(const TTramelquin0021_0& w) {
  std::string s;
  for (const QWidget* b : {static_cast<const QWidget*>(w.Btn_Novo), static_cast<const QWidget*>(w.Btn_Alterar),
                           static_cast<const QWidget*>(w.Btn_Gravar), static_cast<const QWidget*>(w.Btn_Cancel),
                           static_cast<const QWidget*>(w.Btn_Excluir), static_cast<const QWidget*>(w.Btn_Consultar),
                           static_cast<const QWidget*>(w.Btn_Limpar), static_cast<const QWidget*>(w.Btn_Imprimir),
                           static_cast<const QWidget*>(w.Btn_Retornar), static_cast<const QWidget*>(w.Btn_ConsCli),
                           static_cast<const QWidget*>(w.Btn_ConsMot)})
    s += b->isEnabled() ? '1' : '0';
  return s;
}

constexpr char kBrowse[] = "11001110100";
constexpr char kBrowsePrint[] = "11001111100";
constexpr char kEdit[] = "00110000011";

class OrderWindowTest : public IssuingTest {
 public:
  void SetUp() override {
    IssuingTest::SetUp();
    ShowOrderWindow();
  }

  // Another station's change of a stored field of the row of `key`.
  static void SetStoredField(const char* table, const char* keyField, const char* key, const char* field,
                             const std::string& value) {
    tq::data::Table t("Tramelquin2007", table);
    t.SetIndexFieldNames(keyField);
    t.Open();
    ASSERT_TRUE(t.FindKey({key}));
    t.Edit();
    t.FieldByName(field).SetAsString(value);
    t.Post();
    t.Close();
  }
  // Another station's change of driver 000002's stored field.
  static void SetDriverField(const char* field, const std::string& value) {
    SetStoredField("tbmotociclista", "COD", "000002", field, value);
  }

  // Fills client, driver and times of the order being edited.
  void Fill(const char* client, const char* driver, const char* start, const char* end) {
    order->Edcodcli->setText(client);
    Leave(order->Edcodcli, order->Eddata);
    order->Edcodmot->setText(driver);
    Leave(order->Edcodmot, order->Edsegurom);
    order->Edhora2->setText(start);
    order->Edhora3->setText(end);
  }
  void SetMoney(QLineEdit* edit, const char* text, QWidget* next) {
    edit->setText(text);
    Leave(edit, next);
  }
  // Consultar and a pick of an order, then Alterar with the right password.
  void ChangeOrder(const char* comanda) {
    PickOrder(comanda);
    order->Btn_Alterar->click();
    Confirm(guard, kPassword);
  }
};

// ----------------------------------------------------------- state machine

struct Expect {
  const char* toolbar;
  bool editing;          // Edcodcli enabled with the normal font; otherwise disabled and bold
  const char* comanda;   // text of Edcomanda ("" any)
  size_t orders;         // rows of tbordem
  std::vector<const char*> boxes;
  bool guardShown = false;
};

struct Case {
  const char* title;
  std::function<void(OrderWindowTest&)> arrange;
  std::function<void(OrderWindowTest&)> act;
  Expect expect;
  std::function<void(OrderWindowTest&)> check = nullptr;
};

void Nothing(OrderWindowTest&) {}
void Novo(OrderWindowTest& t) { t.order->Btn_Novo->click(); }
void Gravar(OrderWindowTest& t) { t.order->Btn_Gravar->click(); }
void Limpar(OrderWindowTest& t) { t.order->Btn_Limpar->click(); }
void Pick2(OrderWindowTest& t) { t.PickOrder("0000000002"); }

const char* kSelectChange = kMsgSelectToChange;
const char* kSelectDelete = kMsgSelectToDelete;

std::vector<Case> Cases() {
  return {
      {"first show: browsing, nothing on view", Nothing, Nothing, {kBrowse, false, "", 5, {}}},
      {"Novo on an empty table proposes 0000000001",
       [](OrderWindowTest&) {
         tq::data::Table t("Tramelquin2007", "tbordem");
         t.Open();
         t.EmptyTable();
       },
       Novo, {kEdit, true, "0000000001", 0, {}}},
      {"Novo proposes the highest number plus one", Nothing, Novo, {kEdit, true, "0000000006", 5, {}},
       [](OrderWindowTest& t) {
         EXPECT_EQ(t.order->Edatend->text(), kUser);
         EXPECT_THAT(t.order->Eddata->text(), IsToday());
         EXPECT_FALSE(t.order->Cbpag->isEditable()) << "a pick-only list while editing a new order";
         EXPECT_EQ(t.order->focusWidget(), t.order->Edcodcli);
       }},
      {"Novo after 0000000009 proposes 0000000010",
       [](OrderWindowTest&) { tq::testing::AddRow("tbordem", {{"COMANDA", "0000000009"}}); }, Novo,
       {kEdit, true, "0000000010", 6, {}}},
      {"Gravar stores the order and keeps it on view with Imprimir",
       [](OrderWindowTest& t) {
         Novo(t);
         t.Fill("000001", "000002", "08:00", "10:00");
       },
       Gravar, {kBrowsePrint, false, "0000000006", 6, {}},
       [](OrderWindowTest& t) {
         EXPECT_EQ(Order("0000000006", "CLIENTE"), "ALFA COMERCIO LTDA");
         EXPECT_EQ(Order("0000000006", "ATENDENTE"), kUser);
         EXPECT_EQ(Order("0000000006", "PAGAMENTO"), "FATURADO") << "an empty payment kind";
         EXPECT_THAT(Order("0000000006", "DATA"), IsToday());
         EXPECT_EQ(Order("0000000006", "HORA1"), "") << "a blank time stores no text";
         EXPECT_EQ(t.order->PendingOperation, "");
       }},
      {"Gravar of a blank order stores it as the window shows it",
       [](OrderWindowTest& t) {
         Novo(t);
         t.order->Eddata->clear();
       },
       Gravar, {kBrowsePrint, false, "0000000006", 6, {}},
       [](OrderWindowTest& t) {
         EXPECT_THAT(Order("0000000006", "DATA"), IsToday()) << "a blank date becomes today";
         EXPECT_THAT(t.order->Eddata->text(), IsToday());
         EXPECT_EQ(Order("0000000006", "TOTHORN"), "000:00");
         EXPECT_EQ(Order("0000000006", "VALORN"), "0");
       }},
      {"Cancelar after Novo writes nothing and shows the next proposal", Novo,
       [](OrderWindowTest& t) { t.order->Btn_Cancel->click(); }, {kBrowse, false, "0000000006", 5, {}}},
      {"Excluir of a proposed, unstored number asks to select and deletes nothing", Limpar,
       [](OrderWindowTest& t) { t.order->Btn_Excluir->click(); }, {kBrowse, false, "0000000006", 5, {kSelectDelete}}},
      {"Alterar of a proposed, unstored number asks to select and changes nothing", Limpar,
       [](OrderWindowTest& t) { t.order->Btn_Alterar->click(); }, {kBrowse, false, "0000000006", 5, {kSelectChange}}},
      {"Excluir with no number asks to select", Nothing, [](OrderWindowTest& t) { t.order->Btn_Excluir->click(); },
       {kBrowse, false, "", 5, {kSelectDelete}}},
      {"Alterar with no number asks to select", Nothing, [](OrderWindowTest& t) { t.order->Btn_Alterar->click(); },
       {kBrowse, false, "", 5, {kSelectChange}}},
      {"Imprimir with no number says there is no order",
       [](OrderWindowTest& t) { t.order->Btn_Imprimir->setEnabled(true); },
       [](OrderWindowTest& t) { t.order->Btn_Imprimir->click(); }, {kBrowsePrint, false, "", 5, {kMsgNoOrder}},
       [](OrderWindowTest& t) { EXPECT_FALSE(t.outputDialog->isVisible()); }},
      {"a picked order is on view with Imprimir", Nothing, Pick2, {kBrowsePrint, false, "0000000002", 5, {}},
       [](OrderWindowTest& t) {
         EXPECT_FALSE(t.orderLookup->isVisible());
         t.order->Btn_Imprimir->click();
         EXPECT_TRUE(t.outputDialog->isVisible()) << "the output choice dialog by its class name";
       }},
      {"Alterar hands the change to the password gate", Pick2,
       [](OrderWindowTest& t) { t.order->Btn_Alterar->click(); }, {kBrowsePrint, false, "0000000002", 5, {}, true},
       [](OrderWindowTest& t) {
         EXPECT_EQ(t.order->PendingOperation, kPendingChange);
         EXPECT_TRUE(t.order->HoldsLockOn("0000000002")) << "the lock is taken";
       }},
      {"the right password puts the order into editing, still locked",
       [](OrderWindowTest& t) {
         Pick2(t);
         t.order->Btn_Alterar->click();
       },
       [](OrderWindowTest& t) { t.Confirm(t.guard, kPassword); }, {kEdit, true, "0000000002", 5, {}},
       [](OrderWindowTest& t) {
         EXPECT_TRUE(t.order->HoldsLockOn("0000000002"));
         EXPECT_TRUE(t.order->Cbpag->isEditable());
         EXPECT_EQ(t.order->focusWidget(), t.order->Edcodcli);
       }},
      {"a wrong password keeps the gate and the window as they were",
       [](OrderWindowTest& t) {
         Pick2(t);
         t.order->Btn_Alterar->click();
       },
       [](OrderWindowTest& t) { t.Confirm(t.guard, "ERRADA"); },
       {kBrowsePrint, false, "0000000002", 5, {kMsgWrongPassword}, true}},
      {"Gravar after the change rewrites the order with the user saving it",
       [](OrderWindowTest& t) {
         t.ChangeOrder("0000000002");
         t.order->Edsolicit->setText("PEDRO");
       },
       Gravar, {kBrowsePrint, false, "0000000002", 5, {}},
       [](OrderWindowTest& t) {
         EXPECT_EQ(Order("0000000002", "SOLICITANTE"), "PEDRO");
         EXPECT_EQ(Order("0000000002", "ATENDENTE"), kUser);
         EXPECT_EQ(Order("0000000002", "TOTVAL"), "160,45") << "the client's total as shown";
         // No new billing: the billing it was stored with stays.
         EXPECT_EQ(Order("0000000002", "TOTHOR50"), "004:00");
         EXPECT_EQ(Order("0000000002", "VALOR50"), "93");
         EXPECT_EQ(Order("0000000002", "TOTVALMOT"), "90");
         EXPECT_EQ(Order("0000000002", "TOTTAXA"), "18,95");
         EXPECT_EQ(Order("0000000002", "TOTTAXAM"), "3");
         EXPECT_EQ(t.order->PendingOperation, kPendingChange) << "kept until the next clearing";
       }},
      {"a second change of the order just saved enters editing again",
       [](OrderWindowTest& t) {
         t.ChangeOrder("0000000002");
         Gravar(t);
         t.order->Btn_Alterar->click();
       },
       [](OrderWindowTest& t) { t.Confirm(t.guard, kPassword); }, {kEdit, true, "0000000002", 5, {}}},
      {"Cancelar after the change writes nothing and releases the lock",
       [](OrderWindowTest& t) {
         t.ChangeOrder("0000000002");
         t.order->Edsolicit->setText("PEDRO");
       },
       [](OrderWindowTest& t) { t.order->Btn_Cancel->click(); }, {kBrowse, false, "0000000006", 5, {}},
       [](OrderWindowTest& t) {
         EXPECT_EQ(Order("0000000002", "SOLICITANTE"), "JOSE");
         EXPECT_FALSE(t.data->TBOrdem.Active());
       }},
      {"Excluir with the password and Yes deletes the order on view and clears",
       [](OrderWindowTest& t) {
         Pick2(t);
         t.order->Btn_Excluir->click();
         t.boxes->QueueAnswer(tq::ui::Answer::Yes);
       },
       [](OrderWindowTest& t) { t.Confirm(t.guard, kPassword); },
       {kBrowse, false, "0000000006", 4, {"Deseja excluir esta ordem de serviço?"}},
       [](OrderWindowTest& t) {
         EXPECT_EQ(Order("0000000002", "COMANDA"), "<none>");
         EXPECT_EQ(t.order->PendingOperation, "");
         EXPECT_FALSE(t.guard->isVisible());
       }},
      {"Excluir with the password and No deletes nothing; the gate keeps the password",
       [](OrderWindowTest& t) {
         Pick2(t);
         t.order->Btn_Excluir->click();
         t.boxes->QueueAnswer(tq::ui::Answer::No);
       },
       [](OrderWindowTest& t) { t.Confirm(t.guard, kPassword); },
       {kBrowsePrint, false, "0000000002", 5, {"Deseja excluir esta ordem de serviço?"}, true},
       [](OrderWindowTest& t) { EXPECT_EQ(t.guard->Edsenha->text(), kPassword); }},
      {"Retornar at the gate drops the lock", 
       [](OrderWindowTest& t) {
         Pick2(t);
         t.order->Btn_Alterar->click();
       },
       [](OrderWindowTest& t) { t.guard->Btn_Retornar->click(); }, {kBrowsePrint, false, "0000000002", 5, {}},
       [](OrderWindowTest& t) { EXPECT_FALSE(t.data->TBOrdem.Active()); }},
      {"Gravar with a checked basis whose time was blanked is refused",
       [](OrderWindowTest& t) {
         Novo(t);
         t.Fill("000001", "000002", "08:00", "10:00");
         t.order->Edhora1->setText("07:30");
         t.order->Rbhora1->setChecked(true);
         t.order->Edhora1->clear();
       },
       Gravar, {kEdit, true, "0000000006", 5, {kMsgFillDeparture}}},
      {"Retornar hides the window and closes the orders", Pick2,
       [](OrderWindowTest& t) { t.order->Btn_Retornar->click(); }, {kBrowse, false, "", 5, {}},
       [](OrderWindowTest& t) {
         EXPECT_FALSE(t.order->isVisible());
         EXPECT_FALSE(t.data->TBOrdem.Active());
       }},
  };
}

TEST_F(OrderWindowTest, StateMachineAsATable) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.title);
    TearDown();
    SetUp();
    c.arrange(*this);
    boxes->Clear();
    c.act(*this);
    const Expect& e = c.expect;
    EXPECT_EQ(Toolbar(*order), e.toolbar);
    EXPECT_EQ(order->Edcodcli->isEnabled(), e.editing);
    EXPECT_EQ(order->Edcodcli->font().bold(), !e.editing);
    EXPECT_TRUE(order->Edcliente->font().bold());
    if (*e.comanda) EXPECT_EQ(order->Edcomanda->text(), e.comanda);
    EXPECT_EQ(OrderCount(), e.orders);
    std::vector<QString> expected;
    for (const char* b : e.boxes) expected.push_back(QString::fromUtf8(b));
    EXPECT_EQ(TakeBoxes(), expected);
    EXPECT_EQ(guard->isVisible(), e.guardShown);
    if (c.check) c.check(*this);
  }
}

// ------------------------------------------------------ billing and totals

TEST_F(OrderWindowTest, BillingThroughTheWindow) {
  // Three bands from the start time: ALFA's rate 20, BRUNO's rate 10.
  order->Btn_Novo->click();
  Fill("000001", "000002", "17:00", "23:00");
  order->Rbhora2->setChecked(true);
  EXPECT_EQ(order->Edtotval->text(), "180,00");
  EXPECT_EQ(order->Edtotvalm->text(), "90,00");
  EXPECT_EQ(order->Edhora4->text(), "06:00");
  EXPECT_EQ(order->Lbtotval->text(), "180");
  order->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const char* n = "0000000006";
  EXPECT_EQ(Order(n, "TOTHORN"), "001:00");
  EXPECT_EQ(Order(n, "TOTHOR50"), "004:00");
  EXPECT_EQ(Order(n, "TOTHOR100"), "001:00");
  EXPECT_EQ(Order(n, "VALORN"), "20");
  EXPECT_EQ(Order(n, "VALOR50"), "120");
  EXPECT_EQ(Order(n, "VALOR100"), "40");
  EXPECT_EQ(Order(n, "TOTVAL"), "180");
  EXPECT_EQ(Order(n, "TOTVALMOT"), "90");
  EXPECT_EQ(Order(n, "TOTTAXA"), "0");
  EXPECT_EQ(Order(n, "HORA4"), "06:00");

  // Client package from the departure basis turned off by the package, then
  // billed at save from the start time.
  order->Btn_Novo->click();
  Fill("000002", "000001", "08:00", "09:00");
  order->Rbvalor->setChecked(true);
  SetMoney(order->Edvalor, "100", order->Edseguro);
  SetMoney(order->Edseguro, "2", order->Edtaxap);
  SetMoney(order->Edtaxap, "5", order->Edporc);
  SetMoney(order->Edporc, "10", order->Edcodmot);
  EXPECT_EQ(order->Edtotval->text(), "117,00");
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000007", "PACOTE1"), "True");
  EXPECT_EQ(Order("0000000007", "VALOR"), "100");
  EXPECT_EQ(Order("0000000007", "VALORN"), "0");
  EXPECT_EQ(Order("0000000007", "TOTHORN"), "002:00");
  EXPECT_EQ(Order("0000000007", "TOTVAL"), "117");
  EXPECT_EQ(Order("0000000007", "TOTTAXA"), "15") << "the fee total: percentage share and fee, not the package";
  EXPECT_EQ(Order("0000000007", "PORCTAXA"), "10");

  // Only departure and end, no basis: nothing billed.
  order->Btn_Novo->click();
  order->Edcodcli->setText("000001");
  Leave(order->Edcodcli, order->Eddata);
  order->Edhora1->setText("08:00");
  order->Edhora3->setText("12:00");
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000008", "TOTHORN"), "000:00");
  EXPECT_EQ(Order("0000000008", "VALORN"), "0");
  EXPECT_EQ(Order("0000000008", "HORA1"), "08:00");
}

// An order saved, reloaded and changed: what is stored and what the reload
// shows. A change that touches no billing input keeps the stored billing; one
// that leaves the times and the basis alone prices the stored band minutes
// with what the window shows; any other bills the order afresh. Default
// parameters; ALFA's rate 20, BETA's 15,50; BRUNO's rate 10.
TEST_F(OrderWindowTest, SavedChangedAndReloadedOrdersAsOneTable) {
  using T = OrderWindowTest;
  struct Case {
    const char* title;
    std::function<void(T&)> create;  // after Novo, before Gravar (nullptr: the seeded order 0000000002)
    std::function<void(T&)> change;  // after Alterar, before Gravar (nullptr: no change)
    std::vector<std::pair<const char*, const char*>> stored;  // field -> text
    std::vector<std::pair<const char*, const char*>> shown;   // control -> text after a reload
    const char* driverRateSince = nullptr;  // BRUNO's rate changed before the change
  };
  auto departure = [](T& t, const char* time) { t.order->Edhora1->setText(time); };
  const Case cases[] = {
      {"a driver package switched on in a change: the package in VALMOT, the fee total without it",
       [](T& t) {
         t.Fill("000001", "000002", "08:00", "12:00");
         t.order->Rbhora2->setChecked(true);
       },
       [](T& t) {
         t.order->Rbvalmot->setChecked(true);
         t.SetMoney(t.order->Edvalmot, "30", t.order->Edsegurom);
         t.SetMoney(t.order->Edtaxam, "2", t.order->Edporcm);
       },
       {{"VALMOT", "30"}, {"TOTVALMOT", "0"}, {"TOTTAXAM", "2"}, {"VALORN", "80"}, {"TOTVAL", "80"},
        {"TOTHORN", "004:00"}},
       {{"Edtotvalm", "32,00"}, {"Lbtotvalm", "30,00"}, {"Edvalmot", "30,00"}, {"Edtotval", "80,00"}}},
      {"a client package switched on in a change: no band values, the fee total without the package",
       [](T& t) {
         t.Fill("000001", "000002", "08:00", "10:00");
         t.order->Rbhora2->setChecked(true);
       },
       [](T& t) {
         t.order->Rbvalor->setChecked(true);
         t.SetMoney(t.order->Edvalor, "100", t.order->Edseguro);
         t.SetMoney(t.order->Edtaxap, "5", t.order->Edporc);
       },
       {{"VALORN", "0"}, {"TOTTAXA", "5"}, {"TOTVAL", "105"}, {"PACOTE1", "True"}, {"TOTVALMOT", "20"}},
       {{"Edtotval", "105,00"}, {"Lbtotval", "100,00"}, {"Lbtottax", "5"}}},
      {"billed from the departure, changed in its requester: the stored billing and basis stay",
       [departure](T& t) {
         t.Fill("000001", "000002", "09:00", "12:00");
         departure(t, "08:00");
         t.order->Rbhora1->setChecked(true);
       },
       [](T& t) { t.order->Edsolicit->setText("PEDRO"); },
       {{"TOTVAL", "80"}, {"VALORN", "80"}, {"TOTHORN", "004:00"}, {"HORA4", "04:00"}, {"BASEHORA", "SAIDA"},
        {"SOLICITANTE", "PEDRO"}},
       {{"Edtotval", "80,00"}, {"Edhora4", "04:00"}, {"Rbhora1", "1"}, {"Rbhora2", "0"}}},
      {"billed from the departure, changed in its fee: the stored minutes priced again",
       [departure](T& t) {
         t.Fill("000001", "000002", "09:00", "12:00");
         departure(t, "08:00");
         t.order->Rbhora1->setChecked(true);
       },
       [](T& t) { t.SetMoney(t.order->Edtaxap, "5", t.order->Edporc); },
       {{"TOTVAL", "85"}, {"VALORN", "80"}, {"TOTTAXA", "5"}, {"TOTVALMOT", "40"}, {"BASEHORA", "SAIDA"}},
       {{"Edtotval", "85,00"}, {"Lbtotval", "80"}}},
      {"the client package switched off: the client's rate comes back and bills the hours",
       [](T& t) {
         t.Fill("000001", "000002", "08:00", "10:00");
         t.order->Rbvalor->setChecked(true);
         t.SetMoney(t.order->Edvalor, "200", t.order->Edseguro);
         t.order->Rbvalor->setChecked(false);
         EXPECT_EQ(t.order->Edvalor->text(), "20,00");
         t.order->Rbhora2->setChecked(true);
       },
       nullptr, {{"VALOR", "20"}, {"VALORN", "40"}, {"TOTVAL", "40"}, {"PACOTE1", "False"}},
       {{"Edvalor", "20,00"}, {"Edtotval", "40,00"}}},
      {"a client package with departure and end only: the driver billed from the departure, never from 00:00",
       [departure](T& t) {
         t.Fill("000001", "000002", "  :  ", "15:00");
         departure(t, "14:00");
         t.order->Rbvalor->setChecked(true);
         t.SetMoney(t.order->Edvalor, "100", t.order->Edseguro);
       },
       nullptr,
       {{"TOTHORN", "002:00"}, {"TOTVALMOT", "20"}, {"BASEHORA", "SAIDA"}, {"TOTVAL", "100"}, {"HORA4", "02:00"}},
       {{"Edtotvalm", "20,00"}, {"Edtotval", "100,00"}}},
      {"a job across midnight with the departure blank: each day by its bands",
       [](T& t) {
         t.Fill("000001", "000002", "22:00", "02:00");
         t.order->Rbhora2->setChecked(true);
       },
       nullptr,
       {{"TOTHORN", "002:00"}, {"TOTHOR50", "000:00"}, {"TOTHOR100", "002:00"}, {"VALORN", "40"},
        {"VALOR100", "80"}, {"TOTVAL", "120"}, {"TOTVALMOT", "60"}, {"HORA4", "04:00"}},
       {{"Edtotval", "120,00"}, {"Edtotvalm", "60,00"}, {"Edhora4", "04:00"}}},
      {"a percentage as the only extra is the fee total",
       [](T& t) {
         t.Fill("000001", "000002", "08:00", "10:00");
         t.SetMoney(t.order->Edporc, "10", t.order->Edcodmot);
         t.order->Rbhora2->setChecked(true);
       },
       nullptr, {{"TOTTAXA", "4"}, {"TOTVAL", "44"}, {"PORCTAXA", "10"}}, {{"Lbtottax", "4"}, {"Edtotval", "44,00"}}},
      {"reloaded and the fee edit left as it was: the client's base has no insurance in it", nullptr,
       [](T& t) {
         t.SetMoney(t.order->Edtaxap, "5,00", t.order->Edporc);
         EXPECT_EQ(t.order->Edtotval->text(), "160,45");
       },
       {{"TOTVAL", "160,45"}, {"TOTTAXA", "18,95"}, {"VALOR50", "93"}, {"TOTVALMOT", "90"}},
       {{"Edtotval", "160,45"}, {"Lbtotval", "139,5"}, {"Edtotvalm", "93,00"}}},
      {"a driver's rate raised since: a change of the requester keeps the pay the order was stored with", nullptr,
       [](T& t) { t.order->Edsolicit->setText("PEDRO"); }, {{"TOTVALMOT", "90"}, {"SOLICITANTE", "PEDRO"}},
       {{"Edtotvalm", "93,00"}, {"Edvalmot", "20,00"}}, "20,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TearDown();
    SetUp();
    const char* n = c.create ? "0000000006" : "0000000002";
    if (c.create) {
      order->Btn_Novo->click();
      c.create(*this);
      order->Btn_Gravar->click();
    }
    if (c.driverRateSince) {
      SetDriverField("VALOR", c.driverRateSince);
    }
    if (c.change) {
      ChangeOrder(n);
      c.change(*this);
      order->Btn_Gravar->click();
    }
    EXPECT_TRUE(TakeBoxes().empty());
    for (const auto& [field, text] : c.stored) EXPECT_EQ(Order(n, field), text) << field;
    PickOrder(n);
    for (const auto& [control, text] : c.shown) {
      QWidget* w = tq::ui::FindControl(order, QString::fromLatin1(control));
      ASSERT_NE(w, nullptr) << control;
      const auto* b = qobject_cast<const QAbstractButton*>(w);
      EXPECT_EQ(b ? QString(b->isChecked() ? "1" : "0") : tq::ui::ControlText(w), text) << control;
    }
  }
}

// A percentage shown "0,00" is stored as 0 and, once Gravar wrote it, shown
// as it was stored.
TEST_F(OrderWindowTest, APercentageOfZeroShowsAsStored) {
  ChangeOrder("0000000002");
  SetMoney(order->Edporc, "0,00", order->Edcodmot);
  SetMoney(order->Edporcm, "0,00", order->Edmar);
  order->Btn_Gravar->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Order("0000000002", "PORCTAXA"), "0");
  EXPECT_EQ(Order("0000000002", "PORCTAXAM"), "0");
  EXPECT_EQ(order->Edporc->text(), "0");
  EXPECT_EQ(order->Edporcm->text(), "0");
}

// Every path of a change through the window, as the user takes it: the
// totals the window shows before Gravar are the ones stored, and the ones a
// reload shows, worked out by hand. The order (ALFA at 20,00 an hour, BRUNO
// at 10,00): departure 08:00, start 08:30, end 12:30 billed from the start
// (4 h normal), client fee 5 and insurance 2 (87,00), driver fee 3 and
// insurance 1 (44,00). Where said, BRUNO's rate is 16,00 by the change.
TEST_F(OrderWindowTest, EveryChangePathStoresWhatTheWindowShowed) {
  using T = OrderWindowTest;
  auto plain = [](T& t) {
    t.Fill("000001", "000002", "08:30", "12:30");
    t.order->Edhora1->setText("08:00");
    t.SetMoney(t.order->Edtaxap, "5", t.order->Edporc);
    t.SetMoney(t.order->Edseguro, "2", t.order->Edtaxap);
    t.SetMoney(t.order->Edtaxam, "3", t.order->Edporcm);
    t.SetMoney(t.order->Edsegurom, "1", t.order->Edtaxam);
    t.order->Rbhora2->setChecked(true);
  };
  // The client's package of 100,00 instead of the hours (billed from the start).
  auto clientPackage = [plain](T& t) {
    plain(t);
    t.order->Rbvalor->setChecked(true);
    t.SetMoney(t.order->Edvalor, "100", t.order->Edseguro);
  };
  // The driver's package of 30,00.
  auto driverPackage = [plain](T& t) {
    plain(t);
    t.order->Rbvalmot->setChecked(true);
    t.SetMoney(t.order->Edvalmot, "30", t.order->Edsegurom);
  };
  // Start and end only, the client's package.
  auto startOnlyPackage = [plain](T& t) {
    plain(t);
    t.order->Edhora1->setText("  :  ");
    t.order->Rbvalor->setChecked(true);
    t.SetMoney(t.order->Edvalor, "100", t.order->Edseguro);
  };
  // Departure and end only, no basis, no extras: nothing billed.
  auto departureOnly = [](T& t) {
    t.Fill("000001", "000002", "  :  ", "15:00");
    t.order->Edhora1->setText("14:00");
  };
  auto money = [](tq::ui::Edit* TTramelquin0021_0::*edit, const char* text) {
    return [edit, text](T& t) { t.SetMoney(t.order->*edit, text, t.order->Edcodmot); };
  };
  struct Case {
    const char* title;
    std::function<void(T&)> create;  // after Novo (nullptr: the seeded order 0000000002, stored without a basis)
    bool raised;                     // BRUNO's rate 16,00 by the change
    std::function<void(T&)> change;  // after Alterar
    const char* clientTotal;
    const char* driverTotal;
    const char* hours = nullptr;  // HORA4 stored, when said
  };
  const Case cases[] = {
      {"the end changed and back: the hours as stored", plain, false,
       [](T& t) {
         t.order->Edhora3->setText("13:30");
         Leave(t.order->Edhora3, t.order->Edseguro);
         t.order->Edhora3->setText("12:30");
         Leave(t.order->Edhora3, t.order->Edseguro);
       },
       "87,00", "44,00", "04:00"},
      {"the requester only", plain, true, [](T& t) { t.order->Edsolicit->setText("PEDRO"); }, "87,00", "44,00"},
      {"the departure alone, billed from the start", plain, true,
       [](T& t) {
         t.order->Edhora1->setText("07:00");
         Leave(t.order->Edhora1, t.order->Edhora2);
       },
       "87,00", "44,00"},
      {"the start alone: both sides billed again, the driver at his rate", plain, true,
       [](T& t) {
         t.order->Edhora2->setText("09:30");
         Leave(t.order->Edhora2, t.order->Edhora3);
       },
       "67,00", "52,00"},
      {"the end alone", plain, true,
       [](T& t) {
         t.order->Edhora3->setText("13:30");
         Leave(t.order->Edhora3, t.order->Edseguro);  // Edvalor is off without the package
       },
       "107,00", "84,00"},
      {"the basis: from the departure", plain, true, [](T& t) { t.order->Rbhora1->setChecked(true); }, "97,00",
       "76,00"},
      {"the client's package on", plain, true,
       [](T& t) {
         t.order->Rbvalor->setChecked(true);
         t.SetMoney(t.order->Edvalor, "100", t.order->Edseguro);
       },
       "107,00", "44,00"},
      {"the client's package off: his rate over the stored hours", clientPackage, true,
       [](T& t) { t.order->Rbvalor->setChecked(false); }, "87,00", "44,00"},
      {"the driver's package on", plain, true,
       [](T& t) {
         t.order->Rbvalmot->setChecked(true);
         t.SetMoney(t.order->Edvalmot, "30", t.order->Edsegurom);
       },
       "87,00", "34,00"},
      {"the driver's package off: his rate of today over the hours", driverPackage, true,
       [](T& t) { t.order->Rbvalmot->setChecked(false); }, "87,00", "68,00"},
      {"the client's fee", plain, true, money(&TTramelquin0021_0::Edtaxap, "8"), "90,00", "44,00"},
      {"the client's insurance", plain, true, money(&TTramelquin0021_0::Edseguro, "4"), "89,00", "44,00"},
      {"the client's percentage", plain, true, money(&TTramelquin0021_0::Edporc, "10"), "95,00", "44,00"},
      {"the driver's fee: his stored band pay", plain, true, money(&TTramelquin0021_0::Edtaxam, "6"), "87,00",
       "47,00"},
      {"the driver's insurance", plain, true, money(&TTramelquin0021_0::Edsegurom, "2"), "87,00", "45,00"},
      {"the driver's percentage", plain, true, money(&TTramelquin0021_0::Edporcm, "10"), "87,00", "48,00"},
      {"the rate: another driver, at his rate", plain, true,
       [](T& t) {
         t.order->Edcodmot->setText("000001");
         Leave(t.order->Edcodmot, t.order->Edsegurom);
       },
       "87,00", "52,00"},
      {"a client package switched on with departure and end only: billed from the departure", departureOnly, false,
       [](T& t) {
         t.order->Rbvalor->setChecked(true);
         t.SetMoney(t.order->Edvalor, "100", t.order->Edseguro);
       },
       "100,00", "20,00"},
      {"a client package switched off with start and end only and no basis: the extras alone, no hours",
       startOnlyPackage, false, [](T& t) { t.order->Rbvalor->setChecked(false); }, "7,00", "4,00", ""},
      {"an order stored before the basis was kept, its end changed: from the start its minutes show", nullptr, false,
       [](T& t) {
         t.order->Edhora3->setText("23:30");
         Leave(t.order->Edhora3, t.order->Edseguro);  // Edvalor is off without the package
       },
       "177,50", "103,00"},
      {"an end equal to the start: the minimum, not a whole day", plain, false,
       [](T& t) {
         t.order->Edhora3->setText("08:30");
         Leave(t.order->Edhora3, t.order->Edseguro);  // Edvalor is off without the package
       },
       "47,00", "24,00"},
      {"an end typed 24:30: the next day's bands", plain, false,
       [](T& t) {
         t.order->Edhora2->setText("23:00");
         t.order->Edhora3->setText("24:30");
         Leave(t.order->Edhora3, t.order->Edseguro);  // Edvalor is off without the package
       },
       "67,00", "34,00"},
      {"the same job ended 00:30, the departure blank", plain, false,
       [](T& t) {
         t.order->Edhora1->setText("  :  ");
         t.order->Edhora2->setText("23:00");
         t.order->Edhora3->setText("00:30");
         Leave(t.order->Edhora3, t.order->Edseguro);  // Edvalor is off without the package
       },
       "67,00", "34,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TearDown();
    SetUp();
    const char* n = c.create ? "0000000006" : "0000000002";
    if (c.create) {
      order->Btn_Novo->click();
      c.create(*this);
      order->Btn_Gravar->click();
      ASSERT_EQ(TakeBoxes(), std::vector<QString>{});
      ASSERT_EQ(OrderCount(), 6u);
    }
    if (c.raised) SetDriverField("VALOR", "16,00");
    ChangeOrder(n);
    c.change(*this);
    const QString shownClient = order->Edtotval->text(), shownDriver = order->Edtotvalm->text();
    EXPECT_EQ(shownClient, c.clientTotal) << "shown before Gravar";
    EXPECT_EQ(shownDriver, c.driverTotal) << "shown before Gravar";
    const std::string shownHours = order->Edhora4->text().toStdString();
    if (c.hours) EXPECT_EQ(TimeFilled(shownHours) ? shownHours : std::string(), c.hours) << "shown before Gravar";
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    EXPECT_EQ(order->Edtotval->text(), shownClient) << "nothing after Gravar the user did not see";
    EXPECT_EQ(order->Edtotvalm->text(), shownDriver) << "nothing after Gravar the user did not see";
    auto field = [n](const char* name) { return Order(n, name); };
    EXPECT_EQ(tq::core::OrderClientTotal(field), shownClient.toStdString()) << "stored";
    EXPECT_EQ(tq::core::OrderDriverTotal(field), shownDriver.toStdString()) << "stored";
    if (c.hours) EXPECT_EQ(field("HORA4"), c.hours) << "stored";
    PickOrder(n);
    EXPECT_EQ(order->Edtotval->text(), shownClient) << "reloaded";
    EXPECT_EQ(order->Edtotvalm->text(), shownDriver) << "reloaded";
  }
}

// An order stored before the basis was kept whose band minutes no basis
// gives (the parameters changed since): a change of its times is billed only
// from a basis the user checks.
TEST_F(OrderWindowTest, AChangeOfTimesAsksForTheBasisItCannotTell) {
  tq::testing::AddRow("tbordem", {{"COMANDA", "0000000009"}, {"DATA", "02/03/2026"}, {"CODCLI", "000001"},
                                  {"CLIENTE", "ALFA COMERCIO LTDA"}, {"CODMOT", "000002"}, {"MOTOBOY", "BRUNO SOUZA"},
                                  {"HORA2", "08:00"}, {"HORA3", "10:00"}, {"HORA4", "02:00"}, {"TOTHORN", "003:00"},
                                  {"TOTHOR50", "000:00"}, {"TOTHOR100", "000:00"}, {"VALOR", "20,00"},
                                  {"VALORN", "60"}, {"TOTVAL", "60,00"}, {"PACOTE1", "False"}, {"VALMOT", "0,00"},
                                  {"TOTVALMOT", "30"}, {"PACOTE2", "False"}, {"PAGAMENTO", "FATURADO"}});
  ChangeOrder("0000000009");
  EXPECT_FALSE(order->Rbhora1->isChecked());
  EXPECT_FALSE(order->Rbhora2->isChecked());
  // A change of no time keeps its minutes.
  SetMoney(order->Edtaxap, "1", order->Edporc);
  EXPECT_EQ(order->Edtotval->text(), "61,00");
  order->Edhora3->setText("11:00");
  Leave(order->Edhora3, order->Edvalor);
  order->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgSelectBasis)});
  EXPECT_EQ(Order("0000000009", "HORA3"), "10:00") << "nothing stored";
  EXPECT_EQ(order->Btn_Gravar->isEnabled(), true) << "the change goes on";
  order->Rbhora2->setChecked(true);
  EXPECT_EQ(order->Edtotval->text(), "61,00") << "08:00-11:00 at 20 + 1";
  EXPECT_EQ(order->Edtotvalm->text(), "30,00");
  order->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
  EXPECT_EQ(Order("0000000009", "TOTHORN"), "003:00");
  EXPECT_EQ(Order("0000000009", "BASEHORA"), "INICIAL");
  EXPECT_EQ(Order("0000000009", "TOTVAL"), "61");
}

// A total the window did not show is never stored, nor a rate it did not
// show: the driver's rate changed by another station after the window
// showed the pay (an amount, or a text no amount holds): Gravar shows the
// rate it bills in the driver's value edit, the new totals, and refuses
// once; the next Gravar stores what is shown. A rate no amount holds is
// shown as stored, named, and refused until his record holds an amount.
// The driver's rate another station changes between Novo and Gravar: read
// to the cent as his value edit shows it, a change below the cent is none
// (nothing said, billed as shown); another cent is shown with the totals
// calculated again and the save refused once. A text no amount holds is
// held as stored and refused, also where it shows as the rate on view or as
// the rate it is corrected to, and let go once his record is corrected.
TEST_F(OrderWindowTest, GravarStoresNoTotalTheWindowDidNotShow) {
  const QString recomputed = QString::fromUtf8(kMsgTotalsRecomputed);
  auto damaged = [](const char* text) {
    return QString::fromUtf8("'%1' não é um valor numérico válido (tbmotociclista, registro COD 000002, campo VALOR).")
        .arg(QString::fromUtf8(text));
  };
  auto storeText = [](const char* text) {
    return [text] { tq::testing::StoreTextAsIs("tbmotociclista.db", "VALOR", text, {{"COD", "000002"}}); };
  };
  struct Case {
    const char* what;
    std::function<void()> change;  // another station's, between Novo and Gravar
    const char* shown;             // the driver's value edit at the first Gravar
    QString said;                  // its box ("": none, the order stored)
    const char* clientTotal;  // shown at the first Gravar ("": none, nothing billed)
    const char* driverTotal;
    bool held = false;  // a text no amount holds, corrected to 12,00 afterwards
  };
  const Case cases[] = {
      {"raised to 16,00", [] { SetDriverField("VALOR", "16,00"); }, "16,00", recomputed, "40,00", "32,00"},
      {"raised to 12,00", [] { SetDriverField("VALOR", "12,00"); }, "12,00", recomputed, "40,00", "24,00"},
      {"raised below the cent, to 10,004", [] { SetDriverField("VALOR", "10,004"); }, "10,00", "", "40,00", "20,00"},
      {"raised to 10,005, a cent", [] { SetDriverField("VALOR", "10,005"); }, "10,01", recomputed, "40,00", "20,02"},
      {"raised to 10,01", [] { SetDriverField("VALOR", "10,01"); }, "10,01", recomputed, "40,00", "20,02"},
      {"a text no amount holds", storeText("1,5"), "1,5", damaged("1,5"), "", "", true},
      {"a text no amount holds, as the rate on view", storeText("10,00"), "10,00", damaged("10,00"), "", "", true},
      {"a text no amount holds, as the rate it is corrected to", storeText("12,00"), "12,00", damaged("12,00"), "",
       "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    order->Btn_Novo->click();
    Fill("000001", "000002", "08:00", "10:00");
    order->Rbhora2->setChecked(true);
    EXPECT_EQ(order->Edvalmot->text(), "10,00");
    EXPECT_EQ(order->Edtotval->text(), "40,00");
    EXPECT_EQ(order->Edtotvalm->text(), "20,00");
    c.change();
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), c.said.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.said});
    EXPECT_EQ(OrderCount(), c.said.isEmpty() ? 6u : 5u);
    EXPECT_EQ(order->Edvalmot->text(), c.shown) << "the rate billed";
    EXPECT_EQ(order->Edtotval->text(), c.clientTotal);
    EXPECT_EQ(order->Edtotvalm->text(), c.driverTotal);
    std::string billed = c.driverTotal, rate = c.shown;
    if (c.held) {
      EXPECT_EQ(HeldStoredValue(order->Edvalmot), c.said.toStdString()) << "held as stored";
      order->Btn_Gravar->click();
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{c.said}) << "refused again";
      EXPECT_EQ(OrderCount(), 5u);
      // Corrected in his record: shown and billed, once seen.
      SetDriverField("VALOR", "12,00");
      order->Btn_Gravar->click();
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{recomputed});
      EXPECT_EQ(order->Edvalmot->text(), "12,00");
      EXPECT_EQ(order->Edtotval->text(), "40,00");
      EXPECT_EQ(order->Edtotvalm->text(), "24,00");
      EXPECT_FALSE(HeldStoredValue(order->Edvalmot));
      billed = "24,00";
      rate = "12,00";
    }
    if (!c.said.isEmpty()) {
      order->Btn_Gravar->click();
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    }
    if (OrderCount() != 6u) {
      ADD_FAILURE() << "not stored";
      continue;
    }
    EXPECT_EQ(Order("0000000006", "TOTVAL"), "40");
    EXPECT_EQ(tq::values::MoneyText(Order("0000000006", "TOTVALMOT")), billed);
    EXPECT_EQ(order->Edvalmot->text(), QString::fromStdString(rate));
    EXPECT_EQ(order->Edtotvalm->text(), QString::fromStdString(billed));
  }
}

// A client's and a driver's hour rate stored past the cent (the import of
// the older edition's registrations keeps such values) is read to the cent,
// half away from zero, wherever it is read: both value edits show it, and
// the hours bill that rate, the client's and the driver's alike, while
// typing, at Gravar, stored, reloaded and billed again by a change.
TEST_F(OrderWindowTest, ARateBeyondTheCentIsBilledAsShown) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* twoHours;    // 08:00-10:00
    const char* threeHours;  // changed to 08:00-11:00
  };
  const Case cases[] = {
      {"10,125", "10,13", "20,26", "30,39"},   {"10,005", "10,01", "20,02", "30,03"},
      {"10,004", "10,00", "20,00", "30,00"},   {"0,125", "0,13", "0,26", "0,39"},
      {"10,135", "10,14", "20,28", "30,42"},   {"0,005", "0,01", "0,02", "0,03"},
      {"99,995", "100,00", "200,00", "300,00"},
      // A rate a program computed in doubles, just below the half cent.
      {"10,0049999999999", "10,00", "20,00", "30,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetStoredField("tbclientes", "CODCLI", "000001", "VALOR", c.stored);
    SetDriverField("VALOR", c.stored);
    order->Btn_Novo->click();
    const std::string n = order->Edcomanda->text().toStdString();
    auto field = [&n](const char* name) { return Order(n.c_str(), name); };
    Fill("000001", "000002", "08:00", "10:00");
    order->Rbhora2->setChecked(true);
    auto shows = [this, &c](const std::string& total, const char* when) {
      EXPECT_EQ(order->Edvalor->text().toStdString(), c.shown) << when;
      EXPECT_EQ(order->Edvalmot->text().toStdString(), c.shown) << when;
      EXPECT_EQ(order->Edtotval->text().toStdString(), total) << when;
      EXPECT_EQ(order->Edtotvalm->text().toStdString(), total) << when;
    };
    shows(c.twoHours, "typed");
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{}) << "nothing calculated again";
    shows(c.twoHours, "at Gravar");
    EXPECT_EQ(tq::values::MoneyText(field("VALOR")), c.shown);
    EXPECT_EQ(tq::values::MoneyText(field("TOTVAL")), c.twoHours);
    EXPECT_EQ(tq::core::OrderDriverTotal(field), c.twoHours);
    PickOrder(n.c_str());
    shows(c.twoHours, "reloaded");

    ChangeOrder(n.c_str());
    order->Edhora3->setText("11:00");
    Leave(order->Edhora3, order->Edseguro);
    shows(c.threeHours, "changed");
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    EXPECT_EQ(tq::values::MoneyText(field("TOTVAL")), c.threeHours);
    EXPECT_EQ(tq::core::OrderDriverTotal(field), c.threeHours);
    PickOrder(n.c_str());
    shows(c.threeHours, "changed, reloaded");
  }
}

// An order's stored inputs past what their inputs show (a package, an
// insurance or a fee past the cent, a percentage past the hundredth: another
// tool's writing) are read as their inputs show them: the driver's total on
// view, at Gravar, stored and in every report is the one their shown values
// give, Gravar of the order untouched says nothing and stores what was shown,
// and a change bills the values shown.
TEST_F(OrderWindowTest, StoredInputsPastTheirPrecisionAreReadAsShown) {
  using Texts = std::vector<std::pair<const char*, const char*>>;
  struct Shown {
    const char *edit, *field, *text;
  };
  struct Case {
    const char* comanda;
    Texts stored;              // tbordem's fields as another tool wrote them
    std::vector<Shown> shown;  // their inputs on view, and the fields as Gravar stores them
    const char *clientTotal, *driverTotal;
    Texts typed;  // then typed in a change
    const char *changedClient, *changedDriver;
  };
  const Case cases[] = {
      // The driver's package and insurance: 10,13 + 10,13 (not 20,25).
      {"0000000003",
       {{"VALMOT", "10,125"}, {"SEGUROM", "10,125"}},
       {{"Edvalmot", "VALMOT", "10,13"}, {"Edsegurom", "SEGUROM", "10,13"}},
       "100,00",
       "20,26",
       {{"Edsegurom", "1"}},
       "100,00",
       "11,13"},
      // An hourly order (client 139,5 of band values, driver 90 of band pay
      // and a fee total of 3): 10,01 % and 5,01 of the client's, 12,35 % and
      // 3,01 of the driver's (161,46 and 105,12 as stored).
      {"0000000002",
       {{"PORCTAXA", "10,005"},
        {"TAXAPERIM", "5,005"},
        {"PORCTAXAM", "12,345"},
        {"TAXAPERIMM", "3,005"},
        {"SEGUROM", "0,125"}},
       {{"Edporc", "PORCTAXA", "10,01"},
        {"Edtaxap", "TAXAPERIM", "5,01"},
        {"Edporcm", "PORCTAXAM", "12,35"},
        {"Edtaxam", "TAXAPERIMM", "3,01"},
        {"Edsegurom", "SEGUROM", "0,13"}},
       "160,45",
       "93,13",
       {{"Edseguro", "3"}, {"Edsegurom", "1"}},
       "161,47",
       "105,13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comanda);
    for (const auto& [name, value] : c.stored) SetStoredField("tbordem", "COMANDA", c.comanda, name, value);
    auto field = [&c](const char* name) { return Order(c.comanda, name); };
    auto edit = [this](const char* name) { return order->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    auto shows = [&](const char* client, const char* driver, const char* when) {
      for (const Shown& s : c.shown) EXPECT_EQ(edit(s.edit)->text().toStdString(), s.text) << s.edit << ", " << when;
      EXPECT_EQ(order->Edtotval->text().toStdString(), client) << when;
      EXPECT_EQ(order->Edtotvalm->text().toStdString(), driver) << when;
    };
    PickOrder(c.comanda);
    shows(c.clientTotal, c.driverTotal, "loaded");
    EXPECT_EQ(tq::core::OrderDriverTotal(field), c.driverTotal) << "as every report reads it";

    ChangeOrder(c.comanda);
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{}) << "nothing calculated again";
    shows(c.clientTotal, c.driverTotal, "at Gravar");
    for (const Shown& s : c.shown) EXPECT_EQ(tq::values::MoneyText(field(s.field)), s.text) << s.field << " stored";
    EXPECT_EQ(tq::values::MoneyText(field("TOTVAL")), c.clientTotal);
    EXPECT_EQ(tq::core::OrderDriverTotal(field), c.driverTotal);

    ChangeOrder(c.comanda);
    for (const auto& [name, text] : c.typed) SetMoney(edit(name), text, order->Edobs);
    EXPECT_EQ(order->Edtotval->text().toStdString(), c.changedClient) << "typed";
    EXPECT_EQ(order->Edtotvalm->text().toStdString(), c.changedDriver) << "typed";
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    EXPECT_EQ(tq::values::MoneyText(field("TOTVAL")), c.changedClient);
    EXPECT_EQ(tq::core::OrderDriverTotal(field), c.changedDriver);
    PickOrder(c.comanda);
    EXPECT_EQ(order->Edtotval->text().toStdString(), c.changedClient) << "reloaded";
    EXPECT_EQ(order->Edtotvalm->text().toStdString(), c.changedDriver) << "reloaded";
  }
}

// A folder as each earlier state of the program left it (the package inside
// the fee totals where no rewrite took it out), opened by this version:
// every order shows the totals and fee totals it showed as this version
// stored it (which are the totals the previous version showed) and stores
// the same fee totals, packages without insurance, fee or percentage too;
// a change that touches no billing input keeps them. Where a build without
// the fee rewrite opened the file, each side of a package order is judged
// by every term of its rule: a client package whose total also holds band
// values and insurance each more than half the package, a driver package
// whose percentage share and fee are each more than half of it.
TEST_F(OrderWindowTest, OrdersOfEveryEarlierStateShowTheTotalsTheyShowed) {
  struct Case {
    const char* comanda;
    void (*inputs)(OrderInputs&);
    const char* clientTotal;
    const char* driverTotal;
    // Fields then written into the stored row, as the previous version left them.
    std::vector<std::pair<const char*, const char*>> written = {};
  };
  const Case cases[] = {
      {"0000000003", nullptr, "100,00", "50,00"},  // the seeded packages without extras
      {"0000000011", [](OrderInputs& in) { in.driverPackage = true, in.driverValue = "30,00", in.driverInsurance = "1,00"; },
       "40,00", "31,00"},
      {"0000000012",
       [](OrderInputs& in) {
         in.clientPackage = true, in.clientValue = "100,00", in.clientFee = "5,00";
         in.driverPackage = true, in.driverValue = "25,00", in.driverFee = "7,00", in.driverInsurance = "9,00";
       },
       "105,00", "41,00"},
      {"0000000013", [](OrderInputs& in) { in.driverPackage = true, in.driverValue = "20,00"; }, "40,00", "20,00"},
      {"0000000014", [](OrderInputs& in) { in.clientPercent = "10", in.driverFee = "3,00", in.driverPercent = "5"; },
       "44,00", "24,00"},
      // Client: the package 100, insurance 90, fee 5 and band values 60, 70
      // and 80 in its total (405). Driver: the package 20, 60 % of it (12),
      // a fee of 15 and insurance of 9.
      {"0000000015",
       [](OrderInputs& in) {
         in.clientPackage = true, in.clientValue = "100,00", in.clientFee = "5,00", in.clientInsurance = "90,00";
         in.driverPackage = true, in.driverValue = "20,00", in.driverPercent = "60", in.driverFee = "15,00",
         in.driverInsurance = "9,00";
       },
       "405,00", "56,00", {{"VALORN", "60"}, {"VALOR50", "70"}, {"VALOR100", "80"}, {"TOTVAL", "405"}}},
  };
  for (const Case& c : cases) {
    if (!c.inputs) continue;
    OrderInputs in;
    in.clientCode = "000001";
    in.driverCode = "000002";
    in.clientValue = "20,00";
    in.start = "08:00";
    in.end = "10:00";
    in.startChecked = true;
    c.inputs(in);
    tq::testing::AddBilledOrder({c.comanda, "02/03/2026", "ALFA COMERCIO LTDA", "BRUNO SOUZA", "FATURADO", in});
    if (c.written.empty()) continue;
    tq::data::Table t("Tramelquin2007", "tbordem");
    t.SetIndexFieldNames("COMANDA");
    t.Open();
    ASSERT_TRUE(t.FindKey({c.comanda}));
    t.Edit();
    for (const auto& [field, value] : c.written) t.FieldByName(field).SetAsString(value);
    t.Post();
  }
  // What each order shows and stores as this version stored it.
  auto shown = [this](const char* comanda) {
    PickOrder(comanda);
    std::vector<std::string> v;
    for (QWidget* w : std::initializer_list<QWidget*>{order->Edtotval, order->Edtotvalm, order->Lbtottax,
                                                       order->Lbtottaxm, order->Lbtotval, order->Lbtotvalm})
      v.push_back(w->objectName().toStdString() + " " + tq::ui::ControlText(w).toStdString());
    for (const char* field : {"TOTTAXA", "TOTTAXAM"}) v.push_back(std::string(field) + " " + Order(comanda, field));
    return v;
  };
  std::map<std::string, std::vector<std::string>> asStored;
  for (const Case& c : cases) {
    asStored[c.comanda] = shown(c.comanda);
    EXPECT_EQ(order->Edtotval->text(), c.clientTotal) << c.comanda;
    EXPECT_EQ(order->Edtotvalm->text(), c.driverTotal) << c.comanda;
  }
  using tq::testing::EarlierOrders;
  struct Earlier {
    EarlierOrders state;
    tq::testing::BilledByTextOrderBuild billed;
  };
  const Earlier earlier[] = {
      {EarlierOrders::Previous, {}},
      {EarlierOrders::OpenedByTextOrderBuild, {{"0000000012"}, {"0000000011", "0000000013", "0000000015"}}},
      {EarlierOrders::OpenedByFeeRewriteBuild, {}},
      {EarlierOrders::OpenedByBothBuilds, {{"0000000003", "0000000015"}, {"0000000012"}}},
      {EarlierOrders::MadeByTextOrderBuild, {}},
      {EarlierOrders::MadeByTextOrderBuildThenFee, {}},
      {EarlierOrders::MadeByFeeRewriteBuild, {}},
  };
  order->Btn_Limpar->click();
  const tq::testing::SavedOrderFile asStoredFile;
  for (const Earlier& e : earlier) {
    SCOPED_TRACE(tq::testing::Name(e.state));
    order->Btn_Limpar->click();
    asStoredFile.Restore();
    tq::testing::StoreOrdersAs(e.state, e.billed);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.comanda);
      EXPECT_EQ(shown(c.comanda), asStored[c.comanda]);
      ChangeOrder(c.comanda);
      order->Edsolicit->setText("OUTRO");
      order->Btn_Gravar->click();
      EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
      auto field = [&c](const char* name) { return Order(c.comanda, name); };
      EXPECT_EQ(tq::core::OrderClientTotal(field), c.clientTotal);
      EXPECT_EQ(tq::core::OrderDriverTotal(field), c.driverTotal);
      EXPECT_EQ(shown(c.comanda), asStored[c.comanda]) << "after a change";
    }
  }
}

// Package orders alike on both sides (a client package of 100,00 with a fee
// of 5,00; a driver package of 20,00 with 60 % and a fee of 15,00), stored
// by the window's billing, as orders an earlier state's rewrite reads.
void AddPackageOrders(std::initializer_list<const char*> comandas) {
  for (const char* comanda : comandas) {
    OrderInputs in;
    in.clientCode = "000001";
    in.driverCode = "000002";
    in.start = "08:00";
    in.end = "10:00";
    in.startChecked = true;
    in.clientPackage = true, in.clientValue = "100,00", in.clientFee = "5,00";
    in.driverPackage = true, in.driverValue = "20,00", in.driverPercent = "60", in.driverFee = "15,00";
    tq::testing::AddBilledOrder({comanda, "02/03/2026", "ALFA COMERCIO LTDA", "BRUNO SOUZA", "FATURADO", in});
  }
}

// Runs `text` on the order file as another program does; the values of the
// rows it gives, each followed by a blank ("NULL" for none).
std::string OrderFileSql(const std::string& text) {
  const std::filesystem::path file = tq::data::ResolveDatabase("Tramelquin2007") / "tbordem.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  tq::data::RegisterTextOrder(db);
  std::string out;
  sqlite3_exec(
      db, text.c_str(),
      [](void* o, int n, char** v, char**) {
        for (int i = 0; i < n; ++i) *static_cast<std::string*>(o) += std::string(v[i] ? v[i] : "NULL") + " ";
        return 0;
      },
      &out, nullptr);
  sqlite3_close(db);
  return out;
}

// A stored field of an order as SQL reads it: its type and value.
std::string StoredFee(const char* field, const char* comanda) {
  return OrderFileSql(std::string("SELECT typeof(") + field + "), " + field + " FROM tbordem WHERE COMANDA = '" +
                      comanda + "'");
}

// The package taken out of an earlier state's fee totals reads amounts only:
// an order holding a text, a BLOB or a number past the amounts in a field
// that rewrite reads keeps its fee totals as stored (SQL would read "1,5"
// as 1, "12abc" and x'3135' as 12 and 15), while an order beside it loses
// its package.
TEST_F(OrderWindowTest, TheFeeRewriteOfAnEarlierStateReadsOnlyAmounts) {
  AddPackageOrders({"0000000021", "0000000022"});
  const auto sql = OrderFileSql;
  const auto fee = StoredFee;
  struct Case {
    const char* field;
    const char* stored;     // as SQL writes it
    const char* total;      // the fee total of the side that reads it
    bool previousReads;     // the rewrite of the previous version's file reads it too
  };
  const Case cases[] = {
      {"VALMOT", "'12abc'", "TOTTAXAM", true},      {"VALOR", "'1,5'", "TOTTAXA", true},
      {"TOTTAXAM", "1e17", "TOTTAXAM", true},       {"VALOR", "9e999", "TOTTAXA", true},
      {"PORCTAXAM", "'1,5'", "TOTTAXAM", false},    {"TAXAPERIMM", "'2,5'", "TOTTAXAM", false},
      {"TOTVAL", "'1.234,56'", "TOTTAXA", false},   {"SEGURO", "-9e999", "TOTTAXA", false},
      {"VALMOT", "x'3135'", "TOTTAXAM", true},      {"TOTVAL", "x'313035'", "TOTTAXA", false},
  };
  const tq::testing::SavedOrderFile stored;
  using tq::testing::EarlierOrders;
  for (EarlierOrders state : {EarlierOrders::Previous, EarlierOrders::OpenedByTextOrderBuild}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tq::testing::Name(state)) + ", " + c.field + " " + c.stored);
      stored.Restore();
      tq::testing::StoreOrdersAs(state);
      sql(std::string("UPDATE tbordem SET ") + c.field + " = " + c.stored + " WHERE COMANDA = '0000000021'");
      const std::string held = fee(c.total, "0000000021");
      {
        tq::data::Table t("Tramelquin2007", "tbordem");
        t.Open();
      }
      const bool read = state != EarlierOrders::Previous || c.previousReads;
      for (const char* total : {"TOTTAXA", "TOTTAXAM"}) {
        SCOPED_TRACE(total);
        // The two orders are alike but for the value planted.
        const std::string now = fee(total, "0000000021"), beside = fee(total, "0000000022");
        if (read && std::string(total) == c.total) EXPECT_EQ(now, held) << "rewritten from a value no amount holds";
        else EXPECT_EQ(now, beside);
      }
      EXPECT_NE(fee(c.total, "0000000022"), held) << "the order beside it kept its package";
    }
  }
}

// The same rewrite reads an empty text as every reader of the program reads
// it: nothing, as NULL is. A package order holding '' in a field the
// rewrite reads gets the fee totals of the same order holding NULL there:
// its package taken out where the order's other fields still give its fee
// total (the client's total, insurance and band values beside its fee;
// every field in a file of the previous version, whose every package order
// holds the package), kept where the package value is the one emptied, and
// where the driver's percentage or fee emptied leaves no field that gives
// his fee total (the orders were billed with 60 % and 15,00).
TEST_F(OrderWindowTest, TheFeeRewriteOfAnEarlierStateReadsAnEmptyTextAsNothing) {
  AddPackageOrders({"0000000021", "0000000022", "0000000023"});
  struct Case {
    const char* field;
    const char* total;  // the fee total of the side that reads it
    bool takenOut;      // its package taken out, as from the order beside it
    bool told = true;   // ... also in a file a build of this program opened
  };
  const Case cases[] = {
      {"PORCTAXAM", "TOTTAXAM", true, false}, {"TAXAPERIMM", "TOTTAXAM", true, false}, {"TOTVAL", "TOTTAXA", true},
      {"SEGURO", "TOTTAXA", true},            {"VALORN", "TOTTAXA", true},             {"VALOR50", "TOTTAXA", true},
      {"VALOR100", "TOTTAXA", true},          {"VALOR", "TOTTAXA", false},             {"VALMOT", "TOTTAXAM", false},
  };
  const tq::testing::SavedOrderFile stored;
  using tq::testing::EarlierOrders;
  for (EarlierOrders state : {EarlierOrders::Previous, EarlierOrders::OpenedByTextOrderBuild}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tq::testing::Name(state)) + ", " + c.field);
      stored.Restore();
      tq::testing::StoreOrdersAs(state);
      const std::string held = StoredFee(c.total, "0000000021");
      OrderFileSql(std::string("UPDATE tbordem SET ") + c.field + " = '' WHERE COMANDA = '0000000021'");
      OrderFileSql(std::string("UPDATE tbordem SET ") + c.field + " = NULL WHERE COMANDA = '0000000022'");
      ASSERT_EQ(StoredFee(c.field, "0000000021"), "text  ");
      {
        tq::data::Table t("Tramelquin2007", "tbordem");
        t.Open();
      }
      for (const char* total : {"TOTTAXA", "TOTTAXAM"})
        EXPECT_EQ(StoredFee(total, "0000000021"), StoredFee(total, "0000000022")) << total << ": '' is not NULL";
      if (c.takenOut && (c.told || state == EarlierOrders::Previous)) {
        EXPECT_NE(StoredFee(c.total, "0000000021"), held) << "the package kept";
        EXPECT_EQ(StoredFee(c.total, "0000000021"), StoredFee(c.total, "0000000023"));
      } else {
        EXPECT_EQ(StoredFee(c.total, "0000000021"), held) << "no field gives the fee total";
      }
    }
  }
}

// The order file put back as a new file, as a copy from a backup is: the
// next opening in this program reads it afresh (a file it had open is not
// reused).
void OrderFileAsANewFile() {
  const std::filesystem::path file = tq::data::ResolveDatabase("Tramelquin2007") / "tbordem.db";
  const std::filesystem::path copy = file.string() + ".restored";
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(copy, file);
}

// The order file as the build before this one left the file as it is now,
// once `plant` (an SQL list of assignments) was made in order 0000000021:
// that build read an empty text in a field its fee rewrite reads as no
// amount, as this one reads a text, so the file is made by this build's
// opening with a text where '' stands, '' put back after, and every step
// but the rewrite not recorded.
void LeaveAsTheEmptyTextBuildDid(const std::string& plant) {
  std::string asText = plant;
  for (size_t at; (at = asText.find("''")) != std::string::npos;) asText.replace(at, 2, "'nada'");
  OrderFileSql("UPDATE tbordem SET " + asText + " WHERE COMANDA = '0000000021'");
  {
    tq::data::Table t("Tramelquin2007", "tbordem");
    t.Open();
  }
  OrderFileSql("UPDATE tbordem SET " + plant + " WHERE COMANDA = '0000000021'");
  OrderFileSql("DELETE FROM _meta WHERE key LIKE 'upgrade:%' AND key <> 'upgrade:fee_totals_without_package'");
  OrderFileAsANewFile();
}

// The upgrade records of the order file.
std::string UpgradesRecorded() {
  return OrderFileSql("SELECT key FROM _meta WHERE key LIKE 'upgrade:%' ORDER BY key");
}
constexpr char kEveryUpgrade[] =
    "upgrade:fee_totals_without_package upgrade:fee_totals_without_package_empty_text "
    "upgrade:fee_totals_without_package_judged ";

// A file the build reading '' as no amount opened keeps the package in the
// fee totals of an order holding '' in a field its rewrite reads, with the
// rewrite recorded done: this version's first opening takes it out of those
// orders only (the order's totals then those of the same order holding NULL
// there, which that build rewrote), once, and records it; an order whose
// package value is the one emptied, or that holds a value no amount holds
// besides, keeps its totals; in a file of the previous version that build
// rewrote every order the step changes nothing (each order's totals agree
// with its own fields, as that version stored them).
TEST_F(OrderWindowTest, TheFeeRewriteMendsOnceTheFileOfTheBuildReadingAnEmptyTextAsNoAmount) {
  EXPECT_EQ(UpgradesRecorded(), kEveryUpgrade) << "a file this version makes";
  AddPackageOrders({"0000000021", "0000000022"});
  struct Case {
    const char* field;
    const char* total;     // the fee total of the side that reads it
    bool takenOut;         // its package taken out now, as from the order beside it
    const char* besides;   // a value no amount holds in another field of the same side
  };
  const Case cases[] = {
      {"PORCTAXAM", "TOTTAXAM", true, nullptr},  {"TAXAPERIMM", "TOTTAXAM", true, nullptr},
      {"SEGURO", "TOTTAXA", true, nullptr},
      // No total shown: the earlier state's fee total is 0, nothing to take out.
      {"TOTVAL", "TOTTAXA", false, nullptr},
      {"VALORN", "TOTTAXA", true, nullptr},      {"VALOR50", "TOTTAXA", true, nullptr},
      {"VALOR100", "TOTTAXA", true, nullptr},    {"VALOR", "TOTTAXA", false, nullptr},
      {"VALMOT", "TOTTAXAM", false, nullptr},
      {"PORCTAXAM", "TOTTAXAM", false, "TAXAPERIMM = '2,5'"},
      {"TOTVAL", "TOTTAXA", false, "VALORN = x'3135'"},
  };
  const tq::testing::SavedOrderFile stored;
  using tq::testing::EarlierOrders;
  for (EarlierOrders state :
       {EarlierOrders::OpenedByTextOrderBuild, EarlierOrders::OpenedByBothBuilds, EarlierOrders::Previous}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tq::testing::Name(state)) + ", " + c.field + (c.besides ? std::string(", ") + c.besides : ""));
      stored.Restore();
      const std::string plant = std::string(c.field) + " = ''" + (c.besides ? std::string(", ") + c.besides : "");
      // Order 21 holds '' where 22 holds NULL (that build rewrote it), each
      // with the fee totals stored for its fields as they stand: the
      // driver's fees from its percentage and fee as they read now, the
      // earlier state's totals from the total each order shows.
      OrderFileSql(std::string("UPDATE tbordem SET ") + c.field + " = '' WHERE COMANDA = '0000000021'");
      OrderFileSql(std::string("UPDATE tbordem SET ") + c.field + " = NULL WHERE COMANDA = '0000000022'");
      OrderFileSql("UPDATE tbordem SET TOTTAXAM = COALESCE(NULLIF(PORCTAXAM, ''), 0) / 100.0 * "
                   "COALESCE(NULLIF(VALMOT, ''), 0) + COALESCE(NULLIF(TAXAPERIMM, ''), 0) "
                   "WHERE COMANDA IN ('0000000021', '0000000022')");
      tq::testing::StoreOrdersAs(state);
      LeaveAsTheEmptyTextBuildDid(plant);
      ASSERT_EQ(StoredFee(c.field, "0000000021"), "text  ");
      ASSERT_EQ(UpgradesRecorded(), "upgrade:fee_totals_without_package ");
      std::map<std::string, std::string> left;
      for (const char* total : {"TOTTAXA", "TOTTAXAM"}) left[total] = StoredFee(total, "0000000021");
      const bool keptThen = state != EarlierOrders::Previous && c.takenOut;
      if (keptThen) EXPECT_NE(left[c.total], StoredFee(c.total, "0000000022")) << "that build's file not made";
      const std::string lessPackage =
          OrderFileSql(std::string("SELECT typeof(x), x FROM (SELECT ") + c.total + " - " +
                       (std::string(c.total) == "TOTTAXA" ? "VALOR" : "VALMOT") +
                       " AS x FROM tbordem WHERE COMANDA = '0000000021')");
      {
        tq::data::Table t("Tramelquin2007", "tbordem");
        t.Open();
      }
      EXPECT_EQ(UpgradesRecorded(), kEveryUpgrade);
      for (const char* total : {"TOTTAXA", "TOTTAXAM"}) {
        SCOPED_TRACE(total);
        const std::string now = StoredFee(total, "0000000021");
        // The package taken out once, where that build kept it; else nothing.
        EXPECT_EQ(now, keptThen && std::string(total) == c.total ? lessPackage : left[total]);
        if (!c.besides) EXPECT_EQ(now, StoredFee(total, "0000000022")) << "'' is not NULL";
      }
      // Opened again: nothing more.
      const std::string rows = OrderFileSql("SELECT COMANDA, quote(TOTTAXA), quote(TOTTAXAM) FROM tbordem");
      OrderFileAsANewFile();
      {
        tq::data::Table t("Tramelquin2007", "tbordem");
        t.Open();
      }
      EXPECT_EQ(OrderFileSql("SELECT COMANDA, quote(TOTTAXA), quote(TOTTAXAM) FROM tbordem"), rows);
    }
  }
}

// Two stations of this version open the order file at the same moment, to
// read the order `comanda`.
void OpenByTwoStationsAtOnce(const std::string& comanda) {
  std::unique_ptr<tq::testing::ChildProcess> station[2];
  for (auto& s : station) {
    s = std::make_unique<tq::testing::ChildProcess>(TQ_ORDER_STATION, std::vector<std::string>{});
    // Joined, the order file not yet opened.
    s->WriteLine("perguntas");
    ASSERT_EQ(s->ReadLine().value_or("<nothing>"), "perguntas 0");
    ASSERT_EQ(s->ReadLine().value_or("<nothing>"), "end");
  }
  for (auto& s : station) s->WriteLine("consulta " + comanda);
  for (auto& s : station) EXPECT_EQ(s->ReadLine(std::chrono::seconds(120)).value_or("<nothing>"), "found");
  for (auto& s : station) {
    s->WriteLine("quit");
    EXPECT_EQ(s->Wait(), 0);
  }
}

// Two stations open such a file at the same moment: one of them mends it,
// the other waits for it and finds it done; the rows are those one station
// alone gives, the package taken out once.
TEST_F(OrderWindowTest, TheFeeRewriteMendsOnceWithTwoStationsOpeningTheEmptyTextBuildsFile) {
  AddPackageOrders({"0000000021", "0000000022", "0000000023"});
  const tq::testing::SavedOrderFile stored;
  // A driver's percentage and a client's total emptied in one order.
  const auto make = [&] {
    stored.Restore();
    tq::testing::StoreOrdersAs(tq::testing::EarlierOrders::OpenedByTextOrderBuild);
    LeaveAsTheEmptyTextBuildDid("PORCTAXAM = '', TOTVAL = ''");
  };
  const auto rows = [] { return OrderFileSql("SELECT COMANDA, quote(TOTTAXA), quote(TOTTAXAM) FROM tbordem"); };
  make();
  const std::string before = rows();
  {
    tq::data::Table t("Tramelquin2007", "tbordem");
    t.Open();
  }
  const std::string alone = rows();
  ASSERT_NE(alone, before);
  // The client's fee total once without the package: 5 (105 before), his
  // fee giving it. The driver's percentage emptied, no field gives his fee
  // total (he was billed 60 %): shown and paid as stored, 67,00.
  const auto field = [](const char* name) { return Order("0000000021", name); };
  EXPECT_EQ(field("TOTTAXA"), "5");
  EXPECT_EQ(tq::core::OrderDriverTotal(field), "67,00");
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    make();
    ASSERT_EQ(rows(), before);
    OpenByTwoStationsAtOnce("0000000021");
    EXPECT_EQ(rows(), alone);
    EXPECT_EQ(UpgradesRecorded(), kEveryUpgrade);
  }
}

// ------------------------------------------- fee totals of earlier builds

// A package order of the fee-rewrite table, as the window billed it: each
// side's package value, percentage and fee (the client's insurance too), and
// the fee total that gives; `bands`: band values of 60, 70 and 80 written
// into the row and its total afterwards, as the previous version left some.
struct FeeOrder {
  const char* name;
  const char *clientValue, *clientPercent, *clientFee, *clientInsurance;
  const char *driverValue, *driverPercent, *driverFee;
  // The same as numbers: each side's package, percentage and fee.
  double client[3], driver[3];
  bool bands = false;
};
constexpr FeeOrder kFeeOrders[] = {
    {"L", "100,00", "0", "5,00", "0,00", "20,00", "60", "15,00", {100, 0, 5}, {20, 60, 15}},
    // The driver: a package of 20,00, no percentage and a fee of 2,00.
    {"B", "100,00", "10", "0,00", "0,00", "20,00", "0", "2,00", {100, 10, 0}, {20, 0, 2}},
    {"C", "100,00", "0", "5,00", "90,00", "20,00", "60", "0,00", {100, 0, 5}, {20, 60, 0}},
    {"D", "0,00", "0", "5,00", "0,00", "0,00", "60", "15,00", {0, 0, 5}, {0, 60, 15}},
    {"F", "100,00", "0", "5,00", "0,00", "20,00", "60", "15,00", {100, 0, 5}, {20, 60, 15}, true},
};

// The fee totals of every order as SQL reads them: quoted, and their value
// where they hold a number.
struct FeeTotal {
  std::string quoted;
  std::optional<double> value;
  bool operator==(const FeeTotal& o) const { return quoted == o.quoted; }
};
using FeeTotals = std::map<std::string, std::pair<FeeTotal, FeeTotal>>;  // comanda -> client, driver
FeeTotals ReadFeeTotals() {
  const std::filesystem::path file = tq::data::ResolveDatabase("Tramelquin2007") / "tbordem.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  tq::data::RegisterTextOrder(db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT COMANDA, quote(TOTTAXA), TOTTAXA, quote(TOTTAXAM), TOTTAXAM FROM tbordem", -1, &st,
                     nullptr);
  FeeTotals totals;
  auto total = [st](int column) {
    const int type = sqlite3_column_type(st, column + 1);
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    return FeeTotal{reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                    number ? std::optional<double>(sqlite3_column_double(st, column + 1)) : std::nullopt};
  };
  while (sqlite3_step(st) == SQLITE_ROW)
    totals[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {total(1), total(3)};
  sqlite3_finalize(st);
  sqlite3_close(db);
  return totals;
}

// The fee totals of package orders from the end state of every earlier build
// (the previous version's file, or the text-order build's, opened by the
// builds named, a clerk's Gravar of the last of them in between or not), each
// order holding '', NULL, 0, a text or a BLOB in one field a fee rewrite
// reads, opened by this version: a side whose own fields give its fee total
// (its fees, or for the client the total it shows) gets that fee total, the
// package taken out where the stored total holds it, never twice; a side
// whose fields no longer give it (the driver's percentage or fee emptied
// where he was billed 60 % and 15,00, a package value emptied, a fee total
// itself emptied or spoiled by an earlier build), or that holds a value no
// amount holds, keeps its totals as stored; in the previous version's file
// every package order loses its package. The same after a second opening,
// and with two stations opening at once; '' ends where NULL does.
TEST_F(OrderWindowTest, TheFeeRewriteReachesTheSameRowsFromEveryEarlierBuildsEndState) {
  for (const FeeOrder& o : kFeeOrders) {
    OrderInputs in;
    in.clientCode = "000001";
    in.driverCode = "000002";
    in.start = "08:00";
    in.end = "10:00";
    in.startChecked = true;
    in.clientPackage = true, in.clientValue = o.clientValue, in.clientPercent = o.clientPercent;
    in.clientFee = o.clientFee, in.clientInsurance = o.clientInsurance;
    in.driverPackage = true, in.driverValue = o.driverValue, in.driverPercent = o.driverPercent;
    in.driverFee = o.driverFee;
    const std::string comanda = std::string("09000000") + o.name + o.name;
    tq::testing::AddBilledOrder({comanda, "02/03/2026", "ALFA COMERCIO LTDA", "BRUNO SOUZA", "FATURADO", in});
    if (o.bands)
      OrderFileSql("UPDATE tbordem SET VALORN = 60, VALOR50 = 70, VALOR100 = 80, TOTVAL = TOTVAL + 210 "
                   "WHERE COMANDA = '" + comanda + "'");
  }
  // Each field a fee rewrite reads, planted in an order billed with a value
  // there that means what the planted one reads as (its fields then give its
  // fee total) and in one billed with another (they no longer do).
  enum Side { kClient, kDriver };
  struct Field {
    const char* name;
    Side side;
    const char* same;   // the order billed with a value meaning what '' means
    const char* other;  // ... with another
  };
  const Field fields[] = {
      {"PORCTAXAM", kDriver, "B", "L"}, {"TAXAPERIMM", kDriver, "C", "L"}, {"VALMOT", kDriver, "D", "L"},
      {"TOTTAXAM", kDriver, nullptr, "L"}, {"PORCTAXA", kClient, "L", "B"}, {"TAXAPERIM", kClient, "B", "L"},
      {"SEGURO", kClient, "L", "C"},       {"VALORN", kClient, "L", "F"},   {"VALOR50", kClient, "L", "F"},
      {"VALOR100", kClient, "L", "F"},     {"TOTVAL", kClient, nullptr, "L"}, {"VALOR", kClient, "D", "L"},
      {"TOTTAXA", kClient, nullptr, "L"},
  };
  const char* const values[] = {"''", "NULL", "0", "'1,5'", "x'3135'"};
  enum Stored { kNotStored, kStoredAsZero, kStoredAsNull };
  // One order of the table.
  struct Case {
    const Field* field;
    const FeeOrder* order;
    const char* value;
    Stored stored;
    bool newer;  // its sides billed by the text-order build
  };
  std::map<std::string, Case> cases;
  std::string clones = "BEGIN;", planted;
  std::vector<std::string> storedAsZero, storedAsNull, newer;
  auto orderNamed = [](const char* name) {
    for (const FeeOrder& o : kFeeOrders)
      if (std::string(o.name) == name) return &o;
    return static_cast<const FeeOrder*>(nullptr);
  };
  int n = 0;
  for (const Field& f : fields)
    for (const char* billed : {f.same, f.other}) {
      if (!billed) continue;
      for (const char* value : values)
        for (Stored stored : {kNotStored, kStoredAsZero, kStoredAsNull})
          for (bool isNewer : {false, true}) {
            char comanda[11];
            std::snprintf(comanda, sizeof comanda, "08%08d", ++n);
            const FeeOrder* o = orderNamed(billed);
            cases[comanda] = {&f, o, value, stored, isNewer};
            clones += std::string("CREATE TEMP TABLE c AS SELECT * FROM tbordem WHERE COMANDA = '09000000") + o->name +
                      o->name + "'; UPDATE c SET COMANDA = '" + comanda + "'; INSERT INTO tbordem SELECT * FROM c; "
                      "DROP TABLE c;";
            planted += std::string("UPDATE tbordem SET ") + f.name + " = " + value + " WHERE COMANDA = '" + comanda +
                       "';";
            if (stored == kStoredAsZero) storedAsZero.push_back(comanda);
            if (stored == kStoredAsNull) storedAsNull.push_back(comanda);
            if (isNewer) newer.push_back(comanda);
          }
    }
  const size_t already = OrderCount();
  OrderFileSql(clones + "COMMIT;");
  ASSERT_EQ(OrderCount(), already + cases.size());
  const tq::testing::SavedOrderFile stored;

  using B = tq::testing::EarlierBuild;
  using E = tq::testing::EarlierOrders;
  struct EndState {
    E state;
    std::vector<B> openedBy;
    size_t storedAfter = static_cast<size_t>(-1);  // the clerk's Gravar after that many of them
  };
  const EndState endStates[] = {
      {E::Previous, {}},
      {E::OpenedByTextOrderBuild, {}},
      {E::Previous, {B::FeeRewrite}},
      {E::Previous, {B::TextOrder, B::FeeRewrite}},
      {E::Previous, {B::FeeStep}},
      {E::OpenedByTextOrderBuild, {B::FeeStep}},
      {E::Previous, {B::FeeRewrite, B::FeeStep}},
      {E::Previous, {B::EmptyTextKept}},
      {E::OpenedByTextOrderBuild, {B::EmptyTextKept}},
      {E::Previous, {B::EmptyTextAsNothing}},
      {E::OpenedByTextOrderBuild, {B::EmptyTextAsNothing}},
      {E::Previous, {B::EmptyTextMend}},
      {E::OpenedByTextOrderBuild, {B::EmptyTextMend}},
      {E::OpenedByTextOrderBuild, {B::EmptyTextKept, B::EmptyTextMend}, 1},
      {E::OpenedByTextOrderBuild, {B::EmptyTextAsNothing, B::EmptyTextMend}, 1},
  };
  std::map<std::string, int> kept;  // the planted side by what became of it
  for (const EndState& e : endStates) {
    std::string name = tq::testing::Name(e.state);
    for (size_t i = 0; i < e.openedBy.size(); ++i)
      name += std::string(i == e.storedAfter ? ", the clerk's Gravar" : "") + ", then " +
              tq::testing::Name(e.openedBy[i]);
    SCOPED_TRACE(name);
    tq::testing::EarlierHistory history;
    history.state = e.state;
    if (e.state != E::Previous) history.billed = {newer, newer};
    history.planted = planted;
    history.openedBy = e.openedBy;
    history.storedAgain = storedAsZero;
    history.storedAgainAsNull = storedAsNull;
    history.storedAfter = e.storedAfter;
    const bool previousFile = e.state == E::Previous && e.openedBy.empty();
    const auto make = [&] {
      stored.Restore();
      tq::testing::StoreOrdersAs(history);
    };
    make();
    const FeeTotals before = ReadFeeTotals();
    {
      tq::data::Table t("Tramelquin2007", "tbordem");
      t.Open();
    }
    EXPECT_EQ(UpgradesRecorded(), kEveryUpgrade);
    const FeeTotals once = ReadFeeTotals();
    std::set<std::string> told;  // orders whose planted side the judgement gave its fee total
    for (const auto& [comanda, c] : cases) {
      for (Side side : {kClient, kDriver}) {
        const FeeTotal& held = side == kClient ? before.at(comanda).first : before.at(comanda).second;
        const FeeTotal& now = side == kClient ? once.at(comanda).first : once.at(comanda).second;
        const bool planted = c.field->side == side;
        const std::string field = planted ? c.field->name : "";
        const bool isTotal = field == "TOTTAXA" || field == "TOTTAXAM";
        const bool isPackage = field == "VALOR" || field == "VALMOT";
        const bool noAmount = planted && (std::string(c.value) == "'1,5'" || std::string(c.value) == "x'3135'");
        // The side's package, percentage and fee as billed, and as its
        // fields read now (the planted value as nothing).
        const double* billed = side == kClient ? c.order->client : c.order->driver;
        const char* const names[3] = {side == kClient ? "VALOR" : "VALMOT", side == kClient ? "PORCTAXA" : "PORCTAXAM",
                                      side == kClient ? "TAXAPERIM" : "TAXAPERIMM"};
        double read[3];
        for (int i = 0; i < 3; ++i) read[i] = field == names[i] ? 0 : billed[i];
        const double package = billed[0], fees = billed[1] / 100 * billed[0] + billed[2];
        // The order billed with a value there that means what is planted.
        const bool lies = planted && !(c.field->same && c.order == orderNamed(c.field->same));
        std::optional<double> expected;  // none: as stored
        if (previousFile) {
          // Every package order's fee total holds the package by that
          // version's rule; a side its window billed again holds the fees
          // its fields read and the package.
          if (c.stored != kNotStored && !noAmount) expected = read[1] / 100 * read[0] + read[2];
          else if (!isTotal && !isPackage) expected = fees;
        } else if (!noAmount && !isTotal && !isPackage && !(lies && side == kDriver) && held.value) {
          // Its fee total, or with the package, or the package taken out
          // twice (by an earlier build's judgement).
          const double t = *held.value;
          if (std::abs(t - fees) < 1e-9 || std::abs(t - fees - package) < 1e-9 ||
              (t != 0 && std::abs(t - fees + package) < 1e-9))
            expected = fees;
        }
        SCOPED_TRACE(std::string(comanda) + " (" + c.order->name + ", " + c.field->name + " = " + c.value +
                     (c.stored == kStoredAsZero   ? ", stored again as 0"
                      : c.stored == kStoredAsNull ? ", stored again as NULL"
                                                  : "") +
                     (c.newer ? ", billed by the text-order build" : "") + "), " +
                     (side == kClient ? "client" : "driver") + ", held " + held.quoted);
        if (expected) {
          ASSERT_TRUE(now.value) << now.quoted;
          EXPECT_NEAR(*now.value, *expected, 1e-9) << now.quoted;
        } else {
          EXPECT_EQ(now.quoted, held.quoted) << "nothing can tell";
        }
        if (planted && expected && !previousFile) told.insert(comanda);
        if (planted)
          ++kept[expected                   ? "given its fee total"
                 : noAmount                 ? "kept: a value no amount holds"
                 : isTotal || isPackage     ? "kept: its fee total or package planted"
                 : lies && side == kDriver  ? "kept: its fields no longer give its fee total"
                                            : "kept: its fee total none of its fees, with or less the package"];
      }
    }
    // '' ends where NULL does wherever the fields tell, and wherever both
    // were held alike.
    for (const auto& [comanda, c] : cases) {
      if (std::string(c.value) != "''") continue;
      // The order beside it holds NULL, alike otherwise.
      char beside[11];
      std::snprintf(beside, sizeof beside, "08%08d", std::stoi(comanda.substr(2)) + 6);
      ASSERT_EQ(cases.at(beside).value, std::string("NULL")) << comanda;
      if (told.count(comanda) || before.at(comanda) == before.at(beside))
        EXPECT_EQ(once.at(comanda), once.at(beside)) << comanda << " '' and " << beside << " NULL";
    }
    // The order of the example: a driver package of 20,00, no percentage and
    // a fee of 2,00 (22 with the package, 2 without), the percentage
    // emptied, the order stored again by that build: shown and paid 22,00.
    for (const auto& [comanda, c] : cases)
      if (std::string(c.field->name) == "PORCTAXAM" && std::string(c.order->name) == "B" &&
          std::string(c.value) == "''" && c.stored != kNotStored) {
        const auto field = [&comanda](const char* name) { return Order(comanda.c_str(), name); };
        EXPECT_EQ(tq::core::OrderDriverTotal(field), "22,00") << comanda;
      }
    // Opened again: nothing more.
    OrderFileAsANewFile();
    {
      tq::data::Table t("Tramelquin2007", "tbordem");
      t.Open();
    }
    EXPECT_EQ(ReadFeeTotals(), once) << "opened again";
    // Two stations at once: as one alone.
    make();
    ASSERT_EQ(ReadFeeTotals(), before);
    OpenByTwoStationsAtOnce(cases.begin()->first);
    EXPECT_EQ(ReadFeeTotals(), once) << "two stations at once";
    EXPECT_EQ(UpgradesRecorded(), kEveryUpgrade);
  }
  std::cout << "[fees] " << cases.size() << " orders x " << std::size(endStates) << " end states, the planted side:";
  for (const auto& [what, count] : kept) std::cout << " " << what << " " << count << ";";
  std::cout << std::endl;
}

// A clerk who may only read the order file (a group folder under umask
// 022) and a file the build before this one opened: where the judgement
// would change no order, the window reads it as it is, nothing written or
// recorded; where it would (an order that build's mend never found: its
// percentage emptied, stored again by a clerk of the build before, the
// package still in its fee total), the file is refused, the words naming
// the file's user and permissions.
TEST_F(OrderWindowTest, TheFeeRewriteOfAFileThisClerkMayNotWriteIsJudgedByARead) {
  AddPackageOrders({"0000000021", "0000000022"});
  const tq::testing::SavedOrderFile stored;
  const std::filesystem::path file = tq::data::ResolveDatabase("Tramelquin2007") / "tbordem.db";
  for (bool changes : {false, true}) {
    SCOPED_TRACE(changes ? "an order to judge again" : "no order to judge again");
    order->Btn_Limpar->click();
    stored.Restore();
    tq::testing::EarlierHistory history;
    history.state = tq::testing::EarlierOrders::OpenedByTextOrderBuild;
    history.openedBy = {tq::testing::EarlierBuild::EmptyTextKept, tq::testing::EarlierBuild::EmptyTextMend};
    if (changes) {
      // The driver's package of 20,00 and a fee of 15,00 with no
      // percentage, as the previous version stored it.
      history.planted = "UPDATE tbordem SET PORCTAXAM = '', TOTTAXAM = 35 WHERE COMANDA = '0000000021'";
      history.storedAgain = {"0000000021"};
      history.storedAfter = 1;
    }
    tq::testing::StoreOrdersAs(history);
    const std::string recorded = UpgradesRecorded();
    const FeeTotals before = ReadFeeTotals();
    struct stat was {};
    ASSERT_EQ(::stat(file.c_str(), &was), 0);
    ::chmod(file.c_str(), 0444);
    {
      tq::data::testtables::ObeyPermissions asClerk;
      PickOrder("0000000021");
      const std::vector<QString> said = TakeBoxes();
      if (!changes) {
        EXPECT_EQ(said, std::vector<QString>{});
        EXPECT_EQ(order->Edcomanda->text(), "0000000021");
        EXPECT_EQ(order->Edtotvalm->text(), "47,00");
      } else {
        ASSERT_EQ(said.size(), 1u);
        const std::string words = said[0].toStdString();
        for (const std::string& named :
             {"\"" + file.string() + "\"", std::string("precisa ser atualizada antes de ser lida"),
              "o arquivo, do usuário \"" + tq::sys::UserShownName(was.st_uid) + "\"",
              std::string("com as permissões r--r--r--"), std::string("A tabela não foi lida.")})
          EXPECT_NE(words.find(named), std::string::npos) << named << " in: " << words;
        EXPECT_EQ(order->Edtotvalm->text(), "0,00") << "no order shown";
      }
    }
    ::chmod(file.c_str(), was.st_mode & 07777);
    EXPECT_EQ(UpgradesRecorded(), recorded) << "nothing recorded";
    EXPECT_EQ(ReadFeeTotals(), before) << "nothing written";
    // Opened by a clerk who may write it: judged and recorded.
    order->Btn_Limpar->click();
    OrderFileAsANewFile();
    PickOrder("0000000021");
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    EXPECT_EQ(order->Edtotvalm->text(), changes ? "35,00" : "47,00");
    EXPECT_EQ(UpgradesRecorded(), kEveryUpgrade);
  }
}

TEST_F(OrderWindowTest, DriverTotalFollowsOneRuleAndTheReloadShowsTheSavedTotals) {
  // BRUNO's band pay 40 (four normal hours at 10) and a fee of 5.
  order->Btn_Novo->click();
  Fill("000001", "000002", "08:00", "12:00");
  SetMoney(order->Edtaxam, "5", order->Edporcm);
  order->Rbhora2->setChecked(true);
  EXPECT_EQ(order->Lbtottaxm->text(), "5");
  EXPECT_EQ(order->Edtotvalm->text(), "45,00");
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000006", "TOTVALMOT"), "40") << "the band pay alone on the first save";
  EXPECT_EQ(Order("0000000006", "TOTTAXAM"), "5");

  // Reloaded: the totals as saved.
  PickOrder("0000000006");
  EXPECT_EQ(order->Edtotvalm->text(), "45,00");
  EXPECT_EQ(order->Edtotval->text(), "80,00");
  EXPECT_EQ(order->Lbtotvalm->text(), "40,00");
  EXPECT_EQ(order->Lbtotval->text(), "80");

  // Changed, billed again and saved: the same rule.
  order->Btn_Alterar->click();
  Confirm(guard, kPassword);
  order->Rbhora2->setChecked(true);
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000006", "TOTVALMOT"), "40");
  PickOrder("0000000006");
  EXPECT_EQ(order->Edtotvalm->text(), "45,00");

  // A clear leaves nothing of the driver side for the next order.
  order->Btn_Limpar->click();
  for (QWidget* w : std::initializer_list<QWidget*>{order->Edsegurom, order->Edtaxam, order->Edtotvalm,
                                                     order->Lbtotvalm, order->Lbtottaxm, order->Lbtottax})
    EXPECT_EQ(tq::ui::ControlText(w), "0,00") << w->objectName().toStdString();
  EXPECT_EQ(order->Edporcm->text(), "0");
}

// Orders whose driver's exact pay ends in half a cent (BRUNO, 10,00 an hour,
// from the start 08:00): the cent above while typing, at Gravar, stored and
// reloaded; and a clerk's order stored as its texts (26,595).
TEST_F(OrderWindowTest, ADriversPayEndingInHalfACentShowsTheCentAbove) {
  struct Case {
    const char *end, *percent, *fee;
    const char* total;  // the exact pay rounded once
  };
  const Case cases[] = {
      {"10:05", "5", "0", "21,88"},     {"10:11", "5", "0", "22,93"},     {"10:02", "12,5", "0", "22,88"},
      {"10:14", "12,5", "0", "25,13"},  {"10:02", "12,5", "5", "27,88"},  {"10:14", "12,5", "5", "30,13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.end) + ", " + c.percent + " %, fee " + c.fee);
    order->Btn_Novo->click();
    const std::string n = order->Edcomanda->text().toStdString();
    Fill("000001", "000002", "08:00", c.end);
    order->Rbhora2->setChecked(true);
    SetMoney(order->Edporcm, c.percent, order->Edtaxam);
    SetMoney(order->Edtaxam, c.fee, order->Edporcm);
    EXPECT_EQ(order->Edtotvalm->text(), c.total) << "while typing";
    order->Btn_Gravar->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
    EXPECT_EQ(order->Edtotvalm->text(), c.total) << "at Gravar";
    auto field = [&n](const char* name) { return Order(n.c_str(), name); };
    EXPECT_EQ(tq::core::OrderDriverTotal(field), c.total) << field("TOTVALMOT") << " + " << field("TOTTAXAM");
    PickOrder(n.c_str());
    EXPECT_EQ(order->Edtotvalm->text(), c.total) << "reloaded";
  }
  tq::testing::AddHalfCentOrder("0000112245", "02/03/2026");
  PickOrder("0000112245");
  EXPECT_EQ(order->Edtotvalm->text(), "26,60");
}

// An order stored at 0 % (BRUNO at 3,47 an hour, 08:00-10:55 from the
// start: 10,1208333... of band pay), changed to 980 % after his rate went up:
// the stored band pay is kept, and the exact 109,305 shows the cent above
// while typing, at Gravar and on reload, as the same order typed afresh at
// 980 % does.
TEST_F(OrderWindowTest, APercentageChangedShowsTheCentOfTheExactPay) {
  SetDriverField("VALOR", "3,47");
  order->Btn_Novo->click();
  const std::string n = order->Edcomanda->text().toStdString();
  Fill("000001", "000002", "08:00", "10:55");
  order->Rbhora2->setChecked(true);
  order->Btn_Gravar->click();
  ASSERT_EQ(TakeBoxes(), std::vector<QString>{});
  ASSERT_EQ(Order(n.c_str(), "TOTVALMOT"), "10,1208333333333");
  SetDriverField("VALOR", "5,00");

  ChangeOrder(n.c_str());
  SetMoney(order->Edporcm, "980", order->Edtaxam);
  EXPECT_EQ(order->Edtotvalm->text(), "109,31") << "while typing";
  order->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
  EXPECT_EQ(order->Edtotvalm->text(), "109,31") << "at Gravar";
  EXPECT_EQ(Order(n.c_str(), "TOTVALMOT"), "10,1208333333333") << "the band pay as stored";
  PickOrder(n.c_str());
  EXPECT_EQ(order->Edtotvalm->text(), "109,31") << "reloaded";

  SetDriverField("VALOR", "3,47");
  order->Btn_Novo->click();
  Fill("000001", "000002", "08:00", "10:55");
  order->Rbhora2->setChecked(true);
  SetMoney(order->Edporcm, "980", order->Edtaxam);
  EXPECT_EQ(order->Edtotvalm->text(), "109,31") << "the same order typed afresh";
}

TEST_F(OrderWindowTest, PackageOrdersReloadWithTheirTotals) {
  // The seeded package order: client 100, driver 50, no fees.
  PickOrder("0000000003");
  EXPECT_TRUE(order->Rbvalor->isChecked());
  EXPECT_TRUE(order->Rbvalmot->isChecked());
  EXPECT_EQ(order->Edvalor->text(), "100,00");
  EXPECT_EQ(order->Edtotval->text(), "100,00");
  EXPECT_EQ(order->Edvalmot->text(), "50,00");
  EXPECT_EQ(order->Edtotvalm->text(), "50,00");
  EXPECT_FALSE(order->Edvalor->isEnabled());
  EXPECT_TRUE(order->Edvalor->font().bold());

  // With fees, the client's total is not the bare package.
  order->Btn_Limpar->click();
  order->Btn_Novo->click();
  Fill("000001", "000001", "08:00", "09:00");
  order->Rbvalor->setChecked(true);
  SetMoney(order->Edvalor, "100", order->Edseguro);
  SetMoney(order->Edseguro, "2", order->Edporc);
  SetMoney(order->Edporc, "10", order->Edcodmot);
  order->Rbvalmot->setChecked(true);
  SetMoney(order->Edvalmot, "30", order->Edsegurom);
  SetMoney(order->Edsegurom, "1", order->Edtaxam);
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000006", "VALMOT"), "30");
  EXPECT_EQ(Order("0000000006", "TOTVALMOT"), "0");
  PickOrder("0000000006");
  EXPECT_EQ(order->Edtotval->text(), "112,00");
  EXPECT_EQ(order->Edtotvalm->text(), "31,00");
}

TEST_F(OrderWindowTest, PickedOrderBringsTheClientsCurrentAddressAndTheDriversRate) {
  tq::data::Table clients("Tramelquin2007", "tbclientes");
  clients.SetIndexFieldNames("CODCLI");
  clients.Open();
  ASSERT_TRUE(clients.FindKey({"000002"}));
  clients.Edit();
  clients.FieldByName("ENDERECO1").SetAsString("RUA NOVA, 9");
  clients.Post();
  clients.Close();
  PickOrder("0000000002");
  EXPECT_EQ(order->Edend->text(), "RUA NOVA, 9");
  EXPECT_EQ(order->Edcliente->text(), "BETA SERVICOS ME") << "the name as stored on the order";
  EXPECT_EQ(order->Edvalmot->text(), "10,00") << "the driver's current rate";
  EXPECT_EQ(order->Edporc->text(), "10,00");
  EXPECT_EQ(order->Edtotval->text(), "160,45");
  EXPECT_EQ(order->Edtotvalm->text(), "93,00");
  EXPECT_EQ(order->Cbpag->currentText(), "FATURADO");
  EXPECT_EQ(order->Edatend->text(), "MARIA");
  EXPECT_EQ(order->Eddata->text(), "01/02/2026");

  // A client deleted since: the address stays as the clearing left it.
  tq::data::Table c2("Tramelquin2007", "tbclientes");
  c2.SetIndexFieldNames("CODCLI");
  c2.Open();
  ASSERT_TRUE(c2.FindKey({"000002"}));
  c2.Delete();
  c2.Close();
  PickOrder("0000000002");
  EXPECT_EQ(order->Edend->text(), "");
  EXPECT_EQ(order->Edcliente->text(), "BETA SERVICOS ME");
}

TEST_F(OrderWindowTest, TheDriversMercosulPlateIsShownStoredAndReloadedWhole) {
  SetDriverField("PLACA", "ABC1D23");

  // By code, and through the driver look-up.
  order->Btn_Novo->click();
  Fill("000001", "000002", "08:00", "10:00");
  EXPECT_EQ(order->Edplac->text(), "ABC1D23");
  order->Edcodmot->clear();
  order->Edplac->clear();
  order->Btn_ConsMot->click();
  driverLookup->Ed_Desc->setText("BRUNO");
  driverLookup->Btn_Retornar->click();
  EXPECT_EQ(order->Edplac->text(), "ABC1D23");
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000006", "PLACAM"), "ABC1D23");
  PickOrder("0000000006");
  EXPECT_EQ(order->Edplac->text(), "ABC1D23");

  // A plate of the older format as before.
  PickOrder("0000000001");
  order->Btn_Alterar->click();
  Confirm(guard, kPassword);
  order->Edcodmot->setText("1");
  Leave(order->Edcodmot, order->Edsegurom);
  EXPECT_EQ(order->Edplac->text(), "ABC-1234");
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000001", "PLACAM"), "ABC-1234");
}

// ------------------------------------------------------------ typed numbers

TEST_F(OrderWindowTest, TypedNumbersArePaddedNewOnesClearTheWindowAndStoredOnesShowForViewing) {
  order->Btn_Novo->click();
  order->Edcodcli->setText("000001");
  Leave(order->Edcodcli, order->Eddata);
  SetMoney(order->Edsegurom, "7", order->Edtaxam);
  order->Rbord->setChecked(true);
  EXPECT_TRUE(order->Edcomanda->isEnabled());
  order->Edcomanda->setText("5");
  boxes->QueueAnswers({tq::ui::Answer::Ok, tq::ui::Answer::Yes});  // the order typed is given up
  Leave(order->Edcomanda, order->Edcodcli);
  EXPECT_EQ(order->Edcomanda->text(), "0000000005");
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{QString::fromUtf8(kMsgOrderExists),
                                               QString::fromUtf8(tq::forms::kMsgCancelInsertForStored)}));
  EXPECT_EQ(order->Edcliente->text(), "ALFA COMERCIO LTDA") << "order 5 loaded";
  EXPECT_EQ(order->Eddata->text(), "01/03/2026");
  // Shown for viewing: a change goes through Alterar (the password and the
  // lock), never through the Gravar of a new order.
  EXPECT_EQ(Toolbar(*order), kBrowsePrint);
  EXPECT_FALSE(order->HoldsRecordLock());

  order->Btn_Novo->click();
  order->Edcodcli->setText("000001");
  Leave(order->Edcodcli, order->Eddata);
  SetMoney(order->Edsegurom, "7", order->Edtaxam);
  order->Rbord->setChecked(true);
  order->Edcomanda->setText("12");
  Leave(order->Edcomanda, order->Edcodcli);
  EXPECT_EQ(order->Edcomanda->text(), "0000000012");
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(order->Edcliente->text(), "") << "a new number clears the rest";
  EXPECT_EQ(order->Edsegurom->text(), "0,00");
  EXPECT_FALSE(order->Rbord->isChecked());
  EXPECT_FALSE(order->Edcomanda->isEnabled());
  order->Edcodcli->setText("2");
  Leave(order->Edcodcli, order->Eddata);
  order->Btn_Gravar->click();
  EXPECT_EQ(Order("0000000012", "CLIENTE"), "BETA SERVICOS ME");
  EXPECT_EQ(Order("12", "COMANDA"), "<none>");
  // The next proposal goes on from the highest number.
  order->Btn_Novo->click();
  EXPECT_EQ(order->Edcomanda->text(), "0000000013");
}

TEST_F(OrderWindowTest, ANumberStoredMeanwhileIsNeverOverwritten) {
  order->Btn_Novo->click();
  Fill("000001", "000001", "08:00", "10:00");
  tq::testing::AddRow("tbordem", {{"COMANDA", "0000000006"}, {"CLIENTE", "OUTRA ESTACAO"}});
  order->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgOrderRenumbered)
                                                  .arg("0000000006", "0000000007")});
  EXPECT_EQ(Order("0000000006", "CLIENTE"), "OUTRA ESTACAO");
  EXPECT_EQ(Order("0000000007", "CLIENTE"), "ALFA COMERCIO LTDA");
  EXPECT_EQ(order->Edcomanda->text(), "0000000007");

  // A typed number taken meanwhile is not changed: the window proposes and stores nothing.
  order->Btn_Novo->click();
  order->Rbord->setChecked(true);
  order->Edcomanda->setText("20");
  Leave(order->Edcomanda, order->Edcodcli);
  tq::testing::AddRow("tbordem", {{"COMANDA", "0000000020"}, {"CLIENTE", "OUTRA"}});
  order->Btn_Gravar->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(Order("0000000020", "CLIENTE"), "OUTRA");
  EXPECT_EQ(Toolbar(*order), kEdit);
}

// -------------------------------------------------------- times and money

TEST_F(OrderWindowTest, TimeChecksAndTheEndTimeRule) {
  order->Btn_Novo->click();
  struct Case {
    const char* typed;
    std::vector<const char*> boxes;
  };
  const Case cases[] = {
      {"24:00", {}}, {"24:59", {}}, {"25:00", {kMsgBadHour}}, {"12:60", {kMsgBadMinute}},
      {"1 :30", {kMsgBadHour}}, {"  :  ", {}},
  };
  for (const Case& c : cases) {
    order->Edhora1->setText(c.typed);
    Leave(order->Edhora1, order->Edhora2);
    std::vector<QString> expected;
    for (const char* b : c.boxes) expected.push_back(QString::fromUtf8(b));
    EXPECT_EQ(TakeBoxes(), expected) << c.typed;
    if (!c.boxes.empty()) EXPECT_EQ(order->Edhora1->text(), c.typed) << "the text stays as typed";
  }
  order->Edhora1->setText("08:00");
  order->Edhora2->setText("08:30");
  order->Edhora3->setText("07:00");
  Leave(order->Edhora3, order->Edseguro);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgOpenAnotherOrder)});
  EXPECT_EQ(order->Edhora3->text(), "24:00");
  order->Edhora1->clear();
  order->Edhora3->setText("07:00");
  Leave(order->Edhora3, order->Edseguro);
  EXPECT_TRUE(TakeBoxes().empty()) << "a blank departure: no comparison";
}

TEST_F(OrderWindowTest, TimeBasisButtons) {
  order->Btn_Novo->click();
  Fill("000001", "000002", "08:00", "  :  ");
  order->Rbhora2->setChecked(true);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgFillEndFirst)});
  EXPECT_FALSE(order->Rbhora1->isChecked());
  EXPECT_FALSE(order->Rbhora2->isChecked());

  order->Edhora3->setText("10:00");
  order->Rbhora1->setChecked(true);
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgFillDeparture)});
  EXPECT_FALSE(order->Rbhora1->isChecked());

  // With the client package on, a click only turns the package off.
  order->Rbvalor->setChecked(true);
  EXPECT_TRUE(order->Edvalor->isEnabled());
  order->Rbhora2->setChecked(true);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_FALSE(order->Rbvalor->isChecked());
  EXPECT_FALSE(order->Edvalor->isEnabled());
  EXPECT_FALSE(order->Rbhora2->isChecked());
  // The billing did not run: without the package and without a basis (the
  // departure blank) Gravar bills no hours, and the window shows so.
  EXPECT_EQ(order->Edtotval->text(), "0,00");
  order->Rbhora2->setChecked(true);
  EXPECT_EQ(order->Edtotval->text(), "40,00");
  EXPECT_EQ(order->Edhora4->text(), "02:00");
}

TEST_F(OrderWindowTest, PackagesAndTotalsFollowTheMoneyEdits) {
  order->Btn_Novo->click();
  order->Edvalor->setText("77");
  order->Rbvalor->setChecked(true);
  EXPECT_EQ(order->Edtotval->text(), "77,00") << "checking the package bills the value";
  SetMoney(order->Edseguro, "10", order->Edtaxap);
  SetMoney(order->Edtaxap, "5", order->Edporc);
  SetMoney(order->Edporc, "10", order->Edvalor);
  SetMoney(order->Edvalor, "100", order->Edseguro);
  EXPECT_EQ(order->Edtotval->text(), "125,00");
  EXPECT_EQ(order->Lbtotval->text(), "100,00");
  // Emptying the fee with the package on resets the percentage.
  SetMoney(order->Edtaxap, "", order->Edporc);
  EXPECT_EQ(order->Edtaxap->text(), "0,00");
  EXPECT_EQ(order->Edporc->text(), "0");
  EXPECT_EQ(order->Edtotval->text(), "110,00");

  // Four hours at ALFA's 20,00: a base of 80.
  order->Rbvalor->setChecked(false);
  Fill("000001", "000002", "08:00", "12:00");
  order->Rbhora2->setChecked(true);
  EXPECT_EQ(order->Lbtotval->text(), "80");
  SetMoney(order->Edseguro, "0", order->Edporc);
  SetMoney(order->Edporc, "10", order->Edtaxap);
  EXPECT_EQ(order->Edtotval->text(), "88,00");
  SetMoney(order->Edtaxap, "", order->Edporc);
  EXPECT_EQ(order->Edporc->text(), "10") << "without the package the percentage stays";
  SetMoney(order->Edporc, "", order->Edtaxap);
  EXPECT_EQ(order->Edporc->text(), "0");
  SetMoney(order->Edporcm, "", order->Edtaxam);
  EXPECT_EQ(order->Edporcm->text(), "0,00");

  // A second comma cannot be typed: it is refused with a message.
  order->Edseguro->setText("1,5");
  order->Edseguro->setFocus();
  order->Edseguro->end(false);  // entering selected the text; type after it
  TakeBoxes();
  TypeKey(order->Edseguro, Qt::Key_Comma, ",");
  EXPECT_EQ(order->Edseguro->text(), "1,5");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgMoneyRefused).arg(",")});
}

// Every money edit of the order takes an amount typed key by key as wide as
// a money edit takes, and Gravar stores it as typed.
TEST_F(OrderWindowTest, EveryMoneyEditStoresTheAmountTypedWhole) {
  order->Btn_Novo->click();
  Fill("000002", "000001", "08:00", "09:00");
  order->Rbvalor->setChecked(true);
  order->Rbvalmot->setChecked(true);
  struct Typed {
    QLineEdit* edit;
    const char* text;
    const char* field;
    const char* stored;
  };
  const Typed typed[] = {{order->Edvalor, "1234,56", "VALOR", "1234,56"},
                         {order->Edseguro, "123456,78", "SEGURO", "123456,78"},
                         {order->Edtaxap, "9999999,99", "TAXAPERIM", "9999999,99"},
                         {order->Edporc, "12,5", "PORCTAXA", "12,5"},
                         {order->Edvalmot, "1234,56", "VALMOT", "1234,56"},
                         {order->Edsegurom, "9999999999", "SEGUROM", "9999999999"},
                         {order->Edtaxam, "1234567,89", "TAXAPERIMM", "1234567,89"},
                         {order->Edporcm, "33,33", "PORCTAXAM", "33,33"}};
  for (const Typed& t : typed) {
    t.edit->setFocus();
    for (QChar c : QString::fromLatin1(t.text)) TypeKey(t.edit, Qt::Key_unknown, QString(c));
  }
  Leave(order->Edporcm, order->Edobs);
  TakeBoxes();
  order->Btn_Gravar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{});
  const std::string n = Rows("tbordem", "COMANDA").back().at("COMANDA");
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.field);
    EXPECT_EQ(Order(n.c_str(), t.field), t.stored);
  }
}

TEST_F(OrderWindowTest, ObservationLineLimitLetsDeletingKeysThrough) {
  order->Btn_Novo->click();
  order->Edobs->setFocus();
  order->Edobs->setPlainText("1\n2\n3\n4\n5\n6\n7");
  order->Edobs->moveCursor(QTextCursor::End);
  TypeKey(order->Edobs, Qt::Key_Return, "\r");
  EXPECT_TRUE(TakeBoxes().empty()) << "the eighth line can be started";
  EXPECT_EQ(order->ObservationLines(), 8);
  TypeKey(order->Edobs, Qt::Key_A, "a");
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgObservationFull)});
  TypeKey(order->Edobs, Qt::Key_Backspace, "\b");
  EXPECT_TRUE(TakeBoxes().empty()) << "Backspace still works in a full box";
  EXPECT_EQ(order->ObservationLines(), 7);

  // In a full box only the keys that add text or lines are refused.
  const QString full = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8");
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // the character the key gives
    bool refused;
    QString after;  // the box's text after the key, the whole text selected before
  };
  const Key keys[] = {
      {"a", Qt::Key_A, Qt::NoModifier, "a", true, full},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", true, full},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16", true, full},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", false, full},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18", false, QString()},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", false, full},
      {"Left", Qt::Key_Left, Qt::NoModifier, "", false, full},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", false, QString()},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    QApplication::clipboard()->setText(QStringLiteral("colado"));
    order->Edobs->setPlainText(full);
    order->Edobs->selectAll();
    TypeKey(order->Edobs, k.key, QString::fromLatin1(k.text), k.modifiers);
    EXPECT_EQ(TakeBoxes(), k.refused ? std::vector<QString>{QString::fromUtf8(kMsgObservationFull)}
                                     : std::vector<QString>{});
    EXPECT_EQ(order->Edobs->toPlainText(), k.after);
  }
  order->Edobs->setPlainText(full);
  order->Edobs->selectAll();
  TypeKey(order->Edobs, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), full) << "copied from the full box";

  // With IMPRESSORA "False" (read when the next order is started) Enter
  // moves on and there is no line limit.
  tq::data::Table senha("Tramelquin2007", "tbsenha");
  senha.Open();
  senha.First();
  senha.Edit();
  senha.FieldByName("IMPRESSORA").SetAsString("False");
  senha.Post();
  senha.Close();
  order->Btn_Cancel->click();
  order->Btn_Novo->click();
  order->Edobs->setFocus();
  order->Edobs->setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
  order->Edobs->moveCursor(QTextCursor::End);
  const QString before = order->Edobs->toPlainText();
  TypeKey(order->Edobs, Qt::Key_Return, "\r");
  EXPECT_EQ(order->Edobs->toPlainText(), before);
  QApplication::processEvents();
  EXPECT_NE(order->focusWidget(), order->Edobs);

  order->Edobs->setPlainText(QString(700, QLatin1Char('X')));
  EXPECT_EQ(order->Edobs->toPlainText().size(), kObservationLength);
}

}  // namespace
}  // namespace tq::issuing
