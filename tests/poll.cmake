# Tests of the polling thread and the live display (offscreen): the polls
# against the simulated sensor through the real port, the display's tables
# on the window itself.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(poll_tests
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poll_support.h
  ${CMAKE_CURRENT_LIST_DIR}/poll_thread_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poll_display_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poll_monitor_test.cpp
)
target_include_directories(poll_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(poll_tests PRIVATE vui vsim Qt6::Test GTest::gtest)
gtest_discover_tests(poll_tests
  TEST_PREFIX "poll."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 180 LABELS poll ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
