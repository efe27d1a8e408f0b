// Small pieces the finance windows share: today's date as the windows show
// it and the toolbar of the windows outside the record-editing pattern.
#pragma once

#include <QString>
#include <QStyle>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolBar;
class QToolButton;
class QWidget;

namespace tq::finance {

// Today as "dd/mm/yyyy".
QString TodayText();

// A fixed toolbar of buttons with the caption under the icon.
QToolBar* MakeToolBar(QWidget* owner);
QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon, std::function<void()> handler);

// The top row of a window: its toolbar and, on the right, its date label
// "Lbdata" (bold, right-aligned), which is returned through `date`.
QHBoxLayout* TopRow(QWidget* owner, QToolBar* bar, QLabel*& date);

}  // namespace tq::finance
