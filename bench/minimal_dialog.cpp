// The yardstick for the window benchmark: the least a Qt 6 Widgets program with a dialog does,
// one button in a dialog, shown until it is closed.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Minimal Qt dialog"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
  dialog.show();
  return application.exec();
}
