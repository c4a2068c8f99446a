#pragma once
// The main window TfrmMain: every view of the tool lives in it as panels and
// controls that are shown and hidden. This header declares every control,
// timer and action of the window in one place, every event handler, and the
// globals that several workflows share.
//
// The implementation is split by workflow:
//   mainform_controls.cpp  building the controls from the design data
//   mainform_startup.cpp   constructor, FormCreate, first-launch choice
//   mainform_links.cpp     logo, identify timer, no-op clicks
//   mainform_search.cpp    connection choice, search, manual connection, first poll
//   mainform_monitor.cpp   monitor and settings column, alarm sound
//   mainform_display.cpp   the live display and the screens for the sensor modes
//   mainform_wizard.cpp    setup wizard and its measurement steps
//   mainform_number.cpp    unique-number change

#include <QString>

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vcl.h"
#include "ui/timing.h"

class QUrl;
class TfrmMasterSetting;
class TIniFile;
class TReqInfoThread;
class TSemaphore;
namespace platform {
class InstanceLock;
}

class TfrmMain : public TForm {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* owner);
  ~TfrmMain() override;

  // The window's OnCreate step, run by TApplication::CreateForm after the
  // constructor.
  void DoCreate();

  // ---- first-launch prompt and search screen (on the window itself)
  TLabel* lbLanguage = nullptr;
  TComboBox* cbLanguage = nullptr;
  TLabel* lbSearch = nullptr;
  TLabel* lbCountDevice = nullptr;
  TProgressBar* pbSearch = nullptr;

  // ---- search choice
  TPanel* pnSelect = nullptr;
  TLabel* lbSelect = nullptr;
  TRadioButton* rbAuto = nullptr;
  TRadioButton* rbManual = nullptr;
  TButton* btSelectNext = nullptr;

  // ---- manual connection
  TPanel* pnManual = nullptr;
  TLabel* lbManualCOM = nullptr;
  TComboBox* cbCOM = nullptr;
  TLabel* lbManualNumber = nullptr;
  TEdit* edNumber = nullptr;
  TLabel* lbNotFound = nullptr;
  TButton* btManualNext = nullptr;

  // ---- header
  TPanel* sPanel1 = nullptr;
  TSpeedButton* sSpeedButton1 = nullptr;
  TSpeedButton* sbtSound = nullptr;
  TShape* shState = nullptr;
  TLabel* lbState = nullptr;
  TImage* Image3 = nullptr;

  // ---- monitor, left column: the sensor
  TPanel* sPanel5 = nullptr;
  TPanel* sPanel12 = nullptr;
  TLabel* sLabel1 = nullptr;
  TPanel* sPanel6 = nullptr;
  TLabel* lbAddress = nullptr;
  TLabel* lbAddress2 = nullptr;
  TComboBox* cbAddress = nullptr;
  TPanel* sPanel7 = nullptr;
  TLabel* lbRxPower = nullptr;
  TLabel* lbRxPower2 = nullptr;
  TEdit* edRxPower = nullptr;
  TPanel* sPanel8 = nullptr;
  TLabel* lbLetter = nullptr;
  TLabel* lbLetter2 = nullptr;
  TEdit* edLetter = nullptr;

  // ---- monitor, middle column: gauge and scale
  TPanel* sPanel3 = nullptr;
  TCGauge* cZone1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TImage* Image1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TEdit* edValue = nullptr;
  TLabel* lbWaitTres = nullptr;
  TProgressBar* pbWaitTres = nullptr;

  // ---- monitor, right column: settings
  TPanel* sPanel2 = nullptr;
  TPanel* sPanel15 = nullptr;
  TLabel* sLabel7 = nullptr;
  TPanel* sPanel14 = nullptr;
  TLabel* sLabel3 = nullptr;
  TLabel* sLabel2 = nullptr;
  TButton* sButton1 = nullptr;
  TPanel* sPanel16 = nullptr;
  TLabel* lbAddr = nullptr;
  TLabel* lbAddr2 = nullptr;
  TEdit* edAddr = nullptr;
  TButton* btChangeAddr = nullptr;
  TButton* btOk = nullptr;
  TButton* btCancel = nullptr;
  TPanel* sPanel11 = nullptr;
  TLabel* lbSpeed = nullptr;
  TLabel* lbSpeed2 = nullptr;
  TLabel* lbSpeed3 = nullptr;
  TComboBox* cbSpeed = nullptr;
  TPanel* sPanel9 = nullptr;
  TLabel* lbUst = nullptr;
  TLabel* lbUst2 = nullptr;
  TEdit* edUst = nullptr;
  TButton* btNext = nullptr;
  TPanel* sPanel10 = nullptr;
  TLabel* lbTres = nullptr;
  TLabel* lbTres2 = nullptr;
  TEdit* edTres = nullptr;
  TButton* btCloseSetting = nullptr;

  // ---- footer
  TPanel* sPanel4 = nullptr;
  TShape* shStatus = nullptr;
  TLabel* lbStatus = nullptr;

  // ---- wizard step column
  TPanel* PanelStep = nullptr;
  TLabel* lbStep = nullptr;
  TBevel* sBevel1 = nullptr;
  TLabel* lbHint = nullptr;
  TButton* btBack = nullptr;
  TButton* btNextStep = nullptr;
  TButton* btContinue = nullptr;
  TButton* btEndSetting = nullptr;

  // ---- wizard work area
  TPanel* PanelSetup = nullptr;
  TPanel* PanelAddress = nullptr;
  TLabel* lbStepAddress = nullptr;
  TLabel* lbStepAddress2 = nullptr;
  TComboBox* cbStepAddress = nullptr;
  TPanel* PanelNumberChange = nullptr;
  TLabel* lbStepAddr = nullptr;
  TLabel* lbStepAddr2 = nullptr;
  TEdit* edStepAddr = nullptr;
  TButton* btStepChangeAddr = nullptr;
  TButton* btStepOk = nullptr;
  TButton* btStepCancel = nullptr;
  TPanel* PanelRxPower = nullptr;
  TLabel* lbStepRxPower = nullptr;
  TLabel* lbStepRxPower2 = nullptr;
  TEdit* edStepRxPower = nullptr;
  TPanel* PanelLetter = nullptr;
  TLabel* lbStepLetter = nullptr;
  TLabel* lbStepLetter2 = nullptr;
  TEdit* edStepLetter = nullptr;
  TPanel* PanelSpeed = nullptr;
  TLabel* lbStepSpeed = nullptr;
  TLabel* lbStepSpeed2 = nullptr;
  TLabel* lbStepSpeed3 = nullptr;
  TComboBox* cbStepSpeed = nullptr;
  TPanel* PanelUst = nullptr;
  TLabel* lbStepUst = nullptr;
  TLabel* lbStepUst2 = nullptr;
  TEdit* edStepUst = nullptr;
  TPanel* PanelTres = nullptr;
  TLabel* lbStepTres = nullptr;
  // the threshold step's controls
  TCGauge* cStepZone1 = nullptr;
  TPaintBox* StepPaintBox1 = nullptr;
  TImage* Image4 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label8 = nullptr;
  TEdit* edStepTres = nullptr;
  TSpeedButton* btStepPlus = nullptr;
  TSpeedButton* btStepMinus = nullptr;
  TProgressBar* pbStepWaitTres = nullptr;
  TLabel* lbTresholLevel = nullptr;
  TLabel* lbStepTres2 = nullptr;

  // ---- status bar (always visible)
  TStatusBar* StatusBar1 = nullptr;

  // ---- actions (run from code only)
  TActionList* ActionList1 = nullptr;
  TAction* cbChange2 = nullptr;
  TAction* actOpros = nullptr;

  // ---- timers (all off at start)
  TTimer* TimerSearch = nullptr;
  TTimer* Timer_ReqID = nullptr;
  TTimer* Timer_RxPower = nullptr;
  TTimer* Timer_Ust = nullptr;
  TTimer* Timer_Tres = nullptr;
  TTimer* Timer4 = nullptr;

  // ---- window events
  void FormCreate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  // After the search or the manual connection, before its first poll and
  // before its question: hands over what the window system queued
  // meanwhile, input aside, and tells whether the end was asked for (the
  // window's close, an end signal).
  bool EndAskedWhileHeld();
  // For a sequence that holds the window, before it presses a mode key or
  // starts a first poll: EndAskedWhileHeld, with what is given meanwhile
  // held off the screen; when the end was asked for, the loop is ended and
  // the sequence is to stop where it is. The end then brings back the
  // sensor in hand and every one the number list left out of normal mode.
  bool EndAskedDuringSequence();
  // Whether the end was asked for and taken (an end signal, a kept close).
  bool EndAsked() const;

  // Whether the sensor in hand may be out of normal mode by the tool's own
  // mode keys (the settings sequence's step screens, the wizard from its
  // adjustment step on, a first poll whose keys did not end in normal
  // mode); the end brings it back first (ui::returnSensorToNormalAtEnd).
  bool SensorLeftNormal() const { return sensorLeftNormal_; }
  void SetSensorLeftNormal(bool left) { sensorLeftNormal_ = left; }
  // The numbers of sensors that the monitor's number list left for another
  // while they were so marked, and that no read said were back in normal
  // mode at the switch: the end brings them back too, and a switch back
  // to one makes it the sensor in hand with its mark.
  const std::bitset<32>& SensorsLeftBehind() const { return leftBehind_; }
  void ForgetLeftBehind(std::size_t number) { leftBehind_.reset(number); }

  // ---- first launch
  void cbLanguageChange(TObject* Sender);

  // ---- connection choice, search, manual connection, first poll
  void btSelectNextClick(TObject* Sender);
  void TimerSearchTimer(TObject* Sender);
  void btManualNextClick(TObject* Sender);
  void edNumberChange(TObject* Sender);
  void cbChange2Execute(TObject* Sender);
  void actOprosExecute(TObject* Sender);

  // ---- header and status-bar links
  void sSpeedButton1Click(TObject* Sender);
  void Image3Click(TObject* Sender);
  void StatusBar1Click(TObject* Sender);
  void Timer_ReqIDTimer(TObject* Sender);

  // ---- monitor and settings column
  void sbtSoundClick(TObject* Sender);
  void Timer4Timer(TObject* Sender);
  void cbAddressCloseUp(TObject* Sender);
  void cbAddressChange(TObject* Sender);
  void edRxPowerMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void edLetterMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void edValueMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PaintBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintBox1Click(TObject* Sender);
  void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1Click(TObject* Sender);
  void sButton1Click(TObject* Sender);
  void cbSpeedChange(TObject* Sender);
  void cbSpeedCloseUp(TObject* Sender);

  // ---- unique-number change
  void btChangeAddrClick(TObject* Sender);
  void btOkClick(TObject* Sender);
  void btCancelClick(TObject* Sender);
  void edAddrChange(TObject* Sender);
  void edAddrKeyPress(TObject* Sender, QChar& Key);
  void btStepChangeAddrClick(TObject* Sender);
  void btStepOkClick(TObject* Sender);
  void btStepCancelClick(TObject* Sender);
  void edStepAddrChange(TObject* Sender);

  // ---- setup wizard
  void btNextStepClick(TObject* Sender);
  void btBackClick(TObject* Sender);
  void cbStepAddressChange(TObject* Sender);
  void cbStepSpeedChange(TObject* Sender);
  void Timer_RxPowerTimer(TObject* Sender);
  void Timer_UstTimer(TObject* Sender);
  void Timer_TresTimer(TObject* Sender);
  void btStepMinusClick(TObject* Sender);
  void btStepPlusClick(TObject* Sender);
  void btContinueClick(TObject* Sender);
  void btEndSettingClick(TObject* Sender);
  void StepPaintBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void StepPaintBox1Click(TObject* Sender);
  void Image4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image4Click(TObject* Sender);
  // Status-bar panel 0 for an identify answer of the sensor in hand: its
  // model's name, none for a code outside the model table.
  void ShowIdentifiedModel(std::uint8_t modelCode);
  // Whether the identify request of Timer_ReqID was answered: the letter
  // and speed steps have no other exchange of their own that would tell.
  void WizardIdentifyAnswered(bool answered);

  // ---- the live display (mainform_display.cpp), run on the user-interface
  // thread for the polling thread after each of its exchanges
  void ShowLineState();
  void ShowNoStateAnswer();
  void ShowLinkLost();
  void ShowDeviceInfo();

  // The footer's lost-link look (grey, MsgLinkError) for a key or a step
  // that the sensor did not answer. KeepFooterBeforeLoss keeps what the
  // look is about to cover (nothing while it already stands);
  // RestoreFooterAfterLoss puts that back on the first good reply while the
  // look still stands, and says whether it did.
  void ShowFooterLinkLost();
  void KeepFooterBeforeLoss();
  bool RestoreFooterAfterLoss();

  // ---- the screens for the sensor's modes: the full form on the first
  // reading in a mode, the reduced one on each reading without a mode
  void MonitorLayout(bool full);
  void AdjustmentLayout(bool full);
  void ThresholdLayout(bool full);

  // The monitor's five panels shown, the settings column's step panels and
  // the search text hidden: what answering No, the wizard's finish and the
  // end of the settings sequence all lead to.
  void ShowMonitorPanels();
  // The wizard on step 1 as the question's "Yes" opens it: the number
  // change when a sensor still has number 0, else the choice of sensor.
  void ShowWizardStepOne();
  // What the search and the manual connection give the window at their end,
  // found or not: the threshold lines' pen and the sound button's glyph.
  void SetScalePensAndSoundGlyph();
  // The threshold step's scale, its step buttons, gauge and labels, shown
  // and hidden together.
  std::vector<TControl*> ThresholdStepControls();

  // ---- operations shared by several workflows
  // Plays the alarm sound once when the sound is on and armed, then keeps it
  // disarmed until Timer4 fires.
  void PlayAlarmSound();
  // Sends `count` step keys with their pauses and status reads, advancing
  // `bar`.
  void StepThreshold(int count, TProgressBar* bar);
  // Turns the latest press on a threshold scale of `height` pixels into
  // step keys.
  void StepsForScaleClick(int height);
  // Makes the number chosen in one of the two number lists the sensor in
  // hand; the other list, the status bar and the number edit follow.
  void SwitchSensor(TComboBox* chosen, TComboBox* other);

 private:
  void createControls();
  void createPanelControls();
  void bindEvents();

  // The first poll of the sensor in hand got no reply to one of its reads:
  // its threshold, speed and model are not known yet. The live display
  // shows none of its readings and runs the poll again once it answers.
  bool firstPollPending_ = false;
  bool sensorLeftNormal_ = false;
  std::bitset<32> leftBehind_;
  // While EndAskedWhileHeld hands over the queue, the window's close is
  // kept, not carried out: the search's end carries it out.
  bool holdingClose_ = false;
  bool closeHeld_ = false;
  // The automatic search runs once a run.
  bool searchRan_ = false;
};

