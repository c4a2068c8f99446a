// A program that starts as the tool does, with the tool's application
// object, for the plugin tests to copy into folders of their choosing. It
// then asks Qt which image formats it reads, which loads every image-format
// plugin in Qt's plugin folders, and prints those folders, one a line.

#include <cstdio>

#include <QCoreApplication>
#include <QImageReader>
#include <QString>

#include "platform/vcl_application.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  QImageReader::supportedImageFormats();
  for (const QString& folder : QCoreApplication::libraryPaths()) std::printf("%s\n", qPrintable(folder));
  return 0;
}
