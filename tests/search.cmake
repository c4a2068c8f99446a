# Tests of finding the sensors: the one-decimal format and the text to
# integer conversion, and end to end the search, the manual connection, the
# first poll and the setup-wizard question against the simulated sensor.

add_executable(search_format_test
  ${CMAKE_CURRENT_LIST_DIR}/search_format_test.cpp
  ${CMAKE_SOURCE_DIR}/ui/format.cpp
  ${CMAKE_SOURCE_DIR}/ui/convert.cpp
)
target_link_libraries(search_format_test PRIVATE vlink Qt6::Core GTest::gtest_main)
gtest_discover_tests(search_format_test TEST_PREFIX "search." PROPERTIES LABELS search)
