/*
 * Gives each Qt widget the platform's control behaviour: name, bounds, visibility, cursor, focus,
 * a font and colour that can follow the parent control's, alignment of children, and mouse and
 * focus events passed to the platform's handlers. A control's font and colour flow down to every
 * child control whose follow flag is still set, and setting either explicitly clears that flag.
 * Changing the bounds or visibility of an aligned control asks its parent to realign, which places
 * the children again through ApplyBounds, and the parent's aligning_ flag stops that loop from
 * re-entering. Handlers run through runGuarded.
 */
#include "platform/vcl_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <vector>

#include "platform/vcl_application.h"

namespace {

// Only three cursors map to their own Qt shape; any other value gives the arrow, and SetCursor
// handles crDefault by unsetting the cursor instead.
Qt::CursorShape qtCursor(TCursor cursor) {
  switch (cursor) {
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// Joins keyboard modifiers and the buttons held during the event: a drag with Ctrl and the left
// button held gives ssCtrl | ssLeft.
TShiftState shiftOf(const QMouseEvent* e) {
  TShiftState s = 0;
  const Qt::KeyboardModifiers m = e->modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  const Qt::MouseButtons b = e->buttons();
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Returns false for any other button, and the callers then ignore the event.
bool buttonOf(const QMouseEvent* e, TMouseButton& out) {
  switch (e->button()) {
    case Qt::LeftButton:
      out = mbLeft;
      return true;
    case Qt::RightButton:
      out = mbRight;
      return true;
    case Qt::MiddleButton:
      out = mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

TControl::TControl(QWidget* self, const char* name, const TFont* font) : self_(self) {
  self_->setObjectName(QString::fromLatin1(name ? name : ""));
  // Mouse moves are reported without a button held, as on the platform.
  self_->setMouseTracking(true);
  // No control shows a tooltip.
  self_->setToolTip(QString());
  // An explicit font detaches the control from its parent's font; otherwise it starts as a copy of
  // the parent control's font, where the parent is a TControl.
  if (font != nullptr) {
    font_ = *font;
    parentFont_ = false;
  } else if (const TFont* parentFont = platform::vclFontOf(self_->parentWidget())) {
    font_ = *parentFont;
  }
  if (TControl* parent = TControl::of(self_->parentWidget())) color_ = parent->color_;
  // Hooked after the copy, so the copy runs no change handling; from here each change of font_, an
  // assignment included, runs fontValuesChanged, which parentFontChanged relies on.
  font_.setOnChange([this] { fontValuesChanged(); });
  applyQtFont();
  // A control made inside a window already on screen shows, as one made
  // before the window was shown does when it is.
  if (!self_->isWindow() && self_->parentWidget() && self_->parentWidget()->isVisible()) {
    self_->setVisible(true);
  }
}

TControl::~TControl() = default;

// Null for a null widget or a plain Qt widget, which callers use to stop at non-platform parents.
TControl* TControl::of(QWidget* widget) { return dynamic_cast<TControl*>(widget); }

// ---------------------------------------------------------------- bounds

void TControl::ApplyBounds(const QRect& bounds) {
  const QRect before = self_->geometry();
  // Equal bounds request no realign, which also ends the chain when alignChildren places a control
  // where it already is.
  if (bounds == before) return;
  self_->setGeometry(bounds);
  // Qt holds back resize events of a hidden widget; the rule needs them now.
  if (bounds.size() != before.size()) Realign();
  // The parent's realign places this control again through ApplyBounds; the parent's aligning_
  // flag stops that when the parent itself is placing it.
  if (align_ != alNone) requestParentRealign();
}

// Negative sizes become zero: SetBounds(0, 0, -5, 10) gives a 0 by 10 rectangle.
void TControl::SetBounds(int left, int top, int width, int height) {
  // Bounds given whole replace whatever waiting work would have given, so
  // they need none of it (a label drops its waiting measurement).
  ApplyBounds(QRect(left, top, std::max(width, 0), std::max(height, 0)));
}

// Each single-value setter goes through the virtual SetBounds, so an override such as the combo
// box's fixed height applies to it too.
void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

// ----------------------------------------------------------------- state

void TControl::SetVisible(bool visible) {
  // Hiding needs no size; showing does.
  if (visible) settle();
  // Returns only when both the flag and Qt already agree, so a widget shown or hidden through Qt
  // directly is still brought in line.
  if (visible_ == visible && self_->isHidden() == !visible) return;
  visible_ = visible;
  self_->setVisible(visible);
  // A hidden control that holds the focus, itself or through a descendant, hands it to the next
  // control on screen.
  if (!visible) passFocusOn();
  if (visible) Realign();
  if (align_ != alNone) requestParentRealign();
}

void TControl::SetEnabled(bool enabled) { self_->setEnabled(enabled); }

void TControl::SetTabStop(bool tabStop) {
  // A control that takes no focus keeps it that way; TabStop only switches between
  // keyboard-and-click and click-only focus.
  if (self_->focusPolicy() == Qt::NoFocus) return;
  self_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TControl::TabStop() const { return (self_->focusPolicy() & Qt::TabFocus) != 0; }

void TControl::SetFocus() { self_->setFocus(Qt::OtherFocusReason); }

void TControl::passFocusOn() {
  QWidget* window = self_->window();
  // A window keeps its own focus; so does any focus outside this control's subtree.
  if (window == self_) return;
  QWidget* focus = window->focusWidget();
  if (focus == nullptr || (focus != self_ && !self_->isAncestorOf(focus))) return;
  if (QWidget* next = platform::nextFocusOnScreen(window, focus)) {
    next->setFocus(Qt::OtherFocusReason);
  } else {
    // With no other control to take it, the focus is cleared rather than left on a hidden control.
    focus->clearFocus();
  }
}

bool TControl::dropsKey(QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
  // Windows, and controls on screen and enabled, handle keys normally; for the rest the caller
  // stops when this returns true.
  if (self_->isWindow() || (OnScreen() && self_->isEnabled())) return false;
  // The focus was left here by a hide Qt did not see: the next key finds a
  // control on screen.
  passFocusOn();
  e->accept();
  return true;
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (cursor == crDefault) {
    self_->unsetCursor();
  } else {
    self_->setCursor(qtCursor(cursor));
  }
}

// ------------------------------------------------------------------ font

void TControl::applyQtFont() {
  self_->setFont(platform::toQFont(font_));
  QPalette pal = self_->palette();
  const QColor text = platform::toQColor(font_.Color());
  // Disabled is left out, so a disabled control keeps the style's greyed text instead of the
  // font's colour.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::WindowText, text);
    pal.setColor(g, QPalette::Text, text);
    pal.setColor(g, QPalette::ButtonText, text);
  }
  self_->setPalette(pal);
}

void TControl::fontValuesChanged() {
  // A change made on the control's own font ends its following of the parent; one passed down by
  // parentFontChanged keeps it, the flag being set around that assignment.
  if (!applyingParentFont_) parentFont_ = false;
  applyQtFont();
  FontChanged();
  // Children that follow this control's font follow it now.
  for (QObject* child : self_->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) {
      if (TControl* c = TControl::of(w); c && c->parentFont_) c->parentFontChanged(font_);
    }
  }
}

void TControl::parentFontChanged(const TFont& font) {
  applyingParentFont_ = true;
  font_ = font;  // runs fontValuesChanged
  applyingParentFont_ = false;
}

void TControl::SetParentFont(bool parentFont) {
  parentFont_ = parentFont;
  if (parentFont) {
    if (const TFont* f = platform::vclFontOf(self_->parentWidget())) parentFontChanged(*f);
  }
}

void TControl::FontChanged() {}

// ---------------------------------------------------------------- colour

void TControl::applyQtColor() {
  QPalette pal = self_->palette();
  pal.setColor(QPalette::Window, platform::toQColor(color_));
  self_->setPalette(pal);
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  // The same colour still runs ColorChanged but passes nothing to children, since theirs already
  // match.
  if (color_ == color) {
    ColorChanged();
    return;
  }
  color_ = color;
  ColorChanged();
  for (QObject* child : self_->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) {
      if (TControl* c = TControl::of(w); c && c->parentColor_) c->parentColorChanged(color_);
    }
  }
}

// Recurses down through every child that follows, stopping at any child with a colour of its own.
void TControl::parentColorChanged(TColor color) {
  color_ = color;
  ColorChanged();
  for (QObject* child : self_->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) {
      if (TControl* c = TControl::of(w); c && c->parentColor_) c->parentColorChanged(color_);
    }
  }
}

void TControl::SetParentColor(bool parentColor) {
  parentColor_ = parentColor;
  if (parentColor) {
    if (TControl* parent = TControl::of(self_->parentWidget())) parentColorChanged(parent->color_);
  }
}

void TControl::ColorChanged() { self_->update(); }

// ----------------------------------------------------------------- Align

void TControl::SetAlign(TAlign align) {
  settle();
  if (align_ == align) return;
  align_ = align;
  requestParentRealign();
}

void TControl::requestParentRealign() {
  if (TControl* parent = TControl::of(self_->parentWidget())) parent->Realign();
}

void TControl::Realign() {
  // Placing children resizes them, and their ApplyBounds asks this parent to realign; the flag
  // drops that nested call.
  if (aligning_) return;
  aligning_ = true;
  platform::alignChildren(self_, AlignRect());
  aligning_ = false;
}

namespace platform {

QWidget* nextFocusOnScreen(QWidget* window, QWidget* from) {
  auto takes = [window](QWidget* w) {
    // Only platform controls in the same window that hold their own focus, take tab focus, are
    // enabled, visible to the window and not read-only edits qualify.
    if (w->window() != window || TControl::of(w) == nullptr || w->focusProxy() != nullptr) return false;
    if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isEnabled() || !w->isVisibleTo(window)) return false;
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit != nullptr && edit->isReadOnly()) return false;
    return true;
  };
  // Walks the focus chain once round, stopping on coming back to the start; null when nothing
  // qualifies.
  for (QWidget* w = from->nextInFocusChain(); w != nullptr && w != from; w = w->nextInFocusChain()) {
    if (takes(w)) return w;
  }
  return nullptr;
}

const TFont* vclFontOf(QWidget* widget) {
  if (TControl* c = TControl::of(widget)) return &c->Font();
  return nullptr;
}

void alignChildren(QWidget* container, const QRect& area) {
  struct Item {
    QWidget* widget;
    TControl* control;
    int order;
  };
  // Buckets indexed by the Align value; controls with alNone or hidden are never added.
  std::vector<Item> items[6];
  int order = 0;
  for (QObject* child : container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    TControl* c = TControl::of(w);
    if (!c || c->Align() == alNone || !c->Visible()) continue;
    c->settle();
    items[c->Align()].push_back({w, c, order++});
  }
  // A stable sort keeps the child order for controls on the same edge coordinate.
  auto sortBy = [](std::vector<Item>& list, auto key) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const Item& a, const Item& b) { return key(a.widget) < key(b.widget); });
  };
  // Nearest to its own edge first, as the platform orders them.
  sortBy(items[alTop], [](QWidget* w) { return w->y(); });
  // Negated bottom edges put the lowest control first: bottoms at 300 and 280 give keys -300 and
  // -280, so the one ending at 300 sits on the bottom edge.
  sortBy(items[alBottom], [](QWidget* w) { return -(w->y() + w->height()); });
  sortBy(items[alLeft], [](QWidget* w) { return w->x(); });
  sortBy(items[alRight], [](QWidget* w) { return -(w->x() + w->width()); });

  // With an area of 400 by 300, an alTop of height 30 and an alLeft of width 100, the top gets 0,0
  // 400x30, the left 0,30 100x270 and an alClient 100,30 300x270.
  QRect rest = area;
  auto place = [](const Item& item, const QRect& r) {
    // Clamped so that when the rest is used up a control gets zero size, never a negative one.
    item.control->ApplyBounds(QRect(r.x(), r.y(), std::max(r.width(), 0), std::max(r.height(), 0)));
  };
  for (const Item& it : items[alTop]) {
    const int h = it.widget->height();
    place(it, QRect(rest.x(), rest.y(), rest.width(), h));
    rest.setTop(rest.top() + h);
  }
  for (const Item& it : items[alBottom]) {
    const int h = it.widget->height();
    place(it, QRect(rest.x(), rest.y() + rest.height() - h, rest.width(), h));
    rest.setHeight(rest.height() - h);
  }
  for (const Item& it : items[alLeft]) {
    const int w = it.widget->width();
    place(it, QRect(rest.x(), rest.y(), w, rest.height()));
    rest.setLeft(rest.left() + w);
  }
  for (const Item& it : items[alRight]) {
    const int w = it.widget->width();
    place(it, QRect(rest.x() + rest.width() - w, rest.y(), w, rest.height()));
    rest.setWidth(rest.width() - w);
  }
  // Every alClient control gets the same remaining rectangle.
  for (const Item& it : items[alClient]) place(it, rest);
}

}  // namespace platform

