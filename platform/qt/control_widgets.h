#pragma once
// The widgets that show the core's controls. They take no input of their own: the mouse
// passes through them to the dialog's client area and the keys are taken before they reach
// them; each paints what the core's state says, the platform's focus cues included.

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

class QScrollBar;
class QTimer;

#include "dialog.h"

namespace platform::qt {

/// A toolkit widget that leaves what a focus change does to the core: the toolkit's own
/// handling (a button let up, an entry's selection dropped) is skipped, and only the
/// widget's focus, which screen readers follow, changes.
template <class QtWidget>
class FocusLeftToCore : public QtWidget {
 public:
  using QtWidget::QtWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override { QWidget::focusInEvent(event); }
  void focusOutEvent(QFocusEvent* event) override { QWidget::focusOutEvent(event); }
};

/// A push button: the default border, the pushed look and the focus rectangle from the core.
class ButtonWidget : public FocusLeftToCore<QPushButton> {
 public:
  ButtonWidget(core::Control& control, QWidget* parent);
  void Update();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  core::Control& control_;
};

/// An entry. A QLineEdit so that screen readers get its text, caret and selection; it shows
/// them as the core's EditModel holds them and keeps the selection while it has no focus.
/// The caret blinks, shown afresh whenever the entry changes; in a window that is not the
/// active one neither the caret nor the selection is drawn.
class EntryWidget : public FocusLeftToCore<QLineEdit> {
 public:
  EntryWidget(core::Control& control, QWidget* parent);
  void Update();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ShowText(const QString& text);
  // Shows the caret and starts its blinking where it is drawn at all.
  void RestartBlink();
  bool InActiveWindow() const;

  core::Control& control_;
  QTimer* blink_;
  bool caretShown_ = true;
};

/// A list box, painted from the core's ListBoxModel: only the lines in view are drawn, so a
/// decode costs the same however many lines the list holds. The scroll bar only shows where
/// the core has scrolled to; screen readers get the lines through ListBoxAccessible.
class ListBoxWidget : public QFrame {
 public:
  ListBoxWidget(core::Control& control, QWidget* parent);
  void Update();
  /// Lines came in at `index`: what screen readers were told of the lines is stale.
  void LinesInserted(int index, int count);
  core::Control& control() { return control_; }
  /// Where line `index` lies in the widget (it may lie outside the view).
  QRect LineRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Tells screen readers of the line the user is on, once the focus has settled.
  void TellOfCaretLine();

  core::Control& control_;
  QScrollBar* bar_;
  bool telling_ = false;  // a TellOfCaretLine is on its way
  int toldCaret_ = -1;    // the line a reader was last told of, -1 while the list has no focus
  int toldSelected_ = -1;
};

/// The widget for `control`, made for the core's control of its kind.
QWidget* MakeControlWidget(core::Control& control, QWidget* parent);
/// Shows the core's current state of `control` in `widget`.
void UpdateControlWidget(core::Control& control, QWidget* widget);
/// Draws the platform's dotted focus rectangle.
void DrawFocusRect(QPainter& painter, const QRect& rect, const QPalette& palette);

}  // namespace platform::qt
