#pragma once
// The application object: creates the main window, runs the message loop,
// ends it, and is the one place where an exception that escaped a handler is
// shown to the user (the error box) so that the loop can go on.
//
// Exceptions must never unwind through Qt's event loop. Every event handler
// of our widgets runs inside runGuarded(); notify() is a last guard for
// anything that still escapes an event.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/vcl_label.h"

// Runs `handler`; an exception that leaves it is shown in the error box
// (when there is an application) and does not propagate. True when the
// handler ended normally.
bool runGuarded(const std::function<void()>& handler);

// True while this thread runs inside runGuarded(): code called from a handler
// may then let an exception travel up to that handler's guard.
bool insideGuardedHandler();

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Registers the fonts the windows are designed with (once).
  void Initialize();

  // The main window owns the taskbar button; on this desktop a top-level
  // window always does, so the flag is only kept.
  bool MainFormOnTaskBar = false;

  // Cleared by start-up when the main window must never appear.
  bool ShowMainForm = true;

  // Creates a form; the first one becomes the main form. Its OnCreate step
  // (DoCreate) runs after the constructor, and an exception from it is shown
  // in the error box and leaves the form created.
  //
  // Labels measure their captions once the form is made and its OnCreate
  // has run (TLabel::DeferredMeasuring), or when something reads their size
  // before: the design's captions that OnCreate replaces are never
  // measured, which at start costs more than all the rest of the form.
  template <class Form>
  void CreateForm(Form*& reference) {
    const TLabel::DeferredMeasuring deferred;
    reference = new Form(nullptr);
    if (mainForm_ == nullptr) mainForm_ = reference;
    if constexpr (requires { reference->DoCreate(); }) {
      Form* form = reference;
      runGuarded([form] { form->DoCreate(); });
    }
  }

  QWidget* MainForm() const { return mainForm_; }

  // While a PutOffUntilPainted scope lives (the start makes its main form
  // in one), what the first window does not show waits until the main
  // form has painted for the first time: the labels' measuring and the
  // controls' Qt fonts that are not needed before (TLabel, TControl), and
  // the work given to WhenShown. Run does it right after that paint: the
  // WhenShown work in its order, then the labels, then the fonts; or, if
  // input for the main form comes before that paint, before the input.
  class PutOffUntilPainted {
   public:
    PutOffUntilPainted();
    ~PutOffUntilPainted();
    PutOffUntilPainted(const PutOffUntilPainted&) = delete;
    PutOffUntilPainted& operator=(const PutOffUntilPainted&) = delete;

    // Whether such a scope lives: a form can then leave for WhenShown
    // what it would otherwise make at once.
    static bool Active();

   private:
    TControl::QtFontsWaitUntilShown fonts_;
    TLabel::DeferredMeasuring labels_{TLabel::DeferredMeasuring::Until::Needed};
  };
  // Runs `work` now, or inside a PutOffUntilPainted scope after the first
  // paint (see there); work put off is dropped if `context` is deleted
  // before.
  static void WhenShown(QObject* context, std::function<void()> work);
  // Whether anything put off (WhenShown work, labels' measuring, Qt fonts)
  // is still waiting.
  static bool WorkWaiting();

  // Shows the main form (unless ShowMainForm was cleared) and runs the
  // message loop until Terminate or the last window closes. Returns at once
  // when Terminate came before. Labels whose measuring waits and controls
  // whose Qt font waits (see TLabel, TControl) get them right after the
  // main form's first paint.
  int Run();

  void Terminate();
  bool Terminated() const { return terminated_; }

  // The error box: the message in a modal box with an OK button. As the
  // original platform does, a message that does not end in a full stop or
  // other punctuation gets one.
  void ShowException(const QString& message);

  // Shows the exception being handled (call from a catch block). An object
  // that is no std::exception is shown as an empty message.
  void HandleException();

  // Also the input gate: input that the window system delivers late,
  // after a handler held the window talking to the sensor, is dropped
  // (see vcl_application.cpp).
  bool notify(QObject* receiver, QEvent* event) override;

  // Holds the window as a handler run for input does while it talks to
  // the sensor: presses, keys and the wheel given while a Held scope lives
  // are dropped when they are delivered. For a sequence the installer
  // starts through a timer (the automatic search).
  class Held {
   public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
  };

  // Tests replace the error box; null restores the real one.
  using ErrorBox = std::function<void(const QString& title, const QString& message)>;
  static void setErrorBox(ErrorBox box);

  // The message exactly as the error box shows it.
  static QString errorBoxText(const QString& message);

 private:
  QPointer<QWidget> mainForm_;
  bool terminated_ = false;
  bool initialized_ = false;
};

// The one application object, from its construction to its destruction.
extern TApplication* Application;
