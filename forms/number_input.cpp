#include "forms/number_input.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include <string_view>

#include "forms/cnpj_cpf.h"
#include "forms/record_edit_form.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"

namespace tq::forms {

namespace {

// The digits of a CNPJ or CPF as typed or shown: its digits with the
// punctuation of either mask left out; empty when it holds anything else.
QString NumberDigits(const QString& text) {
  QString digits;
  for (QChar c : text) {
    if (c.isDigit())
      digits += c;
    else if (c != QChar('.') && c != QChar('/') && c != QChar('-') && c != QChar(' '))
      return {};
  }
  return digits;
}

// The button of the kind `digits` fit (14 a CNPJ, 11 a CPF), or none.
QRadioButton* KindOf(const QString& digits, QRadioButton* cnpj, QRadioButton* cpf) {
  return digits.size() == 14 ? cnpj : digits.size() == 11 ? cpf : nullptr;
}

// The edit shows `digits` in `mask`.
void ShowInMask(tq::ui::MaskEdit* edit, const char* mask, const QString& digits) {
  edit->SetEditMask(QString());
  edit->clear();
  edit->SetEditMask(QString::fromLatin1(mask));
  if (!digits.isEmpty()) edit->setText(digits);
}

// Checks `kind` without its click (which would empty the edit), the other
// button unchecked; none: both unchecked.
void CheckKind(QRadioButton* kind, QRadioButton* cnpj, QRadioButton* cpf) {
  for (QRadioButton* r : {cnpj, cpf}) {
    const QSignalBlocker quiet(r);
    r->setAutoExclusive(false);
    r->setChecked(r == kind);
    r->setAutoExclusive(true);
  }
}

}  // namespace

void SetNumberMask(tq::ui::MaskEdit* edit, const char* mask) {
  const QString digits = NumberDigits(tq::ui::ControlText(edit));
  const bool cnpj = std::string_view(mask) == kCnpjMask;
  ShowInMask(edit, mask, digits.size() == (cnpj ? 14 : 11) ? digits : QString());
  edit->setFocus();
}

void ShowNumber(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf, const QString& number) {
  const QString digits = NumberDigits(number);
  QRadioButton* kind = KindOf(digits, cnpj, cpf);
  CheckKind(kind, cnpj, cpf);
  if (kind) {
    ShowInMask(edit, kind == cnpj ? kCnpjMask : kCpfMask, digits);
  } else {
    edit->SetEditMask(QString());
    edit->setText(number);
  }
  tq::ui::AcceptInput(edit);
}

void ResetNumberInput(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf) {
  edit->SetEditMask(QString());
  edit->clear();
  CheckKind(nullptr, cnpj, cpf);
}

bool IsBlankNumber(const tq::ui::MaskEdit* edit) {
  const QString t = tq::ui::ControlText(edit);
  return t.isEmpty() || t == QLatin1String(kBlankCnpjMask) || t == QLatin1String(kBlankCpfMask);
}

bool ChooseNumberKind(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf) {
  if (cnpj->isChecked() || cpf->isChecked() || IsBlankNumber(edit)) return true;
  const QString digits = NumberDigits(tq::ui::ControlText(edit));
  QRadioButton* kind = KindOf(digits, cnpj, cpf);
  if (!kind) {
    ShowAttentionQuestion(QString::fromUtf8(kMsgChooseNumberKind));
    edit->clear();
    edit->setFocus();
    return false;
  }
  CheckKind(kind, cnpj, cpf);
  ShowInMask(edit, kind == cnpj ? kCnpjMask : kCpfMask, digits);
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
