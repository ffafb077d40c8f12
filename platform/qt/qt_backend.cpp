#include "qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <chrono>
#include <optional>

#include "classic_look.h"
#include "control_widgets.h"
#include "dialog.h"
#include "dialog_window.h"
#include "qt_text.h"
#include "window_manager_hints.h"

namespace platform::core {

Backend& TheBackend() {
  static qt::QtBackend backend;
  return backend;
}

}  // namespace platform::core

namespace platform::qt {
namespace {

// The dialog's font where the system has it; otherwise a close sans-serif of the same size.
QFont FontFor(const char* fontName, int pointSize) {
  QFont font(QString::fromLatin1(fontName), pointSize);
  if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
  }
  return font;
}

// How long a paste waits for another program to hand over the clipboard's text; an owner that
// answers at all does so within milliseconds.
constexpr std::chrono::milliseconds kLongestPasteWait{500};

}  // namespace

DialogWindow* QtBackend::WindowOf(core::Dialog& dialog) {
  return static_cast<DialogWindow*>(dialog.backendData);
}

QWidget* QtBackend::WidgetOf(HWND window) {
  HWND__* live = core::LiveWindow(window);
  if (live == nullptr) return nullptr;
  if (live->control != nullptr) return static_cast<QWidget*>(live->control->backendData);
  return WindowOf(*live->dialog);
}

QMenuBar* QtBackend::MenuBarOf(HWND dialog) {
  core::Dialog* live = core::LiveDialog(dialog);
  DialogWindow* window = live == nullptr ? nullptr : WindowOf(*live);
  return window == nullptr ? nullptr : window->menuBar();
}

core::FontMetrics QtBackend::DialogFont(const char* fontName, int pointSize) {
  font_ = FontFor(fontName, pointSize);
  const QFontMetrics metrics(font_);
  return {AverageCharWidth(metrics), metrics.height()};
}

int QtBackend::ScrollBarWidth() {
  return ClassicScrollBarStyle()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int QtBackend::TextWidth(std::string_view windows1252) const {
  return QFontMetrics(font_).horizontalAdvance(FromWindows1252(windows1252));
}

std::string QtBackend::ClipboardText() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // On X11 the text of another program is read with a bound of our own, so that an owner that
  // has stopped answering holds the window only briefly; what this program put there, and
  // other platforms' clipboards, are at hand.
  if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard()) {
    if (const std::optional<QString> text = selectionReader_.ClipboardText(kLongestPasteWait))
      return ToWindows1252(*text);
  }
  return ToWindows1252(clipboard->text());
}

void QtBackend::SetClipboardText(std::string_view windows1252) {
  QGuiApplication::clipboard()->setText(FromWindows1252(windows1252));
}

void QtBackend::CreateDialogWindow(core::Dialog& dialog) {
  QWidget* owner = dialog.Owner() != nullptr ? WindowOf(*dialog.Owner()) : nullptr;
  auto* window = new DialogWindow(dialog, font_, owner);
  dialog.backendData = window;
}

void QtBackend::DestroyDialogWindow(core::Dialog& dialog) {
  DialogWindow* window = WindowOf(dialog);
  dialog.backendData = nullptr;
  for (const auto& control : dialog.Controls()) control->backendData = nullptr;
  delete window;
}

void QtBackend::ShowDialogWindow(core::Dialog& dialog) {
  DialogWindow* window = WindowOf(dialog);
  window->adjustSize();
  window->CentreOnScreen();
  window->winId();  // the window made, so that its hints can be written before it is mapped
  AskForCaptionButtons(*window->windowHandle(), dialog.Template().style, dialog.Enabled());
  window->show();
  window->activateWindow();
  window->raise();
  FocusChanged(dialog, nullptr, dialog.Focus());
}

void QtBackend::HideDialogWindow(core::Dialog& dialog) {
  DialogWindow* window = WindowOf(dialog);
  window->hide();
  if (dialog.Owner() != nullptr) WindowOf(*dialog.Owner())->activateWindow();
}

void QtBackend::ActivateDialogWindow(core::Dialog& dialog) {
  WindowOf(dialog)->activateWindow();
  WindowOf(dialog)->raise();
}

void QtBackend::DialogEnabledChanged(core::Dialog& dialog) {
  // The core turns away a disabled owner's input itself and the owner looks the same; the
  // window manager is told that it may no longer be closed or minimized.
  if (QWindow* handle = WindowOf(dialog)->windowHandle())
    AskForCaptionButtons(*handle, dialog.Template().style, dialog.Enabled());
}

void QtBackend::ControlChanged(core::Control& control) {
  if (auto* widget = static_cast<QWidget*>(control.backendData))
    UpdateControlWidget(control, widget);
}

void QtBackend::LinesInserted(core::Control& control, int index, int count) {
  if (auto* list = dynamic_cast<ListBoxWidget*>(static_cast<QWidget*>(control.backendData))) {
    list->LinesInserted(index, count);
  }
}

void QtBackend::FocusChanged(core::Dialog& dialog, core::Control*, core::Control* to) {
  DialogWindow* window = WindowOf(dialog);
  if (window == nullptr) return;
  QWidget* target = to != nullptr ? static_cast<QWidget*>(to->backendData) : window;
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

void QtBackend::EnterMenuMode(core::Dialog& dialog, int popup) {
  WindowOf(dialog)->EnterMenuMode(popup);
}

void QtBackend::ShowSystemMenu(core::Dialog& dialog) { WindowOf(dialog)->ShowSystemMenu(); }

void QtBackend::ShowContextMenu(core::Control& control, core::Point at,
                                std::span<const core::PopupItem> items) {
  DialogWindow* window = WindowOf(control.dialog());
  QMenu menu(window);
  UseClassicLook(menu, *window);
  for (const core::PopupItem& item : items) {
    if (item.text == nullptr) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromLatin1(item.text));
    action->setData(item.command);
    action->setEnabled(item.enabled);
  }
  QAction* chosen = menu.exec(window->client()->mapToGlobal(QPoint(at.x, at.y)));
  if (chosen != nullptr) control.dialog().ContextMenuCommand(chosen->data().toInt());
}

void QtBackend::Beep() { QApplication::beep(); }

void QtBackend::StartTimer(core::Dialog& dialog, int milliseconds) {
  if (DialogWindow* window = WindowOf(dialog)) window->StartTimer(milliseconds);
}

void QtBackend::StopTimer(core::Dialog& dialog) {
  if (DialogWindow* window = WindowOf(dialog)) window->StopTimer();
}

void QtBackend::RunModalLoop(core::Dialog& dialog) { WindowOf(dialog)->RunLoop(); }

void QtBackend::EndModalLoop(core::Dialog& dialog) {
  if (DialogWindow* window = WindowOf(dialog)) window->EndLoop();
}

}  // namespace platform::qt
