#include "slips/ui/register.h"

#include <QWidget>

#include "core/data_module.h"
#include "core/form_registry.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"

namespace tq::slips_ui {
namespace {

// Before the menu shows the slip window: the company's bank and payee data
// into its edits.
void LoadCompanyBankIntoEdits(QWidget* form) {
  if (!tq::core::DataModule1 || !form) return;
  tq::data::Table& t = tq::core::DataModule1->TBEmpresa;
  t.Close();
  t.Open();
  t.First();
  auto field = [&](const char* name) {
    tq::data::Field* f = t.FindField(name);
    return f ? QString::fromStdString(f->AsString()) : QString();
  };
  const std::pair<const char*, QString> values[] = {
      {"Ed_CodB", field("CodBanco")},
      {"Ed_Banco", field("Banco")},
      {"Ed_Loc", field("LocalPag")},
      {"Ed_Ced", field("Cedente")},
      {"Ed_Agen", field("Agencia") + "-" + field("DigitoA")},
      {"Ed_CodCd", field("ContaC") + "-" + field("DigitoC")},
      {"Ed_Cart", field("Carteira")},
      {"Ed_Esp", field("Especie")},
  };
  for (const auto& [name, value] : values)
    tq::ui::SetControlText(tq::ui::FindControl(form, QString::fromLatin1(name)), value);
  t.Close();
}

}  // namespace

void RegisterWindows() { tq::core::RegisterMenuPreparation("TTramelquin0071_0", &LoadCompanyBankIntoEdits); }

}  // namespace tq::slips_ui
