// Group boxes shared by the slip windows.
#pragma once

#include <initializer_list>

class QGroupBox;
class QWidget;

namespace tq::slips_ui {

// A captioned group box holding `widgets` side by side (an empty box when none).
QGroupBox* Box(QWidget* parent, const char* caption, std::initializer_list<QWidget*> widgets);

// The instructions' box: protest date, bank expenses, abatement and its
// date, discount per day and its date, interest per day and its date, each
// line between the slip's own labels.
QGroupBox* InstructionsBox(QWidget* parent, QWidget* prot, QWidget* desp, QWidget* valA, QWidget* dataA,
                           QWidget* valD, QWidget* dataD, QWidget* valJ, QWidget* dataJ);

}  // namespace tq::slips_ui
