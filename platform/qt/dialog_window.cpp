#include "dialog_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "accessible_interfaces.h"
#include "classic_look.h"
#include "control_widgets.h"
#include "key_translation.h"
#include "qt_text.h"
#include "system_menu.h"

namespace platform::qt {
namespace {

using core::SystemCommand;

core::Point ClientPoint(const QPointF& position) {
  return {static_cast<int>(position.x()), static_cast<int>(position.y())};
}

// The button as the core names it; the toolkit's others count as the left one.
core::MouseButton ButtonOf(const QMouseEvent& mouse) {
  switch (mouse.button()) {
    case Qt::RightButton:
      return core::MouseButton::kRight;
    case Qt::MiddleButton:
      return core::MouseButton::kMiddle;
    default:
      return core::MouseButton::kLeft;
  }
}

bool IsCloseKeys(const QKeyEvent& key) {
  return core::WindowKeyOf(VirtualKeyOf(key), ModifiersOf(key.modifiers())) ==
         core::WindowKey::kClose;
}

}  // namespace

DialogWindow::DialogWindow(core::Dialog& dialog, const QFont& font, QWidget* owner)
    : QDialog(owner), dialog_(dialog), timer_(new QTimer(this)) {
  connect(timer_, &QTimer::timeout, this, [this] { dialog_.Timer(); });
  const DialogTemplate& dialogTemplate = dialog.Template();
  // A window of its own, as an unowned dialog is on the platform: the desktop lists it among
  // the programs' windows. A dialog of the toolkit's would be a transient of a hidden window.
  Qt::WindowFlags flags = (owner != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint;
  if (dialogTemplate.style & WS_SYSMENU) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if (dialogTemplate.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(FromWindows1252(dialogTemplate.title));
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if (const MenuTemplate* menu = dialog.Menu()) {
    BuildMenu(*menu);
    layout->setMenuBar(menuBar_);
  }
  client_ = new QWidget(this);
  client_->setFixedSize(dialog.ClientSize().width, dialog.ClientSize().height);
  client_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(client_);
  // The widgets only paint: a later one paints over an earlier one (a caption across a
  // frame's edge hides the edge), while the core's hit test, with the first control on top,
  // decides where a click goes.
  QStringList texts;
  for (const auto& control : dialog.Controls()) {
    controls_.push_back(MakeControlWidget(*control, client_));
    if (control->Kind() == core::ControlKind::kText)
      texts << FromWindows1252(control->DisplayText());
  }
  // A box over another window (About) says what it says with its texts; a reader that lands on
  // its button reads the window's description with it, as it reads a message box's text.
  if (owner != nullptr) setAccessibleDescription(texts.join(u'\n'));
  for (QWidget* widget : controls_) widget->installEventFilter(this);
  client_->installEventFilter(this);
  installEventFilter(this);
  setFocusPolicy(Qt::NoFocus);
}

void DialogWindow::BuildMenu(const MenuTemplate& menu) {
  menuBar_ = new QMenuBar(this);
  menuBar_->setStyle(ClassicMenuStyle());
  menuBar_->installEventFilter(this);
  for (const MenuItemTemplate& item : menu.items) {
    if (!(item.flags & MF_POPUP)) {
      const int id = item.id;
      connect(menuBar_->addAction(FromWindows1252(item.text)), &QAction::triggered, this,
              [this, id] { dialog_.MenuCommand(id); });
      continue;
    }
    QMenu* popup = menuBar_->addMenu(FromWindows1252(item.text));
    UseClassicLook(*popup, *this);
    popup->installEventFilter(this);
    connect(popup, &QMenu::aboutToShow, this, [this] { pressBesideMenu_.reset(); });
    connect(popup, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { CheckMenuModeEnded(); }); });
    for (const MenuItemTemplate& entry : item.items) {
      if (IsSeparator(entry)) {
        popup->addSeparator();
        continue;
      }
      // "\b" puts the rest flush right: shown after a tab, the toolkit's place for it.
      QString text = FromWindows1252(entry.text);
      text.replace(QChar(u'\b'), QChar(u'\t'));
      QAction* action = popup->addAction(text);
      action->setData(entry.id);
      const int id = entry.id;
      connect(action, &QAction::triggered, this, [this, id] { dialog_.MenuCommand(id); });
    }
  }
}

void DialogWindow::EnterMenuMode(int popup) {
  if (menuBar_ == nullptr) return;
  const QList<QAction*> items = menuBar_->actions();
  if (popup >= 0 && popup < items.size()) {
    menuBar_->setActiveAction(items[popup]);
    if (QMenu* menu = items[popup]->menu()) {
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled()) {
          menu->setActiveAction(action);
          break;
        }
      }
    }
    CheckMenuModeEnded();  // where the toolkit would not open it
    return;
  }
  // The toolkit's own way in is an Alt press and release that reaches the menu bar's Alt
  // handling; they go the way real keys go, past the dialog manager this once.
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : this;
  forwarding_ = true;
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &override);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
  forwarding_ = false;
  // Where the toolkit did not take it up, there is no menu mode: better than a window that
  // no longer hears the keyboard.
  CheckMenuModeEnded();
}

