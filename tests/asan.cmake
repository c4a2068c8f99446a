# Tests of the sanitizer build only: the tool itself, started as the README
# starts it under the sanitizers, and ended in a way the suite's own windows
# (offscreen) never are; and the suppressions, which hide no leak of the
# tool's own.
if(NOT VELMORA_ASAN OR NOT TARGET velmora)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
find_package(Fontconfig REQUIRED)
# A leak through fontconfig of the kind the tool's own font code could make,
# for the test that no suppression of the suite hides it.
add_executable(asan_fontconfig_leak ${CMAKE_CURRENT_LIST_DIR}/asan_fontconfig_leak.cpp)
target_link_libraries(asan_fontconfig_leak PRIVATE Fontconfig::Fontconfig)
add_executable(asan_end_tests ${CMAKE_CURRENT_LIST_DIR}/asan_lost_display_test.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/asan_suppressions_test.cpp)
target_link_libraries(asan_end_tests PRIVATE PkgConfig::XCB GTest::gtest_main)
add_dependencies(asan_end_tests velmora asan_fontconfig_leak)
# The lost display's end is the one that leaves fontconfig's caches: it
# alone is given their suppression.
target_compile_definitions(asan_end_tests PRIVATE
  VELMORA_PROGRAM="$<TARGET_FILE:velmora>" VELMORA_RUN_DIR="${VELMORA_RUN_DIR}"
  LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tools/lsan_lost_display.supp"
  FONTCONFIG_LEAK_PROGRAM="$<TARGET_FILE:asan_fontconfig_leak>"
  SUITE_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tools/lsan.supp"
  LOST_DISPLAY_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tools/lsan_lost_display.supp")
gtest_discover_tests(asan_end_tests TEST_PREFIX "asan." DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 180 LABELS asan)
