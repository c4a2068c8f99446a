// A stand-in for another user's platform-theme plugin, of the kind Qt loads
// while the application object is made (before any code of the program's
// own can run after it): it marks a file as it is loaded
// (plugins_standin_mark.h). Its key is a theme Qt's installation does not
// have, so Qt looks for it in every plugin folder; the object is no theme
// plugin, so a Qt that loads it finds no theme in it and goes on without.

#include <QObject>

#include "plugins_standin_mark.h"

class StandInThemePlugin : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE "plugins_standin.json")
};

#include "plugins_standin_theme.moc"
