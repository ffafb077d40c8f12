#pragma once
// Input as the platform delivers it: clicks at a point of the top-level window and keys to the
// top-level window, through the toolkit's own event delivery. The window's hit test and focus
// decide where they go; no event is handed to a widget. What comes out is read as the user
// perceives it: what a screen reader is told through the widgets' accessible interfaces (what
// AT-SPI relays), and what is painted in the top-level window.

#include <gtest/gtest.h>

#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "dialog.h"
#include "dialog_api.h"
#include "qt_backend.h"
#include "window_registry.h"

namespace guitest {

/// What a screen reader is told of a list line that is drawn empty.
inline const QString kEmptyLineRead = QStringLiteral("empty line");

using platform::qt::QtBackend;

/// The innermost open dialog (the one that takes input), or null.
inline HWND TopDialog() {
  const auto& dialogs = platform::core::OpenDialogs();
  return dialogs.empty() ? nullptr : dialogs.back()->handle();
}

/// The dialog windows on the screen: shown top-level windows, menus and tool tips left out.
inline int OpenDialogCount() {
  int shown = 0;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = window->windowType();
    shown += window->isVisible() && type != Qt::Popup && type != Qt::ToolTip;
  }
  return shown;
}

inline QWidget* WidgetOf(HWND dialog, int id) {
  return QtBackend::WidgetOf(GetDlgItem(dialog, id));
}

/// The top-level window of `dialog`, as the toolkit's input reaches it.
inline QWindow* WindowOf(HWND dialog) { return QtBackend::WidgetOf(dialog)->windowHandle(); }

/// Where control `id` lies in its top-level window.
inline QRect PlaceOf(HWND dialog, int id) {
  QWidget* widget = WidgetOf(dialog, id);
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

/// Where control `id`'s centre lies in its top-level window.
inline QPoint CentreOf(HWND dialog, int id) { return PlaceOf(dialog, id).center(); }

/// A point of control `id`, `offset` from its top-left corner, in its top-level window.
inline QPoint PointIn(HWND dialog, int id, QPoint offset) {
  return PlaceOf(dialog, id).topLeft() + offset;
}

/// The top-level window that has the keyboard: an open popup menu's, which grabs it as on the
/// platform, else the innermost dialog's.
inline QWindow* KeyboardWindow() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  return WindowOf(TopDialog());
}

/// Keys and text go to the top-level window that has the keyboard.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(KeyboardWindow(), key, modifiers);
}

inline void Type(const std::string& ascii) {
  for (const char c : ascii) QTest::keyClick(KeyboardWindow(), c);
}

inline void ClickAt(HWND dialog, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(WindowOf(dialog), button, {}, point);
}

/// A click at the centre of control `id` of the innermost dialog.
inline void Click(int id, Qt::MouseButton button = Qt::LeftButton) {
  ClickAt(TopDialog(), CentreOf(TopDialog(), id), button);
}

// ---- What a screen reader is told ----

/// Control `id` as a screen reader has it.
inline QAccessibleInterface* AccessibleOf(HWND dialog, int id) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(dialog, id));
  EXPECT_NE(accessible, nullptr) << "control " << id << " has no accessible interface";
  return accessible;
}

/// The control a screen reader is told has the keyboard focus, its identifier (0: none).
inline int FocusedId(HWND dialog) {
  for (const auto& control : platform::core::LiveWindow(dialog)->dialog->Controls()) {
    const QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(WidgetOf(dialog, control->Id()));
    if (accessible != nullptr && accessible->state().focused) return control->Id();
  }
  return 0;
}

/// What a screen reader reads of control `id`: an entry's text, any other control's name.
inline QString Text(HWND dialog, int id) {
  QAccessibleInterface* accessible = AccessibleOf(dialog, id);
  if (accessible == nullptr) return {};
  return accessible->text(accessible->role() == QAccessible::EditableText ? QAccessible::Value
                                                                          : QAccessible::Name);
}

/// The entry's selected text, as a screen reader is told it.
inline QString SelectedText(HWND dialog, int id) {
  QAccessibleInterface* accessible = AccessibleOf(dialog, id);
  QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
  if (text == nullptr || text->selectionCount() == 0) return {};
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  return text->text(start, end);
}

inline bool IsEnabled(HWND dialog, int id) {
  const QAccessibleInterface* accessible = AccessibleOf(dialog, id);
  return accessible != nullptr && !accessible->state().disabled;
}

/// The lines of list box `id`, from the top, as a screen reader reads them.
inline QStringList Lines(HWND dialog, int id) {
  QStringList lines;
  QAccessibleInterface* list = AccessibleOf(dialog, id);
  if (list == nullptr) return lines;
  for (int i = 0; i < list->childCount(); ++i) lines << list->child(i)->text(QAccessible::Name);
  return lines;
}

