/*
 * Keeps a tool bar's buttons in view by giving the bar a minimum size large enough for all its
 * visible items. A ToolBarFit object, a child of the bar found again by its object name, filters
 * the bar's events. It recomputes on layout, show, font, style and action changes. Each
 * recomputation narrows horizontal tool buttons to their caption or icon, but never below the
 * minimum width first seen on them. It then sums the items with the style's frame, margin, spacing
 * and handle sizes.
 */
#include "platform/ui/tool_bars.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tq::ui {
namespace {

constexpr char kFitName[] = "tqToolBarFit";
constexpr char kDesignMinimum[] = "tqDesignMinimumWidth";

// The narrowest a tool button may become: its caption (or icon) with a
// small border.
int NarrowWidth(const QToolButton* b) {
  // Example: a text-only button whose caption measures 50 pixels gets 56, unless its size hint is
  // narrower; text beside a 16-pixel icon gives 16 + 4 + 50 + 6 = 76.
  const int text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
  const int icon = b->icon().isNull() ? 0 : b->iconSize().width();
  int content = 0;
  switch (b->toolButtonStyle()) {
    case Qt::ToolButtonIconOnly: content = icon; break;
    case Qt::ToolButtonTextOnly: content = text; break;
    case Qt::ToolButtonTextBesideIcon: content = icon + 4 + text; break;
    default: content = qMax(icon, text); break;
  }
  return qMin(content + 6, b->sizeHint().width());
}

class ToolBarFit : public QObject {
 public:
  explicit ToolBarFit(QToolBar* bar) : QObject(bar), bar_(bar) {
    setObjectName(QString::fromLatin1(kFitName));
    bar->installEventFilter(this);
    Update();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::LayoutRequest:
      case QEvent::Show:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::ActionAdded:
      case QEvent::ActionRemoved:
      case QEvent::ActionChanged:
        Update();
        break;
      default:
        break;
    }
    // Returns false so the bar still handles every event itself.
    return false;
  }

 private:
  void Update() {
    // Set while Update runs, so a call arriving during it returns at once instead of recomputing.
    if (updating_) return;
    updating_ = true;
    const bool horizontal = bar_->orientation() == Qt::Horizontal;
    int total = 0, items = 0;
    for (QAction* action : bar_->actions()) {
      QWidget* w = bar_->widgetForAction(action);
      if (!w || !action->isVisible()) continue;
      if (auto* b = qobject_cast<QToolButton*>(w); b && horizontal) {
        // A minimum width the window gave its button stays a lower bound.
        if (!b->property(kDesignMinimum).isValid()) b->setProperty(kDesignMinimum, b->minimumWidth());
        const int design = b->property(kDesignMinimum).toInt();
        b->setMinimumWidth(qMax(design, NarrowWidth(b)));
        total += b->minimumWidth();
      } else {
        const QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
        total += horizontal ? min.width() : min.height();
      }
      ++items;
    }
    const QStyle* style = bar_->style();
    const int margin = style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, bar_) +
                       style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar_);
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, bar_);
    const int handle = bar_->isMovable() ? style->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar_) : 0;
    // Example: two buttons of 40 and 50, margin 3, spacing 2 and no handle give 6 + 90 + 2 + 1 =
    // 99; a bar with no visible item gets 0.
    const int need = items == 0 ? 0 : 2 * margin + handle + total + spacing * (items - 1) + 1;
    if (horizontal)
      bar_->setMinimumWidth(need);
    else
      bar_->setMinimumHeight(need);
    updating_ = false;
  }

  QToolBar* bar_;
  bool updating_ = false;
};

}  // namespace

void KeepToolButtonsInView(QToolBar* bar) {
  // Looks only at direct children by name, so a second call finds the first filter and adds none;
  // the filter is parented to the bar and goes with it.
  if (!bar->findChild<ToolBarFit*>(QString::fromLatin1(kFitName), Qt::FindDirectChildrenOnly)) new ToolBarFit(bar);
}

}  // namespace tq::ui
