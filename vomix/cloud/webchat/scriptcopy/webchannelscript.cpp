// Writes Qt WebChannel's own client script to the file named by the only
// argument, so the program ships the script of the Qt it runs with.
#include <QCoreApplication>
#include <QFile>
#include <QWebChannel>

#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: webchannelscript <output file>\n");
    return 2;
  }
  // a use of the library, so that it is loaded with its resources
  QWebChannel channel;
  QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!script.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "Qt WebChannel has no qwebchannel.js\n");
    return 1;
  }
  QFile out(QFile::decodeName(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(script.readAll()) < 0)
    return 1;
  return 0;
}
