#include "scrivowindow.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[]) {
  // the preview's web view shares the window's GL context
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  MainWindow window;
  // Missing arguments read as empty: the editor then stores under no prefix.
  const QStringList args = QCoreApplication::arguments();
  window.setArguments(args.value(1), args.value(2));
  window.show();
  return app.exec();
}
