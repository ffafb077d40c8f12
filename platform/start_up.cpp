// The program's start-up, in the place of the platform's run time: it creates the Qt
// application, hands WinMain its arguments and ends the process with WinMain's result.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "accessible_interfaces.h"
#include "dialog_api.h"
#include "resource_module.h"

namespace {

const char* g_programName = "fendral-vin-decoder";

// Qt ends the process with abort() when it can reach no display. Until the application
// exists, its messages are held back and a fatal one becomes one line and exit status 1.
void StartUpMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "%s: cannot open the window: no display could be reached\n",
               g_programName);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // The program uses nothing from its command line: Qt is given the program's name alone.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
  QApplication application(qtArgc, qtArgv);
  qInstallMessageHandler(previous);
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
