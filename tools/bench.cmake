# The benchmarks, run by hand (README, Benchmarks); each one's figures and
# their floors are described at the top of its source. They land in
# build/tools/ with velmora_sim; the suite runs their short forms
# (tests/bench.cmake).
if(NOT VELMORA_BENCH OR VELMORA_TSAN)
  return()
endif()

# One exchange against its wire time, and the CPU while a reply is awaited.
add_executable(bench_link ${CMAKE_CURRENT_LIST_DIR}/bench_link.cpp)
target_link_libraries(bench_link PRIVATE vsim vlink)

# The automatic search, offscreen against the simulated line.
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/bench_search.cpp)
target_link_libraries(bench_search PRIVATE vui vsim)

# The poll cycle and the user-interface thread's share of it.
add_executable(bench_poll ${CMAKE_CURRENT_LIST_DIR}/bench_poll.cpp)
target_link_libraries(bench_poll PRIVATE vui vsim)
# The window's pictures come from the run folder, as the tool finds them.
target_compile_definitions(bench_poll PRIVATE VELMORA_RUN_DIR="${VELMORA_RUN_DIR}")
if(TARGET velmora_art)
  add_dependencies(bench_poll velmora_art)
endif()

# The wizard's threshold steps and mode switches.
add_executable(bench_step ${CMAKE_CURRENT_LIST_DIR}/bench_step.cpp)
target_link_libraries(bench_step PRIVATE vui vsim)

# Start-up: the tool's entry routine and a plain Qt window, each reporting
# its first paint and its idle loop, and the driver that starts them in turn.
add_executable(bench_min_window ${CMAKE_CURRENT_LIST_DIR}/bench_min_window.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/bench_startup_probe.h)
target_link_libraries(bench_min_window PRIVATE Qt6::Widgets)
add_executable(bench_velmora_start ${CMAKE_CURRENT_LIST_DIR}/bench_velmora_start.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/bench_startup_probe.h)
target_link_libraries(bench_velmora_start PRIVATE vui)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE xcb)
target_compile_definitions(bench_startup PRIVATE
  BENCH_MIN_WINDOW="$<TARGET_FILE:bench_min_window>"
  BENCH_VELMORA_START="$<TARGET_FILE:bench_velmora_start>"
  VELMORA_RUN_DIR="${VELMORA_RUN_DIR}")
add_dependencies(bench_startup bench_min_window bench_velmora_start)

# Built by tools/run.sh beside the tool.
add_dependencies(velmora_tools bench_link bench_search bench_poll bench_step bench_startup)
