# The screenshot tool of the layout pass: renders the main window offscreen
# for several languages to PNG files (run it in the run folder).
if(TARGET vui)
  add_executable(velmora_screenshots ${CMAKE_CURRENT_LIST_DIR}/screenshots.cpp)
  target_link_libraries(velmora_screenshots PRIVATE vui vlang vwidgets)
  set_target_properties(velmora_screenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_RUN_DIR})
  if(TARGET velmora_art)
    add_dependencies(velmora_screenshots velmora_art)
  endif()
endif()
