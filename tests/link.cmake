# Link-layer tests, run against the simulated sensor line (sim/). Built in
# the normal and in the ThreadSanitizer build.

add_executable(link_tests
  ${CMAKE_CURRENT_LIST_DIR}/link_frames_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_port_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_in_step_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_stress_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_portlist_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_sim_commands_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_holder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_terminal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_reopen_test.cpp
)
target_link_libraries(link_tests PRIVATE vsim vlink GTest::gtest_main)

# The second program on a line that the holder tests start.
add_executable(link_line_holder ${CMAKE_CURRENT_LIST_DIR}/link_line_holder.cpp)
target_link_libraries(link_line_holder PRIVATE vlink)
# Its wrappers note every node the link layer opens.
target_link_options(link_line_holder PRIVATE "LINKER:--wrap=open,--wrap=open64,--wrap=openat")
add_dependencies(link_tests link_line_holder velmora_sim)
target_compile_definitions(link_tests PRIVATE LINE_HOLDER_PROGRAM="$<TARGET_FILE:link_line_holder>"
                                              VELMORA_SIM_PROGRAM="$<TARGET_FILE:velmora_sim>")
# Each test starts its own pseudo-terminals, so they run in parallel safely.
gtest_discover_tests(link_tests
  TEST_PREFIX "link."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 120 LABELS link
)
