#pragma once
// TAction: a command run from code. Execute() runs OnExecute (under the
// guard) when the action is enabled and has a handler, and says whether it
// ran. TActionList is only the actions' owner.

#include <QObject>

#include "platform/vcl_types.h"

class TActionList : public QObject {
  Q_OBJECT

 public:
  TActionList(QObject* parent, const char* name);
};

class TAction : public QObject {
  Q_OBJECT

 public:
  TAction(QObject* parent, const char* name);

  bool Execute();
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  TNotifyEvent OnExecute;

 private:
  bool enabled_ = true;
};
