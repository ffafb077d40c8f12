#pragma once
// A backend that shows nothing: it records what the core asks of it, measures every character
// as 6 pixels wide, and runs each modal loop as the next of a queue of scripted steps.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "dialog.h"

namespace coretest {

using namespace platform::core;

class FakeBackend final : public Backend {
 public:
  static constexpr int kCharacterWidth = 6;

  FontMetrics font = {6, 12};
  std::string clipboard;
  int beeps = 0;
  std::vector<int> menuModes;            // the popup of each EnterMenuMode (-1: the bar only)
  std::vector<std::string> contextMenu;  // the items last shown, "-" for a separator
  std::vector<bool> contextMenuEnabled;
  std::vector<Dialog*> activated;
  std::vector<Dialog*> systemMenus;  // the dialog of each ShowSystemMenu
  /// One step for each modal loop, run inside it in the order the loops start.
  std::deque<std::function<void(Dialog&)>> loops;

  FontMetrics DialogFont(const char*, int) override { return font; }
  int ScrollBarWidth() override { return 16; }
  int TextWidth(std::string_view text) const override {
    return kCharacterWidth * static_cast<int>(text.size());
  }
  std::string ClipboardText() const override { return clipboard; }
  void SetClipboardText(std::string_view text) override { clipboard = text; }
  void CreateDialogWindow(Dialog&) override {}
  void DestroyDialogWindow(Dialog&) override {}
  void ShowDialogWindow(Dialog&) override {}
  void HideDialogWindow(Dialog&) override {}
  void ActivateDialogWindow(Dialog& dialog) override { activated.push_back(&dialog); }
  void DialogEnabledChanged(Dialog&) override {}
  void ControlChanged(Control&) override {}
  void LinesInserted(Control&, int, int) override {}
  void FocusChanged(Dialog&, Control*, Control*) override {}
  void EnterMenuMode(Dialog&, int popup) override { menuModes.push_back(popup); }
  void ShowContextMenu(Control&, Point, std::span<const PopupItem> items) override {
    contextMenu.clear();
    contextMenuEnabled.clear();
    for (const PopupItem& item : items) {
      contextMenu.emplace_back(item.text == nullptr ? "-" : item.text);
      contextMenuEnabled.push_back(item.enabled);
    }
  }
  void ShowSystemMenu(Dialog& dialog) override { systemMenus.push_back(&dialog); }
  void Beep() override { ++beeps; }
  void RunModalLoop(Dialog& dialog) override {
    if (!loops.empty()) {
      const auto step = std::move(loops.front());
      loops.pop_front();
      step(dialog);
    }
    // A script that leaves its dialog open ends it, so the test goes on.
    if (!dialog.Ended()) dialog.End(-2);
  }
  void EndModalLoop(Dialog&) override {}
};

FakeBackend& Fake();

}  // namespace coretest
