// The date and time exit checks on an edit: shows the check's messages,
// puts the focus back after each one, and raises the platform's conversion
// error (tq::data::ConversionError) when the fallback conversion refuses.
#pragma once

#include "forms/field_checks.h"

class QLineEdit;

namespace tq::forms {

void CheckDateField(QLineEdit* edit, DateCheckVariant variant);
void CheckTimeField(QLineEdit* edit, TimeCheckVariant variant = TimeCheckVariant::Standard);

}  // namespace tq::forms