// ---------------------------------------------------------------- shared state
// Globals of the main window that several workflows share. None is locked:
// all are touched on the user-interface thread only, except where noted in
// link/ (ThePort, TheDevice are the link layer's).

extern TfrmMain* frmMain;                    // set by the constructor, first thing
extern TfrmMasterSetting* frmMasterSetting;  // the question dialog being shown, else null
extern std::uint8_t SensorFound;             // 1 when a sensor answered
extern int SensorCount;                      // number of sensors found
extern int FoundTable[32];                   // 1 at each sensor number that answered
extern std::int16_t WizardStep;              // current wizard step 1..6
extern std::uint8_t NumberChangeFirst;       // 1 when the wizard began with the number change
extern std::uint8_t SoundOn;                 // the alarm sound is switched on
extern std::uint8_t AlarmArmed;              // the alarm sound may play now
extern float LevelScale;                     // volts per raw count: 3/190 in single precision
extern int ScaleClickY;                      // y of the last press on a threshold scale
extern std::uint8_t NoiseShown;              // the level lies in the noise band
extern int SupplyBand;                       // class of the latest supply reading: 1 normal, 2 near a limit, 3 out of range
extern int LastSupplyBand;                   // the class for which edRxPower's caret was last hidden
extern TIniFile* SettingsIni;                // Settings.ini in the working directory at start
extern platform::InstanceLock* InstanceMutex;  // the single-instance lock, held until exit
extern QString SoundOffGlyphFile;            // "image/28music_off.bmp"
extern QString SoundOnGlyphFile;             // "image/28music_on.bmp"
extern QString AlarmSoundFile;               // "Alarm1.wav"

