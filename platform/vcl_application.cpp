#include "platform/vcl_application.h"

#include <QEvent>
#include <QMessageBox>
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
// paint's event is done.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !posted_) {
      posted_ = true;
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        runGuarded(work_);
        deleteLater();
      });
    }
    return false;
  }

 private:
  std::function<void()> work_;
  bool posted_ = false;
};
}  // namespace

namespace {
int putOffDepth = 0;
std::vector<std::function<void()>>& workWhenShown() {
  static std::vector<std::function<void()>> work;
  return work;
}
}  // namespace

TApplication::PutOffUntilPainted::PutOffUntilPainted() { ++putOffDepth; }
TApplication::PutOffUntilPainted::~PutOffUntilPainted() { --putOffDepth; }

void TApplication::WhenShown(std::function<void()> work) {
  if (putOffDepth > 0) {
    workWhenShown().push_back(std::move(work));
  } else {
    work();
  }
}

int TApplication::Run() {
  if (terminated_) return 0;
  if (mainForm_ != nullptr && ShowMainForm) {
    // What the start left for later (the panels behind the first window)
    // is done as soon as the window is on screen.
    if (!workWhenShown().empty() || TLabel::WaitingCount() > 0 || TControl::WaitingQtFonts() > 0) {
      new AfterFirstPaint(mainForm_, [] {
        std::vector<std::function<void()>> work;
        work.swap(workWhenShown());
        for (const auto& step : work) step();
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
