# Tests of the unique-number change (offscreen): the number edits, and
# against the simulated sensor the settings column's change (with the
# polling running) and the wizard's, end to end from a manual connection.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(number_tests
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_support.h
  ${CMAKE_CURRENT_LIST_DIR}/number_edit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_focus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_wizard_test.cpp
)
target_include_directories(number_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/sim)
target_link_libraries(number_tests PRIVATE vui vsim Qt6::Test GTest::gtest)
gtest_discover_tests(number_tests
  TEST_PREFIX "number."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 180 LABELS number ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
