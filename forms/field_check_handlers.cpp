/*
 * Connects the date and time text checks to line edits. The exit checks show each message, put the
 * focus back, and let a conversion error propagate as tq::data::ConversionError. The recheck
 * functions run when a value is stored: they catch that error, show it, and return false.
 * PeriodPasses checks a report's date range, and the Install functions register both the exit
 * check and the stored-value check on one edit.
 */
#include "forms/field_check_handlers.h"

#include <QLineEdit>

#include "forms/input_check.h"
#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/message_box.h"
#include "forms/record_edit_form.h"

namespace tq::forms {
namespace {

// Every message is shown before a conversion error is thrown, though a result from the checks
// carries only one of the two.
void Report(QLineEdit* edit, const FieldCheckResult& r) {
  for (const CheckMessage& m : r.messages) {
    const QString text = QString::fromStdString(m.text);
    if (m.kind == CheckBoxKind::Information)
      tq::ui::ShowInformation(text);
    else
      ShowAttention(text);
    edit->setFocus();
  }
  if (r.conversionError) throw tq::data::ConversionError(r.errorText);
}

}  // namespace

void CheckDateField(QLineEdit* edit, DateCheckVariant variant) {
  Report(edit, CheckDateText(edit->text().toStdString(), variant));
}

void CheckTimeField(QLineEdit* edit, TimeCheckVariant variant) {
  Report(edit, CheckTimeText(edit->text().toStdString(), variant));
}

namespace {

// Whitespace alone, or text equal to the untouched mask, counts as blank.
bool Blank(const QLineEdit* edit, const char* blank) {
  return edit->text().trimmed().isEmpty() || edit->text() == QLatin1String(blank);
}

// Shows the result's messages; false when it refuses.
bool Passes(QLineEdit* edit, const FieldCheckResult& r) {
  if (r.messages.empty() && !r.conversionError) return true;
  // Report throws ConversionError when the conversion refuses; it is shown here and the focus
  // returned.
  try {
    Report(edit, r);
  } catch (const std::exception& e) {
    tq::ui::ShowException(e);
    edit->setFocus();
  }
  // Any message refuses, an information message included.
  return false;
}

}  // namespace

bool RecheckDateField(QLineEdit* edit, DateCheckVariant variant) {
  (void)variant;  // every variant, with the year range and a blank let through
  if (Blank(edit, kBlankDate)) return true;
  // Always checked as Full, which also applies the 1900 to 2100 year range.
  return Passes(edit, CheckDateText(edit->text().toStdString(), DateCheckVariant::Full));
}

bool RecheckTimeField(QLineEdit* edit, TimeCheckVariant variant) {
  if (Blank(edit, kBlankTime)) return true;
  return Passes(edit, CheckTimeText(edit->text().toStdString(), variant));
}

bool PeriodPasses(std::initializer_list<QLineEdit*> dates) {
  for (QLineEdit* edit : dates) {
    const std::string text = edit->text().toStdString();
    // Text that the platform conversion cannot read is skipped. For example, "31/02/2020" is
    // skipped, while "01/01/1850" reads as a date and is refused for its year.
    if (!PlatformStrToDate(text)) continue;
    const FieldCheckResult r = CheckDateText(text, DateCheckVariant::Full);
    if (r.messages.empty() && !r.conversionError) continue;
    tq::ui::ShowError(QString::fromStdString(InvalidDateText(text)));
    edit->setFocus();
    return false;
  }
  return true;
}

void InstallDateCheck(QLineEdit* edit, DateCheckVariant variant) {
  // OnExit covers leaving the edit; SetInputCheck covers the check run when the window stores its
  // values.
  tq::ui::OnExit(edit, [edit, variant] { CheckDateField(edit, variant); });
  SetInputCheck(edit, [edit, variant] { return RecheckDateField(edit, variant); });
}

void InstallTimeCheck(QLineEdit* edit, TimeCheckVariant variant) {
  tq::ui::OnExit(edit, [edit, variant] { CheckTimeField(edit, variant); });
  SetInputCheck(edit, [edit, variant] { return RecheckTimeField(edit, variant); });
}

}  // namespace tq::forms
