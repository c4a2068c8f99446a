#include "platform/vcl_action.h"

#include <QWidget>  // before vcl_application.h, which holds a QPointer<QWidget>

#include "platform/vcl_application.h"

TActionList::TActionList(QObject* parent, const char* name) : QObject(parent) {
  setObjectName(QString::fromLatin1(name ? name : ""));
}

TAction::TAction(QObject* parent, const char* name) : QObject(parent) {
  setObjectName(QString::fromLatin1(name ? name : ""));
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  runGuarded([this] { OnExecute(this); });
  return true;
}
