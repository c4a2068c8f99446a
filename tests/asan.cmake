# Tests of the sanitizer build only: the tool itself, started as the README
# starts it under the sanitizers, and ended in a way the suite's own windows
# (offscreen) never are.
if(NOT VELMORA_ASAN OR NOT TARGET velmora)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(asan_end_tests ${CMAKE_CURRENT_LIST_DIR}/asan_lost_display_test.cpp)
target_link_libraries(asan_end_tests PRIVATE PkgConfig::XCB GTest::gtest_main)
add_dependencies(asan_end_tests velmora)
target_compile_definitions(asan_end_tests PRIVATE
  VELMORA_PROGRAM="$<TARGET_FILE:velmora>" VELMORA_RUN_DIR="${VELMORA_RUN_DIR}"
  LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tools/lsan.supp")
gtest_discover_tests(asan_end_tests TEST_PREFIX "asan." DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 180 LABELS asan)
