/*
 * Implements the one-line edit on top of QLineEdit, mapping alignment, length limit, digit filter,
 * selection and face colour onto the Qt widget. A hidden caret is shown by switching to a shared
 * proxy style whose text cursor width is zero. Taking the focus, or turning read-only, switches
 * back to the normal style. Typed characters pass through OnKeyPress before QLineEdit sees them.
 */
#include "platform/vcl_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QRegularExpressionValidator>

#include "platform/vcl_application.h"

namespace {
// Draws edits without a text cursor: the stand-in for a hidden caret.
class NoCaretStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QStyle* noCaretStyle() {
  // Created once and parented to the application object, so it lives as long as the application.
  // Every edit with a hidden caret shares this one style, which is why applyCaretStyle can compare
  // style pointers.
  static NoCaretStyle* style = [] {
    auto* s = new NoCaretStyle;
    s->setParent(qApp);
    return s;
  }();
  return style;
}

Qt::Alignment qtAlignment(TAlignment a) {
  switch (a) {
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

TEdit::TEdit(QWidget* parent, const char* name, const TFont* font) : TControlOf<QLineEdit>(parent, name, font) {
  SetColor(clWindow);
  setFrame(true);
  // The platform's edits open no context menu of Qt's own and insert no
  // text from a middle click.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAlignment(qtAlignment(alignment_));
  // QLineEdit also emits textChanged for setText, so code changes run OnChange too. Setting the
  // same text again emits nothing.
  connect(this, &QLineEdit::textChanged, this, [this] { fire(OnChange, this); });
  FontChanged();
}

void TEdit::SetText(const QString& text) { QLineEdit::setText(text); }

void TEdit::SetReadOnly(bool readOnly) { QLineEdit::setReadOnly(readOnly); }

void TEdit::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  setAlignment(qtAlignment(alignment));
}

void TEdit::SetMaxLength(int maxLength) {
  // A negative value is stored as 0, and 0 means no limit, handed to Qt as 32767. For example,
  // SetMaxLength(-5) stores 0 and limits the text to 32767 characters.
  maxLength_ = maxLength < 0 ? 0 : maxLength;
  setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SetNumbersOnly(bool numbersOnly) {
  numbersOnly_ = numbersOnly;
  if (numbersOnly) {
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  } else {
    setValidator(nullptr);
  }
}

void TEdit::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FontChanged();
}

int TEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TEdit::SetSelStart(int start) {
  deselect();
  setCursorPosition(start);
}

int TEdit::SelLength() const { return hasSelectedText() ? selectionLength() : 0; }

void TEdit::SetSelLength(int length) {
  const int start = SelStart();
  if (length <= 0) {
    deselect();
    setCursorPosition(start);
    return;
  }
  setSelection(start, length);
}

void TEdit::HideCaret() {
  caretHidden_ = true;
  applyCaretStyle();
}

void TEdit::applyCaretStyle() {
  // A read-only edit draws no caret here anyway.
  if (caretHidden_ && !isReadOnly()) {
    if (style() != noCaretStyle()) setStyle(noCaretStyle());
  } else if (style() == noCaretStyle()) {
    setStyle(nullptr);
  }
  update();
}

void TEdit::focusInEvent(QFocusEvent* event) {
  // Taking the focus makes a new caret, as on the platform.
  if (caretHidden_ && event->reason() != Qt::ActiveWindowFocusReason) {
    caretHidden_ = false;
    applyCaretStyle();
  }
  TControlOf<QLineEdit>::focusInEvent(event);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Only keys that produce exactly one character reach OnKeyPress. If the handler sets the key to
  // null, the key is swallowed. If it sets another character, that character is inserted instead
  // of the typed one, unless the edit is read-only.
  if (OnKeyPress && text.size() == 1) {
    QChar key = text.at(0);
    const QChar typed = key;
    bool ran = false;
    runGuarded([&] {
      OnKeyPress(this, key);
      ran = true;
    });
    if (!ran) return;  // the handler failed: the key goes nowhere
    if (key.isNull()) {
      event->accept();
      return;
    }
    if (key != typed) {
      // The handler typed another character in its place.
      if (!isReadOnly()) insert(QString(key));
      event->accept();
      return;
    }
  }
  TControlOf<QLineEdit>::keyPressEvent(event);
}

void TEdit::FontChanged() {
  // For example, a line height of 13 gives an edit height of 21.
  if (autoSize_) SetHeight(platform::lineHeight(Font()) + 8);
  applyPalette();
}

void TEdit::ColorChanged() { applyPalette(); }

void TEdit::applyPalette() {
  QPalette pal = palette();
  const QColor face = platform::toQColor(Color());
  // The base colour is set in all three colour groups, so the face colour does not change while
  // the window is inactive or the edit is disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Base, face);
  }
  setPalette(pal);
  update();
}

void HideCaret(TEdit* edit) {
  if (edit) edit->HideCaret();
}
