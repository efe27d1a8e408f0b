// The code field look-up: an edit for the code of a client, driver, expense
// type or cash-entry type beside a read-only name. Leaving the edit completes
// the code, seeks it in the file of the data module's table (through a table
// object of its own) and fills the window, or
// refuses it (message, edit emptied and focused again); Enter in the empty
// edit opens the matching look-up dialog with the window's caller tag, Enter
// in a filled one moves on. A window installs one description per code edit.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;

namespace tq::data {
class Table;
}

namespace tq::core {
class TDataModule1;
}

namespace tq::forms {

// One field of the row found, put into one control of the window (a money
// field under the money rule).
struct CodeFill {
  std::string field;
  std::string control;
  bool money = false;
};

struct CodeLookupDescription {
  // The data module's table searched, its order and its code field.
  tq::data::Table tq::core::TDataModule1::*table = nullptr;
  std::string keyOrder;  // "Codcli"
  std::string keyField;  // "CODCLI"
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

// The look-up of a cash-entry type's code: the code taken as typed (no zeros
// added), no blocked state, "Código do lançamento inexistente."; the type's
// description into `descriptionControl`, then the focus on `focus`.
CodeLookupDescription EntryTypeCodeLookup(const std::string& descriptionControl, const std::string& focus);

// The client member of the description: the data module's clients by
// "Codcli", refused with "Código do cliente inexistente." and "Situação do
// Cliente BLOQUEADO."; the window adds its fills, focus and look-up.
CodeLookupDescription ClientCodeLookup();

// "7" -> "000007"; six characters or more are kept; letters are not refused.
std::string CompleteCode(const std::string& typed);

// Installs the exit handler (RunCodeLookup) and the Enter key of `edit`.
void InstallCodeLookup(QLineEdit* edit, CodeLookupDescription description);

// The exit handler: completes, seeks and fills or refuses. True when the
// window was filled.
bool RunCodeLookup(QLineEdit* edit, const CodeLookupDescription& description);

}  // namespace tq::forms
