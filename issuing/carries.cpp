#include "issuing/carries.h"

#include <QWidget>

#include "core/record_picker.h"
#include "forms/person_fill.h"
#include "forms/record_edit_form.h"
#include "issuing/mailing_window.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"

namespace tq::issuing {
namespace {

using tq::core::CarryBranch;

// A stored receipt carried into its window: the record on view for Alterar
// and Excluir, and its print button enabled.
void StoredReceiptCarried(QWidget* target, tq::data::Table&) {
  if (auto* form = dynamic_cast<tq::forms::RecordEditForm*>(target)) form->ShowingStoredRecord();
  if (QWidget* b = tq::ui::FindControl(target, QStringLiteral("Btn_Imprimir"))) b->setEnabled(true);
}

}  // namespace

void RegisterCarryBranches() {
  using tq::core::RegisterCarryBranch;
  tq::forms::RegisterPersonFills(TTramelquin0024_0::PersonFills());
  RegisterCarryBranch(tq::core::kReceiptLookup,
                      CarryBranch{"recibo",
                                  "TTramelquin0023_0",
                                  "",
                                  {{"RECIBO", "Edrecibo"},
                                   {"COD", "Edcodcli"},
                                   {"CLIENTE", "Edcliente"},
                                   {"CNPJ", "Edcnpj"},
                                   {"INSCEST", "Edinscest"},
                                   {"VALOR", "Edvalor", true},
                                   {"EXTENSO", "Edextenso"},
                                   {"REFERENTE", "Edref"},
                                   {"LOCAL", "Edlocal"},
                                   {"DATA", "Eddata"}},
                                  &StoredReceiptCarried,
                                  ""});
}

}  // namespace tq::issuing
