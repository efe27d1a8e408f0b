/*
 * A captioned box of exclusive radio buttons; each button turning on, by a click or SetItemIndex,
 * runs Chosen, which stores the index and calls the click handler.
 */
#include "platform/ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "platform/ui/application.h"

namespace tq::ui {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       int columns, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  group_->setExclusive(true);
  auto* grid = new QGridLayout(this);
  columns = std::max(1, columns);
  // Rows per column, rounded up: 5 items in 2 columns give 3 rows, so items 0-2 fill column 0 and
  // items 3-4 column 1.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(name + QString::number(i));
    grid->addWidget(b, i % rows, i / rows);
    group_->addButton(b, i);
    buttons_.push_back(b);
    // Only the button turning on reports; the one turned off is ignored.
    connect(b, &QRadioButton::toggled, this, Guarded([this, i](bool on) {
              if (on) Chosen(i);
            }));
  }
}

void RadioGroup::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) {
    // An exclusive group keeps one button checked: lift the rule to clear it.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
    itemIndex_ = -1;
    return;
  }
  // An already checked button emits no toggled, so the handler does not run again.
  buttons_[static_cast<size_t>(index)]->setChecked(true);
}

QStringList RadioGroup::Items() const {
  QStringList items;
  for (QRadioButton* b : buttons_) items << b->text();
  return items;
}

void RadioGroup::Chosen(int index) {
  itemIndex_ = index;
  if (onClick_) onClick_();
}

}  // namespace tq::ui
