#pragma once
// The Qt Widgets backend of the dialog manager.

#include <QFont>

#include "backend.h"
#include "dialog_api.h"
#include "selection_reader.h"

class QMenuBar;
class QWidget;

namespace platform::qt {

class DialogWindow;

class QtBackend final : public core::Backend {
 public:
  /// The window of a live dialog handle, or the widget of a live control handle; else null.
  static QWidget* WidgetOf(HWND window);
  /// The menu bar of a dialog, or null where it has none.
  static QMenuBar* MenuBarOf(HWND dialog);
  static DialogWindow* WindowOf(core::Dialog& dialog);

  core::FontMetrics DialogFont(const char* fontName, int pointSize) override;
  int ScrollBarWidth() override;
  int TextWidth(std::string_view windows1252) const override;
  std::string ClipboardText() const override;
  void SetClipboardText(std::string_view windows1252) override;

  void CreateDialogWindow(core::Dialog& dialog) override;
  void DestroyDialogWindow(core::Dialog& dialog) override;
  void ShowDialogWindow(core::Dialog& dialog) override;
  void HideDialogWindow(core::Dialog& dialog) override;
  void ActivateDialogWindow(core::Dialog& dialog) override;
  void DialogEnabledChanged(core::Dialog& dialog) override;
  void ControlChanged(core::Control& control) override;
  void LinesInserted(core::Control& control, int index, int count) override;
  void FocusChanged(core::Dialog& dialog, core::Control* from, core::Control* to) override;
  void EnterMenuMode(core::Dialog& dialog, int popup) override;
  void ShowContextMenu(core::Control& control, core::Point at,
                       std::span<const core::PopupItem> items) override;
  void ShowSystemMenu(core::Dialog& dialog) override;
  void Beep() override;
  void StartTimer(core::Dialog& dialog, int milliseconds) override;
  void StopTimer(core::Dialog& dialog) override;
  void RunModalLoop(core::Dialog& dialog) override;
  void EndModalLoop(core::Dialog& dialog) override;

 private:
  QFont font_;
  mutable SelectionReader selectionReader_;
};

}  // namespace platform::qt
