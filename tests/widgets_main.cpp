// Entry of the widget tests: one application object for all of them, on the
// offscreen platform, with the design fonts registered as at start-up.

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/fonts.h"
#include "platform/vcl_application.h"

int main(int argc, char** argv) {
  // Also when CTest lists the tests, which it does without their environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  platform::registerFonts();
  return RUN_ALL_TESTS();
}
