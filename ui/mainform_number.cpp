// The unique-number change, on the settings column and in the wizard.
//
// Both places run one procedure: open the prompt, take digits, confirm or
// cancel. They differ in where the prompt label goes, in what a new number
// 0 does, in which number lists follow and in whether the status bar is
// written; a NumberChange names the controls and those differences.
//
// The settings column runs this while the polling thread polls the same
// sensor. WriteSetting keeps its request and reply apart from the thread's
// through the port's exchange lock, and the thread reads TheDevice->address
// at the start of each exchange, so setting it is all it takes for the next
// polls to reach the sensor at its new number.

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "lang/slots.h"
#include "link/device.h"
#include "platform/vcl_dialogs.h"
#include "ui/MainForm.h"

namespace {

constexpr int kHighestNumber = 31;  // sensor numbers are 0..31

struct NumberChange {
  TLabel* label;
  TEdit* edit;
  TButton* start;
  TButton* confirm;
  TButton* cancel;
  // The lists that hold the current sensor's entry and follow the change;
  // the first is the one whose numbers count as taken.
  std::vector<TComboBox*> lists;
  bool wizard;
};

NumberChange settingsChange(TfrmMain& m) {
  return {m.lbAddr2, m.edAddr, m.btChangeAddr, m.btOk, m.btCancel, {m.cbAddress}, false};
}

NumberChange wizardChange(TfrmMain& m) {
  return {m.lbStepAddr2, m.edStepAddr, m.btStepChangeAddr, m.btStepOk, m.btStepCancel,
          {m.cbStepAddress, m.cbAddress}, true};
}

// The value of a text of decimal digits only, leading zeros allowed ("007"
// is 7); values above 31 all come back as 32, however long the text. No
// value for an empty text or any other character.
std::optional<int> digitsValue(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  int value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = std::min(value * 10 + (c.unicode() - '0'), kHighestNumber + 1);
  }
  return value;
}

// The prompt names the number in hand. The number stays on the line of the
// word before it: on a line of its own it would read as an item of a list.
QString promptText(int number) {
  QString lead = MsgCurrentNumber;
  while (!lead.isEmpty() && lead.back().isSpace()) lead.chop(1);
  if (!lead.isEmpty()) lead += QChar(0x00A0);
  return lead + QString::number(number) + MsgEnterNewNumber;
}

// A list entry is two blanks and the number (ui::numberListEntry).
std::optional<int> entryNumber(const QString& entry) { return digitsValue(entry.mid(2)); }

bool listed(const TComboBox* list, int number) {
  for (int i = 0; i < list->Items().Count(); ++i)
    if (entryNumber(list->Items().Strings(i)) == number) return true;
  return false;
}

void removeEntry(TComboBox* list, int number) {
  for (int i = list->Items().Count() - 1; i >= 0; --i)
    if (entryNumber(list->Items().Strings(i)) == number) list->Items().Delete(i);
}

// Gives the sensor in hand the number `wanted` and tells whether it took.
// A lost or spoilt reply does not tell: the sensor may have acted on the
// request all the same, and then it answers only to the new number. So the
// new number is asked before the change is given up; a tool that kept the
// old one would be calling a number that nobody answers to any more.
bool changeNumber(int current, int wanted) {
  unsigned char reply[ExchangeResultSize] = {};
  if (TheDevice->WriteSetting(static_cast<std::uint16_t>(current), 0, static_cast<std::uint8_t>(wanted), reply) == 0)
    return true;
  return TheDevice->QueryInfo(static_cast<std::uint16_t>(wanted), reply) == 0;
}

// Whether anything answers at `number` now. The lists hold only what the
// tool found (a manual connection lists one sensor, a sweep may have missed
// one), and a number given to a second sensor cannot be taken back: both
// answer every request to it at once, their replies collide, and neither
// can be reached to be given another. So any reply counts, a spoilt one or
// one naming a model the tool does not know too: a refusal that a stray
// byte caused costs one more confirm, a doubled number a trip to the
// sensors. Only silence lets the change go ahead, and it also makes an
// answer at the new number after a lost reply the sensor's own. A reply
// that comes after the time-out counts as well: the exchange listens on a
// little longer, which a change that cannot be taken back is worth.
bool somethingAnswersAt(int number) { return TheDevice->AnythingAnswers(static_cast<std::uint16_t>(number)); }

void openPrompt(const NumberChange& v) {
  // The start button is hidden while the prompt is open; opening it twice
  // would raise the wizard's label and edit twice.
  if (v.confirm->Visible()) return;
  v.confirm->Show();
  v.cancel->Show();
  v.start->Hide();
  v.label->Font().SetSize(10);
  v.label->SetWidth(150);
  if (v.wizard) {
    v.label->SetLeft(30);
    v.label->SetTop(v.label->Top() - 10);
    v.edit->SetTop(v.edit->Top() - 5);
  } else {
    v.label->SetLeft(18);
    v.label->SetTop(35);
  }
  v.label->SetCaption(promptText(TheDevice->address));
  // Typed or pasted, only digits get into the number.
  if (!v.edit->NumbersOnly()) v.edit->SetNumbersOnly(true);
  v.edit->SetEnabled(true);
  v.edit->SetText(QString());
  v.confirm->SetEnabled(false);
  // The installer types the new number at once.
  v.edit->SetFocus();
}

