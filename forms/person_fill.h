// A person code edit: the edit of a client's, driver's, expense type's or
// cash-entry type's code in a window, with what the person's row fills in
// that window. One row describes the edit's exit check (a typed code), Enter
// in the empty edit, the Consultar button beside it and the record picker's
// branch (a row picked in the look-up dialog), so a typed code and a picked
// row fill the same controls, and a stored record's load fills them again
// from the person's current row (FillPersonsOnLoad).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/record_picker.h"
#include "forms/code_lookup.h"

class QWidget;

namespace tq::data {
class Table;
}

namespace tq::forms {

struct PersonFill {
  Person person = Person::Client;
  std::string window;     // the window's class ("TTramelquin0021_0")
  std::string callerTag;  // the window's tag for the look-up dialog
  std::string codeEdit;   // the code edit; the person's key goes there
  // The button that opens the look-up ("" none); `beforeOpen` runs first.
  std::string button;
  std::function<void(QWidget* window)> beforeOpen;
  // Enter in the empty code edit opens the look-up (otherwise Enter only moves on).
  bool enterOpensLookup = true;
  // Further fields of the row, into further controls.
  std::vector<tq::core::CarryCopy> fills;
  // Work after the fills, for a typed code and a picked row alike.
  std::function<void(QWidget* window, tq::data::Table& row)> after;
  // Work after `after` for a typed code only.
  std::function<void(QWidget* window, tq::data::Table& row)> afterTyped;
  // The control focused after a typed code ("": the focus moves on) and
  // after a picked row ("": the window keeps its focus).
  std::string typedFocus;
  std::string pickedFocus;
  // The blocked message of a picked row when it is not the person's own.
  std::string pickedBlockedMessage;
  // A picked row's finish step (see tq::core::CarryBranch::finish).
  std::function<bool(QWidget* window, tq::data::Table& row)> pickedFinish;
  // The controls of `fills` a stored record shows from fields of its own:
  // its load leaves them as loaded.
  std::vector<std::string> keptOnLoad;
};

// Installs the row's exit check and Enter key on its code edit and the click
// of its button, in `window` (the controls found by name).
void InstallPersonFill(QWidget* window, const PersonFill& fill);
void InstallPersonFills(QWidget* window, const std::vector<PersonFill>& fills);

// Opens the row's look-up dialog with the window's tag (the button's click).
void OpenPersonLookup(QWidget* window, const PersonFill& fill);

// The row's branch of the record picker, and its registration.
tq::core::CarryBranch PersonCarryBranch(const PersonFill& fill);
void RegisterPersonFills(const std::vector<PersonFill>& fills);

// The typed code's look-up of the row.
CodeLookupDescription PersonTypedLookup(const PersonFill& fill);

// A stored record put into `window` (after its fields are loaded): the row
// of the code each code edit holds fills the row's controls but those the
// record keeps, as a typed code fills them; with no such row they are
// emptied. The work after the fills does not run: the record keeps its own
// values. A row whose controls the record all keeps reads nothing. A value
// its field does not read (a name stored as a BLOB of no text) is shown as
// stored and held (stored_amount.h); the word of the first is returned, for
// the window to say once with what else its load could not read.
std::optional<std::string> FillPersonsOnLoad(QWidget* window, const std::vector<PersonFill>& fills);
// The texts FillPersonsOnLoad puts into `window`'s controls (by control name)
// for a stored record whose code edits show `codes` (by edit name), the
// window left as it is; a value its field does not read raises its word
// (nothing prints it).
std::map<QString, QString> PersonTextsOnLoad(const QWidget* window, const std::vector<PersonFill>& fills,
                                             const std::map<QString, QString>& codes);
// The texts `window` shows in the controls FillPersonsOnLoad fills, in the
// rows' order.
QStringList PersonTextsOnView(const QWidget* window, const std::vector<PersonFill>& fills);

}  // namespace tq::forms
