// The code field look-up: an edit for the code of a client, driver, expense
// type or cash-entry type beside a read-only name. Leaving the edit completes
// the code, seeks it as every reader of a person does (core/person_read.h)
// and fills the window, or
// refuses it (message, edit emptied and focused again); Enter in the empty
// edit opens the matching look-up dialog with the window's caller tag, Enter
// in a filled one moves on. A window installs one description per code edit.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "core/person_read.h"
#include "core/record_picker.h"

class QLineEdit;
class QWidget;

namespace tq::data {
class Table;
}

namespace tq::forms {

// One field of the row found, put into one control of the window (a money
// field under the money rule): the record picker's copy.
using CodeFill = tq::core::CarryCopy;

// Whose code an edit holds.
using tq::core::Person;

struct CodeLookupDescription {
  // Whose code is sought (its table and key: tq::core::PersonFileOf).
  Person person = Person::Client;
  bool pad = true;       // a code of 1 to 5 characters gets zeros in front
  // Refusals (question icon, OK): no such code; SITUACAO "BLOQUEADO" (an
  // empty text: no blocked test).
  QString notFoundMessage;
  QString blockedMessage;
  // A further refusal after the blocked test: its message, or "" to accept.
  std::function<QString(tq::data::Table& row)> check;
  std::vector<CodeFill> fills;
  // Work after the fills (the window's own rules for the rest of the row).
  std::function<void(QWidget* window, tq::data::Table& row)> further;
  std::string focus;  // the control focused after a fill; empty: the focus moves on
  // Enter in the empty edit (no launcher: Enter only moves on).
  std::string lookupClass;
  void (*launcher)(const std::string& callerTag) = nullptr;
  std::string callerTag;
};

// The person's members of the description: the person, the padding, the two
// refusals and the look-up dialog (without a caller tag); the window adds its
// fills, focus and tag. Clients ("Código do cliente inexistente.", "Situação
// do Cliente BLOQUEADO.") and drivers ("Código do motorista inexistente.",
// "Situação do Motorista BLOQUEADO.") are padded and have a blocked state;
// expense types ("Cod", "Código da despesa inexistente.") are padded; a
// cash-entry type's code is taken as typed ("Código do lançamento
// inexistente.").
CodeLookupDescription PersonCodeLookup(Person person);

// The look-up of a cash-entry type's code: the type's description into
// `descriptionControl`, then the focus on `focus`; Enter only moves on.
CodeLookupDescription EntryTypeCodeLookup(const std::string& descriptionControl, const std::string& focus);

// "7" -> "000007"; six characters or more are kept; letters are not refused.
std::string CompleteCode(const std::string& typed);

// The code the edit holds when it is stored: blank, or a stored row's code;
// otherwise the not-found refusal is shown and the edit focused (false).
bool StoredCodeExists(QLineEdit* edit, const CodeLookupDescription& d);

// Installs the exit handler (RunCodeLookup), the Enter key and the stored
// value's check (StoredCodeExists) of `edit`.
void InstallCodeLookup(QLineEdit* edit, CodeLookupDescription description);

// The exit handler: completes, seeks and fills or refuses. True when the
// window was filled. A code the window shows filled (the look-up's own fill,
// a row picked in the look-up dialog, a stored record loaded) and left as it
// was is not looked up again: what the user typed into the filled inputs
// stays. Any change of its text (typing, the window emptying it) ends that.
bool RunCodeLookup(QLineEdit* edit, const CodeLookupDescription& description);

// The code `edit` holds is on view with its filled inputs (a record loaded,
// a row carried into the window): leaving it unchanged fills nothing.
// Nothing for an edit without a code look-up.
void MarkCodeOnView(QLineEdit* edit);

}  // namespace tq::forms
