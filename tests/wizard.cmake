# Tests of the setup wizard (offscreen, against the simulated sensor on a
# pseudo-terminal): the navigation, the measurement steps, the finish, and
# one run of the whole wizard from the search to the monitor, and the input
# given while its handlers hold the window.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(wizard_tests
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_support.h
  ${CMAKE_CURRENT_LIST_DIR}/wizard_navigation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_steps_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_finish_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_lists_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_clocks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard_keys_test.cpp
)
target_include_directories(wizard_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/sim)
target_link_libraries(wizard_tests PRIVATE vui vsim Qt6::Test Qt6::GuiPrivate GTest::gtest)
gtest_discover_tests(wizard_tests
  TEST_PREFIX "wizard."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 180 LABELS wizard ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
