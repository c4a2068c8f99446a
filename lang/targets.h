#pragma once
// What a language table can name: the window caption, a control's caption,
// status-bar panel 4, or a message slot. Tables are arrays of {Target, text};
// because a target is an enumerator, a misspelt control or slot name in a
// table is a compile error rather than a text that silently never shows.

#include <cstdint>
#include <span>
#include <string_view>

namespace lang {

enum class Target : std::uint16_t {
  WindowCaption,
  StatusPanel4,
  // Controls of the main window, addressed by their object names.
  sLabel1,
  lbAddress,
  lbAddress2,
  lbRxPower,
  lbRxPower2,
  lbLetter,
  lbLetter2,
  sLabel7,
  lbUst,
  lbUst2,
  btNext,
  lbTres,
  lbTres2,
  btCloseSetting,
  lbSpeed,
  lbSpeed2,
  lbSpeed3,
  sLabel3,
  sLabel2,
  sButton1,
  lbAddr,
  lbAddr2,
  btChangeAddr,
  btOk,
  btCancel,
  lbWaitTres,
  lbCountDevice,
  lbStepAddress,
  lbStepAddress2,
  lbStepRxPower,
  lbStepRxPower2,
  lbStepLetter,
  lbStepLetter2,
  lbStepUst,
  lbStepUst2,
  lbStepTres,
  lbStepTres2,
  lbTresholLevel,
  lbStepSpeed,
  lbStepSpeed2,
  lbStepSpeed3,
  lbStepAddr,
  lbStepAddr2,
  btStepChangeAddr,
  btStepOk,
  btStepCancel,
  btNextStep,
  btBack,
  btEndSetting,
  btContinue,
  lbSelect,
  rbAuto,
  rbManual,
  btSelectNext,
  lbManualCOM,
  lbManualNumber,
  btManualNext,
  lbNotFound,
  // Message-text slots, in their order of declaration.
  MsgLinkError,
  MsgNorm,
  MsgOk,
  MsgAlarm,
  MsgFound,
  MsgSensorFound,
  MsgNoSensors,
  MsgNormalNoise,
  MsgHighNoise,
  MsgAlarmAlarm,
  MsgSignalTuneToMax,
  MsgSignalLowZone,
  MsgNoSignal,
  MsgSignalAboveRange,
  MsgSignalBelowRange,
  MsgNoTransmitter,
  MsgSignalHighZone,
  MsgSearching,
  MsgAdjustHint,
  MsgThresholdHint,
  MsgCompany,
  MsgVersionCurrent,
  MsgCurrentNumberLabel,
  MsgCurrentNumber,
  MsgEnterNewNumber,
  MsgEmptyValue,
  MsgModel10,
  MsgModel16,
  MsgModel17,
  MsgModel18,
  MsgModel19,
  MsgModel21,
  MsgModel22,
  MsgModel23,
  MsgModel31,
  MsgModel37,
  MsgModel36,
  MsgModel35,
  MsgModel34,
  MsgModel33,
  MsgRunWizard,
  MsgWizardCaption,
  MsgStepSetNumber,
  MsgStepChooseSensor,
  MsgStep,
  MsgChooseSensorHint,
  MsgSetNumberHint,
  MsgSensorQuantity,
  MsgSupplyHint,
  MsgStepSupply,
  MsgSupplyNormal,
  MsgSupplyNearLimit,
  MsgSupplyOutOfRange,
  MsgStepLetter,
  MsgLetterHintFix,
  MsgLetterHintOk,
  MsgLetterWrong,
  MsgLetterOk,
  MsgStepSpeed,
  MsgSpeedHint,
  MsgStepAdjust,
  MsgAdjustStepHint,
  MsgStepThreshold,
  MsgThresholdStepHint,
  MsgOneSensor,
  MsgChooseNumber,
  MsgUniqueNumber,
  MsgBackNext,
  MsgBackDone,
  MsgDone,
  MsgSetupComplete,
  MsgClickDone,
  MsgClickNext,
  MsgNext,
  MsgToAdjustMode,
  MsgToThresholdMode,
  MsgThresholdChanging,
  MsgNotBackToNormal,
  MsgLineUnknown,
  Count_
};

inline constexpr int kTargetCount = static_cast<int>(Target::Count_);
inline constexpr int kFirstControl = static_cast<int>(Target::sLabel1);
inline constexpr int kControlCount = 58;
inline constexpr int kFirstSlot = static_cast<int>(Target::MsgLinkError);
inline constexpr int kSlotCount = 79;
static_assert(kFirstSlot == kFirstControl + kControlCount);
static_assert(kTargetCount == kFirstSlot + kSlotCount);

constexpr bool isControl(Target t) {
  const int i = static_cast<int>(t);
  return i >= kFirstControl && i < kFirstControl + kControlCount;
}
constexpr bool isSlot(Target t) {
  const int i = static_cast<int>(t);
  return i >= kFirstSlot && i < kFirstSlot + kSlotCount;
}

// The object name of a control target, or the slot's name; "" for the two
// window-level targets.
std::string_view targetName(Target t);

struct Entry {
  Target target;
  const char16_t* text;
};

using Table = std::span<const Entry>;

// True when no target appears twice; the tables check it at compile time.
constexpr bool targetsUnique(std::span<const Entry> entries) {
  bool seen[kTargetCount] = {};
  for (const Entry& e : entries) {
    const int i = static_cast<int>(e.target);
    if (i < 0 || i >= kTargetCount || seen[i]) return false;
    seen[i] = true;
  }
  return true;
}

}  // namespace lang
