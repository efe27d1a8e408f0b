// Short conversions between the program's UTF-8 literals and std::string
// texts and Qt's strings, and today's date as the windows show it.
#pragma once

#include <QDate>
#include <QString>

#include <string>

#include "platform/ui/edits.h"

namespace tq::ui {

// A UTF-8 literal ("Código ...") as a QString.
inline QString U(const char* text) { return QString::fromUtf8(text); }
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string Str(const QString& text) { return text.toStdString(); }
// A control's text as ControlText reads it.
inline std::string Str(const QWidget* control) { return ControlText(control).toStdString(); }

// Today as "dd/mm/yyyy".
inline QString TodayText() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace tq::ui
