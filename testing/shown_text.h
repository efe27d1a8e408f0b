// What a label shows of its text, and what a click on it opens: for the
// checks that a text from outside is shown as written.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace tq::testing {

// The characters the label draws of its text (of a rich text: its markup
// gone, its entities read, an image as U+FFFC), its lines joined by '\n'.
QString ShownText(QLabel* label);

// Clicks the label, shown, every few pixels over its whole face; the links
// opened (by the desktop's handler) or activated (the label's signal), in
// order. Nothing leaves the process: the desktop's handlers are the test's
// while it clicks.
QStringList LinksClicked(QLabel* label);

// The text a window shows in its title bar (Qt's "[*]" mark read).
QString ShownTitle(QWidget* window);

}  // namespace tq::testing
