# The alarm sound. Qt Multimedia (and with it the sound server's client and
# the codecs) lives only in the module velmora_sound.so, which the small
# library vsound loads with dlopen when the first alarm is to be played: a
# run that never sounds does not load or map any of it. The module is built
# into the run folder, beside the tool, the only folder the tool loads it
# from; a program of the build's own that plays from another folder gets a
# copy of the module beside it (velmora_sound_copy_in): the loader takes no
# link.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
add_library(velmora_sound MODULE
  ${CMAKE_CURRENT_LIST_DIR}/sound_module.h ${CMAKE_CURRENT_LIST_DIR}/sound_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regular_file.h
)
target_include_directories(velmora_sound PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_sound PRIVATE Qt6::Core Qt6::Widgets Qt6::Multimedia)
set_target_properties(velmora_sound PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VELMORA_RUN_DIR})

add_library(vsound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sound_qt.h ${CMAKE_CURRENT_LIST_DIR}/sound_qt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/private_group.h ${CMAKE_CURRENT_LIST_DIR}/private_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_module.h
)
target_include_directories(vsound PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vsound PUBLIC Qt6::Core Qt6::Widgets ${CMAKE_DL_LIBS})
# Whatever links vsound can play: the module is built with it.
add_dependencies(vsound velmora_sound)

# A copy of the module in `folder` (a build folder of test programs), made
# again by the target `name` whenever the module is built anew.
function(velmora_sound_copy_in folder name)
  add_custom_command(OUTPUT ${folder}/velmora_sound.so
    # A link left there by an older build would be copied through.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${folder}/velmora_sound.so
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:velmora_sound> ${folder}/velmora_sound.so
    DEPENDS velmora_sound
    VERBATIM)
  add_custom_target(${name} DEPENDS ${folder}/velmora_sound.so)
endfunction()
