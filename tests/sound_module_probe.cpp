// A program of its own around the tool's sound loader, for the sound tests
// to copy and start from folders of their choosing: it asks whether FILE
// plays, which loads the sound module if it is found, then prints "mapped"
// and the module's file when a velmora_sound.so is mapped into it, else
// "none".
//
//   sound_module_probe FILE

#include <cstdio>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/sound_qt.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_module_probe FILE\n");
    return 2;
  }
  QApplication app(argc, argv);
  platform::isPlayableSound(QString::fromLocal8Bit(argv[1]));
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return 2;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    if (line.endsWith("/velmora_sound.so")) {
      std::printf("mapped %s\n", line.mid(line.indexOf('/')).constData());
      return 0;
    }
  }
  std::printf("none\n");
  return 0;
}
