// Group boxes shared by the slip windows.
#pragma once

#include <initializer_list>

class QGroupBox;
class QWidget;

namespace tq::ui {
class Edit;
}

namespace tq::slips_ui {

// The document value of a slip goes into its bar code, whose amount field
// holds ten digits: its edit takes amounts up to 99.999.999,99 and refuses a
// larger one with kMsgDocumentValueTooLarge.
inline constexpr char kLargestDocumentValue[] = "99999999,99";
inline constexpr char kMsgDocumentValueTooLarge[] =
    "\"%1\" não foi aceito: o valor do documento vai até 99.999.999,99, o maior que o código de barras do "
    "boleto leva.";
void LimitDocumentValue(tq::ui::Edit* edit);

// A captioned group box holding `widgets` side by side (an empty box when none).
QGroupBox* Box(QWidget* parent, const char* caption, std::initializer_list<QWidget*> widgets);

// The instructions' box: protest date, bank expenses, abatement and its
// date, discount per day and its date, interest per day and its date, each
// line between the slip's own labels.
QGroupBox* InstructionsBox(QWidget* parent, QWidget* prot, QWidget* desp, QWidget* valA, QWidget* dataA,
                           QWidget* valD, QWidget* dataD, QWidget* valJ, QWidget* dataJ);

}  // namespace tq::slips_ui
