#include "scenario.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>
#include <algorithm>

#include "dialog.h"
#include "dialog_api.h"
#include "window_registry.h"

namespace guitest {
namespace {
constexpr int kPollMilliseconds = 2;
}

Scenario& Scenario::Do(std::function<void()> action) {
  steps_.push_back({{}, {}, std::move(action)});
  return *this;
}

Scenario& Scenario::WaitFor(std::string what, std::function<bool()> condition) {
  steps_.push_back({std::move(what), std::move(condition), {}});
  return *this;
}

void Scenario::Run(const std::function<void()>& body) {
  running_ = true;
  QTimer::singleShot(0, timerContext_.get(), [this] { Tick(); });
  body();
  running_ = false;
  if (!steps_.empty())
    ADD_FAILURE() << "the dialogs ended with steps left, next: " << steps_.front().what;
}

void Scenario::Tick() {
  if (!running_) return;
  // The next tick is due before this step runs: a step that opens a modal dialog does not
  // return until it closes, and the steps after it run inside that dialog's loop.
  QTimer::singleShot(kPollMilliseconds, timerContext_.get(), [this] { Tick(); });
  const int loopLevel = QThread::currentThread()->loopLevel();
  if (!actionLoopLevels_.empty() && loopLevel <= actionLoopLevels_.back()) return;
  if (steps_.empty()) {
    if (BoundSpent()) Abandon("the steps ended with a dialog still open");
    return;
  }
  Step& step = steps_.front();
  if (step.condition) {
    if (step.condition()) {
      waiting_ = false;
      steps_.pop_front();
    } else if (BoundSpent()) {
      Abandon("timed out waiting for " + step.what);
    }
    return;
  }
  waiting_ = false;
  const std::function<void()> action = std::move(step.action);
  steps_.pop_front();
  actionLoopLevels_.push_back(loopLevel);
  action();
  actionLoopLevels_.pop_back();
}

bool Scenario::BoundSpent() {
  const Clock::time_point now = Clock::now();
  if (!waiting_) {
    waiting_ = true;
    waited_ = {};
  } else {
    // A long gap is time the machine gave to others, or to the test's own work: not waited.
    waited_ += std::min<Clock::duration>(now - lastCheck_, kLongestCheckGap);
  }
  lastCheck_ = now;
  return waited_ > kBound;
}

void Scenario::Abandon(const std::string& why) {
  ADD_FAILURE() << why;
  steps_.clear();
  running_ = false;
  const auto dialogs = platform::core::OpenDialogs();
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) EndDialog((*it)->handle(), -2);
}

}  // namespace guitest
