/*
 * Builds and tears down the shared setting of the finance window tests. SetUp seeds a fixture
 * folder, installs a message box recorder and a fresh data module as the global DataModule1,
 * stores the parameter password and registers the windows. It then creates three look-up dialogs
 * and the finance windows, registers each by object name and keeps each in forms_. TearDown runs
 * the other way: it unregisters and deletes the windows newest first, clears the global before
 * destroying the module, and drops the folder last.
 */
#include "finance/tests/finance_fixture.h"

#include <QApplication>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "core/record_picker.h"
#include "finance/cash_book_windows.h"
#include "finance/consolidation_window.h"
#include "finance/expense_entry_window.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_window.h"
#include "finance/register.h"
#include "finance/settlement_window.h"
#include "forms/lookup_dialog.h"
#include "forms/parameter_password.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"

namespace tq::finance {

using namespace tq::forms;

namespace {

// The look-ups of the registrations, as their pattern members stand.
LookupDescription Registration(const char* className, const char* table, const char* order, const char* index,
                               std::vector<LookupColumn> columns) {
  LookupDescription d;
  d.className = QString::fromLatin1(className);
  d.tableObject = "TB";
  d.tableName = table;
  d.designOrder = order;
  // Each look-up gets exactly one search order, keyed on the index passed in.
  d.orders = {{"Rbnome", QStringLiteral("Nome"), index, QStringLiteral("Digite :")}};
  d.columns = std::move(columns);
  return d;
}

}  // namespace

void FinanceTest::SetUp() {
  tq::ui::EnsureApplication();
  fixture = std::make_unique<tq::testing::FixtureFolder>();
  tq::testing::SeedRegistrations();
  tq::testing::SeedFinance();
  boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
  data = std::make_unique<tq::core::TDataModule1>();
  // The global points into the object owned by `data`, so TearDown must clear it before `data` is
  // reset.
  tq::core::DataModule1 = data.get();
  {
    // The inner scope closes the password table before any window is built. The window tests type
    // this same password at the deletion gate.
    tq::data::Table senha("Tramelquin2007", "tbsenha.db");
    StoreParameterPassword(senha, "SEGREDO");
    senha.Close();
  }
  RegisterWindows();  // the record picker's branches and the documents
  // Sets the window's global pointer, registers it by name and keeps it for TearDown. It returns
  // the form so that one line can also fill a fixture member.
  auto keep = [this](auto* form, auto*& global) {
    global = form;
    tq::core::SetForm(form->objectName().toStdString(), form);
    forms_.push_back(form);
    return form;
  };
  // Look-up dialogs get no global pointer. They are only registered by name and kept for TearDown.
  auto lookup = [this](LookupDescription d) {
    auto* form = new LookupDialog(std::move(d));
    tq::core::SetForm(form->objectName().toStdString(), form);
    forms_.push_back(form);
    return form;
  };
  clientLookup = lookup(Registration("TTramelquin0011_1", "tbclientes.DB", "Razaosocial", "RAZAOSOCIAL",
                                     {{"CodCli"}, {"RazaoSocial"}, {"Situacao"}}));
  driverLookup = lookup(Registration("TTramelquin0012_1", "tbmotociclista.db", "Nome", "NOME",
                                     {{"Cod"}, {"Nome"}, {"Situacao"}}));
  expenseLookup =
      lookup(Registration("TTramelquin0013_1", "tbdespesa.DB", "Despesa", "DESPESA", {{"Cod"}, {"Despesa"}}));
  keep(new TTramelquin0031_0, Tramelquin0031_0);
  // The global was set by `keep` just above, so this reads the same pointer that `keep` returned.
  expense = Tramelquin0031_0;
  expenseEntryLookup = keep(new TTramelquin0031_1, Tramelquin0031_1);
  invoice = keep(new TTramelquin0051_0, Tramelquin0051_0);
  invoiceLookup = keep(new TTramelquin0051_1, Tramelquin0051_1);
  gate = keep(new TTramelquin0051_3, Tramelquin0051_3);
  browse = keep(new TTramelquin0052_0, Tramelquin0052_0);
  settlement = keep(new TTramelquin0053_0, Tramelquin0053_0);
  entryType = keep(new TTramelquin0061_0, Tramelquin0061_0);
  entryTypeLookup = keep(new TTramelquin0061_1, Tramelquin0061_1);
  receivable = keep(new TTramelquin0062_0, Tramelquin0062_0);
  receivableLookup = keep(new TTramelquin0062_1, Tramelquin0062_1);
  payable = keep(new TTramelquin0063_0, Tramelquin0063_0);
  payableLookup = keep(new TTramelquin0063_1, Tramelquin0063_1);
  consolidation = keep(new TTramelquin0064_0, Tramelquin0064_0);
}

void FinanceTest::TearDown() {
  // Each window is unregistered before it is deleted, newest first, so the registry never names a
  // deleted window.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    tq::core::SetForm((*it)->objectName().toStdString(), nullptr);
    delete *it;
  }
  forms_.clear();
  tq::core::ClearCarryBranches();
  // The global is cleared first so that nothing reaches the module after `data.reset()` destroys
  // it. The folder goes last, after every holder of its tables.
  tq::core::DataModule1 = nullptr;
  data.reset();
  boxes.reset();
  fixture.reset();
}

std::vector<QString> FinanceTest::TakeBoxes() {
  // The texts are copied out before Clear, so each call returns only the boxes shown since the
  // previous call.
  auto texts = boxes->texts();
  boxes->Clear();
  return texts;
}

void FinanceTest::Leave(QWidget* from, QWidget* to) {
  // The `from` window is made active and `from` takes the focus first, so that moving to `to` is a
  // real focus change with Tab's reason.
  QApplication::setActiveWindow(from->window());
  from->setFocus(Qt::OtherFocusReason);
  to->setFocus(Qt::TabFocusReason);
}

}  // namespace tq::finance
