#pragma once
// The common part of every control: bounds, visibility, font, colour, the
// Align rule, the cursor and the mouse events, in the shape the window code
// expects of the original platform.
//
// Every control is a QWidget (the Qt class it stands on) and a TControl; a
// TControl* reaches the common API of any control. Geometry is absolute:
// Left/Top are in the parent's client coordinates, no Qt layouts are used.
//
// Visible is the control's own flag, as on the original platform: a control
// in a hidden panel is Visible and shows when its panel is shown.
//
// Keys go to the window's focus control whether the window is active or
// not. Qt moves the focus off a control that hides, itself or with its
// panel, only in the active window (it asks the application's focus
// widget, which an inactive window does not have), and there only when
// another control can take it; in an inactive window the focus stays on the
// hidden control. So here a control that hides, itself or as part of a
// panel, passes the window's focus on to the next control on screen that
// takes it (none: no focus), and a control that is not on screen or is
// disabled takes no key.
//
// Align: a container (the form, a panel) places its aligned children as the
// original platform does: visible controls only, alTop first, then alBottom,
// alLeft, alRight, alClient; within one kind by their current position
// (top edge for alTop, bottom edge for alBottom, ...), ties by creation order.
// alTop/alBottom keep their height and take the full width of the space
// left, alLeft/alRight keep their width and take its full height, alClient
// takes what is left. A hidden aligned control takes no space and keeps its
// bounds. The container re-aligns when an aligned child is shown, hidden,
// resized or aligned, and when its own size changes.
//
// Handlers run inside runGuarded(): an exception that leaves one is shown in
// the application's error box and goes no further.

#include <QMouseEvent>
#include <QRect>
#include <QWidget>

#include "platform/vcl_font.h"
#include "platform/vcl_types.h"

class TControl;
namespace platform {
void alignChildren(QWidget* container, const QRect& rect);
}

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  QWidget* Widget() const { return self_; }
  QString Name() const { return self_->objectName(); }
  QWidget* Parent() const { return self_->parentWidget(); }

  // ---- bounds (pixels, in the parent's client coordinates)
  virtual void SetBounds(int left, int top, int width, int height);
  int Left() const { settle(); return self_->x(); }
  int Top() const { settle(); return self_->y(); }
  virtual int Width() const { settle(); return self_->width(); }
  virtual int Height() const { settle(); return self_->height(); }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  QRect BoundsRect() const { settle(); return self_->geometry(); }
  int ClientWidth() const { settle(); return self_->width(); }
  int ClientHeight() const { settle(); return self_->height(); }

  // ---- state
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return self_->isEnabled(); }
  void SetEnabled(bool enabled);
  // Not reached with the Tab key; a click still focuses it.
  void SetTabStop(bool tabStop);
  bool TabStop() const;
  void SetFocus();
  bool Focused() const { return self_->hasFocus(); }
  // On screen within its window: itself and every parent up to the window
  // visible (the window itself may not be shown yet).
  bool OnScreen() const { return self_->isVisibleTo(self_->window()); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  int Tag = 0;

  // ---- font: changing any of its values (Font().SetSize(12)) applies at
  // once and ends ParentFont. While ParentFont is set the control follows its
  // parent's font.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  // ---- colour of the control's face; ParentColor follows the parent.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

  // ---- Align
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  // Places this control's aligned children (see the rule above).
  void Realign();
  // The part of the control that aligned children share.
  virtual QRect AlignRect() const { return self_->rect(); }

  // ---- painting
  void Repaint() { RepaintNow(); }
  void Refresh() { RepaintNow(); }
  void Invalidate() { self_->update(); }
  void Update() { self_->repaint(); }
  void BringToFront() { self_->raise(); }
  void SendToBack() { self_->lower(); }

  // ---- mouse events (in the control's own coordinates). A click is a left
  // press and release inside the control; OnClick runs before OnMouseUp.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Runs OnClick as a click of the user would.
  virtual void Click();

  // The TControl behind a widget, or null for a plain Qt widget.
  static TControl* of(QWidget* widget);

 protected:
  // `font`, when given, is the control's own font from the start, as if
  // SetFont followed at once; the control is then never laid out or
  // measured in its parent's font first, work that slows the start.
  TControl(QWidget* self, const char* name, const TFont* font = nullptr);

  // A control whose size waits on work it has put off (a label's
  // measuring, see TLabel) sets boundsPending_; every read or change of its
  // bounds or visibility runs SettleBounds first, so nobody sees the size
  // before that work is done.
  virtual void SettleBounds() {}
  void settle() const {
    if (boundsPending_) const_cast<TControl*>(this)->SettleBounds();
  }
  bool boundsPending_ = false;

  // Subclass hooks.
  virtual void FontChanged();                     // the font changed (own or inherited)
  virtual void ColorChanged();                    // the colour changed
  virtual void RepaintNow();                      // Repaint/Refresh
  virtual void ApplyBounds(const QRect& bounds);  // every bounds change goes here
  // True when OnClick comes from the Qt control itself (buttons).
  virtual bool ClicksFromWidget() const { return false; }

  // Runs a handler under the guard.
  static void fire(const TNotifyEvent& handler, TObject* sender);

  // Called by TControlOf's event overrides.
  void mousePressed(QMouseEvent* event);
  void mouseReleased(QMouseEvent* event);
  void mouseMoved(QMouseEvent* event);
  void mouseDoubleClicked(QMouseEvent* event);
  void afterEvent(QEvent* event);
  void focusEntered(Qt::FocusReason reason);
  void focusLeft(Qt::FocusReason reason);
  // True for a key that this control must not take (it is not on screen or
  // is disabled): the key is dropped.
  bool dropsKey(QEvent* event);
  // The window's focus on this control or inside it goes on.
  void passFocusOn();

  // Applies font_ to the widget (Qt font and text colour).
  void applyQtFont();
  // Applies the face colour to the widget's background role.
  void applyQtColor();

  QWidget* const self_;

 private:
  void fontValuesChanged();
  void parentFontChanged(const TFont& font);
  void parentColorChanged(TColor color);
  void requestParentRealign();

  TFont font_;
  bool parentFont_ = true;
  bool applyingParentFont_ = false;
  TColor color_ = clBtnFace;
  bool parentColor_ = true;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool aligning_ = false;
  bool pressed_ = false;
  TCursor cursor_ = crDefault;

  friend class TForm;
  friend void platform::alignChildren(QWidget* container, const QRect& rect);
  template <class>
  friend class TControlOf;
};

