#pragma once
// TForm: a top-level window in the shape of the platform's forms.
//
// Width/Height are the window's outer size (platform::outerSize: the frame
// once shown, the client size plus the frame allowance before); ClientWidth
// and ClientHeight the client area. SetClientSize fixes the client area;
// with BorderStyle bsSingle or bsDialog the user cannot resize the window.
// Caption is the window title. Position poScreenCenter centres the window
// on the screen when it is first shown, poMainFormCenter on the main form.
// The form aligns its aligned children in its client area (the Align rule
// of vcl_controls.h).
//
// ShowModal shows the form and runs a local event loop until Close() or a
// ModalResult ends it; returns the ModalResult (mrCancel after Close or the
// window's close box). Closing runs OnClose first: caNone keeps the form
// open, caHide (the default) hides it, caFree deletes it once the event
// loop runs again.
// OnPaint runs on every paint of the form's own area.

#include <QWidget>

#include "platform/vcl_controls.h"

class QEventLoop;

class TForm : public TControlOf<QWidget> {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  TForm(QWidget* parent, const char* name);
  ~TForm() override;

  QString Caption() const { return QWidget::windowTitle(); }
  void SetCaption(const QString& caption) { QWidget::setWindowTitle(caption); }

  void SetClientSize(int width, int height);
  void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
  void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

  // Outer size; SetBounds takes the outer size too.
  int Width() const override;
  int Height() const override;
  void SetBounds(int left, int top, int width, int height) override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);

  int ShowModal();
  bool Modal() const { return loop_ != nullptr; }
  TModalResult ModalResult() const { return modalResult_; }
  // Ends a modal show with `result` (mrNone does nothing).
  void SetModalResult(TModalResult result);
  void Close();

  TNotifyEvent OnShow;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void ColorChanged() override;

 private:
  void applyWindowFlags();
  void applyFixedSize();
  void placeOnFirstShow();

  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  TModalResult modalResult_ = mrNone;
  QEventLoop* loop_ = nullptr;
  bool placed_ = false;
  bool maximizeWanted_ = false;
};
