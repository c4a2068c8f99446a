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
  // Run from another handler, a failure ends that handler too, as the
  // statements after Execute() rely on what the action did. Only an action
  // run on its own needs a guard of its own.
  if (insideGuardedHandler()) {
    OnExecute(this);
  } else {
    runGuarded([this] { OnExecute(this); });
  }
  return true;
}
