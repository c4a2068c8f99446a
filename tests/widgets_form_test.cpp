// Forms: the modal show and its ways out, the close actions, the outer size,
// the message box that tests answer in place of the user, and the keyboard
// given back to the window once a box closes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "platform/vcl_buttons.h"
#include "platform/vcl_dialogs.h"
#include "platform/vcl_form.h"

namespace {

TEST(Form, ModalShowEndsWithTheButtonsResultOrCancelOnClose) {
  TForm dialog(nullptr, "frmMasterSetting");
  dialog.SetBorderStyle(bsDialog);
  dialog.SetClientSize(337, 154);
  auto* yes = new TButton(&dialog, "sButton1");
  yes->SetModalResult(mrYes);
  QTimer::singleShot(0, yes, [yes] { yes->Click(); });
  EXPECT_EQ(dialog.ShowModal(), mrYes);
  EXPECT_FALSE(dialog.isVisible());

  // A handler that closes the form itself, as the question dialog's do.
  yes->SetModalResult(mrNone);
  yes->OnClick = [&](TObject*) { dialog.Close(); };
  QTimer::singleShot(0, yes, [yes] { yes->Click(); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(Form, CloseActionsKeepHideOrFreeTheForm) {
  QPointer<TForm> form = new TForm(nullptr, "frm");
  int closes = 0;
  TCloseAction next = caNone;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    ++closes;
    action = next;
  };
  form->show();
  form->Close();
  EXPECT_TRUE(form->isVisible()) << "caNone keeps it open";
  next = caHide;
  form->Close();
  EXPECT_FALSE(form->isVisible());
  form->show();
  next = caFree;
  form->Close();
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull()) << "caFree deletes it once the loop runs";
  EXPECT_EQ(closes, 3);
}

TEST(Form, OuterSizeIsClientPlusFrameAndAFixedBorderKeepsTheSize) {
  platform::setFrameAllowanceOverride(QSize(16, 39));
  TForm form(nullptr, "frmMain");
  form.SetBorderStyle(bsSingle);
  form.SetClientSize(1016, 565);
  EXPECT_EQ(form.ClientWidth(), 1016);
  EXPECT_EQ(form.ClientHeight(), 565);
  EXPECT_EQ(form.Width(), 1032);
  EXPECT_EQ(form.Height(), 604);
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the user cannot resize it";
  form.SetWindowState(wsMaximized);
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_NE(form.minimumSize(), form.maximumSize()) << "a maximised window may grow";
  platform::setFrameAllowanceOverride(std::nullopt);
}

// The outer size the window system reports is taken only once it holds the
// window: none, none drawn, and a frame not yet sized around a window just
// mapped all give the client size plus the allowance.
TEST(Form, OuterSizeTakesOnlyAFrameThatHoldsTheWindow) {
  const QSize client(1016, 565);
  const QSize allowed = client + platform::frameAllowance();
  const struct {
    std::optional<QSize> reported;
    QSize outer;
  } rows[] = {
      {std::nullopt, allowed},      // not shown yet
      {client, allowed},            // shown, no decoration reported
      {QSize(1024, 596), QSize(1024, 596)},  // a real frame
      {QSize(1, 1), allowed},       // mapped, frame not sized yet
      {QSize(2, 596), allowed},     // narrower than the window
      {QSize(1024, 100), allowed},  // lower than the window
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::outerSizeOf(client, row.reported), row.outer)
        << (row.reported ? row.reported->width() : -1) << "x" << (row.reported ? row.reported->height() : -1);
  }
}

TEST(MessageBox, ACaptureTakesTheBoxesInPlaceOfTheUser) {
  platform::MessageCapture capture;
  int shownDuring = 0;
  capture.onShow = [&](const platform::MessageBoxCall& call) {
    ++shownDuring;
    EXPECT_FALSE(call.title.isEmpty());
  };
  ShowMessage(QStringLiteral("У вас уже запущена одна копия приложения"));
  EXPECT_EQ(capture.count(), 1);
  EXPECT_EQ(capture.texts().front(), QStringLiteral("У вас уже запущена одна копия приложения"));
  EXPECT_EQ(shownDuring, 1);
}

// Whatever box of the tool closes, the window it came from is the active
// one again and the control that had the keyboard there has it again: no
// window manager is asked to give it back (offscreen there is none, and
// under X without one the focus would stay on the root window). Each box
// is closed by its own button as soon as it is the active window.
TEST(ModalBox, TheWindowItCameFromTakesTheKeyboardBack) {
  TForm window(nullptr, "frmMain");
  window.SetClientSize(400, 300);
  auto* first = new TButton(&window, "btFirst");
  first->SetBounds(10, 10, 75, 25);
  auto* second = new TButton(&window, "btSecond");
  second->SetBounds(100, 10, 75, 25);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const auto modalForm = [] {
    TForm dialog(nullptr, "frmMasterSetting");
    dialog.SetBorderStyle(bsDialog);
    dialog.SetClientSize(337, 154);
    auto* no = new TButton(&dialog, "sButton2");
    no->OnClick = [&dialog](TObject*) { dialog.Close(); };
    no->SetFocus();
    dialog.ShowModal();
  };
  const struct {
    const char* name;
    std::function<void()> show;
  } rows[] = {
      {"message box", [] { ShowMessage(QStringLiteral("Введенный адрес уже занят")); }},
      {"error box", [] { Application->ShowException(QStringLiteral("'COMx' is not a valid integer value")); }},
      {"form shown modally", modalForm},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), second);
    bool boxActive = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&boxActive] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr || QApplication::activeWindow() != box) return;
      boxActive = true;
      if (auto* button = box->findChild<QAbstractButton*>()) button->click();
    });
    closer.start();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    watchdog.start(10000);
    row.show();
    closer.stop();
    watchdog.stop();
    ASSERT_TRUE(boxActive) << "the box never had the keyboard";

    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }, 2000))
        << "the window did not take the focus back";
    EXPECT_EQ(QApplication::focusWidget(), second);
    // A key given now reaches the window's control: Tab moves on from it.
    QWindowSystemInterface::handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), first);
  }
}

}  // namespace
