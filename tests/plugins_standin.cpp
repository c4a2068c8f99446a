// A stand-in for another user's image-format plugin: it marks a file as it
// is loaded (plugins_standin_mark.h). It reads no image.

#include <QImageIOPlugin>

#include "plugins_standin_mark.h"

class StandInImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "plugins_standin.json")

 public:
  Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
  QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "plugins_standin.moc"