// -------------------------------------------------------------- painting

void TControl::RepaintNow() { self_->repaint(); }

// ---------------------------------------------------------------- events

void TControl::fire(const TNotifyEvent& handler, TObject* sender) {
  // An empty handler is skipped, so callers may fire unconditionally.
  if (!handler) return;
  runGuarded([&] { handler(sender); });
}

void TControl::Click() { fire(OnClick, self_); }

void TControl::mousePressed(QMouseEvent* e) {
  TMouseButton button;
  if (!buttonOf(e, button)) return;
  // Only a left press arms the click; the release then clicks only if it lands inside the control.
  if (button == mbLeft) pressed_ = true;
  if (OnMouseDown) {
    const QPoint p = e->position().toPoint();
    const TShiftState shift = shiftOf(e);
    runGuarded([&] { OnMouseDown(self_, button, shift, p.x(), p.y()); });
  }
}

void TControl::mouseReleased(QMouseEvent* e) {
  TMouseButton button;
  if (!buttonOf(e, button)) return;
  const QPoint p = e->position().toPoint();
  if (button == mbLeft && pressed_) {
    pressed_ = false;
    // Widgets that click themselves, such as the buttons, report true here and get no second
    // Click.
    if (!ClicksFromWidget() && self_->rect().contains(p)) Click();
  }
  if (OnMouseUp) {
    const TShiftState shift = shiftOf(e);
    runGuarded([&] { OnMouseUp(self_, button, shift, p.x(), p.y()); });
  }
}

