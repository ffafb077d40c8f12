// Build tool: writes the picture of an .ico file as a PNG, for the desktop's icon theme, so the
// installed icon is the very picture the dialogs show.
//   ico_to_png INPUT.ico OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ico_to_png INPUT.ico OUTPUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");  // image plugins need an application, not a display
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  QImage image;
  if (!image.load(QString::fromLocal8Bit(argv[1]), "ICO")) {
    std::fprintf(stderr, "ico_to_png: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "ico_to_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
