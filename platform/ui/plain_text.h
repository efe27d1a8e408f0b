// Texts shown as written. A value from a file, a share, another station or
// the user may hold what Qt takes for markup where it guesses the format
// ("<b>", "&lt;", "<img …>", a link) or for a mark of its own ("[*]" in a
// window title); these show its characters instead, and open no link.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tq::ui {

// A label that shows its text as plain text, whatever it holds: no markup is
// read, no link is shown or opened. Every label of the program is made so.
QLabel* MakePlainLabel(const QString& text, QWidget* parent);
// Makes `label` (a subclass, or one Qt made inside its own widgets) show its
// text so.
void ShowAsPlainText(QLabel* label);

// `title` as setWindowTitle takes it to show it as written (Qt takes "[*]"
// for the place of the "modified" mark and leaves it out).
QString WindowTitleAsWritten(const QString& title);

// `text` as a tooltip takes it to show it as written (a tooltip reads a text
// whose first line looks like markup as rich text).
QString ToolTipAsWritten(const QString& text);

}  // namespace tq::ui