void TControl::mouseMoved(QMouseEvent* e) {
  if (!OnMouseMove) return;
  const QPoint p = e->position().toPoint();
  const TShiftState shift = shiftOf(e);
  runGuarded([&] { OnMouseMove(self_, shift, p.x(), p.y()); });
}

void TControl::mouseDoubleClicked(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) fire(OnDblClick, self_);
}

void TControl::focusEntered(Qt::FocusReason reason) {
  // Focus gained back from another window or a closed popup is no new entry.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  fire(OnEnter, self_);
}

void TControl::focusLeft(Qt::FocusReason reason) {
  // Switching to another window or opening a menu does not leave the control.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  fire(OnExit, self_);
}

void TControl::afterEvent(QEvent* e) {
  switch (e->type()) {
    // The flag follows Qt's own show and hide, passing the focus on and reflowing siblings as
    // SetVisible would.
    case QEvent::ShowToParent:
    case QEvent::HideToParent: {
      // Shown or hidden through Qt directly: keep the flag and the rule.
      const bool visible = !self_->isHidden();
      if (visible_ != visible) {
        visible_ = visible;
        if (!visible) passFocusOn();
        if (align_ != alNone) requestParentRealign();
      }
      break;
    }
    case QEvent::Show:
      // Shown, also with its parent: before its first paint the control
      // gets what waited.
      settle();
      break;
    // Children follow the new size, and an aligned control reflows its siblings through the
    // parent.
    case QEvent::Resize:
      Realign();
      if (align_ != alNone) requestParentRealign();
      break;
    default:
      break;
  }
}
