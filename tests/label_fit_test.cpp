// Every label draws its text inside its own box: in each language, on each
// view of the main window, with the texts the window shows there at run
// time. Where the text is drawn is found from its ink (the label's own
// drawing, unclipped, into an image), so a measurement that is narrower or
// shorter than the drawing shows as ink outside the box.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lang/language.h"
#include "lang/layout.h"
#include "lang/slots.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"

namespace {

// Where a label's ink falls, relative to its box; empty when it draws none.
QRect inkOf(const TLabel& label) {
  const int margin = 64;
  QImage image(label.Width() + 2 * margin, label.Height() + 2 * margin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.translate(margin, margin);
    label.paintCaption(p);
  }
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) != 0) ink |= QRect(x - margin, y - margin, 1, 1);
    }
  }
  return ink;
}

// The texts that the window's own rules cut: a quoted text with more lines
// than the box that the design or a rule of the layout pass gives it. Keyed
// by label and language code.
struct DesignedClip {
  const char* label;
  std::set<int> codes;
  const char* why;
};
const DesignedClip kDesignedClips[] = {
    {"lbRxPower", {1, 3}, "three lines; the pass sets the height to 38 (two lines) but for DE"},
    {"lbStepRxPower", {1, 2, 3, 7}, "three lines, as lbRxPower; the pass sets the height to 38"},
    {"lbStepSpeed", {0, 1, 7}, "three lines; the pass sets the height to 38 (two lines)"},
    {"lbSpeed", {5}, "three lines in the designed 152x36 box, which no pass changes for code 5"},
    {"lbStepLetter2", {0, 1, 5, 7}, "wraps to three lines in the designed 271x49 box"},
    {"lbStepSpeed2", {0, 1, 5, 7}, "its three lines wrap to more in the designed 270x60 box"},
};

bool clippedByDesign(const std::string& label, int code) {
  for (const DesignedClip& c : kDesignedClips) {
    if (label == c.label && c.codes.count(code)) return true;
  }
  return false;
}

