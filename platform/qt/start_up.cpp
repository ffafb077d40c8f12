// The program's start-up, in the place of the platform's run time: it creates the Qt
// application, hands WinMain its arguments and ends the process with WinMain's result.
// Where the window cannot open, it says why in one line on standard error and exits with 1.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "accessible_interfaces.h"
#include "dialog_api.h"
#include "held_keys.h"
#include "program_version.h"
#include "resource_module.h"
#include "shown_text.h"

namespace {

constexpr const char* kProgramName = "fendral-vin-decoder";

// `cause` may hold what the environment says (a display's name, a scale factor): its control
// characters are shown escaped, so that the message stays one line that leaves the terminal as
// it was.
[[noreturn]] void CannotOpenTheWindow(const std::string& cause) {
  std::fprintf(stderr, "%s: cannot open the window: %s\n", kProgramName,
               fendral::ShownText(cause).c_str());
  std::fflush(stderr);
  _exit(1);
}

// Qt takes any number for its scale factor. At zero or below, NaN or infinite, the window has
// no size; far from 1 it is too small to read or larger than any screen. Either way the process
// runs on with nothing to see or close, so such a factor is refused before anything starts.
// Qt's reading takes "NaN" and "INF" in any case; one that takes more ("Infinity", or a number
// beyond a double's range) must not let a factor through either, so what either reading takes
// as a number is checked. (A value that is no number at all Qt ignores, and the window opens
// at its normal size.)
constexpr double kMinScaleFactor = 0.5;
constexpr double kMaxScaleFactor = 8;

// `value` read as a number the way the C library reads one, beyond a double's range as
// infinity; null where it is no number.
std::optional<double> NumberIn(const QByteArray& value) {
  QByteArrayView text = QByteArrayView(value).trimmed();
  if (text.startsWith('+')) text = text.sliced(1);
  const char* const end = text.data() + text.size();
  double number = 0;
  const auto [last, error] = std::from_chars(text.data(), end, number);
  if (text.isEmpty() || last != end) return std::nullopt;
  if (error == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return number;
}

void CheckScaleFactor() {
  const QByteArray value = qgetenv("QT_SCALE_FACTOR");
  bool qtTakesIt = false;
  const double qtFactor = QString::fromLocal8Bit(value).toDouble(&qtTakesIt);  // as Qt reads it
  const std::optional<double> factor = qtTakesIt ? qtFactor : NumberIn(value);
  if (!factor || (*factor >= kMinScaleFactor && *factor <= kMaxScaleFactor)) return;
  char range[64];
  std::snprintf(range, sizeof range, "%g to %g", kMinScaleFactor, kMaxScaleFactor);
  CannotOpenTheWindow("QT_SCALE_FACTOR=" + value.toStdString() + " is not a scale factor from " +
                      range);
}

// What Qt reported while it looked for a platform to show the window on. Qt ends the process
// with abort() when no platform plugin starts; until the application exists, its messages are
// held back here, and a fatal one becomes one line that names the cause.
struct PlatformReport {
  std::string missingPlugin;  // a plugin that was asked for and is not installed
  std::string failedPlugin;   // a plugin that is installed but did not start
  std::string pluginMessage;  // the first complaint of the plugin itself
  bool displayUnreachable = false;
};
PlatformReport g_report;

// The text between the first pair of double quotes.
std::string Quoted(const std::string& text) {
  const auto open = text.find('"');
  const auto close = open == std::string::npos ? open : text.find('"', open + 1);
  return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Qt's fatal message ends with "Available platform plugins are: a, b, c."
std::string InstalledPlugins(const std::string& fatal) {
  const std::string lead = "Available platform plugins are: ";
  const auto at = fatal.find(lead);
  if (at == std::string::npos) return {};
  std::string list = FirstLine(fatal.substr(at + lead.size()));
  while (!list.empty() && (list.back() == '.' || list.back() == ' ')) list.pop_back();
  return list;
}

std::string CauseOfFailure(const std::string& fatal) {
  if (g_report.displayUnreachable) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "no display (DISPLAY is not set)";
    return std::string("the display \"") + display + "\" cannot be reached";
  }
  if (!g_report.missingPlugin.empty()) {
    const std::string installed = InstalledPlugins(fatal);
    return "there is no Qt platform plugin \"" + g_report.missingPlugin + "\"" +
           (installed.empty() ? "" : " (installed: " + installed + ")");
  }
  if (!g_report.failedPlugin.empty()) {
    return "the Qt platform plugin \"" + g_report.failedPlugin + "\" did not start" +
           (g_report.pluginMessage.empty() ? "" : ": " + g_report.pluginMessage);
  }
  return FirstLine(fatal);
}

// Where the address space is limited, the limit, to follow a cause that running short of it
// explains; else nothing.
std::string AddressSpaceLimit() {
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur == RLIM_INFINITY) {
    return {};
  }
  return ", with the address space limited to " + std::to_string(addressSpace.rlim_cur / 1024) +
         " KB";
}

// Qt goes on where a thread of its own does not start, and then waits for it for ever: without
// the X event reader no event comes, and the session bus (for the menu bar, and for assistive
// technology) blocks the first call that needs it. Under a limit on address space a thread's
// stack may not fit.
void EndWhereAThreadDidNotStart(const std::string& text) {
  const std::string lead = "QThread::start: Thread creation error";
  if (!text.starts_with(lead)) return;
  CannotOpenTheWindow("Qt could not start a thread" + FirstLine(text.substr(lead.size())) +
                      AddressSpaceLimit());
}

QtMessageHandler g_previousHandler = nullptr;

// The program's messages once the application exists: Qt's own handler shows them, except for
// a thread that did not start.
void RunningMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  EndWhereAThreadDidNotStart(message.toStdString());
  g_previousHandler(type, context, message);
}

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string text = message.toStdString();
  const std::string category = context.category != nullptr ? context.category : "";
  EndWhereAThreadDidNotStart(text);
  if (type == QtFatalMsg) CannotOpenTheWindow(CauseOfFailure(text));
  if (category == "qt.qpa.plugin") {
    if (text.starts_with("Could not find the Qt platform plugin")) {
      if (g_report.missingPlugin.empty()) g_report.missingPlugin = Quoted(text);
    } else if (text.starts_with("Could not load the Qt platform plugin")) {
      if (g_report.failedPlugin.empty()) g_report.failedPlugin = Quoted(text);
    }
  } else if (category == "qt.qpa.xcb" && text.starts_with("could not connect to display")) {
    g_report.displayUnreachable = true;
  } else if (category.starts_with("qt.qpa.") && g_report.pluginMessage.empty()) {
    g_report.pluginMessage = FirstLine(text);
  }
}

