# Tests of the main window's start-up, links, exception guard and threads
# (vui), offscreen. The identify timer runs against the simulated sensor.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(ui_tests
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_support.h
  ${CMAKE_CURRENT_LIST_DIR}/ui_startup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_links_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_guard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_thread_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_end_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_sound_load_test.cpp
)
target_link_libraries(ui_tests PRIVATE vui vsim Qt6::Test GTest::gtest)
target_compile_definitions(ui_tests PRIVATE VELMORA_RUN_DIR="${VELMORA_RUN_DIR}")
if(TARGET velmora_art)
  add_dependencies(ui_tests velmora_art)
endif()
# The sound load test plays the first alarm.
add_dependencies(ui_tests sound_module_in_tests)

# The tool's own entry routine, driven to hold a line, for the test of how
# it ends on a signal.
add_executable(ui_end_child ${CMAKE_CURRENT_LIST_DIR}/ui_end_child.cpp ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(ui_end_child PRIVATE vui Qt6::GuiPrivate)
add_dependencies(ui_tests ui_end_child)
target_compile_definitions(ui_tests PRIVATE END_CHILD_PROGRAM="$<TARGET_FILE:ui_end_child>")
gtest_discover_tests(ui_tests
  TEST_PREFIX "ui."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 120 LABELS ui ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
