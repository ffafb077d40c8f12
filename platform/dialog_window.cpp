// The dialog manager's behaviour: the modal loop, the keyboard interface (Enter, Escape, Tab)
// and the close command. Where Qt's own dialog defaults differ (Escape rejecting, Enter falling
// to an auto-default button, a close that just closes), they are replaced here.
#include "dialog_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace platform {
namespace {

bool IsPushButton(const ControlTemplate& control) {
  const DWORD type = control.style & BS_TYPEMASK;
  return control.windowClass == ControlClass::kButton &&
         (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool IsUsableTabStop(const HWND__& window) {
  return (window.control->style & WS_TABSTOP) != 0 && window.widget &&
         window.widget->isEnabled() && window.widget->isVisibleTo(window.widget->window());
}

}  // namespace

DialogWindow::~DialogWindow() {
  for (auto& control : controls_) UnregisterWindow(control.get());
  UnregisterWindow(&handle_);
}

HWND DialogWindow::Control(int id) {
  for (auto& control : controls_) {
    if (control->control->id == id) return control.get();
  }
  return nullptr;
}

INT_PTR DialogWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure_(&handle_, message, wParam, lParam);
}

void DialogWindow::Command(int id, WORD notification, HWND from) {
  Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), notification),
       reinterpret_cast<LPARAM>(from));
}

INT_PTR DialogWindow::RunModal(LPARAM initParam) {
  HWND first = FirstTabStop();
  const INT_PTR setFocus = Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!ended_) {
    if (template_.style & WS_VISIBLE) {
      CentreOnScreen();
      show();
      activateWindow();
    }
    // The procedure returns FALSE where it has placed the focus itself.
    if (setFocus != FALSE && (first = FirstTabStop()) != nullptr) GiveFocus(*first, true);
    // Nothing else places the focus: where the procedure has given it to no control, the
    // dialog keeps it itself, and the keys come to the dialog.
    if (focusWidget() == nullptr) this->setFocus(Qt::OtherFocusReason);
  }
  if (!ended_) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  hide();
  if (auto* owner = qobject_cast<QWidget*>(parent())) owner->activateWindow();
  return endCode_;
}

void DialogWindow::End(INT_PTR code) {
  endCode_ = code;
  ended_ = true;
  if (loop_ != nullptr) loop_->exit();
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleDialogKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the dialog itself, where no control holds the focus.
  if (!HandleDialogKey(event)) event->ignore();
}

bool DialogWindow::HandleDialogKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::NoModifier) return false;
  switch (event->key()) {
    case Qt::Key_Tab:
      MoveFocus(!(event->modifiers() & Qt::ShiftModifier));
      return true;
    case Qt::Key_Backtab:
      MoveFocus(false);
      return true;
    case Qt::Key_Escape:
      Command(IDCANCEL, BN_CLICKED, Control(IDCANCEL));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A push button with the focus answers for itself; otherwise the default push button,
      // and only while it is enabled. With no default push button, Enter means IDOK.
      for (auto& control : controls_) {
        if (IsPushButton(*control->control) && control->widget && control->widget->hasFocus()) {
          Command(control->control->id, BN_CLICKED, control.get());
          return true;
        }
      }
      for (auto& control : controls_) {
        if (control->control->windowClass == ControlClass::kButton &&
            (control->control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          if (control->widget && control->widget->isEnabled()) {
            Command(control->control->id, BN_CLICKED, control.get());
          }
          return true;
        }
      }
      Command(IDOK, BN_CLICKED, nullptr);
      return true;
    }
    default:
      return false;
  }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // Only EndDialog ends a dialog. The close command is a message to the procedure; where the
  // procedure leaves it, it becomes IDCANCEL, as Escape does.
  event->ignore();
  if (Send(WM_CLOSE, 0, 0) == FALSE) Command(IDCANCEL, BN_CLICKED, Control(IDCANCEL));
}

void DialogWindow::MoveFocus(bool forward) {
  std::vector<HWND__*> stops;
  for (auto& control : controls_) {
    if (IsUsableTabStop(*control)) stops.push_back(control.get());
  }
  if (stops.empty()) return;
  std::size_t current = stops.size();
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i]->widget->hasFocus()) current = i;
  }
  std::size_t next;
  if (current == stops.size()) {
    next = forward ? 0 : stops.size() - 1;
  } else {
    next = (current + (forward ? 1 : stops.size() - 1)) % stops.size();
  }
  GiveFocus(*stops[next], forward);
}

void DialogWindow::GiveFocus(HWND__& control, bool forward) {
  control.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // An entry that gets the focus from the dialog manager has its text selected, so that
  // typing replaces it.
  if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) edit->selectAll();
}

HWND DialogWindow::FirstTabStop() {
  for (auto& control : controls_) {
    if (IsUsableTabStop(*control)) return control.get();
  }
  return nullptr;
}

void DialogWindow::CentreOnScreen() {
  adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace platform
