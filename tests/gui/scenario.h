#pragma once
// Drives dialogs from inside their own modal loops. Steps run one at a time from a timer of
// whichever loop is innermost, so a step may open a nested modal dialog and the next step still
// runs, inside it. A wait polls its condition until it holds, with a bound: never a fixed sleep.

#include <QObject>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace guitest {

class Scenario {
 public:
  using Clock = std::chrono::steady_clock;
  /// How long a condition may take to hold before the scenario fails, generous for slow CI.
  static constexpr std::chrono::seconds kBound{20};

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
  void Abandon(const std::string& why);

  std::unique_ptr<QObject> timerContext_;  // its timers go with it, however a test ends
  std::deque<Step> steps_;
  Clock::time_point waitingSince_{};
  bool waiting_ = false;
  bool running_ = false;
};

}  // namespace guitest
