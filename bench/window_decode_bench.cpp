// The cost of one decode in the window as the list grows: Enter sent to the top-level window,
// the front end's decode and its eight insertions, and the repaint, timed at an empty list and
// at 80,000 lines. Real-shaped VINs, a different one for each decode. Prints median and
// minimum of each, their ratio, and a floor measured in the same run: a key that does nothing,
// delivered and handled the same way. The two sizes take turns, each in a window of its own,
// so that a busy machine weighs on both alike.
//   window_decode_bench [ROUNDS [DECODES]]    (default 5 rounds of 100 decodes at each size)
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "decode_vin.h"
#include "dialog.h"
#include "frontend.h"
#include "qt_backend.h"
#include "resource_ids.h"
#include "resource_module.h"

namespace {

using Clock = std::chrono::steady_clock;

// VINs shaped as the decoder reads them: car line, series, body, engine, year, plant, sequence.
std::vector<std::string> RealShapedVins(std::size_t count) {
  std::mt19937 random(1966);
  const std::string lines = "RWJBPLDCVXY", series = "MHLKSEPXTNG", engines = "NJUVGHLMRDE",
                    years = "0123456789O", plants = "ABCDEFGHPR";
  const auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  std::vector<std::string> vins;
  for (std::size_t i = 0; i < count; ++i) {
    std::string vin{pick(lines), pick(series)};
    vin += std::to_string(21 + static_cast<int>(random() % 29));
    vin += {pick(engines), pick(years), pick(plants)};
    vin += std::to_string(100000 + random() % 900000);
    vins.push_back(vin);
  }
  return vins;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Timing {
  double median, minimum;
};

class Bench {
 public:
  Bench() : vins_(RealShapedVins(20000)) {}

  /// Times `decodes` decodes in the main window `main`, its list filled to `lines` first.
  void Measure(HWND main, int lines, int decodes) {
    main_ = main;
    window_ = platform::qt::QtBackend::WidgetOf(main)->windowHandle();
    Fill(lines);
    Time(
        decodes, [this] { QTest::keyClick(window_, Qt::Key_Return); }, lines == 0 ? empty_ : full_);
    Time(
        decodes, [this] { QTest::keyClick(window_, Qt::Key_Shift); }, floor_);
  }

  void Report() const {
    const auto line = [](const std::vector<double>& ms) {
      return Timing{Median(ms), *std::min_element(ms.begin(), ms.end())};
    };
    const Timing empty = line(empty_), full = line(full_), floor = line(floor_);
    std::printf(
        "one decode, %zu at each size: empty list median %.3f ms (min %.3f); at 80,000 "
        "lines median %.3f ms (min %.3f); ratio of medians %.2f\n",
        empty_.size(), empty.median, empty.minimum, full.median, full.minimum,
        full.median / empty.median);
    std::printf("floor, a key that does nothing: median %.3f ms (min %.3f)\n", floor.median,
                floor.minimum);
  }

 private:
  template <typename F>
  void Time(int count, F act, std::vector<double>& into) {
    for (int i = 0; i < count; ++i) {
      Prepare();
      const auto start = Clock::now();
      act();
      QApplication::processEvents();  // the repaint
      into.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }

  // The next VIN in the entry, untimed, as a user's paste would put it there.
  void Prepare() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(vins_[next_++ % vins_.size()]));
    QTest::keyClick(window_, Qt::Key_Home);
    QTest::keyClick(window_, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(window_, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
  }

  // Earlier decodes' lines, put in the way the front end puts them.
  void Fill(int lines) {
    for (int n = 0; n < lines; n += 8) {
      const std::string& vin = vins_[next_++ % vins_.size()];
      const fendral::DecodedVehicle v = fendral::DecodeVin(fendral::VinEntry(vin.c_str()));
      for (const char* line :
           {v.sequence.c_str(), v.assemblyPlant.c_str(), v.engine.c_str(), v.bodyStyle.c_str(),
            v.model.c_str(), v.make.c_str(), v.modelYear.c_str(), vin.c_str()}) {
        SendDlgItemMessageA(main_, IDC_RESULTS, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line));
      }
    }
    QApplication::processEvents();
  }

  std::vector<std::string> vins_;
  std::size_t next_ = 0;
  HWND main_ = nullptr;
  QWindow* window_ = nullptr;
  std::vector<double> empty_, full_, floor_;
};

// Runs the main dialog, and `measure` inside its loop once it is shown.
void InMainWindow(const std::function<void(HWND)>& measure) {
  std::function<void()> start = [&] {
    const auto& open = platform::core::OpenDialogs();
    if (open.empty() || !platform::qt::QtBackend::WidgetOf(open.front()->handle())->isVisible()) {
      QTimer::singleShot(10, start);
      return;
    }
    measure(open.front()->handle());
    EndDialog(open.front()->handle(), 0);
  };
  QTimer::singleShot(0, start);
  DialogBoxParamA(platform::ModuleHandle(platform::kProgramResources), MAKEINTRESOURCEA(IDD_MAIN),
                  nullptr, MainDialogProc, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int decodes = argc > 2 ? std::max(10, std::atoi(argv[2])) : 100;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  Bench bench;
  for (int round = 0; round < rounds; ++round) {
    for (const int lines : {0, 80000}) {
      InMainWindow([&](HWND main) { bench.Measure(main, lines, decodes); });
    }
  }
  bench.Report();
  return 0;
}
