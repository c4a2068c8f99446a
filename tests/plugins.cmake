# Where Qt takes its plugins from in a program started as the tool starts:
# a probe with the tool's application object, copied into run folders of
# the test's making, and stand-in plugins (an image format, a platform
# theme) that mark a file when their code runs.
if(NOT TARGET vwidgets)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(plugins_standin MODULE ${CMAKE_CURRENT_LIST_DIR}/plugins_standin.cpp)
target_link_libraries(plugins_standin PRIVATE Qt6::Gui ${CMAKE_DL_LIBS})
add_library(plugins_standin_theme MODULE ${CMAKE_CURRENT_LIST_DIR}/plugins_standin_theme.cpp)
target_link_libraries(plugins_standin_theme PRIVATE Qt6::Core ${CMAKE_DL_LIBS})
add_executable(plugins_probe ${CMAKE_CURRENT_LIST_DIR}/plugins_probe.cpp)
target_link_libraries(plugins_probe PRIVATE vwidgets)

add_executable(plugins_test
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugins_test.cpp
)
target_link_libraries(plugins_test PRIVATE vwidgets Qt6::Test GTest::gtest)
add_dependencies(plugins_test plugins_standin plugins_standin_theme plugins_probe)
target_compile_definitions(plugins_test PRIVATE
  PLUGINS_PROBE_PROGRAM="$<TARGET_FILE:plugins_probe>"
  PLUGINS_STANDIN="$<TARGET_FILE:plugins_standin>"
  PLUGINS_STANDIN_THEME="$<TARGET_FILE:plugins_standin_theme>")
gtest_discover_tests(plugins_test
  TEST_PREFIX "plugins."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 60 LABELS plugins ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
