// The six-step setup wizard: navigation, the measurement steps' timers and
// the threshold step's controls.

#include "ui/MainForm.h"

void TfrmMain::btNextStepClick(TObject* /*Sender*/) {}

void TfrmMain::btBackClick(TObject* /*Sender*/) {}

void TfrmMain::cbStepAddressChange(TObject* /*Sender*/) {}

void TfrmMain::cbStepSpeedChange(TObject* /*Sender*/) {}

void TfrmMain::Timer_RxPowerTimer(TObject* /*Sender*/) {}

void TfrmMain::Timer_UstTimer(TObject* /*Sender*/) {}

void TfrmMain::Timer_TresTimer(TObject* /*Sender*/) {}

void TfrmMain::btStepMinusClick(TObject* /*Sender*/) {}

void TfrmMain::btStepPlusClick(TObject* /*Sender*/) {}

void TfrmMain::StepPaintBox1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/,
                                      TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}

void TfrmMain::StepPaintBox1Click(TObject* /*Sender*/) {}

void TfrmMain::Image4MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                               int /*X*/, int /*Y*/) {}

void TfrmMain::Image4Click(TObject* /*Sender*/) {}
