// Korean texts (language code 7), the older set of 63 entries: no wizard
// texts, no model names and no question-dialog texts. Several entries of
// this set were always English (the letter caption, the state words, the
// confirm and cancel buttons, the search-method and manual-connection group)
// and stay so, its lost-link text among them.

#include "lang/tables.h"

namespace lang {
namespace {
using T = Target;

// Entries are matched by target, not by position, so their order here is free; MsgLineUnknown sits
// with the other state words although the enum lists it last. Targets absent from this array, such
// as the wizard step titles, the model names and most wizard buttons, get no Korean text from this
// table. Entries written in English are kept as English texts, and an entry's line breaks are part
// of its text.
constexpr Entry kEntries[] = {
    {T::WindowCaption, u"Config QVX series v2.68"},
    {T::StatusPanel4, u"Quenta Co.,Ltd"},
    {T::sLabel1, u"센서 정보"},
    {T::lbAddress, u"센서 고유 번호"},
    {T::lbAddress2, u"회선에서 필요한 센서 번호를 선택할 수 있습니다"},
    {T::lbRxPower, u"수신기\r\n전원 전압 (V)"},
    {T::lbRxPower2, u"허용 전원 전압: 9\u00A0V ~ 30\u00A0V"},
    {T::lbLetter, u"Letter"},
    {T::lbLetter2, u"수신기의 Letter 번호는 송신기와 같아야 합니다"},
    {T::sLabel7, u"센서 설정 패널"},
    {T::lbUst, u"입력 신호\r\n레벨"},
    {T::lbUst2, u"송신기와 수신기를 서로 마주 보게 천천히 돌려 최대값이 되도록 맞추십시오"},
    {T::btNext, u"설정 계속"},
    {T::lbTres, u"경보 임계값"},
    {T::lbTres2, u"\"+\" 및 \"-\" 버튼이나 눈금 클릭으로 최적의 임계값을 설정하십시오"},
    {T::btCloseSetting, u"설정 종료"},
    {T::lbSpeed, u"감지 구역을\r\n통과하는\r\n속도"},
    {T::lbSpeed2, u"0.1...1\u00A0m/s – 울타리 상단에 설치.\r\n0.1...4\u00A0m/s – 울타리와 장애물 사이 구역.\r\n0.1...10\u00A0m/s – 개방 지역."},
    {T::sLabel3, u"센서 설정"},
    {T::sLabel2, u"수신기 입력 신호의 최대 레벨 설정과 센서 경보 임계값 설정이 진행 중입니다."},
    {T::sButton1, u"설정 시작"},
    {T::lbAddr, u"고유 번호 변경"},
    {T::lbAddr2, u"현재 센서\n\r번호"},
    {T::btChangeAddr, u"번호 변경"},
    {T::btOk, u"Confirm"},
    {T::btCancel, u"Cancel"},
    {T::lbWaitTres, u"Changing the threshold..."},
    {T::lbCountDevice, u"Found : 0"},
    {T::btStepCancel, u"Cancel"},
    {T::lbSelect, u"Choose the method of searching the sensors"},
    {T::rbAuto, u"Automatic"},
    {T::rbManual, u"Manual"},
    {T::btSelectNext, u"Next"},
    {T::lbManualCOM, u"COM-Port"},
    {T::lbManualNumber, u"Logic Number"},
    {T::btManualNext, u"Next"},
    {T::lbNotFound, u"Sensor not found"},
    {T::MsgLinkError, u"Communication error"},
    {T::MsgNorm, u"Normal"},
    {T::MsgOk, u"OK"},
    {T::MsgAlarm, u"Alarm"},
    {T::MsgLineUnknown, u"알 수 없음"},
    {T::MsgFound, u"Found : "},
    {T::MsgSensorFound, u"센서를 찾았습니다"},
    {T::MsgNoSensors, u"연결된 센서가 없습니다. 수신기 전원을 확인하십시오."},
    {T::MsgNormalNoise, u"잡음 레벨 정상"},
    {T::MsgHighNoise, u"잡음이 높습니다! 원인을 찾으십시오"},
    {T::MsgAlarmAlarm, u"Alarm! Alarm!"},
    {T::MsgSignalTuneToMax, u"송신기와 수신기를 서로 마주 보게 천천히 돌려 최대값이 되도록 맞추십시오."},
    {T::MsgSignalLowZone, u"신호 레벨이 위험 구역에 있습니다. 신호를 높이려면 송신기와 수신기가 서로 마주 보도록 방향을 맞추십시오."},
    {T::MsgNoSignal, u"신호가 없습니다. 신호를 높이려면 송신기와 수신기가 서로 마주 보도록 방향을 맞추십시오."},
    {T::MsgSignalAboveRange, u"신호 레벨이 허용 범위보다 높습니다. 송신기를 위쪽으로 약간 틀어 주십시오"},
    {T::MsgSignalBelowRange, u"신호 레벨이 허용 범위보다 낮습니다. 신호를 높이려면 송신기와 수신기가 서로 마주 보도록 방향을 맞추십시오."},
    {T::MsgNoTransmitter, u"송신기와 통신할 수 없습니다. 송신기의 전원과 Letter를 확인하십시오"},
    {T::MsgSignalHighZone, u"신호 레벨이 위험 구역에 있습니다. 송신기를 위쪽으로 약간 틀어 주십시오"},
    {T::MsgSearching, u"연결된 센서를 검색하는 중"},
    {T::MsgAdjustHint, u"송신기와 수신기를 서로 마주 보게 천천히 돌려 최대값이 되도록 맞추십시오"},
    {T::MsgThresholdHint, u"\"+\" 및 \"-\" 버튼이나 눈금 클릭으로 최적의 임계값을 설정하십시오"},
    {T::MsgCompany, u"Quenta Co.,Ltd"},
    {T::MsgVersionCurrent, u"최신 버전의 프로그램이 설치되어 있습니다"},
    {T::MsgCurrentNumberLabel, u"현재 센서\n\r번호"},
    {T::MsgCurrentNumber, u"현재 센서 번호 "},
    {T::MsgEnterNewNumber, u". Introduce the new number"},
    {T::MsgEmptyValue, u"빈 값이 입력되었습니다"},
    {T::MsgNotBackToNormal, u"센서가 정상 모드로 돌아가지 않았습니다. 연결을 확인하고 설정을 다시 완료하십시오."},
};
// Fails the build if any target appears twice in kEntries, or if an entry names Count_ or another
// value outside the enum's range, because targetsUnique then returns false. Adding a second
// lbAddr2 line, for example, stops compilation.
static_assert(targetsUnique(kEntries));
}  // namespace

// The span views kEntries, which has static storage duration, so the table stays valid for the
// whole run. Its size is taken from the array, so adding or removing an entry needs no count
// updated here. It is the table declared for code 7 in lang/tables.h.
const Table kTableKorean{kEntries};

}  // namespace lang
