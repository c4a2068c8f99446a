# The run folder's pictures and alarm sound, drawn by make_art.py at build
# time (our own artwork; nothing is copied from elsewhere). The app target
# depends on velmora_art so the run folder is complete after a build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VELMORA_ART_FILES
  ${VELMORA_RUN_DIR}/image/2scale.png
  ${VELMORA_RUN_DIR}/image/logo.png
  ${VELMORA_RUN_DIR}/image/28music_off.bmp
  ${VELMORA_RUN_DIR}/image/28music_on.bmp
  ${VELMORA_RUN_DIR}/image/sound_design.bmp
  ${VELMORA_RUN_DIR}/image/header_button.bmp
  ${VELMORA_RUN_DIR}/image/step_plus.bmp
  ${VELMORA_RUN_DIR}/image/step_minus.bmp
  ${VELMORA_RUN_DIR}/Alarm1.wav
)
add_custom_command(
  OUTPUT ${VELMORA_ART_FILES}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_art.py ${VELMORA_RUN_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_art.py
  COMMENT "Drawing the pictures and the alarm sound into the run folder"
  VERBATIM)
add_custom_target(velmora_art ALL DEPENDS ${VELMORA_ART_FILES})
