# Tests of the layout pass: the rules through a fake window with exact
# designed sizes, and (once the main window builds) the pass on the real one.
if(TARGET vlang)
  add_executable(layout_tests layout_pass.cpp layout_blocks.cpp)
  target_link_libraries(layout_tests PRIVATE vlang GTest::gtest_main)
  gtest_discover_tests(layout_tests TEST_PREFIX "layout." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
