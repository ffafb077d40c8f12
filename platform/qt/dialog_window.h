#pragma once
// The top-level window of a core dialog: its frame and caption, the menu bar, and the client
// area that holds the control widgets. It hands every click, key and close command to the
// core as the platform delivers them, at a point of the window or to the window.

#include <QDialog>
#include <QEventLoop>
#include <optional>

#include "dialog.h"

class QMenu;
class QMenuBar;
class QTimer;

namespace platform::qt {

class DialogWindow : public QDialog {
 public:
  DialogWindow(core::Dialog& dialog, const QFont& font, QWidget* owner);

  core::Dialog& dialog() { return dialog_; }
  QMenuBar* menuBar() const { return menuBar_; }
  /// The area the controls are placed in; the core's coordinates are this widget's.
  QWidget* client() const { return client_; }
  /// The widget of each control, in template order.
  const std::vector<QWidget*>& controlWidgets() const { return controls_; }

  void RunLoop();
  void EndLoop();
  /// Menu mode on the menu bar: `popup` opened, or (with -1) the first item highlighted.
  void EnterMenuMode(int popup);
  /// DS_CENTER: the whole window, frame and caption included, centred on the screen's work
  /// area. Until the window manager has framed the window its frame is not known; the window
  /// is centred again once it is.
  void CentreOnScreen();
  /// The core's timer: Dialog::Timer every `milliseconds` until StopTimer.
  void StartTimer(int milliseconds);
  void StopTimer();
  /// The window's system menu (Alt+Space), at the top-left corner below the caption; runs
  /// until it closes, and then carries out the command chosen.
  void ShowSystemMenu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenu(const MenuTemplate& menu);
  bool Key(QKeyEvent* event);
  bool Mouse(QObject* watched, QEvent* event);
  bool MenuIsActive() const;
  void CheckMenuModeEnded();
  void CentreOnceFramed();
  /// A key while menu mode stays on the closed system menu.
  void SystemMenuKey(const QKeyEvent& event);
  /// Puts menu mode on the closed system menu, or takes it off; a screen reader hears which.
  void SetOnSystemMenu(bool on);

  core::Dialog& dialog_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  std::vector<QWidget*> controls_;
  QEventLoop* loop_ = nullptr;
  QTimer* timer_;
  // A press beside the open menu, held until its release closes the menu.
  std::optional<core::Point> pressBesideMenu_;
  core::Modifiers pressModifiers_ = core::kNoModifier;
  bool endRequested_ = false;
  bool centredInFrame_ = false;  // centred with the window manager's frame known
  QMenu* systemMenu_ = nullptr;  // while it is open
  bool systemMenuEscaped_ = false;
  // The system menu was left with Escape: menu mode stays on it (the keys are the menu's)
  // until Escape or Alt ends it, as on the platform.
  bool onSystemMenu_ = false;
  QWidget* systemMenuMark_ = nullptr;  // what a screen reader hears while onSystemMenu_
  bool forwarding_ = false;  // an event made for the menu bar passes the dialog manager
};

}  // namespace platform::qt
