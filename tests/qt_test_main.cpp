// Entry of the tests that need widgets: one application object for all of
// them, on the offscreen platform, initialised as the entry routine does
// (design fonts registered).

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl_application.h"

int main(int argc, char** argv) {
  // Also when CTest lists the tests, which it does without their environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