bool DialogWindow::MenuIsActive() const {
  return QApplication::activePopupWidget() != nullptr ||
         (menuBar_ != nullptr && menuBar_->hasFocus() && menuBar_->activeAction() != nullptr);
}

void DialogWindow::CheckMenuModeEnded() {
  if (dialog_.InMenuMode() && !MenuIsActive()) dialog_.MenuModeEnded();
}

void DialogWindow::RunLoop() {
  if (endRequested_) return;
  QEventLoop loop;
  loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
}

void DialogWindow::EndLoop() {
  endRequested_ = true;
  if (loop_ != nullptr) loop_->exit();
}

bool DialogWindow::Key(QKeyEvent* event) {
  // In menu mode the keys go to the menu bar or its popup; one that comes here instead means
  // the toolkit has left menu mode without saying so.
  CheckMenuModeEnded();
  const int key = VirtualKeyOf(*event);
  const core::Modifiers modifiers = ModifiersOf(event->modifiers());
  if (onSystemMenu_) {
    if (event->type() == QEvent::KeyPress) SystemMenuKey(*event);
    return true;
  }
  // The platform repeats a held key as presses only; so does X for this program, asked at
  // start-up (held_keys.h). A repeat the toolkit still marks is left out all the same.
  if (event->type() == QEvent::KeyRelease) {
    if (!event->isAutoRepeat() && key != 0) dialog_.KeyUp(key, modifiers);
    return true;
  }
  dialog_.KeyDown(key, modifiers, event->text().toStdString());
  return true;
}

void DialogWindow::SystemMenuKey(const QKeyEvent& event) {
  if (IsCloseKeys(event)) {
    SetOnSystemMenu(false);
    dialog_.CloseCommand();
    return;
  }
  switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Alt:
      SetOnSystemMenu(false);
      return;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      SetOnSystemMenu(false);
      ShowSystemMenu();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // On along the bar: menu mode on the menu bar, as Alt alone enters it.
      SetOnSystemMenu(false);
      dialog_.KeyDown(core::vk::kMenu, core::kNoModifier);
      dialog_.KeyUp(core::vk::kMenu, core::kNoModifier);
      return;
    default:
      QApplication::beep();  // in menu mode a key that no item answers types nothing
      return;
  }
}

