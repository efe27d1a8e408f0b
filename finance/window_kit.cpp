#include "finance/window_kit.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/application.h"

namespace tq::finance {

QString TodayText() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

QToolBar* MakeToolBar(QWidget* owner) {
  auto* bar = new QToolBar(owner);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setIconSize(QSize(24, 24));
  return bar;
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                           QStyle::StandardPixmap icon, std::function<void()> handler) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setIcon(bar->style()->standardIcon(icon));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setMinimumWidth(64);
  if (!hint.isEmpty()) tq::ui::SetHint(b, hint);
  bar->addWidget(b);
  QObject::connect(b, &QToolButton::clicked, bar, tq::ui::Guarded([handler](bool) { handler(); }));
  return b;
}

QHBoxLayout* TopRow(QWidget* owner, QToolBar* bar, QLabel*& date) {
  date = new QLabel(owner);
  date->setObjectName(QStringLiteral("Lbdata"));
  date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont f = date->font();
  f.setBold(true);
  date->setFont(f);
  auto* row = new QHBoxLayout;
  row->addWidget(bar, 1);
  row->addWidget(date);
  return row;
}

}  // namespace tq::finance
