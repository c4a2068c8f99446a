# The POSIX serial backend, the look for a line's other holders and the
# Linux port table: plain C++, no Qt, so the link layer stays buildable under
# ThreadSanitizer.
add_library(vserial STATIC
  ${CMAKE_CURRENT_LIST_DIR}/serial_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_holders_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_table_linux.cpp
)
target_include_directories(vserial PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vserial PUBLIC Threads::Threads)
