#pragma once
// Finding the real widgets of the open dialogs, and real key and mouse input to them.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

#include "dialog_api.h"
#include "dialog_testing.h"

namespace guitest {

/// The innermost open dialog (the one that takes input), or null.
inline HWND TopDialog() {
  const std::vector<HWND> dialogs = platform::OpenDialogs();
  return dialogs.empty() ? nullptr : dialogs.back();
}

inline int OpenDialogCount() { return static_cast<int>(platform::OpenDialogs().size()); }

template <typename Widget = QWidget>
Widget* Control(HWND dialog, int id) {
  return qobject_cast<Widget*>(platform::WidgetOf(GetDlgItem(dialog, id)));
}

/// Where keys go: the focused widget, or the innermost dialog where nothing has the focus.
inline QWidget* KeyTarget() {
  if (QWidget* focused = QApplication::focusWidget()) return focused;
  return platform::WidgetOf(TopDialog());
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(KeyTarget(), key, modifiers);
}

inline void Type(const QString& text) { QTest::keyClicks(KeyTarget(), text); }

inline void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

/// The lines of a list box, from the top.
inline QStringList Lines(QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

}  // namespace guitest
