#pragma once
// The platform's classic look where the toolkit would draw its own: the menu bar in the
// dialog's face colour with no rule under it, popup menus as narrow as the platform's with a
// raised 3D frame, the classic scroll bar, and the raised and pushed 3D edges of push buttons.

#include <QPalette>
#include <QRect>

class QFontMetrics;
class QPainter;
class QStyle;
class QWidget;

namespace platform::qt {

/// The platform's menu bar height, in pixels.
inline constexpr int kMenuBarHeight = 19;

/// A font's average character width as the platform takes it: over the 52 letters, rounded.
int AverageCharWidth(const QFontMetrics& metrics);

/// The style that menu bars and popup menus are drawn with (one for the program, kept by the
/// application).
QStyle* ClassicMenuStyle();
/// The style that the list's scroll bar is drawn with: raised 3D arrows and thumb over a
/// dotted track (kept by the application).
QStyle* ClassicScrollBarStyle();

/// Gives `popup` the classic look, in the font of the window it opens over (the platform's
/// menus use the dialog's font; a popup, being a window of its own, would take the toolkit's).
void UseClassicLook(QWidget& popup, const QWidget& over);

/// A push button's edges inside `rect`: raised, or pushed (a dark frame, the face sunk).
void DrawButtonEdges(QPainter& painter, const QRect& rect, const QPalette& colours, bool pushed);

}  // namespace platform::qt