// --help and --version, asked for by a person at a terminal or by a script: answered there, with
// no window opened and no display needed. Writes `pieces` to standard output and ends the
// process, with 1 where they could not be written.
[[noreturn]] void PrintAndExit(std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stdout);
  if (std::ferror(stdout) || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: standard output: %s\n", kProgramName, std::strerror(errno));
    std::exit(1);
  }
  std::exit(0);
}

constexpr std::string_view kHelpText =
    "Usage: fendral-vin-decoder [--help | --version]\n"
    "Decode 13-character VINs of 1966-1974 Plymouth, Dodge, Chrysler and Imperial cars in a\n"
    "window: type a VIN, press Decode, and the result goes to the top of a list.\n"
    "It opens its window on the display that DISPLAY names, and takes nothing else from\n"
    "its command line: any other argument is left unused and the window opens.\n"
    "To decode VINs given as arguments or read from standard input, use vindecode.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Example:\n"
    "  $ fendral-vin-decoder &\n"
    "\n"
    "Exit status: 0 for --help and --version; else 1, however the window is closed, and 1\n"
    "where it cannot open, with a line on standard error that says why.\n";

// The only arguments the program reads; any other leaves the window to open as it always has.
void AnswerHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") PrintAndExit({kHelpText});
    if (argument == "--version") {
      PrintAndExit({kProgramName, " ", fendral::kProgramVersion, "\n", fendral::kCopyrightNotice});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  AnswerHelpOrVersion(argc, argv);
  CheckScaleFactor();
  // The program uses nothing from its command line: Qt is given the program's name alone.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  g_previousHandler = qInstallMessageHandler(StartUpMessages);
  QApplication application(qtArgc, qtArgv);
  // A platform can start with no screen to show on (linuxfb without a framebuffer); a window
  // shown there would take the process down.
  if (QGuiApplication::primaryScreen() == nullptr) {
    CannotOpenTheWindow("the Qt platform plugin \"" +
                        QGuiApplication::platformName().toStdString() + "\" has no screen");
  }
  qInstallMessageHandler(RunningMessages);
  platform::qt::AskForPressOnlyKeyRepeat();
  QApplication::setQuitOnLastWindowClosed(false);
  platform::InstallAccessibleInterfaces();

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(platform::ModuleHandle(platform::kProgramResources), nullptr, commandLine.data(),
                 SW_SHOWDEFAULT);
}
