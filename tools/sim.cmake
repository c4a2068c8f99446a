# The simulated sensor line as a program, for trying the tool by hand, and
# the link benchmark.
add_executable(velmora_sim ${CMAKE_CURRENT_LIST_DIR}/velmora_sim.cpp)
target_link_libraries(velmora_sim PRIVATE vsim)

if(VELMORA_BENCH AND NOT VELMORA_TSAN)
  add_executable(bench_link ${CMAKE_CURRENT_LIST_DIR}/bench_link.cpp)
  target_link_libraries(bench_link PRIVATE vsim vlink)
endif()
