# Tests of the platform widgets, the settings file and the single-instance
# lock (vwidgets). One executable; its main() makes the application object
# on the offscreen platform.
if(NOT TARGET vwidgets)
  return()
endif()
add_executable(widgets_test
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_label_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_timer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_align_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_display_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_ini_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_lock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets_font_test.cpp
)
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(widgets_test PRIVATE vwidgets Qt6::Test Qt6::GuiPrivate GTest::gtest)
gtest_discover_tests(widgets_test
  TEST_PREFIX "widgets."
  PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# Text measuring against the grapheme-by-grapheme reference, over the texts
# of every language (vlang).
if(TARGET vlang)
  add_executable(widgets_measure_test
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets_measure_test.cpp
  )
  target_link_libraries(widgets_measure_test PRIVATE vwidgets vlang Qt6::Test GTest::gtest)
  gtest_discover_tests(widgets_measure_test
    TEST_PREFIX "widgets."
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
