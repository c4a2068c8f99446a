# Our stand-ins for the platform's visual components, the settings file, the
# single-instance lock, the fonts and the screen helpers: library vwidgets.
# vcl_application.cpp (the application object and runGuarded, which every
# widget handler runs under) is built here too, so any user of the widgets
# links one copy of it.
set(VWIDGETS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/vcl.h
  ${CMAKE_CURRENT_LIST_DIR}/vcl_types.h ${CMAKE_CURRENT_LIST_DIR}/vcl_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_font.h ${CMAKE_CURRENT_LIST_DIR}/vcl_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_graphics.h ${CMAKE_CURRENT_LIST_DIR}/vcl_graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_controls.h ${CMAKE_CURRENT_LIST_DIR}/vcl_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_label.h ${CMAKE_CURRENT_LIST_DIR}/vcl_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_edit.h ${CMAKE_CURRENT_LIST_DIR}/vcl_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_combo.h ${CMAKE_CURRENT_LIST_DIR}/vcl_combo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_buttons.h ${CMAKE_CURRENT_LIST_DIR}/vcl_buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_panel.h ${CMAKE_CURRENT_LIST_DIR}/vcl_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_shape.h ${CMAKE_CURRENT_LIST_DIR}/vcl_shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_paintbox.h ${CMAKE_CURRENT_LIST_DIR}/vcl_paintbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_image.h ${CMAKE_CURRENT_LIST_DIR}/vcl_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_progress.h ${CMAKE_CURRENT_LIST_DIR}/vcl_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_gauge.h ${CMAKE_CURRENT_LIST_DIR}/vcl_gauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_status_bar.h ${CMAKE_CURRENT_LIST_DIR}/vcl_status_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_timer.h ${CMAKE_CURRENT_LIST_DIR}/vcl_timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_action.h ${CMAKE_CURRENT_LIST_DIR}/vcl_action.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_form.h ${CMAKE_CURRENT_LIST_DIR}/vcl_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_dialogs.h ${CMAKE_CURRENT_LIST_DIR}/vcl_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcl_application.h ${CMAKE_CURRENT_LIST_DIR}/vcl_application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_gate.h ${CMAKE_CURRENT_LIST_DIR}/input_gate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/end_signals.h ${CMAKE_CURRENT_LIST_DIR}/end_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_file.h ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regular_file.h
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock.h ${CMAKE_CURRENT_LIST_DIR}/instance_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fonts.h ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen.h ${CMAKE_CURRENT_LIST_DIR}/screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/art.h
  ${CMAKE_CURRENT_LIST_DIR}/qt_plugins.h ${CMAKE_CURRENT_LIST_DIR}/qt_plugins.cpp
)
add_library(vwidgets STATIC ${VWIDGETS_SOURCES})
target_include_directories(vwidgets PUBLIC ${CMAKE_SOURCE_DIR})
# fontconfig answers which family the system sans is (Qt links it already).
find_package(Fontconfig REQUIRED)
target_link_libraries(vwidgets PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets PRIVATE Fontconfig::Fontconfig)
# The qt.conf Qt reads in place of one beside the binary (qt_plugins.h);
# every program that links vwidgets carries it.
qt_add_resources(vwidgets velmora_qt_conf PREFIX "/qt/etc" BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf)
