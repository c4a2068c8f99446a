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

#include "platform/input_gate.h"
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
  // Qt's plugins come from Qt's installation and QT_PLUGIN_PATH only, never
  // from the folder of the binary (platform/qt_plugins.h).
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
  // A form is made whole, at once: every control, its texts, its layout and
  // its measuring are done before the form is first shown, so the first
  // paint shows the complete window and input given at that paint finds it.
  // One thing waits, inside this call only: labels measure their captions
  // once the form is made and its OnCreate has run (TLabel::
  // DeferredMeasuring), or when something reads their size before (the
  // bounds getters measure a label that waits, so the layout pass reads
  // what it would read at once). The design's captions that OnCreate
  // replaces are then never measured: that saves a tenth of the start's
  // instructions to the complete window, where putting the hidden panels,
  // their texts, fonts or layout after the first paint only made the
  // complete window later.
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

  // Shows the main form (unless ShowMainForm was cleared) and runs the
  // message loop until Terminate or the last window closes. Returns at once
  // when Terminate came before.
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
  // (platform/input_gate.h).
  bool notify(QObject* receiver, QEvent* event) override;

  // Holds the window as a handler run for input does while it talks to
  // the sensor: presses, keys and the wheel delivered while a Held scope
  // lives, or given meanwhile and delivered later, are dropped. For a
  // sequence the installer starts through a timer (the automatic search).
  class Held {
   public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    bool gated_;  // made on the user-interface thread, which alone holds
  };

  // Tests start each case with a gate of its own, on clocks of their own
  // if they like; the application's gate reads the system's.
  static void setInputGate(platform::InputGate gate);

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
