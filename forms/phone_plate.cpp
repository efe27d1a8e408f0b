/*
 * Builds masked phone and plate edits through one shared setup: two masks each, with Enter moving
 * on. Plate edits also get a check that runs when the edit is left and before a record window
 * writes, passing only blank or complete plates.
 */
#include "forms/phone_plate.h"

#include <QRegularExpression>

#include "forms/input_check.h"
#include "forms/record_edit_form.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"

namespace tq::forms {

QStringList PhoneMasks() { return {QStringLiteral("9999-9999;1;_"), QStringLiteral("99999-9999;1;_")}; }

QStringList PlateMasks() { return {QStringLiteral(">LLL-0000;1;_"), QStringLiteral(">LLL0L00;1;_")}; }

namespace {

tq::ui::MaskEdit* MakeEdit(QWidget* parent, const char* name, const QStringList& masks) {
  auto* e = new tq::ui::MaskEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->SetEditMasks(masks);
  tq::ui::InstallEnterAsTab(e);
  return e;
}

}  // namespace

tq::ui::MaskEdit* MakePhoneEdit(QWidget* parent, const char* name) { return MakeEdit(parent, name, PhoneMasks()); }

tq::ui::MaskEdit* MakePlateEdit(QWidget* parent, const char* name) {
  tq::ui::MaskEdit* e = MakeEdit(parent, name, PlateMasks());
  tq::ui::OnExit(e, [e] { CheckPlateInput(e); });
  SetInputCheck(e, [e] { return CheckPlateInput(e); });
  return e;
}

bool IsBlankPlate(const QString& text) {
  QString t = text;
  // Removing the hyphen first means a text of only the hyphen and spaces counts as blank.
  t.remove(QLatin1Char('-'));
  return t.trimmed().isEmpty();
}

bool IsCompletePlate(const QString& text) {
  // Capitals only: "ABC-1234" and "ABC1D23" match, while "ABC1234" and "abc-1234" do not.
  static const QRegularExpression plate(QStringLiteral("^[A-Z]{3}(-[0-9]{4}|[0-9][A-Z][0-9]{2})$"));
  return plate.match(text).hasMatch();
}

bool CheckPlateInput(tq::ui::MaskEdit* edit) {
  const QString text = tq::ui::ControlText(edit);
  if (IsBlankPlate(text) || IsCompletePlate(text)) return true;
  ShowAttention(QString::fromUtf8(kMsgBadPlate));
  // Focus goes back to the edit, so a failed exit check keeps the user there.
  edit->setFocus();
  return false;
}

}  // namespace tq::forms
