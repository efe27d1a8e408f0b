/*
 * Keeps, for each look-up dialog class, the carry branches registered by tag and the last launch
 * with its target window's carry state. OpenLookup records that launch, then hands the dialog the
 * class's carry routine. On confirmation the dialog calls that routine, which dispatches the tag
 * to Run. Run refuses a carry whose window has moved on, then applies the blocked check and the
 * refusal, copies fields into the target's controls and runs the further and finish steps. When
 * the carry finishes, it closes the dialog's table, hides the dialog and shows the target. A
 * branch must be registered before its launch, or its state is never captured and the carry counts
 * as outdated.
 */
#include "core/record_picker.h"

#include <QAbstractButton>
#include <QWidget>

#include <map>
#include <optional>

#include "core/form_registry.h"
#include "platform/data/table.h"
#include "platform/system/value_formats.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"

namespace tq::core {
namespace {

// lookup class -> its branches in registration order
std::map<std::string, std::vector<CarryBranch>>& Branches() {
  // A function-local static exists on first call, so registrations made during other files' static
  // initialisation find it whatever the initialisation order.
  static std::map<std::string, std::vector<CarryBranch>> branches;
  return branches;
}

// The returned pointer points into the class's vector and stays valid only until the next
// registration for that class.
const CarryBranch* FindBranch(const std::string& lookupClass, const std::string& tag) {
  auto it = Branches().find(lookupClass);
  if (it == Branches().end()) return nullptr;
  for (const CarryBranch& b : it->second)
    if (b.tag == tag) return &b;
  return nullptr;
}

// What a look-up was launched for: its tag and the carry state its window
// had then (none: the window is no carry target, or was not open).
struct Launched {
  std::string tag;
  // Empty when no branch was registered for the tag at launch, or when its target was not open or
  // is no CarryTarget.
  std::optional<unsigned long long> state;
};
// lookup class -> its last launch
std::map<std::string, Launched>& Launches() {
  static std::map<std::string, Launched> launches;
  return launches;
}

// A closed window gives a null FindForm, and dynamic_cast of null is null.
CarryTarget* TargetOf(const CarryBranch& b) { return dynamic_cast<CarryTarget*>(FindForm(b.target)); }

void LaunchLookup(const std::string& className, const std::string& tag, CarryRoutine carry) {
  LookupSource* dialog = FindLookup(className);
  if (!dialog) return;
  // operator[] creates the entry on first launch; every later launch overwrites it, so only the
  // latest tag and state of a class count.
  Launched& launched = Launches()[className];
  // Reset before filling so a previous launch's state can never survive into this one.
  launched = {tag, std::nullopt};
  if (const CarryBranch* b = FindBranch(className, tag))
    if (const CarryTarget* target = TargetOf(*b)) launched.state = target->CarryState();
  // Launched only after the state is stored, so a confirmation always compares against this
  // launch.
  dialog->Launch(tag, carry);
}

// The branch's window still makes or changes what the look-up was launched
// for (a window that is no carry target always does).
bool AsLaunched(const std::string& lookupClass, const CarryBranch& b) {
  const CarryTarget* target = TargetOf(b);
  // Also true when the window is not open; Run then stops at its own FindForm check.
  if (!target) return true;
  auto it = Launches().find(lookupClass);
  // Example: launched at state 7, the window stores its record and takes state 8, so 7 != 8 and
  // the carry is outdated; an empty launch state never equals a target's state.
  return it != Launches().end() && it->second.tag == b.tag && it->second.state == target->CarryState();
}

unsigned long long NextCarryState() {
  // Shared by every target; pre-increment starts at 1 and never repeats a value, so a new window
  // or a new state never matches an old launch.
  static unsigned long long next = 0;
  return ++next;
}

// Text of a field of the dialog's current row; an empty table reads "".
std::string FieldText(tq::data::Table& row, const std::string& field) {
  // The field is looked up before the empty check, so a misnamed field raises even on an empty
  // table.
  tq::data::Field& f = row.FieldByName(field);  // a missing field raises
  if (row.IsEmpty()) return {};
  return f.AsString();
}

QWidget* Control(QWidget* form, const std::string& name) {
  QWidget* w = tq::ui::FindControl(form, QString::fromStdString(name));
  if (!w) throw tq::data::EngineError("Controle '" + name + "' não encontrado.");
  return w;
}

void Run(const std::string& lookupClass, LookupSource& dialog, const CarryBranch& b) {
  tq::data::Table& row = dialog.LookupTable();
  // Stored-record branches skip the staleness test; an outdated carry closes the dialog, unlike
  // the blocked and refused cases, which leave it open on the row.
  if (!b.showsStoredRecord && !AsLaunched(lookupClass, b)) {
    // Nothing lands in a window that has moved on; the look-up is done.
    tq::ui::MessageBox(QString::fromUtf8(kMsgCarryOutdated), QString::fromUtf8(kAttentionCaption),
                       tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
    row.Close();
    dialog.HideLookup();
    return;
  }
  // Only the exact text BLOQUEADO blocks; an empty table reads "" and is never blocked.
  if (!b.blockedMessage.empty() && FieldText(row, "SITUACAO") == "BLOQUEADO") {
    tq::ui::MessageBoxFlags(QString::fromStdString(b.blockedMessage), QString::fromUtf8(kAttentionCaption), 0x120);
    return;
  }
  // Runs before the target is looked up, so a refusal shows even when the target window is not
  // open.
  if (b.refuse && b.refuse(row)) return;
  QWidget* target = FindForm(b.target);
  if (!target) return;  // the calling window is not part of this program
  // Stays true when the branch has no finish step.
  bool finished = true;
  const auto carry = [&] {
    for (const CarryCopy& c : b.copies) {
      const std::string text = FieldText(row, c.field);
      // A missing control throws out of Run: the remaining copies, further work and finish do not
      // run, and the dialog stays open.
      QWidget* control = Control(target, c.control);
      tq::ui::SetControlText(control, QString::fromStdString(c.money ? tq::values::MoneyText(text) : text));
      tq::ui::AcceptInput(control);  // the picked row's value, as a check would have left it
    }
    if (b.further) b.further(target, row);
    // The finish step sees the controls after both the copies and the further work.
    finished = !b.finish || b.finish(target, row);
  };
  // A CarryTarget runs the whole carry through RunCarry, whose default just calls it; other
  // windows run it directly.
  if (auto* whole = dynamic_cast<CarryTarget*>(target))
    whole->RunCarry(carry);
  else
    carry();
  // Returning before Close keeps the dialog's table open on the picked row.
  if (!finished) return;
  row.Close();
  dialog.HideLookup();
  // A FormBehaviour window is shown through ShowForm; any other widget is shown through plain
  // show().
  if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(target))
    form->ShowForm();
  else
    target->show();
  // A focus control that is missing is skipped silently, unlike a missing copy control, which
  // throws.
  if (!b.focus.empty())
    if (QWidget* w = tq::ui::FindControl(target, QString::fromStdString(b.focus))) tq::ui::GiveFocus(w);
}

void Dispatch(const char* lookupClass, const std::string& tag) {
  LookupSource* dialog = FindLookup(lookupClass);
  if (!dialog) return;
  // No dialog or an unknown tag does nothing.
  if (const CarryBranch* b = FindBranch(lookupClass, tag)) Run(lookupClass, *dialog, *b);
}

// Each look-up dialog class and the carry routine its launcher hands it.
const std::map<std::string, CarryRoutine>& CarryRoutines() {
  // Each routine dispatches back to the same class constant, so the dialog calls it on
  // confirmation with the tag stored at Launch.
  static const std::map<std::string, CarryRoutine> routines = {
      {kClientLookup, &CarryClient},           {kDriverLookup, &CarryDriver},
      {kExpenseTypeLookup, &CarryExpenseType}, {kServiceOrderLookup, &CarryServiceOrder},
      {kReceiptLookup, &CarryReceipt},         {kExpenseEntryLookup, &CarryExpenseEntry},
      {kInvoiceLookup, &CarryInvoice},         {kEntryTypeLookup, &CarryEntryType},
      {kReceivableLookup, &CarryReceivable},   {kPayableLookup, &CarryPayable},
      {kBoletoLookup, &CarryBoleto}};
  return routines;
}

}  // namespace

// A new window starts with a state no launch has recorded yet.
CarryTarget::CarryTarget() : carryState_(NextCarryState()) {}

void CarryTarget::NewCarryState() { carryState_ = NextCarryState(); }

void RegisterCarryBranch(const std::string& lookupClass, CarryBranch branch) {
  // Replacing in place keeps a re-registered tag at its original position in the class's list.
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

// Grouped by class in the map's key order; within a class, in registration order. Branches are
// copies.
std::vector<std::pair<std::string, CarryBranch>> RegisteredCarryBranches() {
  std::vector<std::pair<std::string, CarryBranch>> all;
  for (const auto& [lookupClass, list] : Branches())
    for (const CarryBranch& b : list) all.emplace_back(lookupClass, b);
  return all;
}

void OpenLookup(const std::string& lookupClass, const std::string& callerTag) {
  auto it = CarryRoutines().find(lookupClass);
  // A class without a routine does nothing.
  if (it != CarryRoutines().end()) LaunchLookup(lookupClass, callerTag, it->second);
}

LookupSource* FindLookup(const std::string& className) {
  // Null when the form is not created or is no LookupSource.
  return dynamic_cast<LookupSource*>(FindForm(className));
}

void OpenClientLookup(const std::string& t) { OpenLookup(kClientLookup, t); }
void OpenDriverLookup(const std::string& t) { OpenLookup(kDriverLookup, t); }
void OpenExpenseTypeLookup(const std::string& t) { OpenLookup(kExpenseTypeLookup, t); }
void OpenServiceOrderLookup(const std::string& t) { OpenLookup(kServiceOrderLookup, t); }
void OpenReceiptLookup(const std::string& t) { OpenLookup(kReceiptLookup, t); }
void OpenExpenseEntryLookup(const std::string& t) { OpenLookup(kExpenseEntryLookup, t); }
void OpenInvoiceLookup(const std::string& t) { OpenLookup(kInvoiceLookup, t); }
void OpenEntryTypeLookup(const std::string& t) { OpenLookup(kEntryTypeLookup, t); }
void OpenReceivableLookup(const std::string& t) { OpenLookup(kReceivableLookup, t); }
void OpenPayableLookup(const std::string& t) { OpenLookup(kPayableLookup, t); }
void OpenBoletoLookup(const std::string& t) { OpenLookup(kBoletoLookup, t); }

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
