/*
 * Implements TForm on a top-level QWidget. Border style and border icons become Qt window flags
 * and a fixed or free size, and the outer size comes from platform::outerSize. The window is
 * placed once, on its first show that is not spontaneous. ShowModal runs a local QEventLoop kept
 * in loop_. SetModalResult and Close both end in closeEvent, which runs OnClose, defaults the
 * result to mrCancel and exits that loop with modalResult_. The destructor exits a loop that is
 * still running.
 */
#include "platform/vcl_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "platform/vcl_dialogs.h"

TForm::TForm(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name, Qt::Window) {
  SetColor(clBtnFace);
  setAutoFillBackground(true);
  applyQtColor();
  // A form is hidden until shown, whatever its owner does.
  visible_ = false;
  applyWindowFlags();
}

TForm::~TForm() {
  // A modal loop still running is ended with mrCancel; ShowModal's QPointer then finds the form
  // gone and returns without touching it.
  if (loop_) loop_->exit(mrCancel);
}

void TForm::SetClientSize(int width, int height) {
  // Only a changed size is applied, but Realign runs either way.
  if (QWidget::width() != width || QWidget::height() != height) {
    // Fixed border styles pin the minimum and maximum to the new size, so the user cannot resize;
    // a plain resize would be clamped by the old fixed size.
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow) {
      setFixedSize(width, height);
    } else {
      resize(width, height);
    }
  }
  // Qt holds back the resize event of a window not shown yet; the aligned
  // controls take their places now.
  Realign();
}

int TForm::Width() const { return platform::outerSize(*this).width(); }

int TForm::Height() const { return platform::outerSize(*this).height(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  // The frame is the outer size less the client size. Example: outer 316x239 over a 300x200 client
  // gives a 16x39 frame, so SetBounds(0, 0, 400, 300) asks for a 384x261 client. A width smaller
  // than the frame clamps to 0.
  const QSize frame = platform::outerSize(*this) - size();
  move(left, top);
  SetClientSize(std::max(width - frame.width(), 0), std::max(height - frame.height(), 0));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  applyFixedSize();
  applyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  applyWindowFlags();
}

void TForm::applyFixedSize() {
  const bool fixed =
      borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
  // A maximized window gets no fixed size, or it could not fill the screen; its constraints are
  // lifted instead.
  if (fixed && !isMaximized()) {
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::applyWindowFlags() {
  // setWindowFlags hides a shown widget, so a window that was visible is shown again after the
  // change.
  const bool wasVisible = isVisible();
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (borderStyle_ == bsDialog) flags |= Qt::Dialog;
  if (borderStyle_ != bsDialog && (borderIcons_ & biSystemMenu)) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  // bsNone overrides everything above: a frameless window with no title or buttons.
  if (borderStyle_ == bsNone) flags = Qt::Window | Qt::FramelessWindowHint;
  // Flags are set only when they differ, which avoids the hide and show.
  if (windowFlags() != flags) {
    setWindowFlags(flags);
    if (wasVisible) show();
  }
}

TWindowState TForm::WindowState() const {
  if (isMinimized()) return wsMinimized;
  // Before the window is shown, Qt may not report it as maximized, so the wanted state answers
  // until then.
  if (isMaximized() || (!isVisible() && maximizeWanted_)) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  maximizeWanted_ = state == wsMaximized;
  if (state == wsMaximized) {
    // A fixed size would keep the window from growing.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // Other state bits such as full screen or active are kept; only the minimized and maximized bits
  // are replaced.
  Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == wsMaximized) s |= Qt::WindowMaximized;
  if (state == wsMinimized) s |= Qt::WindowMinimized;
  setWindowState(s);
  // Back to normal, a fixed border style gets its fixed size again.
  if (state == wsNormal) applyFixedSize();
}

void TForm::placeOnFirstShow() {
  // placed_ makes placement happen once, so a form shown again keeps the place it was moved to.
  if (placed_) return;
  placed_ = true;
  QRect area;
  if (position_ == poScreenCenter) {
    const QSize screen = platform::screenSize();
    area = QRect(QPoint(0, 0), screen);
  } else if ((position_ == poMainFormCenter || position_ == poOwnerFormCenter)) {
    // The owner is the parent's window, else the application's main form; both centring positions
    // use it.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner && Application) owner = Application->MainForm();
    if (owner && owner != this) area = owner->frameGeometry();
  }
  // A null area (poDesigned, no owner, or the owner being this form) leaves the position as it is.
  if (area.isNull()) return;
  const QSize outer = platform::outerSize(*this);
  // Centring uses the outer size: an 800x600 area at (0, 0) and a 300x200 form put the form at
  // (250, 200).
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}

void TForm::showEvent(QShowEvent* event) {
  TControlOf<QWidget>::showEvent(event);
  // Shows from the window system are spontaneous, so they do not fire OnShow again.
  if (event->spontaneous()) return;
  visible_ = true;
  placeOnFirstShow();
  Realign();
  fire(OnShow, this);
}

int TForm::ShowModal() {
  // Lives for the whole call and ends on both returns.
  const platform::ModalBoxFocus focusBack(this);
  modalResult_ = mrNone;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  QPointer<TForm> self(this);
  QEventLoop loop;
  loop_ = &loop;
  // A ModalResult already set while showing (for example from OnShow) ends the modal run without
  // entering the loop.
  const int result = modalResult_ != mrNone ? modalResult_ : loop.exec();
  // If the form was deleted during the loop, no member may be touched.
  if (!self) return result;
  loop_ = nullptr;
  setWindowModality(Qt::NonModal);
  return result;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Outside a modal run, the result is only stored.
  if (result != mrNone && loop_) Close();
}

void TForm::Close() { close(); }

void TForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = caHide;
  if (OnClose) runGuarded([&] { OnClose(this, action); });
  // caNone cancels the close and also drops a pending ModalResult, so the modal run goes on.
  if (action == caNone) {
    event->ignore();
    if (modalResult_ != mrNone) modalResult_ = mrNone;
    return;
  }
  event->accept();
  visible_ = false;
  // A close without a ModalResult (close box or Close()) ends a modal run with mrCancel.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  if (loop_) loop_->exit(modalResult_);
  if (action == caFree) deleteLater();
  // caMinimize keeps the window open by ignoring the event again, then minimizes it.
  if (action == caMinimize) {
    event->ignore();
    showMinimized();
  }
}

void TForm::resizeEvent(QResizeEvent* event) {
  TControlOf<QWidget>::resizeEvent(event);
  Realign();
}

void TForm::paintEvent(QPaintEvent* event) {
  TControlOf<QWidget>::paintEvent(event);
  fire(OnPaint, this);
}

void TForm::ColorChanged() {
  applyQtColor();
  update();
}
