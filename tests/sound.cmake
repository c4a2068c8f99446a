# Tests of the alarm sound player (vsound), offscreen, on the run folder's
# own Alarm1.wav; the machine may have no sound device.
if(NOT TARGET vsound)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test Multimedia)
add_executable(sound_test
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_test.cpp
)
target_compile_definitions(sound_test PRIVATE VELMORA_RUN_DIR="${VELMORA_RUN_DIR}")
target_link_libraries(sound_test PRIVATE vsound vwidgets Qt6::Multimedia Qt6::Test GTest::gtest)
add_dependencies(sound_test sound_module_in_tests)

# The loader alone, which the tests copy into folders of their own.
add_executable(sound_module_probe ${CMAKE_CURRENT_LIST_DIR}/sound_module_probe.cpp)
target_link_libraries(sound_module_probe PRIVATE vsound)
add_dependencies(sound_test sound_module_probe)
target_compile_definitions(sound_test PRIVATE SOUND_PROBE_PROGRAM="$<TARGET_FILE:sound_module_probe>")
if(TARGET velmora_art)
  add_dependencies(sound_test velmora_art)
endif()
gtest_discover_tests(sound_test
  TEST_PREFIX "sound."
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 60 LABELS sound ENVIRONMENT QT_QPA_PLATFORM=offscreen
)
