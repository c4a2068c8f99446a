// Entry of the search tests: one application object on the offscreen
// platform, initialised as the entry routine does.

#include <gtest/gtest.h>

#include "platform/vcl_application.h"

int main(int argc, char** argv) {
  // Also when CTest lists the tests, which it does without their environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
