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
target_include_directories(poll_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/sim)
target_link_libraries(poll_tests PRIVATE vui vsim Qt6::Test GTest::gtest)
gtest_discover_tests(poll_tests
  TEST_PREFIX "poll."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 180 LABELS poll ENVIRONMENT QT_QPA_PLATFORM=offscreen
)

# The polling benchmark (tools/bench_poll.cpp), run by hand:
#   build/tools/bench_poll [--quick]
if(VELMORA_BENCH)
  add_executable(bench_poll ${CMAKE_SOURCE_DIR}/tools/bench_poll.cpp)
  target_link_libraries(bench_poll PRIVATE vui vsim)
  set_target_properties(bench_poll PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  # The window's pictures come from the run folder, as the tool finds them.
  target_compile_definitions(bench_poll PRIVATE VELMORA_RUN_DIR="${VELMORA_RUN_DIR}")
  if(TARGET velmora_art)
    add_dependencies(bench_poll velmora_art)
  endif()
endif()

# The threshold-stepping benchmark (tools/bench_step.cpp), run by hand:
#   build/tools/bench_step [--quick]
if(VELMORA_BENCH)
  add_executable(bench_step ${CMAKE_SOURCE_DIR}/tools/bench_step.cpp)
  target_link_libraries(bench_step PRIVATE vui vsim)
  set_target_properties(bench_step PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
