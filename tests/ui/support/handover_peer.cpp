// The listening end of the hand-over as a program of its own, for tests
// that stop it (SIGSTOP) as a busy or stopped program would be:
//   handover_peer SETTINGS.ini
// prints "listening" once it answers, then "open" and the paths of each
// request it takes, one line each.

#include <QApplication>

#include <cstdio>

#include "ui/app/single_instance.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  nimbulon::CSingleInstance instance(QString::fromLocal8Bit(argv[1]));
  if (!instance.Listen()) return 1;
  QObject::connect(&instance, &nimbulon::CSingleInstance::openRequested, [](const QStringList& files) {
    std::printf("open");
    for (const QString& f : files) std::printf(" %s", f.toLocal8Bit().constData());
    std::printf("\n");
    std::fflush(stdout);
  });
  std::printf("listening\n");
  std::fflush(stdout);
  return app.exec();
}
