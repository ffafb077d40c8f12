#include "drawn_geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace platform::qt {
namespace {

// The toolkit scales about each screen's top-left corner, which it keeps in the screen's own
// pixels. On X11 the screen's device pixel ratio is that scale alone; other platforms scale
// in their compositor, and their readers work in the toolkit's coordinates.
struct Scaling {
  QPoint origin;
  qreal factor = 1;
};

Scaling ScalingNear(const QWidget* widget) {
  const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return {screen->geometry().topLeft(), screen->devicePixelRatio()};
}

}  // namespace

QRect DrawnRect(const QRect& rect, const QWidget* widget) {
  const Scaling scaling = ScalingNear(widget);
  if (scaling.factor == 1 || rect.isNull()) return rect;
  // Rounded as the toolkit rounds when it maps a rectangle to the screen.
  const QPoint topLeft = (rect.topLeft() - scaling.origin) * scaling.factor + scaling.origin;
  return QRect(topLeft, rect.size() * scaling.factor);
}

QPoint ToolkitPoint(const QPoint& drawn, const QWidget* widget) {
  const Scaling scaling = ScalingNear(widget);
  if (scaling.factor == 1) return drawn;
  return (drawn - scaling.origin) / scaling.factor + scaling.origin;
}

QAccessibleInterface* ChildDrawnAt(const QAccessibleInterface& parent, int x, int y) {
  for (int index = 0; index < parent.childCount(); ++index) {
    QAccessibleInterface* child = parent.child(index);
    if (child != nullptr && child->isValid() && !child->state().invisible &&
        child->rect().contains(x, y)) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace platform::qt
