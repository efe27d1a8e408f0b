// The CNPJ/CPF input of the client and company windows: a masked edit whose
// mask two radio buttons choose, and its check-digit exit check.
#pragma once

class QRadioButton;
class QString;

namespace tq::ui {
class MaskEdit;
}

namespace tq::forms {

inline constexpr char kCnpjMask[] = "!99.999.999/9999-99;1;";
inline constexpr char kCpfMask[] = "!999.999.999-99;1;";
inline constexpr char kMsgBadCnpj[] = "Número do CNPJ invalido.";
inline constexpr char kMsgBadCpf[] = "Número do CPF invalido.";

// A radio button's click: the edit gets `mask` (kCnpjMask or kCpfMask) and
// the focus. A number on view whose digits fit that kind (14 a CNPJ, 11 a
// CPF) stays, shown in the mask; any other text is emptied.
void SetNumberMask(tq::ui::MaskEdit* edit, const char* mask);

// A number the program puts into the edit (a stored record's, a person's):
// shown in the mask of the kind its digits fit, that kind's button checked
// (without its click), the other not; a number of neither kind goes in as
// it is, neither button checked.
void ShowNumber(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf, const QString& number);

// Empties the edit without a mask and unchecks both radio buttons.
void ResetNumberInput(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf);

// True when the edit holds nothing to check: empty or a blank mask.
bool IsBlankNumber(const tq::ui::MaskEdit* edit);

// A number typed before either radio button was chosen: its digits (14 a
// CNPJ, 11 a CPF, punctuation left out) choose the button (checked without
// its click) and are shown in its mask; any other text is refused with
// kMsgChooseNumberKind (question icon, OK; the edit emptied and focused) and
// gives false. True as well when a button was chosen or nothing was typed.
inline constexpr char kMsgChooseNumberKind[] =
    "Número do CNPJ ou CPF inválido: escolha C.N.P.J. ou C.P.F. e digite o número.";
bool ChooseNumberKind(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf);

// The check of the number against the radio button checked: a wrong CNPJ or
// CPF shows its message (question icon, OK), empties the edit and focuses it,
// and gives false; the blank mask a radio choice left is a wrong number too.
// A number typed before a choice is chosen first (ChooseNumberKind), so it
// is never taken unchecked. Nothing to check (an edit without text) gives
// true.
bool CheckNumberInput(tq::ui::MaskEdit* edit, QRadioButton* cnpj, QRadioButton* cpf);

// The number the edit holds when it is stored: nothing, or a valid CNPJ or
// CPF as the radio button checked says (with neither checked, one of the two
// by its digits). Otherwise the message is shown and the edit focused
// (false); the edit keeps what it holds.
bool RecheckNumberInput(tq::ui::MaskEdit* edit, const QRadioButton* cnpj, const QRadioButton* cpf);

}  // namespace tq::forms
