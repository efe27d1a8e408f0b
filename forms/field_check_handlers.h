// The date and time exit checks on an edit: shows the check's messages,
// puts the focus back after each one, and raises the platform's conversion
// error (tq::data::ConversionError) when the fallback conversion refuses.
#pragma once

#include <initializer_list>

#include "forms/field_checks.h"

class QLineEdit;

namespace tq::forms {

void CheckDateField(QLineEdit* edit, DateCheckVariant variant);
void CheckTimeField(QLineEdit* edit, TimeCheckVariant variant = TimeCheckVariant::Standard);

// The value an edit holds when it is stored, checked as its exit check would
// (messages shown, the focus back on the edit): false refuses it. A blank
// value passes (the window's required inputs refuse blanks); a date must also
// lie in the years 1900 to 2100, whatever its exit check lets through.
bool RecheckDateField(QLineEdit* edit, DateCheckVariant variant);
bool RecheckTimeField(QLineEdit* edit, TimeCheckVariant variant = TimeCheckVariant::Standard);

// A report's period, checked as a stored date is before the report runs:
// each date edit's text that reads as a date must lie in the years 1900 to
// 2100. One that does not is refused with the platform's invalid-date
// message naming it, and the focus goes back to its edit. A blank or
// unreadable text is left to the window's own refusal. False when refused.
bool PeriodPasses(std::initializer_list<QLineEdit*> dates);

// The exit check of a date or time edit, and the same check on the stored
// value (SetInputCheck).
void InstallDateCheck(QLineEdit* edit, DateCheckVariant variant);
void InstallTimeCheck(QLineEdit* edit, TimeCheckVariant variant = TimeCheckVariant::Standard);

}  // namespace tq::forms
