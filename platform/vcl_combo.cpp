#include "platform/vcl_combo.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>

// ------------------------------------------------------------ TComboItems

int TComboItems::Count() const { return box_.count(); }

QString TComboItems::Strings(int index) const { return box_.itemText(index); }

namespace {
// Qt chooses the first item when one is added to an empty list and keeps
// the text field in step with the choice; the platform does neither. The
// guard puts back what the list showed before a change of its items.
class KeepChoice {
 public:
  explicit KeepChoice(QComboBox& box)
      : box_(box),
        blocker_(&box),
        index_(box.currentIndex()),
        text_(box.lineEdit() ? box.lineEdit()->text() : QString()) {}
  ~KeepChoice() {
    if (index_ < 0 && box_.currentIndex() >= 0) box_.setCurrentIndex(-1);
    if (box_.lineEdit() && box_.currentIndex() == index_) box_.lineEdit()->setText(text_);
  }

 private:
  QComboBox& box_;
  QSignalBlocker blocker_;
  int index_;
  QString text_;
};
}  // namespace

int TComboItems::Add(const QString& item) {
  KeepChoice keep(box_);
  box_.addItem(item);
  return box_.count() - 1;
}

void TComboItems::Insert(int index, const QString& item) {
  KeepChoice keep(box_);
  box_.insertItem(index, item);
}

void TComboItems::Delete(int index) {
  KeepChoice keep(box_);
  box_.removeItem(index);
}

void TComboItems::Clear() {
  QSignalBlocker blocker(&box_);
  const QString text = box_.lineEdit() ? box_.lineEdit()->text() : QString();
  box_.clear();
  if (box_.lineEdit()) box_.lineEdit()->setText(text);
}

int TComboItems::IndexOf(const QString& item) const {
  for (int i = 0; i < box_.count(); ++i) {
    if (box_.itemText(i).compare(item, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void TComboItems::Assign(const QStringList& items) {
  Clear();
  KeepChoice keep(box_);
  box_.addItems(items);
}

QStringList TComboItems::toStringList() const {
  QStringList list;
  for (int i = 0; i < box_.count(); ++i) list.append(box_.itemText(i));
  return list;
}

// -------------------------------------------------------------- TComboBox

namespace {

// The rows of the drop-down list hold their item's whole ink, accents above
// capitals included ("Č"): the list draws a row's text centred on the
// row's height and clips it to the row, and the font's line height leaves
// no room above its ascent.
class WholeRowDelegate : public QItemDelegate {
 public:
  using QItemDelegate::QItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const QRect ink = metrics.boundingRect(index.data(Qt::DisplayRole).toString());  // from the baseline
    // What reaches past the line's box at one end needs as much room at the
    // other, the line being centred; one pixel more for the rounding of
    // the centring.
    const int over = std::max({0, -ink.top() - metrics.ascent(), ink.bottom() + 1 - metrics.descent()});
    if (over > 0) size.setHeight(std::max(size.height(), metrics.height() + 2 * over + 1));
    return size;
  }
};

}  // namespace

TComboBox::TComboBox(QWidget* parent, const char* name, const TFont* font, TComboBoxStyle style)
    : TControlOf<QComboBox>(parent, name, font) {
  SetColor(clWindow);
  // A list never makes the text field it has no use for: the field is laid
  // out in its font, which loads that font's engine.
  if (style == csDropDown) {
    setEditable(true);
  } else {
    keepListScrollBar();
  }
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(8);
  setContextMenuPolicy(Qt::NoContextMenu);
  // Qt reports a choice of the user, by mouse or keys, through activated();
  // setting the index from code does not emit it.
  connect(this, &QComboBox::activated, this, [this](int index) { userPicked(index); });
  setItemDelegate(new WholeRowDelegate(this));
  SetStyle(style);
  FontChanged();
}

void TComboBox::changeEvent(QEvent* event) {
  TControlOf<QComboBox>::changeEvent(event);
  // The drop-down list draws its rows in the box's font. Qt gives it the
  // font the box has when the list is made, and later only to the list's
  // frame: a box whose font comes after its list (a hidden one at start)
  // would open its list in the font it had before.
  if (event->type() != QEvent::FontChange) return;
  // The list is looked for, not made: view() would make it.
  if (auto* list = findChild<QAbstractItemView*>()) list->setFont(font());
}

void TComboBox::keepListScrollBar() {
  // The window's lists were once made with a text field and switched to a
  // list, and their drop-down lists show the scroll bar that left them: Qt
  // gives the list of a box its scroll bar when it makes the field, and
  // takes it away on the switch only where the style puts the list of an
  // editable box in a popup menu, which is where a list without a field
  // has none from the start.
  QStyleOptionComboBox option;
  initStyleOption(&option);
  if (style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this))
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  option.editable = true;
  if (style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this))
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  QSignalBlocker blocker(this);
  const QString text = Text();
  setEditable(style == csDropDown);
  if (QLineEdit* edit = lineEdit()) {
    setInsertPolicy(QComboBox::NoInsert);
    edit->setText(text);
    if (edit != connectedEdit_) {
      connectedEdit_ = edit;
      connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) { userTyped(t); });
    }
  }
  applyPalette();
}

