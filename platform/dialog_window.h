#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "dialog_api.h"
#include "resource_module.h"
#include "window_handle.h"

class QEventLoop;
class QMenuBar;

namespace platform {

/// A dialog built from its template, with the dialog manager's behaviour: it turns clicks,
/// keys, text changes, menu choices and the close command into messages to its procedure.
class DialogWindow : public QDialog {
 public:
  DialogWindow(const ResourceModule& module, const DialogTemplate& dialogTemplate,
               DLGPROC procedure, DialogWindow* owner);
  ~DialogWindow() override;

  HWND handle() { return &handle_; }
  /// The control `id`, or null.
  HWND Control(int id);
  QMenuBar* menuBar() const { return menuBar_; }

  /// Sends WM_INITDIALOG, shows the dialog and runs its modal loop until End; returns the code.
  INT_PTR RunModal(LPARAM initParam);
  /// Ends the modal loop with `code` once the message being handled returns.
  void End(INT_PTR code);

  /// Hands a message to the dialog's procedure and returns what it returns.
  INT_PTR Send(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu(const MenuTemplate& menu);
  QWidget* CreateControl(const ResourceModule& module, const ControlTemplate& control,
                         HWND handle, QWidget* client);
  void Command(int id, WORD notification, HWND from);
  bool HandleDialogKey(QKeyEvent* event);
  void MoveFocus(bool forward);
  void GiveFocus(HWND__& control, bool forward);
  HWND FirstTabStop();
  void CentreOnScreen();

  const DialogTemplate& template_;
  DLGPROC procedure_;
  HWND__ handle_;
  std::vector<std::unique_ptr<HWND__>> controls_;  // in template order
  QMenuBar* menuBar_ = nullptr;
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  INT_PTR endCode_ = 0;
};

}  // namespace platform
