// The monitor and its settings column: sound switch and alarm sound, the
// threshold scale, speed choice, the entry into the settings, and the
// read-only edits' caret.

#include "ui/MainForm.h"

namespace {

ui::SoundPlayer& soundPlayer() {
  static ui::SoundPlayer player;
  return player;
}

}  // namespace

void ui::setSoundPlayer(SoundPlayer player) { soundPlayer() = std::move(player); }

void TfrmMain::PlayAlarmSound() {
  if (!(SoundOn && AlarmArmed)) return;
  if (soundPlayer()) soundPlayer()(AlarmSoundFile);
  // One sound a second at most: Timer4 re-arms it.
  AlarmArmed = 0;
  Timer4->SetEnabled(true);
}

void TfrmMain::Timer4Timer(TObject* /*Sender*/) {
  AlarmArmed = 1;
  Timer4->SetEnabled(false);
}

void TfrmMain::FormPaint(TObject* /*Sender*/) {}

void TfrmMain::sbtSoundClick(TObject* /*Sender*/) {}

void TfrmMain::cbAddressCloseUp(TObject* /*Sender*/) {}

void TfrmMain::edRxPowerMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}

void TfrmMain::edLetterMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}

void TfrmMain::edValueMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}

void TfrmMain::PaintBox1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                                  int /*X*/, int /*Y*/) {}

void TfrmMain::PaintBox1Click(TObject* /*Sender*/) {}

void TfrmMain::Image1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                               int /*X*/, int /*Y*/) {}

void TfrmMain::Image1Click(TObject* /*Sender*/) {}

void TfrmMain::sButton1Click(TObject* /*Sender*/) {}

void TfrmMain::cbSpeedChange(TObject* /*Sender*/) {}

void TfrmMain::cbSpeedCloseUp(TObject* /*Sender*/) {}

void TfrmMain::StepThreshold(int /*count*/, TProgressBar* /*bar*/) {}

void TfrmMain::StepsForScaleClick(int /*height*/) {}