QString TComboBox::Text() const {
  if (lineEdit()) return lineEdit()->text();
  return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TComboBox::SetText(const QString& text) {
  QSignalBlocker blocker(this);
  if (style_ == csDropDownList || !lineEdit()) {
    // A list without a text field can only show one of its items.
    setCurrentIndex(findText(text, Qt::MatchFixedString));
    return;
  }
  // The platform chooses the item whose text is typed in exactly.
  const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  setCurrentIndex(index);
  lineEdit()->setText(text);
}

void TComboBox::SetItemIndex(int index) {
  QSignalBlocker blocker(this);
  if (index < 0 || index >= count()) index = -1;
  setCurrentIndex(index);
  if (lineEdit()) lineEdit()->setText(index >= 0 ? itemText(index) : QString());
}

void TComboBox::Clear() {
  QSignalBlocker blocker(this);
  clear();
  if (lineEdit()) lineEdit()->clear();
}

void TComboBox::SetSelLength(int length) {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  if (length <= 0) {
    edit->deselect();
    edit->setCursorPosition(start);
  } else {
    edit->setSelection(start, length);
  }
}

void TComboBox::SetBounds(int left, int top, int width, int height) {
  // The height is the list's own: it follows the font.
  (void)height;
  TControl::SetBounds(left, top, width, platform::lineHeight(Font()) + 8);
}

QRect TComboBox::TextRect() const {
  // The text field clips the line edit's text 2 px inside its edges, and
  // the chosen item of a list without a field 1 px inside the style's field.
  if (const QLineEdit* edit = lineEdit()) return edit->geometry().adjusted(2, 0, -2, 0);
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = false;
  option.frame = true;
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
}

int TComboBox::ItemsWidth() const {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) {
    const QString text = itemText(i);
    const QRect ink = metrics.boundingRect(text);
    widest = std::max(widest, std::max(metrics.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left()));
  }
  const QRect room = TextRect();
  return Width() - room.width() + widest;
}

void TComboBox::adjustHeight() {
  TControl::SetBounds(Left(), Top(), Width(), platform::lineHeight(Font()) + 8);
}

void TComboBox::userPicked(int index) {
  if (lineEdit() && index >= 0) {
    QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(itemText(index));
  }
  fire(OnChange, this);
}

void TComboBox::userTyped(const QString& text) {
  // Typing does not choose an item, as on the platform.
  if (currentIndex() >= 0) {
    QSignalBlocker blocker(this);
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  fire(OnChange, this);
}

void TComboBox::userChoose(int index) {
  if (index < 0 || index >= count()) return;
  {
    QSignalBlocker blocker(this);
    setCurrentIndex(index);
  }
  userPicked(index);
}

void TComboBox::showPopup() {
  droppedDown_ = true;
  fire(OnDropDown, this);
  QComboBox::showPopup();
}

void TComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (!droppedDown_) return;
  droppedDown_ = false;
  fire(OnCloseUp, this);
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
  if (pickFromListOnly_) {
    // Qt's closed list steps its item with these keys and picks one by its
    // first letters; Alt+Down, F4 and Space open the list.
    const bool opens = (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) ||
                       event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space;
    const bool steps = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_Left ||
                       event->key() == Qt::Key_Right || event->key() == Qt::Key_PageUp ||
                       event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    const bool types = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (!opens && (steps || types)) {
      event->accept();
      return;
    }
  }
  TControlOf<QComboBox>::keyPressEvent(event);
}

void TComboBox::wheelEvent(QWheelEvent* event) {
  if (pickFromListOnly_) {
    event->accept();
    return;
  }
  TControlOf<QComboBox>::wheelEvent(event);
}

void TComboBox::FontChanged() {
  adjustHeight();
  if (view()) view()->setFont(font());
  applyPalette();
}

void TComboBox::ColorChanged() { applyPalette(); }

void TComboBox::applyPalette() {
  QPalette pal = palette();
  const QColor face = platform::toQColor(Color());
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Base, face);
  }
  setPalette(pal);
  if (lineEdit()) lineEdit()->setPalette(pal);
  update();
}
