# Tests of finding the sensors: the one-decimal format and the text to
# integer conversion, and end to end (offscreen, against the simulated
# sensor through VELMORA_SERIALCOMM) the search, the manual connection, the
# first poll and the setup-wizard question; where the keyboard goes as the
# screens change.

add_executable(search_format_test ${CMAKE_CURRENT_LIST_DIR}/search_format_test.cpp)
target_link_libraries(search_format_test PRIVATE vui GTest::gtest_main)
gtest_discover_tests(search_format_test TEST_PREFIX "search." PROPERTIES LABELS search)

find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(search_tests
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_support.h
  ${CMAKE_CURRENT_LIST_DIR}/search_sweep_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_manual_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_poll_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_question_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_focus_test.cpp
)
target_include_directories(search_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(search_tests PRIVATE vui vsim Qt6::Test Qt6::GuiPrivate GTest::gtest)
# Every sweep of a port waits out the 350 ms time-out of each silent
# number, so a sweep takes about 11 s. The one test that sweeps a silent
# port with no sensor at all is added by name and labelled slow.
gtest_discover_tests(search_tests
  TEST_PREFIX "search."
  TEST_FILTER "-*.Slow_*"
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 180 LABELS search ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
add_test(NAME search.SearchSweep.Slow_NoSensorOnASilentPort
  COMMAND search_tests --gtest_filter=SearchSweep.Slow_NoSensorOnASilentPort)
set_tests_properties(search.SearchSweep.Slow_NoSensorOnASilentPort PROPERTIES
  TIMEOUT 180 LABELS "search;slow" ENVIRONMENT QT_QPA_PLATFORM=offscreen)
