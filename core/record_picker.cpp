#include "core/record_picker.h"

#include <QAbstractButton>
#include <QWidget>

#include <map>

#include "core/form_registry.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"

namespace tq::core {
namespace {

void LaunchLookup(const char* className, const std::string& tag, CarryRoutine carry) {
  if (LookupSource* dialog = FindLookup(className)) dialog->Launch(tag, carry);
}

// Text of a field of the dialog's current row; an empty table reads "".
std::string FieldText(tq::data::Table& row, const std::string& field) {
  tq::data::Field& f = row.FieldByName(field);  // a missing field raises
  if (row.IsEmpty()) return {};
  return f.AsString();
}

QWidget* Control(QWidget* form, const std::string& name) {
  QWidget* w = tq::ui::FindControl(form, QString::fromStdString(name));
  if (!w) throw tq::data::EngineError("Controle '" + name + "' não encontrado.");
  return w;
}

void Run(LookupSource& dialog, const CarryBranch& b) {
  tq::data::Table& row = dialog.LookupTable();
  if (!b.blockedMessage.empty() && FieldText(row, "SITUACAO") == "BLOQUEADO") {
    tq::ui::MessageBoxFlags(QString::fromStdString(b.blockedMessage), QString::fromUtf8(kAttentionCaption), 0x120);
    return;
  }
  if (b.refuse && b.refuse(row)) return;
  QWidget* target = FindForm(b.target);
  if (!target) return;  // the calling window is not part of this program
  for (const CarryCopy& c : b.copies) {
    const std::string text = FieldText(row, c.field);
    QWidget* control = Control(target, c.control);
    tq::ui::SetControlText(control, QString::fromStdString(c.money ? tq::values::MoneyText(text) : text));
    tq::ui::AcceptInput(control);  // the picked row's value, as a check would have left it
  }
  if (b.further) b.further(target, row);
  if (b.finish && !b.finish(target, row)) return;
  row.Close();
  dialog.HideLookup();
  if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(target))
    form->ShowForm();
  else
    target->show();
  if (!b.focus.empty())
    if (QWidget* w = tq::ui::FindControl(target, QString::fromStdString(b.focus))) w->setFocus();
}

// lookup class -> its branches in registration order
std::map<std::string, std::vector<CarryBranch>>& Branches() {
  static std::map<std::string, std::vector<CarryBranch>> branches;
  return branches;
}

void Dispatch(const char* lookupClass, const std::string& tag) {
  LookupSource* dialog = FindLookup(lookupClass);
  if (!dialog) return;
  auto it = Branches().find(lookupClass);
  if (it == Branches().end()) return;
  for (const CarryBranch& b : it->second) {
    if (tag == b.tag) {
      Run(*dialog, b);
      return;
    }
  }
}

}  // namespace

void RegisterCarryBranch(const std::string& lookupClass, CarryBranch branch) {
  auto& list = Branches()[lookupClass];
  for (CarryBranch& b : list) {
    if (b.tag == branch.tag) {
      b = std::move(branch);
      return;
    }
  }
  list.push_back(std::move(branch));
}

void ClearCarryBranches() { Branches().clear(); }

LookupSource* FindLookup(const std::string& className) {
  return dynamic_cast<LookupSource*>(FindForm(className));
}

void OpenClientLookup(const std::string& t) { LaunchLookup(kClientLookup, t, &CarryClient); }
void OpenDriverLookup(const std::string& t) { LaunchLookup(kDriverLookup, t, &CarryDriver); }
void OpenExpenseTypeLookup(const std::string& t) { LaunchLookup(kExpenseTypeLookup, t, &CarryExpenseType); }
void OpenServiceOrderLookup(const std::string& t) { LaunchLookup(kServiceOrderLookup, t, &CarryServiceOrder); }
void OpenReceiptLookup(const std::string& t) { LaunchLookup(kReceiptLookup, t, &CarryReceipt); }
void OpenExpenseEntryLookup(const std::string& t) { LaunchLookup(kExpenseEntryLookup, t, &CarryExpenseEntry); }
void OpenInvoiceLookup(const std::string& t) { LaunchLookup(kInvoiceLookup, t, &CarryInvoice); }
void OpenEntryTypeLookup(const std::string& t) { LaunchLookup(kEntryTypeLookup, t, &CarryEntryType); }
void OpenReceivableLookup(const std::string& t) { LaunchLookup(kReceivableLookup, t, &CarryReceivable); }
void OpenPayableLookup(const std::string& t) { LaunchLookup(kPayableLookup, t, &CarryPayable); }
void OpenBoletoLookup(const std::string& t) { LaunchLookup(kBoletoLookup, t, &CarryBoleto); }

void CarryClient(const std::string& t) { Dispatch(kClientLookup, t); }
void CarryDriver(const std::string& t) { Dispatch(kDriverLookup, t); }
void CarryExpenseType(const std::string& t) { Dispatch(kExpenseTypeLookup, t); }
void CarryServiceOrder(const std::string& t) { Dispatch(kServiceOrderLookup, t); }
void CarryReceipt(const std::string& t) { Dispatch(kReceiptLookup, t); }
void CarryExpenseEntry(const std::string& t) { Dispatch(kExpenseEntryLookup, t); }
void CarryInvoice(const std::string& t) { Dispatch(kInvoiceLookup, t); }
void CarryEntryType(const std::string& t) { Dispatch(kEntryTypeLookup, t); }
void CarryReceivable(const std::string& t) { Dispatch(kReceivableLookup, t); }
void CarryPayable(const std::string& t) { Dispatch(kPayableLookup, t); }
void CarryBoleto(const std::string& t) { Dispatch(kBoletoLookup, t); }

}  // namespace tq::core
