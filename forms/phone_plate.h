// Phone and number-plate inputs as written today: phones of 8 or 9 digits
// ("3222-1111", "91234-5678") and plates of both formats ("ABC-1234" and the
// Mercosul "ABC1D23"). Masked edits with Enter-as-Tab, for every window that
// has a phone or a plate.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tq::ui {
class MaskEdit;
}

namespace tq::forms {

// The two masks of each input, the usual one first.
QStringList PhoneMasks();  // "9999-9999;1;_", "99999-9999;1;_"
QStringList PlateMasks();  // ">LLL-0000;1;_", ">LLL0L00;1;_"

inline constexpr char kMsgBadPlate[] =
    "Placa incompleta ou inválida: digite três letras e quatro algarismos (ABC-1234) ou a placa Mercosul "
    "(ABC1D23).";

// A phone edit: 8 digits shown "9999-9999", 9 digits "99999-9999"; a blank
// edit reads "    -    " as the one-mask edits did. Stored and loaded as
// shown (at most 10 characters).
tq::ui::MaskEdit* MakePhoneEdit(QWidget* parent, const char* name);

// A plate edit: letters in capitals; "ABC-1234" or "ABC1D23" (at most 8
// characters). Leaving it with a plate neither blank nor complete shows
// kMsgBadPlate and keeps the focus there, and a record window refuses to
// write it (SetInputCheck).
tq::ui::MaskEdit* MakePlateEdit(QWidget* parent, const char* name);

// A plate text: blank (no plate) or complete in one of the two formats.
bool IsBlankPlate(const QString& text);
bool IsCompletePlate(const QString& text);

// The plate check of a plate edit: a blank or complete plate passes;
// otherwise kMsgBadPlate (caption " A T E N Ç Ã O ! ! !", exclamation, OK),
// the focus back on the edit, and false.
bool CheckPlateInput(tq::ui::MaskEdit* edit);

}  // namespace tq::forms
