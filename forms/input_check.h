// Checks an input must pass before a record window writes it: the record
// pattern runs them at Gravar, after its own steps, on every enabled input
// that has one.
#pragma once

#include <functional>

class QWidget;

namespace tq::forms {

// `check` shows its own message and puts the focus back on the input, and
// gives false to refuse. One check an input; a later one replaces it.
void SetInputCheck(QWidget* input, std::function<bool()> check);
bool HasInputCheck(const QWidget* input);
// Runs the input's check; true when it has none. An input holding a stored
// value no amount holds (HoldStoredValue) is refused with its word first.
bool RunInputCheck(QWidget* input);
// Runs the check of every enabled input of `window` that has one, in tab
// order; false at the first that refuses.
bool RunInputChecks(QWidget* window);

}  // namespace tq::forms
