# Link-layer tests and the simulated sensor line they run against. Built in
# the normal and in the ThreadSanitizer build.

add_library(vsim STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sim/simulated_line.cpp
)
target_include_directories(vsim PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/sim)
target_link_libraries(vsim PUBLIC vlink Threads::Threads)
