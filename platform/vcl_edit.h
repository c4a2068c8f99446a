#pragma once
// TEdit: a one-line edit.
//
// OnChange runs on every change of the text, the user's and the code's
// (SetText with a different text) alike. OnKeyPress sees each typed
// character first (backspace is 8) and may discard it (Key = 0).
// AutoSize (on by default): the height follows the font (line height + 8).
// The face colour (Color) is the edit's background, also while disabled or
// read-only.

#include <QLineEdit>
#include <QString>

#include "platform/vcl_controls.h"

class TEdit : public TControlOf<QLineEdit> {
  Q_OBJECT
  Q_PROPERTY(QString Text READ Text WRITE SetText)

 public:
  // `font`: the control's own font from the start (see TControl).
  TEdit(QWidget* parent, const char* name, const TFont* font = nullptr);

  QString Text() const { return QLineEdit::text(); }
  void SetText(const QString& text);

  bool ReadOnly() const { return QLineEdit::isReadOnly(); }
  void SetReadOnly(bool readOnly);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);  // 0: no limit
  // Only digits can be typed.
  bool NumbersOnly() const { return numbersOnly_; }
  void SetNumbersOnly(bool numbersOnly);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

  int SelStart() const;
  void SetSelStart(int start);  // moves the caret, clears the selection
  int SelLength() const;
  void SetSelLength(int length);  // from SelStart
  void SelectAll() { QLineEdit::selectAll(); }
  void Clear() { SetText(QString()); }

  // The caret of the edit stays hidden until the edit next takes the focus
  // (as the Windows call HideCaret on the edit's window does). A read-only
  // edit never shows a caret here.
  void HideCaret();
  bool CaretHidden() const { return caretHidden_; }

  TNotifyEvent OnChange;
  TKeyPressEvent OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void FontChanged() override;
  void ColorChanged() override;

 private:
  void applyPalette();
  void applyCaretStyle();

  TAlignment alignment_ = taLeftJustify;
  int maxLength_ = 0;
  bool numbersOnly_ = false;
  bool autoSize_ = true;
  bool caretHidden_ = false;
};

// The Windows call, for the edits: hides the edit's caret (see TEdit::HideCaret).
void HideCaret(TEdit* edit);
