#pragma once
// Shared by the number-change tests: the polling fixture's window and
// simulated line, with the number lists filled as a search leaves them, the
// two places of the change named side by side, and the message boxes read
// from the capture.

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "poll_support.h"

namespace number_test {

using test_frames::Frame;
using test_frames::framesOf;
using test_frames::identifyFrame;
using test_frames::settingFrame;

inline const QString TakenMessage = QStringLiteral("Введенный адрес уже занят");

// The controls of one place of the change.
struct Place {
  const char* name;
  TLabel* label;
  TEdit* edit;
  TButton* start;
  TButton* confirm;
  TButton* cancel;
  bool wizard;
};

class NumberWindow : public poll_test::PollWindow {
 protected:
  Place settings() const {
    TfrmMain& m = *window_;
    return {"settings", m.lbAddr2, m.edAddr, m.btChangeAddr, m.btOk, m.btCancel, false};
  }
  Place wizard() const {
    TfrmMain& m = *window_;
    return {"wizard", m.lbStepAddr2, m.edStepAddr, m.btStepChangeAddr, m.btStepOk, m.btStepCancel, true};
  }

  // Serves `numbers` on the line, lists them in both number lists as the
  // search does (in this order, `current` selected) and puts `current` in
  // hand, its number in both edits.
  sim::SimulatedLine& serve(const std::vector<int>& numbers, int current) {
    std::vector<sim::SensorConfig> sensors;
    for (int n : numbers) sensors.push_back({.number = n});
    ThePort->Close();
    sim::SimulatedLine& line = connect(sensors);
    for (TComboBox* list : {window_->cbAddress, window_->cbStepAddress}) {
      list->Clear();
      for (int n : numbers) list->Items().Add(QStringLiteral("  ") + QString::number(n));
      list->SetItemIndex(static_cast<int>(std::find(numbers.begin(), numbers.end(), current) - numbers.begin()));
    }
    TheDevice->address = static_cast<std::uint16_t>(current);
    window_->edAddr->SetText(QString::number(current));
    window_->edStepAddr->SetText(QString::number(current));
    return line;
  }

  // The wizard's first step as the question's Yes leaves it for a sensor
  // with number 0: the monitor columns away, the number-change panel shown.
  void showWizardNumberStep() {
    TfrmMain& m = *window_;
    for (TControl* c : std::initializer_list<TControl*>{m.sPanel5, m.sPanel3, m.sPanel2}) c->Hide();
    for (TControl* c : std::initializer_list<TControl*>{m.PanelStep, m.PanelSetup, m.PanelNumberChange}) c->Show();
  }

  static QStringList items(const TComboBox* list) { return list->Items().toStringList(); }

  // Opens the prompt of `p` and types `text` into its edit.
  static void enter(const Place& p, const QString& text) {
    p.start->Click();
    QTest::keyClicks(p.edit, text);
  }

  const QStringList& messages() const { return run_->messages.texts(); }
};

}  // namespace number_test
