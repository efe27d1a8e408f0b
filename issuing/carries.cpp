#include "issuing/carries.h"

#include <QAbstractButton>
#include <QWidget>

#include "core/record_picker.h"
#include "forms/record_edit_form.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/edits.h"

namespace tq::issuing {
namespace {

using tq::core::CarryBranch;

std::string FieldText(tq::data::Table& row, const char* field) {
  return row.IsEmpty() ? std::string() : row.FieldByName(field).AsString();
}

bool IsChecked(QWidget* form, const char* name) {
  auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
  return b && b->isChecked();
}

void Set(QWidget* form, const char* control, const std::string& text) {
  tq::ui::SetControlText(tq::ui::FindControl(form, QString::fromLatin1(control)), QString::fromStdString(text));
}

// The client's hourly rate, unless the order's own rate is ticked.
void OrderClientRate(QWidget* target, tq::data::Table& row) {
  if (!IsChecked(target, "Rbvalor")) Set(target, "Edvalor", tq::values::MoneyText(FieldText(row, "VALOR")));
}

void OrderDriverRateAndVehicle(QWidget* target, tq::data::Table& row) {
  if (!IsChecked(target, "Rbvalmot")) Set(target, "Edvalmot", tq::values::MoneyText(FieldText(row, "VALOR")));
  Set(target, "Edmar", FieldText(row, "MARCA"));
  Set(target, "Edmod", FieldText(row, "MODELO"));
  Set(target, "Edano", FieldText(row, "ANO"));
  Set(target, "Edplac", FieldText(row, "PLACA"));
}

// A stored receipt carried into its window: the record on view for Alterar
// and Excluir, and its print button enabled.
void StoredReceiptCarried(QWidget* target, tq::data::Table&) {
  if (auto* form = dynamic_cast<tq::forms::RecordEditForm*>(target)) form->ShowingStoredRecord();
  if (QWidget* b = tq::ui::FindControl(target, QStringLiteral("Btn_Imprimir"))) b->setEnabled(true);
}

constexpr char kClientBlocked[] = "Situação do Cliente BLOQUEADO.";
constexpr char kOrderDriverBlocked[] = "Situação do Motoristarista BLOQUEADO.";

}  // namespace

void RegisterCarryBranches() {
  using tq::core::RegisterCarryBranch;
  RegisterCarryBranch(tq::core::kClientLookup,
                      CarryBranch{"ordem_servico",
                                  "TTramelquin0021_0",
                                  kClientBlocked,
                                  {{"CODCLI", "Edcodcli"},
                                   {"RAZAOSOCIAL", "Edcliente"},
                                   {"ENDERECO1", "Edend"},
                                   {"BAIRRO1", "Edbairro"},
                                   {"CIDADE1", "Edcid"},
                                   {"UF1", "Eduf"},
                                   {"CEP1", "Edcep"},
                                   {"DDD1", "Edddd"},
                                   {"TELEFONE1_1", "Edfone1"},
                                   {"TIPOTEL1_1", "Edlinha1"},
                                   {"TELEFONE1_2", "Edfone2"},
                                   {"TIPOTEL1_2", "Edlinha2"}},
                                  &OrderClientRate,
                                  "Eddata"});
  RegisterCarryBranch(tq::core::kClientLookup,
                      CarryBranch{"recibo",
                                  "TTramelquin0023_0",
                                  kClientBlocked,
                                  {{"CODCLI", "Edcodcli"},
                                   {"RAZAOSOCIAL", "Edcliente"},
                                   {"CNPJ", "Edcnpj"},
                                   {"INSCREST", "Edinscest"}},
                                  nullptr,
                                  "Edvalor"});
  RegisterCarryBranch(tq::core::kClientLookup,
                      CarryBranch{"mala_direta",
                                  "TTramelquin0024_0",
                                  kClientBlocked,
                                  {{"CODCLI", "Edcodcli"},
                                   {"RAZAOSOCIAL", "Edcliente"},
                                   {"ENDERECO1", "Edend"},
                                   {"BAIRRO1", "Edbaic"},
                                   {"CIDADE1", "Edcidc"},
                                   {"UF1", "Eduf"},
                                   {"CEP1", "Edcep"}},
                                  nullptr,
                                  "Edend"});
  RegisterCarryBranch(tq::core::kDriverLookup,
                      CarryBranch{"ordem_servico",
                                  "TTramelquin0021_0",
                                  kOrderDriverBlocked,
                                  {{"COD", "Edcodmot"}, {"NOME", "Edmotoboy"}},
                                  &OrderDriverRateAndVehicle,
                                  "Edsegurom"});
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
