#pragma once
// Dialog units and the control geometry the platform derives from them.

#include "backend.h"
#include "geometry.h"
#include "resource_module.h"

namespace platform::core {

/// The width of the sunken edge that a control with WS_BORDER gets in a dialog.
inline constexpr int kClientEdge = 2;

/// A horizontal dialog unit is a quarter of the font's average character width, a vertical
/// one an eighth of its height, rounded to the nearest pixel.
class DialogUnits {
 public:
  explicit DialogUnits(FontMetrics font) : font_(font) {}
  int X(int units) const { return Scale(units, font_.averageWidth, 4); }
  int Y(int units) const { return Scale(units, font_.height, 8); }
  Rect ToPixels(const DialogRect& r) const {
    return {X(r.x), Y(r.y), X(r.x) + X(r.cx), Y(r.y) + Y(r.cy)};
  }

 private:
  static int Scale(int value, int base, int divisor) {
    return (value * base + divisor / 2) / divisor;
  }
  FontMetrics font_;
};

/// A list box shows whole lines only: its height shrinks by what its client area holds beyond
/// the last whole line (where it holds more than one line).
constexpr int IntegralListHeight(int height, int border, int itemHeight) {
  const int client = height - 2 * border;
  if (itemHeight <= 0 || client <= itemHeight) return height;
  return height - client % itemHeight;
}

}  // namespace platform::core
