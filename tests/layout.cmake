# Tests of the layout pass: the rules through a fake window with exact
# designed sizes, and the pass on the real main window offscreen.
if(TARGET vlang)
  add_executable(layout_tests
    ${CMAKE_CURRENT_LIST_DIR}/layout_pass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_blocks.cpp)
  target_link_libraries(layout_tests PRIVATE vlang GTest::gtest_main)
  gtest_discover_tests(layout_tests TEST_PREFIX "layout." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

if(TARGET vui)
  add_executable(layout_window_tests ${CMAKE_CURRENT_LIST_DIR}/layout_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
  target_link_libraries(layout_window_tests PRIVATE vui vlang vwidgets GTest::gtest)
  # The screenshot tool, run in the run folder, against the window's own screens.
  if(TARGET velmora_screenshots)
    target_sources(layout_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/layout_screenshots_test.cpp)
    add_dependencies(layout_window_tests velmora_screenshots)
    target_compile_definitions(layout_window_tests PRIVATE
      SCREENSHOTS_PROGRAM="$<TARGET_FILE:velmora_screenshots>" VELMORA_RUN_DIR="${VELMORA_RUN_DIR}")
  endif()
  gtest_discover_tests(layout_window_tests TEST_PREFIX "layout." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# Every text of the main window and the question dialog shows whole, in
# every language and view; the wizard is walked against the simulated sensor.
if(TARGET vui)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(label_fit_tests ${CMAKE_CURRENT_LIST_DIR}/label_fit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
  target_include_directories(label_fit_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/sim)
  target_link_libraries(label_fit_tests PRIVATE vui vlang vwidgets vsim Qt6::Test GTest::gtest)
  gtest_discover_tests(label_fit_tests TEST_PREFIX "layout." DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 180 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
