// The original's radio group: a captioned box of exclusive items in columns,
// with an ItemIndex (-1 = nothing chosen) and a click handler.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace tq::ui {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  // objectName = name; items laid out top to bottom, then left to right.
  RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
             QWidget* parent);

  int ItemIndex() const { return itemIndex_; }
  // Chooses an item (its click handler runs, as when the user chooses it);
  // -1 clears the choice without running it.
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  QStringList Items() const;

  // Runs whenever an item becomes the chosen one.
  void OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

 private:
  void Chosen(int index);

  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_ = nullptr;
  int itemIndex_ = -1;
  std::function<void()> onClick_;
};

}  // namespace tq::ui
