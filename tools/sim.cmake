# The simulated sensor line as a program, for trying the tool by hand.
add_executable(velmora_sim ${CMAKE_CURRENT_LIST_DIR}/velmora_sim.cpp)
target_link_libraries(velmora_sim PRIVATE vsim)
