#pragma once
// Input as the platform delivers it: clicks at a point of the top-level window and keys to the
// top-level window, through the toolkit's own event delivery. The window's hit test and focus
// decide where they go; no event is handed to a widget. State is read as the user sees it:
// from the dialog manager's core, which the widgets paint.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <QtTest/QTest>
#include <string>

#include "dialog.h"
#include "dialog_api.h"
#include "qt_backend.h"
#include "qt_text.h"
#include "window_registry.h"

namespace guitest {

using platform::qt::QtBackend;

/// The innermost open dialog (the one that takes input), or null.
inline HWND TopDialog() {
  const auto& dialogs = platform::core::OpenDialogs();
  return dialogs.empty() ? nullptr : dialogs.back()->handle();
}

inline int OpenDialogCount() { return static_cast<int>(platform::core::OpenDialogs().size()); }

inline platform::core::Control& ControlOf(HWND dialog, int id) {
  return *platform::core::LiveWindow(GetDlgItem(dialog, id))->control;
}

/// The top-level window of `dialog`, as the toolkit's input reaches it.
inline QWindow* WindowOf(HWND dialog) { return QtBackend::WidgetOf(dialog)->windowHandle(); }

/// Where control `id`'s centre lies in its top-level window.
inline QPoint CentreOf(HWND dialog, int id) {
  QWidget* widget = QtBackend::WidgetOf(GetDlgItem(dialog, id));
  return widget->mapTo(widget->window(), widget->rect().center());
}

/// A point of control `id`, `offset` from its top-left corner, in its top-level window.
inline QPoint PointIn(HWND dialog, int id, QPoint offset) {
  QWidget* widget = QtBackend::WidgetOf(GetDlgItem(dialog, id));
  return widget->mapTo(widget->window(), offset);
}

/// Keys and text go to the top-level window of the innermost dialog.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(WindowOf(TopDialog()), key, modifiers);
}

inline void Type(const std::string& ascii) {
  for (const char c : ascii) QTest::keyClick(WindowOf(TopDialog()), c);
}

inline void ClickAt(HWND dialog, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(WindowOf(dialog), button, {}, point);
}

/// A click at the centre of control `id` of the innermost dialog.
inline void Click(int id, Qt::MouseButton button = Qt::LeftButton) {
  ClickAt(TopDialog(), CentreOf(TopDialog(), id), button);
}

/// The control that holds the keyboard focus, its identifier (0: the dialog itself).
inline int FocusedId(HWND dialog) {
  const platform::core::Control* focus = platform::core::LiveWindow(dialog)->dialog->Focus();
  return focus == nullptr ? 0 : focus->Id();
}

inline QString Text(HWND dialog, int id) {
  return platform::qt::FromWindows1252(ControlOf(dialog, id).Text());
}

/// The entry's selected text, as the user sees it selected while it has the focus.
inline QString SelectedText(HWND dialog, int id) {
  const platform::core::EditModel& edit = *ControlOf(dialog, id).Edit();
  return platform::qt::FromWindows1252(
      edit.Text().substr(edit.SelectionStart(), edit.SelectionEnd() - edit.SelectionStart()));
}

inline bool IsEnabled(HWND dialog, int id) { return ControlOf(dialog, id).Enabled(); }

/// The lines of list box `id`, from the top.
inline QStringList Lines(HWND dialog, int id) {
  const platform::core::ListBoxModel& list = *ControlOf(dialog, id).List();
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) lines << platform::qt::FromWindows1252(list.Line(i));
  return lines;
}

/// Every control that takes the mouse has its centre on top, where no other control covers it.
inline void ExpectNoControlCovered(HWND dialog) {
  platform::core::Dialog& core = *platform::core::LiveWindow(dialog)->dialog;
  for (const auto& control : core.Controls()) {
    if (!control->Visible() || !control->TakesMouse()) continue;
    const platform::core::Control* top = core.ControlAt(control->Rectangle().Centre());
    EXPECT_EQ(top, control.get()) << "the centre of control " << control->Id()
                                  << " is covered by control " << (top ? top->Id() : 0);
  }
}

}  // namespace guitest