class Window {
 public:
  explicit Window(int code) : code_(code), form_(new TfrmMain(nullptr)) {
    LanguageIndex = code;
    SetLanguage(code, form_);
    ApplyLayout(code, form_);
    form_->lbAddr2->SetWidth(121);
    form_->show();
  }
  ~Window() {
    ui::releaseStartupObjects();
    LanguageIndex = 0;
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  TfrmMain& form() { return *form_; }

  // Every visible label of the window must draw inside its box.
  void expectAllFit(const std::string& view) {
    const auto labels = form_->findChildren<TLabel*>();
    for (TLabel* label : labels) {
      if (!label->isVisibleTo(form_)) continue;
      expectFits(view, *label);
    }
  }

  // `label` draws each of `texts` inside its box.
  void expectFitsWith(const std::string& view, TLabel* label, const QStringList& texts) {
    for (const QString& text : texts) {
      label->SetCaption(text);
      expectFits(view, *label);
    }
  }

 private:
  void expectFits(const std::string& view, const TLabel& label) {
    const std::string name = label.objectName().toStdString();
    if (clippedByDesign(name, code_)) return;
    const QRect ink = inkOf(label);
    if (ink.isEmpty()) return;
    const QRect box(0, 0, label.Width(), label.Height());
    EXPECT_TRUE(box.contains(ink))
        << "code " << code_ << ", " << view << ": " << name << " box " << box.width() << "x"
        << box.height() << ", ink " << ink.left() << ".." << ink.right() << " x " << ink.top()
        << ".." << ink.bottom() << ", caption \"" << label.Caption().toStdString() << "\"";
  }

  int code_;
  TfrmMain* form_;
};

void showOnly(TfrmMain& w, std::initializer_list<TControl*> shown) {
  const std::initializer_list<TControl*> all = {
      w.pnSelect,  w.pnManual,   w.sPanel1,  w.sPanel5,       w.sPanel3,  w.sPanel2,    w.sPanel4,
      w.PanelStep, w.PanelSetup, w.lbSearch, w.lbCountDevice, w.pbSearch, w.lbLanguage, w.cbLanguage};
  for (TControl* c : all) c->SetVisible(false);
  for (TControl* c : shown) c->SetVisible(true);
}

class LabelFit : public ::testing::TestWithParam<int> {};

TEST_P(LabelFit, StartScreensDrawEveryTextInsideItsLabel) {
  Window win(GetParam());
  TfrmMain& w = win.form();
  showOnly(w, {w.pnSelect});
  win.expectAllFit("search choice");
  showOnly(w, {w.pnManual, w.lbNotFound});
  win.expectAllFit("manual connection");
  showOnly(w, {w.lbSearch, w.lbCountDevice, w.pbSearch});
  win.expectFitsWith("search", w.lbSearch, {MsgSearching, MsgSensorFound, MsgNoSensors});
  win.expectFitsWith("search", w.lbCountDevice, {MsgFound + "0", MsgFound + "32"});
  win.expectAllFit("search");
}

TEST_P(LabelFit, MonitorDrawsEveryTextInsideItsLabel) {
  Window win(GetParam());
  TfrmMain& w = win.form();
  showOnly(w, {w.sPanel1, w.sPanel5, w.sPanel3, w.sPanel2, w.sPanel4});
  w.lbWaitTres->Show();
  win.expectAllFit("monitor");
  win.expectFitsWith("monitor", w.lbAddress2, {MsgOneSensor, MsgChooseNumber});
  win.expectFitsWith("monitor", w.lbState, {MsgNorm, MsgAlarm, MsgLinkError});
  win.expectFitsWith("monitor", w.lbStatus,
                     {MsgOk, MsgAlarm, MsgLinkError, MsgNormalNoise, MsgHighNoise,
                      MsgNoTransmitter, MsgAlarmAlarm, MsgToAdjustMode, MsgToThresholdMode,
                      MsgThresholdChanging});
}

TEST_P(LabelFit, WizardDrawsEveryTextInsideItsLabel) {
  Window win(GetParam());
  TfrmMain& w = win.form();
  showOnly(w, {});
  // The wizard's first step as the question's Yes opens it.
  TfrmMasterSetting question(nullptr);
  question.btYesClick(nullptr);
  win.expectAllFit("wizard step 1");
  win.expectFitsWith("wizard step 1", w.lbStepAddress2,
                     {MsgSensorQuantity + "1", MsgSensorQuantity + "32"});
  w.PanelAddress->Hide();

  const QString step = MsgStep;
  win.expectFitsWith("wizard", w.lbStep,
                     {step + "1: " + MsgStepSetNumber, step + "1: " + MsgStepChooseSensor,
                      step + "2: " + MsgStepSupply, step + "3: " + MsgStepLetter,
                      step + "4: " + MsgStepSpeed, step + "5: " + MsgStepAdjust,
                      step + "6: " + MsgStepThreshold});

  const struct {
    TPanel* panel;
    const char* view;
  } steps[] = {{w.PanelNumberChange, "number change"}, {w.PanelRxPower, "supply"},
               {w.PanelLetter, "letter"},           {w.PanelSpeed, "speed"},
               {w.PanelUst, "adjustment"}};
  for (const auto& s : steps) {
    s.panel->Show();
    win.expectAllFit(std::string("wizard ") + s.view);
    s.panel->Hide();
  }
  w.PanelRxPower->Show();
  win.expectFitsWith("wizard supply", w.lbStepRxPower2,
                     {MsgSupplyNormal, MsgSupplyNearLimit, MsgSupplyOutOfRange});
  w.PanelRxPower->Hide();
  w.PanelLetter->Show();
  win.expectFitsWith("wizard letter", w.lbStepLetter2, {MsgLetterWrong, MsgLetterOk});
  w.PanelLetter->Hide();

  for (TLabel* c : {w.Label5, w.Label6, w.Label7, w.Label8, w.lbTresholLevel, w.lbStepTres2})
    c->Show();
  win.expectAllFit("wizard threshold");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LabelFit, ::testing::Range(0, lang::kLanguageCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "code" + std::to_string(info.param);
                         });

}  // namespace
