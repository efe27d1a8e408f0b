// The record picker: launchers that open the look-up dialogs with a caller
// tag, and carry routines that copy the confirmed row into the calling
// window's controls, by control name. Each subsystem registers the branches
// of the windows it owns (RegisterCarryBranch, from app/).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/message_box.h"

class QLineEdit;
class QWidget;

namespace tq::data {
class Table;
}

namespace tq::core {

using CarryRoutine = void (*)(const std::string& callerTag);

// What a look-up dialog offers the record picker (implemented by the
// LookupDialog pattern).
class LookupSource {
 public:
  virtual ~LookupSource() = default;
  // Shows the dialog (its show and activation reset run), empties and focuses
  // its search edit, stores the tag and the carry routine its confirmations call.
  virtual void Launch(const std::string& callerTag, CarryRoutine carry) = 0;
  virtual const std::string& CallerTag() const = 0;
  // The dialog's own table object; its current row is the row carried.
  virtual tq::data::Table& LookupTable() = 0;
  virtual QLineEdit* SearchEdit() = 0;
  // Hides the dialog.
  virtual void HideLookup() = 0;
  virtual QWidget* LookupWidget() = 0;
};

// Launchers: each opens its dialog with the caller tag.
void OpenClientLookup(const std::string& callerTag);
void OpenDriverLookup(const std::string& callerTag);
void OpenExpenseTypeLookup(const std::string& callerTag);
void OpenServiceOrderLookup(const std::string& callerTag);
void OpenReceiptLookup(const std::string& callerTag);
void OpenExpenseEntryLookup(const std::string& callerTag);
void OpenInvoiceLookup(const std::string& callerTag);
void OpenEntryTypeLookup(const std::string& callerTag);
void OpenReceivableLookup(const std::string& callerTag);
void OpenPayableLookup(const std::string& callerTag);
void OpenBoletoLookup(const std::string& callerTag);

// One field of the confirmed row copied into one control of the target;
// money fields follow the money rule.
struct CarryCopy {
  std::string field;
  std::string control;
  bool money = false;
};

// A window the record picker carries into. Its carry state changes whenever
// it stops making or changing what it did (a record stored, cancelled,
// cleared, another one loaded or started; its criteria cleared; the window
// closed). A look-up remembers the state of its window at the launch, and a
// carry lands only while it is unchanged.
class CarryTarget {
 public:
  virtual ~CarryTarget() = default;
  unsigned long long CarryState() const { return carryState_; }
  // Runs a carry into the window (its copies, further work and finish): a
  // window whose actions are whole puts itself back as it was when the
  // carry is refused partway.
  virtual void RunCarry(const std::function<void()>& carry) { carry(); }

 protected:
  CarryTarget();
  // The window no longer makes or changes what a look-up was opened for.
  void NewCarryState();

 private:
  unsigned long long carryState_;
};

// A carry into a window that no longer makes or changes what its look-up
// was opened for.
inline constexpr char kMsgCarryOutdated[] =
    "A janela que abriu esta pesquisa já não está incluindo ou alterando o registro para o qual ela foi aberta. "
    "Nada foi levado para a janela: abra a pesquisa de novo.";

// One branch of a carry routine: the caller tag, the target window, the
// blocked check's message (empty: no check), the copies, further work after
// them (may read the target's controls), the control focused at the end, a
// further refusal and a finish step.
struct CarryBranch {
  std::string tag;
  std::string target;
  std::string blockedMessage;
  std::vector<CarryCopy> copies;
  std::function<void(QWidget* target, tq::data::Table& row)> further;
  std::string focus;
  // A refusal beyond the blocked check (a slip already settled): true copies
  // nothing and leaves the dialog open on the row; it shows its own message.
  std::function<bool(tq::data::Table& row)> refuse;
  // Runs after the further work: false keeps the dialog open with its table
  // (the branch has told the user why) instead of closing it and showing the
  // target.
  std::function<bool(QWidget* target, tq::data::Table& row)> finish;
  // The branch brings a stored record into its window for viewing (the
  // window's own look-up): whatever the window began meanwhile, the record
  // is shown, so it is not held to the state of its launch.
  bool showsStoredRecord = false;
};

// Adds the branch of `tag` to the carry routine of the look-up dialog class
// `lookupClass` (kClientLookup ...); a branch with the same tag is replaced.
void RegisterCarryBranch(const std::string& lookupClass, CarryBranch branch);
// Removes every registered branch (tests).
void ClearCarryBranches();
// Every registered branch with its look-up dialog class, in registration order.
std::vector<std::pair<std::string, CarryBranch>> RegisteredCarryBranches();

// Opens the look-up dialog `lookupClass` with a caller tag, as its launcher
// does (nothing for a class without one).
void OpenLookup(const std::string& lookupClass, const std::string& callerTag);

// Carry routines: each dispatches on the tag; an unknown tag does nothing.
void CarryClient(const std::string& callerTag);
void CarryDriver(const std::string& callerTag);
void CarryExpenseType(const std::string& callerTag);
void CarryServiceOrder(const std::string& callerTag);
void CarryReceipt(const std::string& callerTag);
void CarryExpenseEntry(const std::string& callerTag);
void CarryInvoice(const std::string& callerTag);
void CarryEntryType(const std::string& callerTag);
void CarryReceivable(const std::string& callerTag);
void CarryPayable(const std::string& callerTag);
void CarryBoleto(const std::string& callerTag);

// The look-up dialog class of each launcher ("TTramelquin0011_1" ...).
inline constexpr char kClientLookup[] = "TTramelquin0011_1";
inline constexpr char kDriverLookup[] = "TTramelquin0012_1";
inline constexpr char kExpenseTypeLookup[] = "TTramelquin0013_1";
inline constexpr char kServiceOrderLookup[] = "TTramelquin0021_1";
inline constexpr char kReceiptLookup[] = "TTramelquin0023_1";
inline constexpr char kExpenseEntryLookup[] = "TTramelquin0031_1";
inline constexpr char kInvoiceLookup[] = "TTramelquin0051_1";
inline constexpr char kEntryTypeLookup[] = "TTramelquin0061_1";
inline constexpr char kReceivableLookup[] = "TTramelquin0062_1";
inline constexpr char kPayableLookup[] = "TTramelquin0063_1";
inline constexpr char kBoletoLookup[] = "TTramelquin0071_1";

// The look-up dialog of a class, when it is created and is a LookupSource.
LookupSource* FindLookup(const std::string& className);

using tq::ui::kAttentionCaption;

}  // namespace tq::core
