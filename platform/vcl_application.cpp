#include "platform/vcl_application.h"

#include <QAbstractButton>
#include <QEvent>
#include <QInputEvent>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <functional>
#include <utility>

#include "platform/exchange_mark.h"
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

int TApplication::Run() {
  if (terminated_) return 0;
  if (mainForm_ != nullptr && ShowMainForm) mainForm_->show();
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

namespace {

// The input gate: what the window system queued while a handler held the
// user-interface thread talking to the sensor is not replayed once the
// handler returns. Qt delivers such input late, onto a screen the handler
// has changed meanwhile (the second click of a double click on the button
// that now says Done, a Space for the button that has the focus now).
//
// What holds the window: a handler run for the installer's own input (a
// click, a key, a pick from a list) that talked to the sensor on this
// thread, from the moment that input was given until the handler returns.
// Every such handler is run from an input event's delivery, and the link
// marks every exchange (platform/exchange_mark.h), so this one place sees
// them all. The timers' readings (the wizard's steps, the identify request)
// do not hold it: they change neither the screen nor the sensor's mode
// under the pointer, and at 1200 baud they take nearly all the time of the
// adjustment step, whose Next would then never be taken. The automatic
// search, which a click starts through a timer, holds it itself (Held).
//
// Only presses, double clicks, key presses and the wheel given in that time
// are dropped: a release without its press does nothing, and a button held
// down across the busy time is released properly. Each event is judged by
// its own time stamp, on the window system's clock (the X server's
// milliseconds under X), mapped onto the steady clock through the smallest
// delay seen between an event's stamp and its delivery.
//
// A double click on a button is one click, busy or not: the first click may
// change what the button does (Next becomes Done) without talking to the
// sensor at all.
class InputGate {
 public:
  static bool isInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
        return true;
      default:
        return false;
    }
  }

  static bool mayDrop(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::KeyPress || type == QEvent::Wheel;
  }

  // When the event was given, on the steady clock; none before any stamp
  // was seen.
  std::optional<std::int64_t> givenAt(const QInputEvent& event) {
    const auto stamp = static_cast<std::int64_t>(event.timestamp());
    if (stamp == 0) return std::nullopt;
    const std::int64_t delay = platform::steadyMs() - stamp;
    if (!offset_ || delay < *offset_) offset_ = delay;
    return stamp + *offset_;
  }

  bool held(std::int64_t at) const {
    for (const Span& span : spans_)
      if (span.to != 0 && at >= span.from && at < span.to) return true;
    if (!delivering_) return false;
    // A handler that still runs and delivers what is queued (its modal
    // box's loop, the search's end): held up to its last exchange, and with
    // a modal box, up to its last one before the box, not through those of
    // the timers that tick in the box's loop.
    if (nestedLoop_) return ownExchanges_ && at >= openFrom_ && at <= openTo_;
    return platform::threadExchanges.count != openCount_ && at >= openFrom_ &&
           at <= platform::threadExchanges.lastEndMs;
  }

  // Called for every event the outermost input delivery runs into: the
  // first one that a nested loop delivers marks where its handler's own
  // talk with the sensor stopped.
  void noteNestedLoop() {
    if (!delivering_ || nestedLoop_ || QThread::currentThread()->loopLevel() <= openLevel_) return;
    nestedLoop_ = true;
    ownExchanges_ = platform::threadExchanges.count != openCount_;
    openTo_ = platform::threadExchanges.lastEndMs;
  }

  bool delivering() const { return delivering_; }

  void hold(std::int64_t from, std::int64_t to) {
    spans_[next_] = {from, to};
    next_ = (next_ + 1) % spans_.size();
  }

  // The outermost delivery of an input event, and the handlers it runs.
  class Delivery {
   public:
    Delivery(InputGate& gate, std::optional<std::int64_t> givenAt)
        : gate_(gate), outer_(!gate.delivering_) {
      if (!outer_) return;
      gate_.delivering_ = true;
      gate_.nestedLoop_ = false;
      gate_.openFrom_ = givenAt.value_or(platform::steadyMs());
      gate_.openCount_ = platform::threadExchanges.count;
      gate_.openLevel_ = QThread::currentThread()->loopLevel();
    }
    ~Delivery() {
      if (!outer_) return;
      gate_.delivering_ = false;
      if (platform::threadExchanges.count != gate_.openCount_) gate_.hold(gate_.openFrom_, platform::steadyMs());
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

   private:
    InputGate& gate_;
    bool outer_;
  };

  int heldDepth = 0;
  std::int64_t heldFrom = 0;

 private:
  struct Span {
    std::int64_t from = 0;
    std::int64_t to = 0;
  };
  std::optional<std::int64_t> offset_;
  std::array<Span, 8> spans_{};
  std::size_t next_ = 0;
  bool delivering_ = false;
  std::int64_t openFrom_ = 0;
  std::uint64_t openCount_ = 0;
  int openLevel_ = 0;
  bool nestedLoop_ = false;
  bool ownExchanges_ = false;
  std::int64_t openTo_ = 0;
};

InputGate gInputGate;

bool onButton(const QMouseEvent& event) {
  return qobject_cast<QAbstractButton*>(QApplication::widgetAt(event.globalPosition().toPoint())) != nullptr;
}

}  // namespace

TApplication::Held::Held() {
  if (gInputGate.heldDepth++ == 0) gInputGate.heldFrom = platform::steadyMs();
}

TApplication::Held::~Held() {
  if (--gInputGate.heldDepth == 0) gInputGate.hold(gInputGate.heldFrom, platform::steadyMs());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (gInputGate.delivering()) gInputGate.noteNestedLoop();
    // The window system's input reaches the window (QWindow) first, then
    // its widgets; input that code sends to a widget is not the gate's.
    if (receiver == nullptr || !receiver->isWindowType() || !InputGate::isInput(event->type()))
      return QApplication::notify(receiver, event);
    const auto* input = static_cast<const QInputEvent*>(event);
    const std::optional<std::int64_t> at = gInputGate.givenAt(*input);
    const bool drop =
        InputGate::mayDrop(event->type()) &&
        ((at && gInputGate.held(*at)) ||
         (event->type() == QEvent::MouseButtonDblClick && onButton(*static_cast<const QMouseEvent*>(event))));
    if (drop) {
      event->accept();
      return true;
    }
    const InputGate::Delivery delivery(gInputGate, at);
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
