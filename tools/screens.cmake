# The screenshot tool of the layout pass: renders the main window offscreen
# for several languages to PNG files (run it in the run folder, where the
# window finds its pictures). Built by tools/run.sh with the other tools.
if(TARGET vui)
  add_executable(velmora_screenshots ${CMAKE_CURRENT_LIST_DIR}/screenshots.cpp)
  target_link_libraries(velmora_screenshots PRIVATE vui vlang vwidgets vsim)
  if(TARGET velmora_art)
    add_dependencies(velmora_screenshots velmora_art)
  endif()
  add_dependencies(velmora_tools velmora_screenshots)
endif()
