#pragma once
// TComboBox: a drop-down list, with an editable text field (csDropDown, the
// default) or without (csDropDownList).
//
// OnChange runs only on a choice of the user: picking an item (mouse or
// keys) or typing into the text field. Setting ItemIndex, Text or the items
// from code runs nothing. Typing leaves ItemIndex at -1.
// OnCloseUp runs when the drop-down list closes, before the OnChange of a
// choice made in it.
// As on the original platform, adding items to a list with no item chosen
// chooses none (Qt would choose the first); the height follows the font
// (line height + 8) and is not set by SetBounds/SetHeight.

#include <QComboBox>
#include <QString>
#include <QStringList>

#include "platform/vcl_controls.h"

class TComboBox;

// The list's items, as the platform's TStrings of a combo box.
class TComboItems {
 public:
  explicit TComboItems(TComboBox& box) : box_(box) {}
  int Count() const;
  QString Strings(int index) const;
  QString operator[](int index) const { return Strings(index); }
  int Add(const QString& item);  // returns the new index
  void Insert(int index, const QString& item);
  void Delete(int index);
  void Clear();  // the items only; the text stays as it is
  int IndexOf(const QString& item) const;
  void Assign(const QStringList& items);
  QStringList toStringList() const;

 private:
  TComboBox& box_;
};

class TComboBox : public TControlOf<QComboBox> {
  Q_OBJECT
  Q_PROPERTY(QString Text READ Text WRITE SetText)

 public:
  // `font`: the control's own font from the start (see TControl); `style`:
  // the box's from the start, as SetStyle would set it.
  TComboBox(QWidget* parent, const char* name, const TFont* font = nullptr,
            TComboBoxStyle style = csDropDown);

  TComboItems& Items() { return items_; }
  const TComboItems& Items() const { return items_; }

  int ItemIndex() const { return QComboBox::currentIndex(); }
  // -1 chooses nothing; an index out of range chooses nothing too. The text
  // becomes the item's (or stays, for -1 with an editable field cleared as
  // the platform does).
  void SetItemIndex(int index);
  QString Text() const;
  void SetText(const QString& text);
  // Clears the items and the text.
  void Clear();

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const { return QComboBox::maxVisibleItems(); }
  void SetDropDownCount(int count) { QComboBox::setMaxVisibleItems(count); }
  void SetSelLength(int length);
  bool DroppedDown() const { return droppedDown_; }
  // On: only a pick from the opened list (a click on an item, or Enter)
  // chooses an item. On the closed list the arrow keys, the wheel and typed
  // keys change nothing and run no OnChange; the keys that open the list
  // still open it. Off at start.
  void SetPickFromListOnly(bool on) { pickFromListOnly_ = on; }

  void SetBounds(int left, int top, int width, int height) override;

  // The part of the box in which the chosen item's text shows (the text
  // field less the margins within which it clips the text); the drop-down
  // arrow and the frame take the rest.
  QRect TextRect() const;
  // The width at which the widest item shows whole in TextRect.
  int ItemsWidth() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;

  // For tests: what the user's choice of item `index` does (sets the item,
  // runs OnChange).
  void userChoose(int index);

  void showPopup() override;
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  void FontChanged() override;
  void ColorChanged() override;

 private:
  friend class TComboItems;
  void adjustHeight();
  void keepListScrollBar();
  void applyPalette();
  void userPicked(int index);
  void userTyped(const QString& text);

  TComboItems items_{*this};
  TComboBoxStyle style_ = csDropDown;
  bool droppedDown_ = false;
  bool pickFromListOnly_ = false;
  QLineEdit* connectedEdit_ = nullptr;
};
