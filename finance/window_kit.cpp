/*
 * Shared pieces of the finance windows: today's date as day/month/year text, toolbar building
 * passed straight to the forms helpers, and a top row that sets the toolbar beside a bold date
 * label the caller fills.
 */
#include "finance/window_kit.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "forms/window_helpers.h"

namespace tq::finance {

QString TodayText() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

QToolBar* MakeToolBar(QWidget* owner) { return tq::forms::MakeToolBar(owner); }

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon, std::function<void()> handler) {
  return tq::forms::AddToolButton(bar, name, caption, hint, icon, std::move(handler));
}

QHBoxLayout* TopRow(QWidget* owner, QToolBar* bar, QLabel*& date) {
  date = new QLabel(owner);
  date->setObjectName(QStringLiteral("Lbdata"));
  date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont f = date->font();
  f.setBold(true);
  date->setFont(f);
  auto* row = new QHBoxLayout;
  // Stretch 1 gives the toolbar the spare width, which keeps the date at the right edge.
  row->addWidget(bar, 1);
  row->addWidget(date);
  return row;
}

}  // namespace tq::finance