/// Where a screen reader is told line `index` of list box `id` lies, in the top-level window.
inline QRect LinePlace(HWND dialog, int id, int index) {
  QAccessibleInterface* list = AccessibleOf(dialog, id);
  QAccessibleInterface* line = list ? list->child(index) : nullptr;
  if (line == nullptr) return {};
  const QRect global = line->rect();
  return QRect(WidgetOf(dialog, id)->window()->mapFromGlobal(global.topLeft()), global.size());
}

// ---- What is painted ----

/// The pixels of `dialog`'s top-level window, as painted now.
inline QImage WindowPixels(HWND dialog) {
  return QtBackend::WidgetOf(dialog)->window()->grab().toImage();
}

/// The pixels of the window where control `id` lies, with whatever is painted over it.
inline QImage Painted(HWND dialog, int id) {
  return WindowPixels(dialog).copy(PlaceOf(dialog, id));
}

/// The columns of control `id` painted in the selection's colour: the first and the last, or
/// {width, -1} where none is.
inline std::pair<int, int> PaintedSelectionColumns(HWND dialog, int id) {
  const QImage image = Painted(dialog, id);
  const QColor highlight =
      WidgetOf(dialog, id)->palette().color(QPalette::Active, QPalette::Highlight);
  int first = image.width(), last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) == highlight) {
        first = std::min(first, x);
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

/// The width of the band painted in the selection's colour across the middle of control `id`.
inline int PaintedSelectionWidth(HWND dialog, int id) {
  const auto [first, last] = PaintedSelectionColumns(dialog, id);
  return last < first ? 0 : last - first + 1;
}

namespace detail {

// The pixels of `image` that stand out from its commonest colour (the background, plain or
// selected), leaving out its outermost ring, where a focus rectangle may lie.
inline std::vector<bool> Ink(const QImage& image) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  std::vector<bool> ink(static_cast<std::size_t>(image.width() * image.height()));
  for (int y = 1; y + 1 < image.height(); ++y) {
    for (int x = 1; x + 1 < image.width(); ++x) {
      ink[y * image.width() + x] = std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 80;
    }
  }
  return ink;
}

}  // namespace detail

/// How far the text painted in `place` of the window is from `text` in `font`, as pixels of ink
/// found in one and not the other: the text is drawn afresh, left-aligned and centred
/// vertically, and the best of small shifts taken, so only the glyphs count.
inline int PaintedTextMismatch(const QImage& window, QRect place, const QString& text,
                               const QFont& font) {
  const QImage painted = window.copy(place);
  QImage expected(place.size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(expected.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  const std::vector<bool> seen = detail::Ink(painted), drawn = detail::Ink(expected);
  const int w = place.width(), h = place.height();
  int best = w * h;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      int mismatch = 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const int sx = x - dx, sy = y - dy;
          const bool d = sx >= 0 && sy >= 0 && sx < w && sy < h && drawn[sy * w + sx];
          mismatch += seen[y * w + x] != d;
        }
      }
      best = std::min(best, mismatch);
    }
  }
  return best;
}

/// Each line of list box `id` in view is painted at its place with the text a screen reader
/// reads of it there.
inline void ExpectLinesInViewPaintedAsRead(HWND dialog, int id) {
  QAccessibleInterface* list = AccessibleOf(dialog, id);
  ASSERT_NE(list, nullptr);
  const QImage window = WindowPixels(dialog);
  const QFont font = WidgetOf(dialog, id)->font();
  const QRect inView = QRect(
      WidgetOf(dialog, id)
          ->mapTo(WidgetOf(dialog, id)->window(), WidgetOf(dialog, id)->contentsRect().topLeft()),
      WidgetOf(dialog, id)->contentsRect().size());
  int checked = 0;
  for (int index = 0; index < list->childCount(); ++index) {
    QAccessibleInterface* line = list->child(index);
    if (line->state().invisible) {
      if (checked > 0) break;
      continue;
    }
    const QRect place = LinePlace(dialog, id, index).intersected(inView);
    const QString read = line->text(QAccessible::Name);
    const QString painted = read == kEmptyLineRead ? QString() : read;
    // A glyph other than the one read costs tens of pixels; antialiasing a few.
    EXPECT_LE(PaintedTextMismatch(window, place, painted, font), 8)
        << "line " << index << " is not painted as \"" << read.toStdString() << "\"";
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no line in view";
}

/// Every control that takes the mouse shows through at its centre: the window's pixels there are
/// the control's own, with nothing painted over them.
inline void ExpectNoControlCovered(HWND dialog) {
  const QImage window = WindowPixels(dialog);
  for (const auto& control : platform::core::LiveWindow(dialog)->dialog->Controls()) {
    QWidget* widget = WidgetOf(dialog, control->Id());
    if (!widget->isVisible() || !control->TakesMouse()) continue;
    const QRect centre(widget->width() / 4, widget->height() / 4, widget->width() / 2,
                       widget->height() / 2);
    EXPECT_EQ(window.copy(centre.translated(PlaceOf(dialog, control->Id()).topLeft())),
              widget->grab(centre).toImage().convertToFormat(window.format()))
        << "the centre of control " << control->Id() << " is covered";
  }
}

}  // namespace guitest