namespace platform {
// Places the aligned children of `container` inside `rect` (the Align rule).
void alignChildren(QWidget* container, const QRect& rect);
// The control after `from` in the focus chain of `window` that can take the
// focus from the keyboard: on screen, enabled, a tab stop, not a read-only
// edit. Null when there is none.
QWidget* nextFocusOnScreen(QWidget* window, QWidget* from);
// The TFont a widget draws with: its own when it is a control or a form.
const TFont* vclFontOf(QWidget* widget);
}  // namespace platform

// A control on the Qt widget class QtBase.
template <class QtBase>
class TControlOf : public QtBase, public TControl {
 public:
  TControlOf(QWidget* parent, const char* name, const TFont* font = nullptr)
      : QtBase(parent), TControl(this, name, font) {}
  // For windows: the flags are the window's from the start.
  TControlOf(QWidget* parent, const char* name, Qt::WindowFlags flags)
      : QtBase(parent, flags), TControl(this, name) {}

 protected:
  bool event(QEvent* e) override {
    // QObject::event deletes the object for DeferredDelete (a form closed
    // with caFree): nothing of it may be touched afterwards.
    if (e->type() == QEvent::DeferredDelete) return QtBase::event(e);
    if (dropsKey(e)) return true;
    const bool handled = QtBase::event(e);
    afterEvent(e);
    return handled;
  }
  void mousePressEvent(QMouseEvent* e) override {
    QtBase::mousePressEvent(e);
    mousePressed(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QtBase::mouseReleaseEvent(e);
    mouseReleased(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QtBase::mouseMoveEvent(e);
    mouseMoved(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QtBase::mouseDoubleClickEvent(e);
    mouseDoubleClicked(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QtBase::focusInEvent(e);
    focusEntered(e->reason());
  }
  void focusOutEvent(QFocusEvent* e) override {
    QtBase::focusOutEvent(e);
    focusLeft(e->reason());
  }
};