// The eleven first-launch list items' language codes, in list order.
extern const int LanguageByItem[11];

namespace ui {


// Opens a web address in the desktop's browser (QDesktopServices by
// default). Tests replace it; null restores the default.
using UrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpener(UrlOpener opener);

// The maker's web page as Settings.ini holds it ([General] WebPage), when
// it is an absolute http or https address; else empty.
QString makerWebPage();

// Plays a sound file asynchronously; the alarm rule calls it with
// AlarmSoundFile. platform::playSoundAsync by default; tests put a recorder
// in its place, null restores the default.
using SoundPlayer = std::function<void(const QString& file)>;
void setSoundPlayer(SoundPlayer player);

// An entry of the number lists: two blanks and the sensor number, as the
// search writes them and every reader takes them apart.
QString numberListEntry(int number);

// The speed code of an item of a speed list; 0 for no item.
std::uint8_t speedCodeOfItem(int item);
// The item of a speed list for a speed code; -1 for a code no item has.
int speedItemOfCode(int code);

// The step keys that take the threshold `thresholdRaw` to the level pressed
// at `pressY` on a threshold scale `height` pixels high (0: none).
int scaleClickStepCount(int height, int pressY, int thresholdRaw);

// Stops the polling thread and waits for it (within one poll). Safe to call
// when it was never started. Run at exit, so no thread outlives the objects
// it uses.
void stopPollingThread();

// Run at the end, after the loop and the polling thread have stopped: a
// sensor that the tool's mode keys may have left out of normal mode gets
// the bounded way back of the wizard's Done (a key only after a read that
// names its mode). A silent sensor holds the end for its three reads only.
void returnSensorToNormalAtEnd();

// What the live display did, told as it happens: each display method as it
// starts, each screen layout as it ends. Tests watch it; null by default.
enum class DisplayEvent {
  LineState, NoStateAnswer, LinkLost, DeviceInfo,
  MonitorFull, MonitorReduced, AdjustmentFull, AdjustmentReduced, ThresholdFull, ThresholdReduced,
};
using DisplayObserver = std::function<void(DisplayEvent)>;
void setDisplayObserver(DisplayObserver observer);

// Gives the window's shared globals (above) their starting values, as a new
// process has them.
void resetSharedState();

// Frees what start-up made (window, device, settings, lock, thread) and
// gives the shared state and the message slots their starting values, so
// that tests can start the window again in the same process.
void releaseStartupObjects();

// Creates the main window as the start does, whole (Application->CreateForm).
void createMainFormForStart();

// The entry routine's steps on an existing application object: creates the
// main window and runs the message loop; an exception that escapes is shown
// in the error box. Always 0.
int runApplication();

}  // namespace ui
