#pragma once
// The message-text slots: the texts the main window and the question dialog
// show at run time (state words, search results, advice, wizard titles and
// instructions, number-change prompts, model names, the company line).
// Each is reached by its name. All start empty; only SetLanguage writes them,
// on the user-interface thread before the polling thread can start, so they
// need no lock.

#include <QString>

#include "lang/targets.h"

extern QString MsgLinkError;
extern QString MsgNorm;
extern QString MsgOk;
extern QString MsgAlarm;
extern QString MsgFound;
extern QString MsgSensorFound;
extern QString MsgNoSensors;
extern QString MsgNormalNoise;
extern QString MsgHighNoise;
extern QString MsgAlarmAlarm;
extern QString MsgSignalTuneToMax;
extern QString MsgSignalLowZone;
extern QString MsgNoSignal;
extern QString MsgSignalAboveRange;
extern QString MsgSignalBelowRange;
extern QString MsgNoTransmitter;
extern QString MsgSignalHighZone;
extern QString MsgSearching;
extern QString MsgAdjustHint;
extern QString MsgThresholdHint;
extern QString MsgCompany;
extern QString MsgVersionCurrent;
extern QString MsgCurrentNumberLabel;
extern QString MsgCurrentNumber;
extern QString MsgEnterNewNumber;
extern QString MsgEmptyValue;
extern QString MsgModel10;
extern QString MsgModel16;
extern QString MsgModel17;
extern QString MsgModel18;
extern QString MsgModel19;
extern QString MsgModel21;
extern QString MsgModel22;
extern QString MsgModel23;
extern QString MsgModel31;
extern QString MsgModel37;
extern QString MsgModel36;
extern QString MsgModel35;
extern QString MsgModel34;
extern QString MsgModel33;
extern QString MsgRunWizard;
extern QString MsgWizardCaption;
extern QString MsgStepSetNumber;
extern QString MsgStepChooseSensor;
extern QString MsgStep;
extern QString MsgChooseSensorHint;
extern QString MsgSetNumberHint;
extern QString MsgSensorQuantity;
extern QString MsgSupplyHint;
extern QString MsgStepSupply;
extern QString MsgSupplyNormal;
extern QString MsgSupplyNearLimit;
extern QString MsgSupplyOutOfRange;
extern QString MsgStepLetter;
extern QString MsgLetterHintFix;
extern QString MsgLetterHintOk;
extern QString MsgLetterWrong;
extern QString MsgLetterOk;
extern QString MsgStepSpeed;
extern QString MsgSpeedHint;
extern QString MsgStepAdjust;
extern QString MsgAdjustStepHint;
extern QString MsgStepThreshold;
extern QString MsgThresholdStepHint;
extern QString MsgOneSensor;
extern QString MsgChooseNumber;
extern QString MsgUniqueNumber;
extern QString MsgBackNext;
extern QString MsgBackDone;
extern QString MsgDone;
extern QString MsgSetupComplete;
extern QString MsgClickDone;
extern QString MsgClickNext;
extern QString MsgNext;
extern QString MsgToAdjustMode;
extern QString MsgToThresholdMode;
extern QString MsgThresholdChanging;
extern QString MsgNotBackToNormal;
// The line-state word for the third state, which is neither norm nor alarm.
extern QString MsgLineUnknown;

namespace lang {

// The slot a slot target stands for; nullptr for any other target.
QString* slotFor(Target t);

}  // namespace lang
