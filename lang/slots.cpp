/*
 * Defines the message-text strings as globals and maps each slot target onto one of them. kSlots
 * holds their addresses in the order the Target enum lists the slots, from MsgLinkError to
 * MsgLineUnknown. Because of that order, slotFor can turn a target into a pointer by subtracting
 * kFirstSlot. Adding, removing or reordering a slot means changing the enum, these definitions and
 * kSlots together. kSlots is sized by kSlotCount, so listing more addresses than that fails to
 * compile, while listing fewer leaves the trailing entries null.
 */
#include "lang/slots.h"

#include <array>

// Each string starts empty at static initialisation. The table below holds only their addresses,
// so any text written through slotFor lands directly in these objects.
QString MsgLinkError;
QString MsgNorm;
QString MsgOk;
QString MsgAlarm;
QString MsgFound;
QString MsgSensorFound;
QString MsgNoSensors;
QString MsgNormalNoise;
QString MsgHighNoise;
QString MsgAlarmAlarm;
QString MsgSignalTuneToMax;
QString MsgSignalLowZone;
QString MsgNoSignal;
QString MsgSignalAboveRange;
QString MsgSignalBelowRange;
QString MsgNoTransmitter;
QString MsgSignalHighZone;
QString MsgSearching;
QString MsgAdjustHint;
QString MsgThresholdHint;
QString MsgCompany;
QString MsgVersionCurrent;
QString MsgCurrentNumberLabel;
QString MsgCurrentNumber;
QString MsgEnterNewNumber;
QString MsgEmptyValue;
QString MsgModel10;
QString MsgModel16;
QString MsgModel17;
QString MsgModel18;
QString MsgModel19;
QString MsgModel21;
QString MsgModel22;
QString MsgModel23;
QString MsgModel31;
// Models 37 down to 33 are declared in descending order because the enum lists them that way, and
// kSlots follows the same order; model_table.cpp looks slots up by code, not by position.
QString MsgModel37;
QString MsgModel36;
QString MsgModel35;
QString MsgModel34;
QString MsgModel33;
QString MsgRunWizard;
QString MsgWizardCaption;
QString MsgStepSetNumber;
QString MsgStepChooseSensor;
QString MsgStep;
QString MsgChooseSensorHint;
QString MsgSetNumberHint;
QString MsgSensorQuantity;
QString MsgSupplyHint;
QString MsgStepSupply;
QString MsgSupplyNormal;
QString MsgSupplyNearLimit;
QString MsgSupplyOutOfRange;
QString MsgStepLetter;
QString MsgLetterHintFix;
QString MsgLetterHintOk;
QString MsgLetterWrong;
QString MsgLetterOk;
QString MsgStepSpeed;
QString MsgSpeedHint;
QString MsgStepAdjust;
QString MsgAdjustStepHint;
QString MsgStepThreshold;
QString MsgThresholdStepHint;
QString MsgOneSensor;
QString MsgChooseNumber;
QString MsgUniqueNumber;
QString MsgBackNext;
QString MsgBackDone;
QString MsgDone;
QString MsgSetupComplete;
QString MsgClickDone;
QString MsgClickNext;
QString MsgNext;
QString MsgToAdjustMode;
QString MsgToThresholdMode;
QString MsgThresholdChanging;
QString MsgNotBackToNormal;
QString MsgLineUnknown;

namespace lang {
namespace {
// In the order of the slot targets, which is the order of declaration above.
constexpr std::array<QString*, kSlotCount> kSlots = {
    &MsgLinkError,
    &MsgNorm,
    &MsgOk,
    &MsgAlarm,
    &MsgFound,
    &MsgSensorFound,
    &MsgNoSensors,
    &MsgNormalNoise,
    &MsgHighNoise,
    &MsgAlarmAlarm,
    &MsgSignalTuneToMax,
    &MsgSignalLowZone,
    &MsgNoSignal,
    &MsgSignalAboveRange,
    &MsgSignalBelowRange,
    &MsgNoTransmitter,
    &MsgSignalHighZone,
    &MsgSearching,
    &MsgAdjustHint,
    &MsgThresholdHint,
    &MsgCompany,
    &MsgVersionCurrent,
    &MsgCurrentNumberLabel,
    &MsgCurrentNumber,
    &MsgEnterNewNumber,
    &MsgEmptyValue,
    &MsgModel10,
    &MsgModel16,
    &MsgModel17,
    &MsgModel18,
    &MsgModel19,
    &MsgModel21,
    &MsgModel22,
    &MsgModel23,
    &MsgModel31,
    &MsgModel37,
    &MsgModel36,
    &MsgModel35,
    &MsgModel34,
    &MsgModel33,
    &MsgRunWizard,
    &MsgWizardCaption,
    &MsgStepSetNumber,
    &MsgStepChooseSensor,
    &MsgStep,
    &MsgChooseSensorHint,
    &MsgSetNumberHint,
    &MsgSensorQuantity,
    &MsgSupplyHint,
    &MsgStepSupply,
    &MsgSupplyNormal,
    &MsgSupplyNearLimit,
    &MsgSupplyOutOfRange,
    &MsgStepLetter,
    &MsgLetterHintFix,
    &MsgLetterHintOk,
    &MsgLetterWrong,
    &MsgLetterOk,
    &MsgStepSpeed,
    &MsgSpeedHint,
    &MsgStepAdjust,
    &MsgAdjustStepHint,
    &MsgStepThreshold,
    &MsgThresholdStepHint,
    &MsgOneSensor,
    &MsgChooseNumber,
    &MsgUniqueNumber,
    &MsgBackNext,
    &MsgBackDone,
    &MsgDone,
    &MsgSetupComplete,
    &MsgClickDone,
    &MsgClickNext,
    &MsgNext,
    &MsgToAdjustMode,
    &MsgToThresholdMode,
    &MsgThresholdChanging,
    &MsgNotBackToNormal,
    &MsgLineUnknown,
};
}  // namespace

// Works by position. Target::sLabel1 is 2 and there are 58 controls, so kFirstSlot is 60.
// Target::MsgNorm is 61, which gives index 1 and so &MsgNorm.
QString* slotFor(Target t) {
  // Window-level targets, control targets and Count_ fall outside the slot range and would index
  // before or past the array, so they return nullptr instead.
  if (!isSlot(t)) return nullptr;
  return kSlots[static_cast<std::size_t>(static_cast<int>(t) - kFirstSlot)];
}

}  // namespace lang
