#include "forms/number_input.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include "forms/cnpj_cpf.h"
#include "forms/record_edit_form.h"
#include "platform/ui/edits.h"

namespace tq::forms {

void SetNumberMask(tq::ui::MaskEdit* edit, const char* mask) {
  edit->SetEditMask(QString());
  edit->clear();
  edit->SetEditMask(QString::fromLatin1(mask));
  edit->setFocus();
}

void ResetNumberInput(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf) {
  edit->SetEditMask(QString());
  edit->clear();
  for (QRadioButton* r : {cnpj, cpf}) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
}

bool IsBlankNumber(const tq::ui::MaskEdit* edit) {
  const QString t = tq::ui::ControlText(edit);
  return t.isEmpty() || t == QLatin1String(kBlankCnpjMask) || t == QLatin1String(kBlankCpfMask);
}

bool ChooseNumberKind(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf) {
  if (cnpj->isChecked() || cpf->isChecked() || IsBlankNumber(edit)) return true;
  const QString text = tq::ui::ControlText(edit);
  QString digits;
  bool other = false;
  for (QChar c : text) {
    if (c.isDigit())
      digits += c;
    else if (c != QChar('.') && c != QChar('/') && c != QChar('-') && c != QChar(' '))
      other = true;
  }
  QRadioButton* kind = other ? nullptr : digits.size() == 14 ? cnpj : digits.size() == 11 ? cpf : nullptr;
  if (!kind) {
    ShowAttentionQuestion(QString::fromUtf8(kMsgChooseNumberKind));
    edit->clear();
    edit->setFocus();
    return false;
  }
  {
    const QSignalBlocker quiet(kind);  // its click would empty the edit
    kind->setChecked(true);
  }
  edit->SetEditMask(QString::fromLatin1(kind == cnpj ? kCnpjMask : kCpfMask));
  edit->setText(digits);
  return true;
}

bool CheckNumberInput(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf) {
  // A blank mask left by a radio choice is checked too: it is no number.
  if (tq::ui::ControlText(edit).isEmpty()) return true;
  if (!ChooseNumberKind(edit, cnpj, cpf)) return false;
  const std::string text = tq::ui::ControlText(edit).toStdString();
  const char* message = nullptr;
  if (cnpj->isChecked()) {
    if (!IsValidCnpj(text)) message = kMsgBadCnpj;
  } else if (cpf->isChecked()) {
    if (!IsValidCpf(text)) message = kMsgBadCpf;
  }
  if (!message) return true;
  ShowAttentionQuestion(QString::fromUtf8(message));
  edit->clear();
  edit->setFocus();
  return false;
}

bool RecheckNumberInput(tq::ui::MaskEdit* edit, const QRadioButton* cnpj, const QRadioButton* cpf) {
  const std::string text = tq::ui::ControlText(edit).toStdString();
  // No digit typed: nothing to check (a mask with its blanks, with or without its last places).
  if (text.find_first_of("0123456789") == std::string::npos) return true;
  const char* message = nullptr;
  if (cnpj->isChecked())
    message = IsValidCnpj(text) ? nullptr : kMsgBadCnpj;
  else if (cpf->isChecked())
    message = IsValidCpf(text) ? nullptr : kMsgBadCpf;
  else if (!IsValidCnpj(text) && !IsValidCpf(text))
    message = kMsgBadCnpj;
  if (!message) return true;
  ShowAttentionQuestion(QString::fromUtf8(message));
  edit->setFocus();
  return false;
}

}  // namespace tq::forms
