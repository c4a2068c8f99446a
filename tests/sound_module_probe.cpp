// A program of its own around the tool's sound loader, for the sound tests
// to copy and start from folders of their choosing: it asks whether FILE
// plays, which loads the sound module if it is found, then prints "mapped"
// and the module's file when a velmora_sound.so is mapped into it, else
// "none".
//
//   sound_module_probe FILE [wait]
//
// With "wait" it first prints "started" and waits for a line on its input,
// so a test can change the folders between the start and the first alarm.

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/sound_qt.h"

int main(int argc, char** argv) {
  const bool wait = argc == 3 && std::strcmp(argv[2], "wait") == 0;
  if (argc != 2 && !wait) {
    std::fprintf(stderr, "usage: sound_module_probe FILE [wait]\n");
    return 2;
  }
  QApplication app(argc, argv);
  if (wait) {
    std::printf("started\n");
    std::fflush(stdout);
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr) return 2;
  }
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
