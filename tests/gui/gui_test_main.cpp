// GUI tests run on Qt's offscreen platform: no display is needed, and none is touched. With
// QT_QPA_PLATFORM=xcb they run on the X display instead (e.g. under xvfb-run), as the program
// itself does.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb") qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
