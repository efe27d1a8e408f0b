#include "finance/register.h"

#include <QLineEdit>

#include "core/form_registry.h"
#include "core/record_picker.h"
#include "finance/cash_book_windows.h"
#include "finance/consolidation_documents.h"
#include "finance/consolidation_window.h"
#include "finance/expense_entry_window.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_window.h"
#include "finance/settlement_window.h"
#include "forms/output_choice_dialog.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"

namespace tq::finance {
namespace {

using tq::core::CarryBranch;

constexpr char kClientBlocked[] = "Situação do Cliente BLOQUEADO.";
constexpr char kDriverBlocked[] = "Situação do Motorista BLOQUEADO.";

template <class W>
W* As(QWidget* target) {
  return dynamic_cast<W*>(target);
}

std::string FieldText(tq::data::Table& row, const char* field) {
  return row.IsEmpty() ? std::string() : row.FieldByName(field).AsString();
}

}  // namespace

void RegisterCarryBranches() {
  using tq::core::RegisterCarryBranch;
  // Invoices.
  RegisterCarryBranch(tq::core::kClientLookup,
                      CarryBranch{"duplicata",
                                  "TTramelquin0051_0",
                                  kClientBlocked,
                                  {{"CODCLI", "Edcod"}, {"RAZAOSOCIAL", "Ednome"}},
                                  [](QWidget* target, tq::data::Table& row) {
                                    if (auto* w = As<TTramelquin0051_0>(target)) w->FillClient(&row);
                                  },
                                  "Edmat"});
  RegisterCarryBranch(tq::core::kInvoiceLookup,
                      CarryBranch{"duplicata_fatura", "TTramelquin0051_0", "", {},
                                  [](QWidget* target, tq::data::Table& row) {
                                    if (auto* w = As<TTramelquin0051_0>(target)) w->LoadPickedInvoice(row);
                                  },
                                  ""});
  // Settlement: a client without open instalments leaves the look-up open.
  CarryBranch settle{"pagar_duplic",
                     "TTramelquin0053_0",
                     kClientBlocked,
                     {{"CODCLI", "Edcodcli"}, {"RAZAOSOCIAL", "Edcliente"}},
                     nullptr,
                     "Eddata"};
  settle.finish = [](QWidget* target, tq::data::Table&) {
    auto* w = As<TTramelquin0053_0>(target);
    if (!w || w->LoadOpenInstalments() || w->Edcodcli->text().isEmpty()) return true;
    tq::forms::ShowAttentionQuestion(QString::fromUtf8(kMsgNoOpenInstalment));
    if (tq::core::LookupSource* lookup = tq::core::FindLookup(tq::core::kClientLookup)) {
      lookup->SearchEdit()->clear();
      lookup->SearchEdit()->setFocus();
    }
    return false;
  };
  RegisterCarryBranch(tq::core::kClientLookup, std::move(settle));
  // Receivables.
  RegisterCarryBranch(tq::core::kClientLookup,
                      CarryBranch{"entrada",
                                  "TTramelquin0062_0",
                                  kClientBlocked,
                                  {{"CODCLI", "Edcodc"}, {"RAZAOSOCIAL", "Edcli"}},
                                  nullptr,
                                  "Edcod"});
  RegisterCarryBranch(tq::core::kEntryTypeLookup,
                      CarryBranch{"lanc_entr", "TTramelquin0062_0", "",
                                  {{"Codigo", "Edcod"}, {"Descricao", "Eddesc"}}, nullptr, "Edval"});
  RegisterCarryBranch(tq::core::kEntryTypeLookup,
                      CarryBranch{"lanc_said", "TTramelquin0063_0", "",
                                  {{"Codigo", "Edcod"}, {"Descricao", "Eddesc"}}, nullptr, "Edval"});
  // Driver expenses.
  RegisterCarryBranch(tq::core::kDriverLookup,
                      CarryBranch{"entrada_despesa",
                                  "TTramelquin0031_0",
                                  kDriverBlocked,
                                  {{"COD", "Edcodmot"}, {"NOME", "Edmotoboy"}},
                                  nullptr,
                                  "Edcoddesp"});
  RegisterCarryBranch(tq::core::kExpenseTypeLookup,
                      CarryBranch{"entrada_despesa", "TTramelquin0031_0", "",
                                  {{"COD", "Edcoddesp"}, {"DESPESA", "Eddespesa"}}, nullptr, "Edvalor"});
  RegisterCarryBranch(tq::core::kExpenseEntryLookup,
                      CarryBranch{"entrada_despesa", "TTramelquin0031_0", "", {},
                                  [](QWidget* target, tq::data::Table& row) {
                                    if (auto* w = As<TTramelquin0031_0>(target)) w->LoadEntry(FieldText(row, "NUMDESP"));
                                  },
                                  ""});
}

void RegisterWindows() {
  using tq::core::RegisterForm;
  RegisterForm("TTramelquin0031_0", Tramelquin0031_0);
  RegisterForm("TTramelquin0031_1", Tramelquin0031_1);
  RegisterForm("TTramelquin0051_0", Tramelquin0051_0);
  RegisterForm("TTramelquin0051_1", Tramelquin0051_1);
  RegisterForm("TTramelquin0051_3", Tramelquin0051_3);
  RegisterForm("TTramelquin0052_0", Tramelquin0052_0);
  RegisterForm("TTramelquin0053_0", Tramelquin0053_0);
  // The cash book windows carry their own picked records back (cad_lanc,
  // entrada, saida).
  tq::forms::RegisterRecordWindow(Tramelquin0061_0);
  RegisterForm("TTramelquin0061_1", Tramelquin0061_1);
  tq::forms::RegisterRecordWindow(Tramelquin0062_0);
  RegisterForm("TTramelquin0062_1", Tramelquin0062_1);
  tq::forms::RegisterRecordWindow(Tramelquin0063_0);
  RegisterForm("TTramelquin0063_1", Tramelquin0063_1);
  RegisterForm("TTramelquin0064_0", Tramelquin0064_0);
  RegisterCarryBranches();
  RegisterConsolidationDocuments();
  // The output choice dialogs of the cash-entry-type listing and of the
  // cash consolidation.
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0061_2");
  tq::forms::RegisterOutputChoiceDialog("TTramelquin0064_1");
}

}  // namespace tq::finance
