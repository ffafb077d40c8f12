// Build tool: writes the picture of an .ico file as a PNG of the given size, for the desktop's
// icon theme, so the installed icons are the very picture the dialogs show. A larger size is
// made pixel for pixel (nearest neighbour), so the 16-colour drawing stays sharp; it never
// reduces, since smaller icons are drawn for their size.
//   ico_to_png INPUT.ico SIZE OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ico_to_png INPUT.ico SIZE OUTPUT.png\n");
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
  const int size = std::atoi(argv[2]);
  if (size < image.width() || size < image.height()) {
    std::fprintf(stderr, "ico_to_png: %s is larger than %d pixels\n", argv[1], size);
    return 2;
  }
  image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "ico_to_png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