void closePrompt(const NumberChange& v) {
  const bool wasOpen = v.confirm->Visible();
  // The focus goes back to the start button before the focused confirm or
  // cancel button is hidden; Qt would pass it on along the tab order, to
  // the speed list, where an arrow key sends the sensor a new speed.
  v.start->Show();
  v.start->SetFocus();
  v.confirm->Hide();
  v.cancel->Hide();
  v.label->Font().SetHeight(18);
  v.label->SetWidth(121);
  v.label->SetLeft(44);
  v.label->SetCaption(MsgCurrentNumberLabel);
  // The wizard's label and edit go back down by what opening raised them,
  // so any number of rounds leaves them where they were.
  if (v.wizard && wasOpen) {
    v.label->SetTop(v.label->Top() + 10);
    v.edit->SetTop(v.edit->Top() + 5);
  }
  v.edit->SetEnabled(false);
}

void numberTextChanged(const NumberChange& v) {
  const QString text = v.edit->Text();
  const std::optional<int> value = digitsValue(text);
  v.confirm->SetEnabled(value.has_value());
  // Setting the text runs this handler once more, with "31".
  if (value && *value > kHighestNumber) v.edit->SetText(QString::asprintf("%i", kHighestNumber));
}

void confirmNumber(TfrmMain& m, const NumberChange& v) {
  closePrompt(v);
  const int current = TheDevice->address;
  const QString text = v.edit->Text();

  // Everything is checked before an entry leaves a list or a frame is sent:
  // a refused number leaves the lists and the sensor as they were.
  if (text.isEmpty()) {
    ShowMessage(MsgEmptyValue);
    if (v.wizard) v.edit->SetText(QString::number(current));
    return;
  }
  const std::optional<int> wanted = digitsValue(text);
  if (!wanted || *wanted > kHighestNumber) {
    ShowMessage(MsgEmptyValue);
    v.edit->SetText(QString::number(current));
    return;
  }
  // Two sensors with one number both answer every request to it, and
  // neither can be reached any more. The sensor's own number counts too.
  // A sensor the lists do not hold may have it as well; the settings
  // column sends nothing for 0, so it does not ask there either.
  const bool sends = *wanted != 0 || v.wizard;
  if (listed(v.lists.front(), *wanted) || (sends && somethingAnswersAt(*wanted))) {
    ShowMessage(QStringLiteral("Введенный адрес уже занят"));
    v.edit->SetText(v.lists.front()->Text().mid(2));
    return;
  }

  for (TComboBox* list : v.lists) removeEntry(list, current);
  unsigned char reply[ExchangeResultSize] = {};
  bool failed = false;
  if (*wanted == 0) {
    if (v.wizard) {
      failed = TheDevice->WriteSetting(static_cast<std::uint16_t>(current), 3, 0, reply) != 0;
      TheDevice->address = 0;
    } else {
      ShowMessage(MsgEmptyValue);
    }
  } else if (changeNumber(current, *wanted)) {
    TheDevice->address = static_cast<std::uint16_t>(*wanted);
  } else {
    failed = true;
  }
  // A change the sensor did not answer is said where the link's state is
  // said, so the old number in the edit is not taken for a refusal; a
  // change that took puts back what an earlier failure covered.
  if (failed) m.ShowFooterLinkLost();
  else m.RestoreFooterAfterLoss();

  const int number = TheDevice->address;
  for (TComboBox* list : v.lists) {
    list->Items().Add(ui::numberListEntry(number));
    list->SetItemIndex(list->Items().Count() - 1);
  }
  // Every place that shows the number shows the one the sensor has now:
  // the monitor's edit, too, is seen again after the wizard.
  for (TEdit* edit : {m.edAddr, m.edStepAddr}) edit->SetText(QString::number(number));
  m.StatusBar1->setPanelText(2, MsgUniqueNumber + QString::number(number));
}

void cancelNumber(const NumberChange& v) {
  closePrompt(v);
  v.edit->SetText(QString::number(TheDevice->address));
}

}  // namespace

void TfrmMain::btChangeAddrClick(TObject* /*Sender*/) { openPrompt(settingsChange(*this)); }

void TfrmMain::btOkClick(TObject* /*Sender*/) { confirmNumber(*this, settingsChange(*this)); }

void TfrmMain::btCancelClick(TObject* /*Sender*/) { cancelNumber(settingsChange(*this)); }

void TfrmMain::edAddrChange(TObject* /*Sender*/) { numberTextChanged(settingsChange(*this)); }

void TfrmMain::edAddrKeyPress(TObject* /*Sender*/, QChar& Key) {
  if (Key != QChar(8) && (Key < QLatin1Char('0') || Key > QLatin1Char('9'))) Key = QChar();
}

void TfrmMain::btStepChangeAddrClick(TObject* /*Sender*/) { openPrompt(wizardChange(*this)); }

void TfrmMain::btStepOkClick(TObject* /*Sender*/) { confirmNumber(*this, wizardChange(*this)); }

void TfrmMain::btStepCancelClick(TObject* /*Sender*/) { cancelNumber(wizardChange(*this)); }

void TfrmMain::edStepAddrChange(TObject* /*Sender*/) { numberTextChanged(wizardChange(*this)); }
