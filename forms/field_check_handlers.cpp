#include "forms/field_check_handlers.h"

#include <QLineEdit>

#include "platform/data/table.h"
#include "platform/ui/message_box.h"
#include "forms/record_edit_form.h"

namespace tq::forms {
namespace {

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

}  // namespace tq::forms
