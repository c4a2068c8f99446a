#include "platform/vcl_application.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/fonts.h"

TApplication* Application = nullptr;

namespace {
TApplication::ErrorBox gErrorBox;
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Application = this;
  setApplicationName(QStringLiteral("Velmora"));
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  platform::registerFonts();
}

namespace {
// Runs `work` once `window` has painted for the first time, after that
// paint's event is done; or at once, before it is handled, when input for
// the window comes first (a key pressed before the window was painted
// must find it complete). The paint is watched on the window itself, so
// that whatever the application watches of that paint comes first.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* window, std::function<void()> work)
      : QObject(window), window_(window), input_(this), work_(std::move(work)) {
    window->installEventFilter(this);
    qApp->installEventFilter(&input_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == window_ && !posted_) {
      posted_ = true;
      QTimer::singleShot(0, this, [this] { runOnce(); });
    }
    return false;
  }

 private:
  class InputGuard : public QObject {
   public:
    explicit InputGuard(AfterFirstPaint* owner) : QObject(owner), owner_(owner) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
          if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && w->window() == owner_->window_)
            owner_->runOnce();
          break;
        default:
          break;
      }
      return false;
    }

   private:
    AfterFirstPaint* owner_;
  };

  void runOnce() {
    if (done_) return;
    done_ = true;
    window_->removeEventFilter(this);
    qApp->removeEventFilter(&input_);
    runGuarded(work_);
    deleteLater();
  }

  QWidget* window_;
  InputGuard input_;
  std::function<void()> work_;
  bool posted_ = false;
  bool done_ = false;
};

int putOffDepth = 0;
// The work WhenShown put off, each with the object it belongs to: work of
// an object deleted before the paint is dropped.
struct ShownWork {
  QPointer<QObject> context;
  std::function<void()> work;
};
std::vector<ShownWork>& workWhenShown() {
  static std::vector<ShownWork> work;
  return work;
}
}  // namespace

TApplication::PutOffUntilPainted::PutOffUntilPainted() { ++putOffDepth; }
TApplication::PutOffUntilPainted::~PutOffUntilPainted() { --putOffDepth; }
bool TApplication::PutOffUntilPainted::Active() { return putOffDepth > 0; }

void TApplication::WhenShown(QObject* context, std::function<void()> work) {
  if (putOffDepth > 0) {
    workWhenShown().push_back({context, std::move(work)});
  } else {
    work();
  }
}

bool TApplication::WorkWaiting() {
  return !workWhenShown().empty() || TLabel::WaitingCount() > 0 || TControl::WaitingQtFonts() > 0;
}

int TApplication::Run() {
  if (terminated_) return 0;
  if (mainForm_ != nullptr && ShowMainForm) {
    // What the start left for later (the panels behind the first window)
    // is done as soon as the window is on screen.
    if (WorkWaiting()) {
      new AfterFirstPaint(mainForm_, [] {
        std::vector<ShownWork> work;
        work.swap(workWhenShown());
        for (const ShownWork& step : work) {
          if (step.context) step.work();
        }
        TLabel::SettleWaiting();
        TControl::ApplyWaitingQtFonts();
      });
    }
    mainForm_->show();
  }
  exec();
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  quit();
}

QString TApplication::errorBoxText(const QString& message) {
  QString text = message;
  // The original error box ends a sentence that lacks a full stop or another
  // mark with one; characters at or below '.' in the code table count as one.
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  return text;
}

void TApplication::ShowException(const QString& message) {
  const QString title = applicationName();
  const QString text = errorBoxText(message);
  if (gErrorBox) {
    gErrorBox(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, activeWindow());
  box.exec();
}

void TApplication::HandleException() {
  QString message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    // Not one of ours: shown with an empty message.
  }
  ShowException(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException();
    return false;
  }
}

void TApplication::setErrorBox(ErrorBox box) { gErrorBox = std::move(box); }

namespace {
thread_local int guardDepth = 0;
}  // namespace

bool insideGuardedHandler() { return guardDepth > 0; }

bool runGuarded(const std::function<void()>& handler) {
  try {
    ++guardDepth;
    handler();
    --guardDepth;
    return true;
  } catch (...) {
    --guardDepth;
    if (Application != nullptr) {
      // The error box itself must not throw back into the loop.
      try {
        Application->HandleException();
      } catch (...) {
      }
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      } catch (...) {
      }
    }
    return false;
  }
}
