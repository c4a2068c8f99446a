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
  gtest_discover_tests(layout_window_tests TEST_PREFIX "layout." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# Every label of the main window draws its text inside its box, in every
# language and view.
if(TARGET vui)
  add_executable(label_fit_tests ${CMAKE_CURRENT_LIST_DIR}/label_fit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
  target_link_libraries(label_fit_tests PRIVATE vui vlang vwidgets GTest::gtest)
  gtest_discover_tests(label_fit_tests TEST_PREFIX "layout." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
