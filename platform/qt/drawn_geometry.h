#pragma once
// Where a widget is drawn on the screen, in the screen's own pixels. The toolkit lays widgets
// out in scaled pixels (QT_SCALE_FACTOR) and its accessibility bridge reports those unscaled,
// so that a reader or magnifier would point half-way to a control drawn at twice the size.
// Screen readers are given these positions instead.

#include <QAccessibleWidget>

class QPoint;
class QRect;
class QWidget;

namespace platform::qt {

/// Where `rect`, in the toolkit's global coordinates near `widget`, is drawn on the screen.
QRect DrawnRect(const QRect& rect, const QWidget* widget);
/// The toolkit's global coordinates of the screen point `drawn` near `widget`.
QPoint ToolkitPoint(const QPoint& drawn, const QWidget* widget);
/// The first child of `parent` whose drawn rectangle holds the screen point `x`, `y`.
QAccessibleInterface* ChildDrawnAt(const QAccessibleInterface& parent, int x, int y);

/// A widget's interface that tells where the widget is drawn.
class DrawnWidgetAccessible : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  QRect rect() const override { return DrawnRect(QAccessibleWidget::rect(), widget()); }
  QAccessibleInterface* childAt(int x, int y) const override { return ChildDrawnAt(*this, x, y); }
};

}  // namespace platform::qt
