// Every text shows whole: in each language, on each screen the window and
// the question dialog show, with the texts those screens put there at run
// time, each label's ink lies inside the part of its box that shows, its
// box cut by every panel around it up to the window. Where the text is
// drawn is found from its ink (the label's own drawing, unclipped, into an
// image), so a measurement that is narrower or shorter than the drawing,
// and a label wider than its panel and centred on it, both show as ink
// outside what is seen.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "lang/language.h"
#include "lang/layout.h"
#include "lang/slots.h"
#include "platform/vcl_application.h"
#include "search_support.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"
#include "wizard_support.h"

namespace {

// The part of a widget that shows, in its own coordinates: its box cut by
// each parent's up to its window's client area.
QRect visiblePart(const QWidget& widget) {
  QRect visible = widget.rect();
  QPoint offset;  // the widget's place in the parent reached so far
  for (const QWidget* w = &widget; !w->isWindow() && w->parentWidget() != nullptr; w = w->parentWidget()) {
    offset += w->pos();
    const TControl* parent = TControl::of(w->parentWidget());
    visible &= (parent != nullptr ? parent->AlignRect() : w->parentWidget()->rect()).translated(-offset);
  }
  return visible;
}

// The texts that the design's own sizes cut, keyed by label and language
// code (no codes: every code); `why` names the size that forces it. A text
// longer than its own box is `Box`: a quoted text with more lines than the
// box that the design or a rule of the layout pass gives it. A box that its
// panel cuts is `Panel`: the text must still fit the box.
enum class Cut { Box, Panel };
struct DesignedClip {
  const char* label;
  std::set<int> codes;
  Cut cut;
  const char* why;
};
const DesignedClip kDesignedClips[] = {
    {"lbRxPower", {1}, Cut::Box, "three quoted lines in the 38 px height the pass gives it (two lines)"},
    {"lbStepRxPower", {1, 7}, Cut::Box,
     "three quoted lines (code 7 keeps the Russian design text) in the 38 px height the pass gives it"},
    {"lbStepSpeed", {0, 1, 7}, Cut::Box, "three quoted lines in the 38 px height the pass gives it (two lines)"},
    {"lbSpeed", {5}, Cut::Box, "three quoted lines in the designed 152x36 box, which no pass changes for code 5"},
    {"lbStepLetter2", {0, 1, 5, 7}, Cut::Box, "the quoted text wraps to three lines in the designed 271x49 box"},
    {"lbStepSpeed2", {0, 1, 5, 7}, Cut::Box, "its three quoted lines wrap to more in the designed 270x60 box"},
    {"lbStepAddress", {}, Cut::Panel,
     "PanelAddress is designed at Left -121 in PanelSetup, which no code moves: its left 121 px never show"},
    {"lbStepAddress2", {}, Cut::Panel, "on PanelAddress, as lbStepAddress"},
    {"cbStepSpeed", {5}, Cut::Panel,
     "designed at Left 246 in the 320 px PanelSpeed, which no pass moves for code 5: its right part never shows"},
};

const DesignedClip* designedClip(const std::string& label, int code) {
  for (const DesignedClip& c : kDesignedClips) {
    if (label == c.label && (c.codes.empty() || c.codes.count(code))) return &c;
  }
  return nullptr;
}

// Where `paint` puts ink, relative to the origin it paints at; empty when
// it draws none.
QRect inkOfPainting(const QSize& size, const std::function<void(QPainter&)>& paint) {
  const int margin = 64;
  QImage image(size.width() + 2 * margin, size.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.translate(margin, margin);
    paint(p);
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

// Where a label's ink falls, relative to its box; empty when it draws none.
QRect inkOf(const TLabel& label) {
  return inkOfPainting(QSize(label.Width(), label.Height()), [&](QPainter& p) { label.paintCaption(p); });
}

// The part of a list's box where its chosen item's text shows: the text
// field (the drop-down arrow and the frame take the rest), less the margins
// inside which the field clips its text.
QRect textField(const TComboBox& combo) {
  if (const QLineEdit* edit = combo.lineEdit()) return edit->geometry().adjusted(2, 0, -2, 0);
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = false;
  option.frame = true;
  const QRect field =
      combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  return field.adjusted(1, 0, -1, 0);
}

// Each item of `combo`, chosen, shows whole in the text field, and its box
// shows where it stands; each row of its drop-down list holds its item's
// ink, accents above capitals included.
void expectItemsShowWhole(int code, const std::string& view, const TComboBox& combo) {
  const std::string name = combo.objectName().toStdString();
  const DesignedClip* clip = designedClip(name, code);
  const QRect field = textField(combo) & (clip != nullptr ? combo.rect() : visiblePart(combo));
  QAbstractItemView* list = combo.view();
  for (int i = 0; i < combo.count(); ++i) {
    const QString item = combo.itemText(i);
    const QRect ink = inkOfPainting(combo.size(), [&](QPainter& p) {
      p.setFont(combo.font());
      p.drawText(textField(combo), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, item);
    });
    EXPECT_TRUE(field.contains(ink))
        << "code " << code << ", " << view << ": " << name << " item \"" << item.toStdString()
        << "\" in a field of " << field.left() << ".." << field.right() << ", ink " << ink.left()
        << ".." << ink.right();

    // The list draws an item's text centred in the row's height and clips
    // it to the row; drawn unclipped, its ink must stay inside the row.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    const QModelIndex index = list->model()->index(i, 0);
    const QRect row(0, 0, std::max(combo.width(), 1), list->itemDelegate()->sizeHint(option, index).height());
    const QRect rowInk = inkOfPainting(row.size(), [&](QPainter& p) {
      p.setFont(list->font());
      p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, item);
    });
    EXPECT_TRUE(rowInk.top() >= 0 && rowInk.bottom() < row.height())
        << "code " << code << ", " << view << ": " << name << " row of \"" << item.toStdString()
        << "\" " << row.height() << " px high, ink " << rowInk.top() << ".." << rowInk.bottom();
  }
}

// Every list shown in `root` shows its items whole.
void expectAllListsShowWhole(int code, const std::string& view, QWidget& root) {
  for (TComboBox* combo : root.findChildren<TComboBox*>()) {
    if (combo->isVisibleTo(&root)) expectItemsShowWhole(code, view, *combo);
  }
}

// `label` shows its whole text.
void expectShowsWhole(int code, const std::string& view, const TLabel& label) {
  const std::string name = label.objectName().toStdString();
  const DesignedClip* clip = designedClip(name, code);
  if (clip != nullptr && clip->cut == Cut::Box) return;
  const QRect ink = inkOf(label);
  if (ink.isEmpty()) return;
  const QRect visible = clip != nullptr ? label.rect() : visiblePart(label);
  EXPECT_TRUE(visible.contains(ink))
      << "code " << code << ", " << view << ": " << name << " box " << label.Width() << "x"
      << label.Height() << ", shows " << visible.left() << ".." << visible.right() << " x "
      << visible.top() << ".." << visible.bottom() << ", ink " << ink.left() << ".." << ink.right()
      << " x " << ink.top() << ".." << ink.bottom() << ", caption \""
      << label.Caption().toStdString() << "\"";
}

// Every label shown in `root` shows its whole text.
void expectAllShowWhole(int code, const std::string& view, QWidget& root) {
  for (TLabel* label : root.findChildren<TLabel*>()) {
    if (label->isVisibleTo(&root)) expectShowsWhole(code, view, *label);
  }
  expectAllListsShowWhole(code, view, root);
}

void centreOn(TLabel* label, const TControl* shape) { label->SetLeft((shape->Width() - label->Width()) / 2); }

// --------------------------------------------- start screens and monitor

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

  void expectAllFit(const std::string& view) { expectAllShowWhole(code_, view, *form_); }

  // `label` shows each of `texts` whole, centred on `centreOnThis` when
  // given, as the window centres it.
  void expectFitsWith(const std::string& view, TLabel* label, const QStringList& texts,
                      const TControl* centreOnThis = nullptr) {
    for (const QString& text : texts) {
      label->SetCaption(text);
      if (centreOnThis != nullptr) centreOn(label, centreOnThis);
      expectShowsWhole(code_, view, *label);
    }
  }

 private:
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

TEST_P(LabelFit, StartScreensShowEveryTextWhole) {
  Window win(GetParam());
  TfrmMain& w = win.form();
  showOnly(w, {w.pnSelect});
  win.expectAllFit("search choice");
  showOnly(w, {w.pnManual, w.lbNotFound});
  win.expectAllFit("manual connection");
  showOnly(w, {w.lbSearch, w.lbCountDevice, w.pbSearch});
  win.expectFitsWith("search", w.lbSearch, {MsgSearching, MsgSensorFound, MsgNoSensors}, &w);
  win.expectFitsWith("search", w.lbCountDevice, {MsgFound + "0", MsgFound + "32"}, &w);
  win.expectAllFit("search");
  showOnly(w, {w.lbLanguage, w.cbLanguage});
  win.expectAllFit("language prompt");
}

TEST_P(LabelFit, MonitorShowsEveryTextWhole) {
  Window win(GetParam());
  TfrmMain& w = win.form();
  showOnly(w, {w.sPanel1, w.sPanel5, w.sPanel3, w.sPanel2, w.sPanel4});
  w.lbWaitTres->Show();
  win.expectAllFit("monitor");
  win.expectFitsWith("monitor", w.lbAddress2, {MsgOneSensor, MsgChooseNumber});
  win.expectFitsWith("monitor", w.lbState, {MsgNorm, MsgAlarm, MsgLinkError}, w.shState);
  win.expectFitsWith("monitor", w.lbStatus,
                     {MsgOk, MsgAlarm, MsgLinkError, MsgNormalNoise, MsgHighNoise,
                      MsgNoTransmitter, MsgAlarmAlarm, MsgToAdjustMode, MsgToThresholdMode,
                      MsgThresholdChanging},
                     w.shStatus);
}

// The step screens that the sensor's adjustment and threshold modes bring
// up from the settings sequence.
TEST_P(LabelFit, SettingsStepScreensShowEveryTextWhole) {
  Window win(GetParam());
  TfrmMain& w = win.form();
  // The step headers show the sensor's line state, so a sensor is in hand.
  TheDevice = new VELMTARVEK1(1, ThePort);
  showOnly(w, {});
  w.AdjustmentLayout(true);
  win.expectAllFit("adjustment screen");
  w.ThresholdLayout(true);
  win.expectAllFit("threshold screen");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LabelFit, ::testing::Range(0, lang::kLanguageCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "code" + std::to_string(info.param);
                         });

// ------------------------------------------ the question and the wizard

// The manual connection to one simulated sensor in a language, the question
// checked as it stands on screen and answered Yes, then the wizard walked
// forward to its last step and back to its first by its own buttons, with
// the readings that bring each step's run-time texts. Sensor 0 makes the
// wizard begin with the number change, any other with the choice of sensor.
struct WizardCase {
  int code;
  bool numberFirst;
};

void PrintTo(const WizardCase& c, std::ostream* os) {
  *os << "code " << c.code << (c.numberFirst ? ", number first" : ", choice of sensor");
}

class WizardFit : public search_test::SearchWindow, public ::testing::WithParamInterface<WizardCase> {
 protected:
  void SetUp() override {
    wizard_test::driveTimersByHand(timing_);
    start(code());
    window_->show();
  }

  int code() const { return GetParam().code; }
  int number() const { return GetParam().numberFirst ? 0 : 1; }

  void expectWindow(const std::string& view) { expectAllShowWhole(code(), view, *window_); }

  // Connects by hand; the question is checked when it shows.
  sim::SimulatedLine& connectAndAnswerYes(sim::SensorConfig sensor) {
    sensor.number = number();
    sim::SimulatedLine& line = addLine({sensor});
    usePorts({{3, &line}});
    search_test::DialogAnswerer answer(search_test::Answer::Yes, [this](TfrmMasterSetting& dialog) {
      expectAllShowWhole(code(), "question", dialog);
    });
    openManualPanel();
    tryManual(QStringLiteral("COM3"), QString::number(number()));
    EXPECT_EQ(answer.seen.shown, 1);
    EXPECT_EQ(WizardStep, 1);
    return line;
  }

  void tick(TTimer* timer) {
    ASSERT_TRUE(timer->Enabled()) << timer->objectName().toStdString() << " is not running";
    timer->OnTimer(timer);
  }

  // The step the wizard stands on, with what its readings put there.
  void expectStep(sim::SimulatedLine& line, const std::string& way) {
    TfrmMain& m = *window_;
    const std::string view = "wizard step " + std::to_string(WizardStep) + " " + way;
    expectWindow(view);
    const int n = number();
    switch (WizardStep) {
      case 1:
        if (GetParam().numberFirst) {
          m.btStepChangeAddr->Click();
          expectWindow(view + ", number prompt");
          m.btStepCancel->Click();
          expectWindow(view + ", prompt cancelled");
        }
        break;
      case 2:
        // Normal, near a limit, out of range.
        for (std::uint8_t raw : {std::uint8_t{80}, std::uint8_t{47}, std::uint8_t{20}}) {
          line.updateSensor(n, [raw](sim::SensorConfig& s) { s.supplyRaw = raw; });
          tick(m.Timer_RxPower);
          expectWindow(view + ", supply raw " + std::to_string(raw));
        }
        break;
      case 5:
        // The switch into adjustment mode, then no signal, the low zone,
        // the working band and the high zone.
        line.updateSensor(n, [](sim::SensorConfig& s) { s.mode = 0; });
        tick(m.Timer_Ust);
        expectWindow(view + ", switching mode");
        for (std::uint8_t raw : {std::uint8_t{0}, std::uint8_t{20}, std::uint8_t{120}, std::uint8_t{180}}) {
          line.updateSensor(n, [raw](sim::SensorConfig& s) {
            s.mode = 1;
            s.signalRaw = raw;
          });
          tick(m.Timer_Ust);
          expectWindow(view + ", signal raw " + std::to_string(raw));
        }
        break;
      case 6:
        line.updateSensor(n, [](sim::SensorConfig& s) { s.mode = 0; });
        tick(m.Timer_Tres);
        expectWindow(view + ", switching mode");
        for (int state : {0, 1}) {
          line.updateSensor(n, [state](sim::SensorConfig& s) {
            s.mode = 2;
            s.lineState = state;
          });
          tick(m.Timer_Tres);
          expectWindow(view + ", line state " + std::to_string(state));
        }
        line.updateSensor(n, [](sim::SensorConfig& s) { s.lineState = 0; });
        break;
      default:
        break;
    }
  }

  void walk(sim::SimulatedLine& line) {
    expectStep(line, "at the start");
    while (WizardStep < 6) {
      window_->btNextStep->Click();
      expectStep(line, "forward");
    }
    while (WizardStep > 1) {
      window_->btBack->Click();
      expectStep(line, "back");
    }
  }

  ui_test::TimingOverride timing_;
};

TEST_P(WizardFit, QuestionAndEveryStepShowEveryTextWhole) {
  sim::SensorConfig sensor;
  sensor.letter = 3;
  sim::SimulatedLine& line = connectAndAnswerYes(sensor);
  walk(line);
}

TEST_P(WizardFit, LetterStepShowsItsWarningWhole) {
  sim::SensorConfig sensor;
  sensor.letter = 0;  // no letter set: the step warns
  sim::SimulatedLine& line = connectAndAnswerYes(sensor);
  window_->btNextStep->Click();
  window_->btNextStep->Click();
  ASSERT_EQ(WizardStep, 3);
  ASSERT_TRUE(window_->lbStepLetter2->Visible());
  expectStep(line, "without a letter");
}

std::vector<WizardCase> everyLanguageBothWays() {
  std::vector<WizardCase> cases;
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    cases.push_back({code, true});
    cases.push_back({code, false});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, WizardFit, ::testing::ValuesIn(everyLanguageBothWays()),
                         [](const ::testing::TestParamInfo<WizardCase>& info) {
                           return "code" + std::to_string(info.param.code) +
                                  (info.param.numberFirst ? "NumberFirst" : "ChooseSensor");
                         });

}  // namespace
