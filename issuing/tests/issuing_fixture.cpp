/*
 * Sets up and tears down the issuing windows for each test and gives the tests short ways to drive
 * them. SetUp seeds the fixture folder, stores the parameter password and sets the logged-in user.
 * It then creates every window and registers each one under its object name, both in the form
 * registry and in a global pointer. Every form goes into forms_ as well, so that TearDown can
 * unregister and delete them in reverse order. TearDown then clears the globals, the user and the
 * data module.
 */
#include "issuing/tests/issuing_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "forms/lookup_dialog.h"
#include "forms/parameter_password.h"
#include "forms/password_gate.h"
#include "issuing/order_guard.h"
#include "issuing/order_lookups.h"
#include "issuing/order_window.h"
#include "issuing/mailing_window.h"
#include "issuing/period_deletion.h"
#include "issuing/receipt_window.h"
#include "issuing/register.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"

namespace tq::issuing {

namespace {

// Builds a look-up with a single search order, "Rbnome", on nameIndex and two columns, code then
// name. For example, the client look-up searches tbclientes.DB on RAZAOSOCIAL and shows CODCLI and
// RAZAOSOCIAL.
tq::forms::LookupDescription Plain(const char* className, const char* object, const char* table,
                                   const char* nameIndex, const char* codeField, const char* nameField) {
  tq::forms::LookupDescription d;
  d.className = QString::fromLatin1(className);
  d.tableObject = object;
  d.tableName = table;
  d.designOrder = nameField;
  d.orders = {{"Rbnome", QStringLiteral("Nome"), nameIndex, QStringLiteral("Digite o nome :")}};
  d.columns = {{codeField, {}}, {nameField, {}}};
  return d;
}

}  // namespace

void IssuingTest::SetUp() {
  tq::ui::EnsureApplication();
  folder = std::make_unique<tq::testing::FixtureFolder>();
  tq::testing::SeedRegistrations();
  tq::testing::SeedOrders();
  RegisterWindows();
  boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
  data = std::make_unique<tq::core::TDataModule1>();
  tq::core::DataModule1 = data.get();
  tq::core::SetCurrentUser(kUser);
  // Instead of ending the process, the gate's end-of-program hook only counts, so tests can check
  // programEnds.
  tq::forms::ParameterPasswordGate::EndProgram() = [this] { ++programEnds; };
  {
    // The password is written and its table closed before any window is created below.
    tq::data::Table senha("Tramelquin2007", "tbsenha.db");
    tq::forms::StoreParameterPassword(senha, kPassword);
    senha.Close();
  }
  // Sets the matching global, registers the form under its object name and records it for
  // TearDown, which deletes it.
  auto keep = [this](auto* form, auto*& global) {
    global = form;
    tq::core::SetForm(form->objectName().toStdString(), form);
    forms_.push_back(form);
    return form;
  };
  keep(new TTramelquin0021_0, Tramelquin0021_0);
  keep(new TTramelquin0021_1, Tramelquin0021_1);
  keep(new TTramelquin0021_3, Tramelquin0021_3);
  keep(new TTramelquin0022_0, Tramelquin0022_0);
  keep(new TTramelquin0022_1, Tramelquin0022_1);
  keep(new TTramelquin0022_2, Tramelquin0022_2);
  keep(new TTramelquin0023_0, Tramelquin0023_0);
  keep(new TTramelquin0023_1, Tramelquin0023_1);
  keep(new TTramelquin0024_0, Tramelquin0024_0);
  // These members are plain aliases of the globals that keep just assigned.
  order = Tramelquin0021_0;
  receipt = Tramelquin0023_0;
  mailing = Tramelquin0024_0;
  orderLookup = Tramelquin0021_1;
  guard = Tramelquin0021_3;
  period = Tramelquin0022_0;
  periodGate = Tramelquin0022_1;
  progress = Tramelquin0022_2;
  receiptLookup = Tramelquin0023_1;
  keep(new tq::forms::LookupDialog(Plain(tq::core::kClientLookup, "TBCliente", "tbclientes.DB", "RAZAOSOCIAL",
                                         "CODCLI", "RAZAOSOCIAL")),
       clientLookup);
  keep(new tq::forms::LookupDialog(
           Plain(tq::core::kDriverLookup, "TBMotociclista", "tbmotociclista.db", "NOME", "COD", "NOME")),
       driverLookup);
  keep(new tq::ui::Form(QStringLiteral("TTramelquin0021_5")), outputDialog);
  keep(new tq::ui::Form(QStringLiteral("TTramelquin0023_4")), receiptDialog);
}

void IssuingTest::TearDown() {
  // Deletes in reverse order of creation, and clears each registry entry first so that no name
  // still points at a deleted form.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    tq::core::SetForm((*it)->objectName().toStdString(), nullptr);
    delete *it;
  }
  forms_.clear();
  // Each global is cleared by hand because keep set it and TearDown does not otherwise touch it; a
  // later test would see a dangling pointer.
  Tramelquin0021_0 = nullptr;
  Tramelquin0021_1 = nullptr;
  Tramelquin0021_3 = nullptr;
  Tramelquin0022_0 = nullptr;
  Tramelquin0022_1 = nullptr;
  Tramelquin0022_2 = nullptr;
  Tramelquin0023_0 = nullptr;
  Tramelquin0023_1 = nullptr;
  Tramelquin0024_0 = nullptr;
  tq::core::SetCurrentUser("");
  // The global is cleared before the module it points to is destroyed.
  tq::core::DataModule1 = nullptr;
  data.reset();
  boxes.reset();
  folder.reset();
}

std::vector<QString> IssuingTest::TakeBoxes() {
  auto texts = boxes->texts();
  boxes->Clear();
  return texts;
}

void IssuingTest::ShowOrderWindow() {
  order->ShowForm();
  order->Edatend->setText(QString::fromLatin1(kUser));
}

void IssuingTest::Confirm(tq::forms::ParameterPasswordGate* gate, const char* password) {
  gate->Edsenha->setText(QString::fromUtf8(password));
  gate->Btn_Confirmar->click();
}

void IssuingTest::Leave(QWidget* from, QWidget* to) {
  // The window is made active first, since focus changes in an inactive window do not move the
  // focus.
  QApplication::setActiveWindow(from->window());
  from->setFocus(Qt::OtherFocusReason);
  to->setFocus(Qt::TabFocusReason);
}

void IssuingTest::PickOrder(const char* comanda) {
  order->Btn_Consultar->click();
  orderLookup->SearchEdit()->setText(QString::fromLatin1(comanda));
  orderLookup->Btn_Retornar->click();
}

}  // namespace tq::issuing