void DialogWindow::SetOnSystemMenu(bool on) {
  if (on == onSystemMenu_) return;
  onSystemMenu_ = on;
  if (on) {
    systemMenuMark_ = NewSystemMenuMark(this);
    return;
  }
  delete systemMenuMark_;
  systemMenuMark_ = nullptr;
  // Menu mode over, the reader hears the control that has the keys again.
  if (QWidget* focus = QApplication::focusWidget()) {
    QAccessibleEvent event(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

void DialogWindow::ShowSystemMenu() {
  const DWORD style = dialog_.Template().style;
  const bool restorable = isMinimized() || isMaximized();
  QMenu menu(this);
  UseClassicLook(menu, *this);
  for (const core::SystemMenuItem& item : core::kSystemMenu) {
    if (item.text == nullptr) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromLatin1(item.text));
    action->setData(static_cast<int>(item.command));
    action->setEnabled(core::SystemMenuItemEnabled(item, style, restorable));
    // Close is the default item, which a double click on the system menu's icon chooses.
    if (item.command == SystemCommand::kClose) menu.setDefaultAction(action);
  }
  // Opened from the keyboard, the first item is highlighted.
  QTimer::singleShot(0, &menu, [&menu] {
    if (!menu.actions().isEmpty()) menu.setActiveAction(menu.actions().front());
  });
  menu.installEventFilter(this);
  systemMenu_ = &menu;
  systemMenuEscaped_ = false;
  const QAction* chosen = menu.exec(mapToGlobal(QPoint(0, 0)));
  systemMenu_ = nullptr;
  SetOnSystemMenu(chosen == nullptr && systemMenuEscaped_);
  if (chosen == nullptr) return;
  switch (static_cast<SystemCommand>(chosen->data().toInt())) {
    case SystemCommand::kRestore:
      showNormal();
      break;
    case SystemCommand::kMove:
      if (windowHandle() != nullptr) windowHandle()->startSystemMove();
      break;
    case SystemCommand::kMinimize:
      showMinimized();
      break;
    case SystemCommand::kClose:
      dialog_.CloseCommand();
      break;
    case SystemCommand::kSize:
    case SystemCommand::kMaximize:
      break;  // never enabled: no dialog here can be sized or maximized
  }
}

bool DialogWindow::Mouse(QObject* watched, QEvent* event) {
  if (watched != client_) return false;
  if (event->type() == QEvent::MouseButtonPress) SetOnSystemMenu(false);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      dialog_.MouseDown(ClientPoint(mouse->position()), ButtonOf(*mouse),
                        ModifiersOf(mouse->modifiers()),
                        event->type() == QEvent::MouseButtonDblClick);
      return true;
    }
    case QEvent::MouseMove:
      dialog_.MouseMove(ClientPoint(static_cast<QMouseEvent*>(event)->position()));
      return true;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
        dialog_.MouseUp(ClientPoint(mouse->position()), ButtonOf(*mouse));
      }
      return true;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      dialog_.Wheel(ClientPoint(wheel->position()), wheel->angleDelta().y() / 120);
      return true;
    }
    default:
      return false;
  }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (forwarding_) return false;
  if (watched == menuBar_) {
    // The platform's menu bar does not follow the pointer until a click opens its menu; the
    // toolkit's would highlight the item under it, and keep it so while the pointer stays.
    if (event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton &&
        QApplication::activePopupWidget() == nullptr && !dialog_.InMenuMode()) {
      return true;
    }
    // The menu bar of an owner that its modal box keeps disabled takes no click.
    if (!dialog_.Enabled() && (event->type() == QEvent::MouseButtonPress ||
                               event->type() == QEvent::MouseButtonDblClick ||
                               event->type() == QEvent::MouseButtonRelease ||
                               event->type() == QEvent::MouseMove)) {
      if (event->type() == QEvent::MouseButtonPress) dialog_.Activated();
      return true;
    }
    if (event->type() == QEvent::FocusOut) {
      QTimer::singleShot(0, this, [this] { CheckMenuModeEnded(); });
    }
    return false;
  }
  if (auto* popup = qobject_cast<QMenu*>(watched)) {
    // A click beside an open menu closes it, and then reaches the control under it, as on the
    // platform; the toolkit would only close the menu. The menu stays until the button's release,
    // which it holds the mouse for: closed at the press, the toolkit would lose the release.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint inClient = client_->mapFromGlobal(mouse->globalPosition().toPoint());
      const bool beside = !popup->rect().contains(mouse->position().toPoint()) &&
                          client_->rect().contains(inClient);
      if (event->type() == QEvent::MouseButtonPress) {
        if (!beside || mouse->button() != Qt::LeftButton) return false;
        pressBesideMenu_ = ClientPoint(inClient);
        pressModifiers_ = ModifiersOf(mouse->modifiers());
        return true;
      }
      if (!pressBesideMenu_ || mouse->button() != Qt::LeftButton) return false;
      const core::Point press = *pressBesideMenu_;
      pressBesideMenu_.reset();
      popup->close();
      CheckMenuModeEnded();
      dialog_.MouseDown(press, core::MouseButton::kLeft, pressModifiers_, false);
      dialog_.MouseUp(ClientPoint(inClient), core::MouseButton::kLeft);
      return true;
    }
    if (popup == systemMenu_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      systemMenuEscaped_ = true;
    }
    // Alt+F4 in an open menu is still the window's close command, not a shortcut.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (IsCloseKeys(*key)) {
        if (event->type() == QEvent::KeyPress) {
          popup->close();
          QTimer::singleShot(0, this, [this] { dialog_.CloseCommand(); });
        }
        event->accept();
        return true;
      }
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::WindowActivate:
      // The window manager may activate an owner that its modal box keeps disabled (after a
      // click on it); the core sends the keyboard back to the modal box, once the toolkit has
      // finished its own activation.
      if (watched == this) QTimer::singleShot(0, this, [this] { dialog_.Activated(); });
      return false;
    case QEvent::ShortcutOverride:
      // Every key is the dialog manager's: none becomes a toolkit shortcut.
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return Key(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
      // The Menu key's press has shown the dialog manager's menu already: the toolkit's own,
      // which the key's release brings to the focused widget, is never shown.
      return true;
    case QEvent::InputMethod: {
      const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
      if (!text.isEmpty()) dialog_.KeyDown(0, core::kNoModifier, text.toStdString());
      return true;
    }
    default:
      return Mouse(watched, event);
  }
}

void DialogWindow::StartTimer(int milliseconds) { timer_->start(milliseconds); }

void DialogWindow::StopTimer() { timer_->stop(); }

void DialogWindow::CentreOnScreen() {
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  centredInFrame_ = !frame.isNull();
  const QSize whole = size().grownBy(frame);
  const QRect area = screen->availableGeometry();
  // A window's position is its frame's; its edges at half the room that is left.
  move(area.left() + (area.width() - whole.width()) / 2,
       area.top() + (area.height() - whole.height()) / 2);
}

void DialogWindow::CentreOnceFramed() {
  if (!centredInFrame_ && isVisible() && windowHandle() != nullptr &&
      !windowHandle()->frameMargins().isNull()) {
    CentreOnScreen();
  }
}

// The window manager frames the window after it is shown (a move follows); where the platform
// knows the frame at once, it is known when the window shows.
void DialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnceFramed();
}

void DialogWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  CentreOnceFramed();
}

void DialogWindow::keyPressEvent(QKeyEvent* event) { event->accept(); }

void DialogWindow::closeEvent(QCloseEvent* event) {
  // Only EndDialog ends a dialog; the close box is the close command.
  event->ignore();
  dialog_.CloseCommand();
}

}  // namespace platform::qt
