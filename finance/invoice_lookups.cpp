/*
 * Defines the windows around stored invoices: two instalment searches over tbdupfat built from one
 * shared description, and the password gate in front of deleting an invoice. The picking search
 * sets InvoicePicked when it confirms and clears it when it is cancelled. The browsing search only
 * shows rows. The gate finds the invoice window through the form registry. After a correct
 * password and a Yes, it deletes the window's invoice inside the window's RunWhole. It closes the
 * TBDupFat tables and itself only when the invoice is no longer stored.
 */
#include "finance/invoice_lookups.h"

#include <QToolButton>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "finance/invoice_store.h"
#include "finance/invoice_window.h"
#include "forms/record_edit_form.h"
#include "forms/window_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/text.h"

namespace tq::finance {

using tq::ui::U;

using namespace tq::forms;

TTramelquin0051_1* Tramelquin0051_1 = nullptr;
TTramelquin0052_0* Tramelquin0052_0 = nullptr;
TTramelquin0051_3* Tramelquin0051_3 = nullptr;

namespace {

// Both searches share the table, the columns and the tab order. Only the class name, the caption,
// the two radio names and the number order's caption and prompt differ. Order 0, the default,
// searches CLIENTE by company name or sequence.
LookupDescription InstalmentSearch(const char* className, const char* caption, const char* clientRadio,
                                   const char* numberRadio, const char* numberCaption, const char* numberPrompt) {
  LookupDescription d;
  d.className = QString::fromLatin1(className);
  d.caption = U(caption);
  d.tableObject = "TBDupFat";
  d.tableName = "tbdupfat.db";
  d.designOrder = "Cliente";
  d.orders = {{clientRadio, U("Cliente"), "CLIENTE", U("Digite a razão social do cliente ou sequência :")},
              {numberRadio, U(numberCaption), "DUPLICATA", U(numberPrompt)}};
  d.defaultOrder = 0;
  d.columns = {{"Duplicata", U("Número")},  {"Cliente", {}, 339},      {"Valor", {}, 73},
               {"DtEmissao", U("Data Emissão")}, {"DtVenc", U("Vencimento")}, {"DtPag", U("Pagamento")},
               {"Parcela", {}, 41},         {"Status", {}}};
  d.tabOrder = {"Ed_Desc", "DBGrid1", "GroupBox1", "Btn_Cancel", "Btn_Retornar"};
  return d;
}

// Returns null when no registered form has that name or when the form found is not an invoice
// window, so every caller checks the pointer.
TTramelquin0051_0* InvoiceWindow() {
  return dynamic_cast<TTramelquin0051_0*>(tq::core::FindForm("TTramelquin0051_0"));
}

GateDescription DeletionGate() {
  GateDescription d;
  d.className = QStringLiteral("TTramelquin0051_3");
  d.caption = QStringLiteral("Senha de Acesso");
  d.limparHides = true;
  return d;
}

}  // namespace

TTramelquin0051_1::TTramelquin0051_1(QWidget* parent)
    : LookupDialog(InstalmentSearch("TTramelquin0051_1", "Pesquisa de Duplicatas/Faturas Emitidas", "Rbrazsoc",
                                    "Rbcod", "Nº Duplicata/Fatura",
                                    "Digite o número da duplicata/fatura ou sequência :"),
                   parent) {
  tq::ui::SetHint(GroupBox1, U("Qual o  tipo de pesquisa que deseja fazer"));
  tq::ui::SetHint(Btn_Cancel, U("Cancelar a operação"));
  tq::ui::SetHint(Btn_Retornar, U("Retornar ao menu"));
}

// The flag is set before the base Confirm runs, so it already reads true while the base hands the
// invoice back.
void TTramelquin0051_1::Confirm() {
  InvoicePicked = true;
  LookupDialog::Confirm();
}

// The flag is cleared only after the base cancel has run.
void TTramelquin0051_1::Btn_CancelClick() {
  LookupDialog::Btn_CancelClick();
  InvoicePicked = false;
}

TTramelquin0052_0::TTramelquin0052_0(QWidget* parent)
    : LookupDialog(
          [] {
            LookupDescription d = InstalmentSearch("TTramelquin0052_0", "Consultar Duplicatas Emitidas", "Rbcliente",
                                                   "Rbduplic", "Nº. Duplicata/Fatura",
                                                   "Digite número da duplicata/fatura ou sequência :");
            // Browse only, and Enter does not confirm, so nothing is handed back from this window.
            d.browseOnly = true;
            d.enterConfirms = false;
            return d;
          }(),
          parent) {
  tq::ui::SetHint(Btn_Retornar, U("Retornar ao menu"));
}

TTramelquin0051_3::TTramelquin0051_3(QWidget* parent) : ParameterPasswordGate(DeletionGate(), parent) {
  // Retornar empties the invoice window too, also when nothing was deleted.
  connect(Btn_Retornar, &QToolButton::clicked, this, tq::ui::Guarded([](bool) {
            if (TTramelquin0051_0* w = InvoiceWindow()) w->ClearDeletedInvoice();
          }));
}

// Each table is closed only if its owner exists; a missing invoice window or data module is
// skipped.
void TTramelquin0051_3::CloseFurtherTables() {
  if (TTramelquin0051_0* w = InvoiceWindow()) w->TBDupFat.Close();
  if (tq::core::DataModule1) tq::core::DataModule1->TBDupFat.Close();
}

void TTramelquin0051_3::SuccessAction() {
  const auto answer = tq::ui::MessageBox(U(kMsgDeleteInvoice), U(kAttention), tq::ui::Icon::Question,
                                         tq::ui::Buttons::YesNo, 2);
  // The password is not asked again when the edit is left after No.
  Edsenha->clear();
  if (answer != tq::ui::Answer::Yes) return;
  TTramelquin0051_0* w = InvoiceWindow();
  if (!w) return;
  // Not deleted: the window said why. Held, or changed and now shown as
  // stored, the gate stays; gone, the window is emptied as after a deletion.
  bool gone = false;
  // The invoice counts as gone when the deletion succeeded. It also counts as gone when the
  // deletion failed but reading tbdupfat by the window's Edcod and Edmat finds nothing. Either way
  // the window is emptied.
  w->RunWhole([&] {
    if (!w->DeleteRecordOnView() &&
        !ReadInvoice(Data().TBDupFat, w->Edcod->text().toStdString(), w->Edmat->text().toStdString()).empty())
      return;
    w->ClearDeletedInvoice();
    gone = true;
  });
  // Only a gone invoice closes the tables and the gate; a held or changed one leaves the gate
  // open.
  if (!gone) return;
  CloseFurtherTables();
  Close();
}

}  // namespace tq::finance
