#pragma once
// Drives dialogs from inside their own modal loops. Steps run one at a time from a timer of
// whichever loop is innermost, so a step may open a nested modal dialog and the next step still
// runs, inside it. A wait polls its condition until it holds, with a bound: never a fixed sleep.
// The bound counts only the time the scenario had to check its condition, so it stretches on a
// slow or busy machine instead of running out while the test itself is still at work.

#include <QObject>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace guitest {

class Scenario {
 public:
  using Clock = std::chrono::steady_clock;
  /// How long a condition may take to hold before the scenario fails, generous for slow CI:
  /// the time between two checks counts for no more than kLongestCheckGap.
  static constexpr std::chrono::seconds kBound{20};
  static constexpr std::chrono::milliseconds kLongestCheckGap{20};

  Scenario() : timerContext_(std::make_unique<QObject>()) {}

  /// A step that acts: it runs once, and may enter a nested modal loop.
  Scenario& Do(std::function<void()> action);
  /// A step that waits until `condition` holds; the scenario fails where it doesn't in time.
  Scenario& WaitFor(std::string what, std::function<bool()> condition);

  /// Runs `body` (which enters the modal loops, e.g. WinMain) with the steps running inside.
  /// Where a step fails or the steps end with a dialog still open, the test fails and every
  /// open dialog is ended, so the body returns rather than hanging.
  void Run(const std::function<void()>& body);

 private:
  struct Step {
    std::string what;  // empty for an action
    std::function<bool()> condition;
    std::function<void()> action;
  };
  void Tick();
  /// Counts the time since the last check towards the bound; true once the bound is spent.
  bool BoundSpent();
  void Abandon(const std::string& why);

  std::unique_ptr<QObject> timerContext_;  // its timers go with it, however a test ends
  std::deque<Step> steps_;
  Clock::duration waited_{};
  Clock::time_point lastCheck_{};
  bool waiting_ = false;
  bool running_ = false;
  // The event loop level of each action still running, innermost last. A tick at that level
  // comes from the action's own event processing: it is not yet the next step's turn.
  std::vector<int> actionLoopLevels_;
};

}  // namespace guitest
