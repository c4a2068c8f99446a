# The layout pass of the main window (part of the vlang library). The rules
# are plain C++ over LayoutForm; layout_qt.cpp binds them to the real widgets.
target_sources(vlang PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/layout.h
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_form.h
  ${CMAKE_CURRENT_LIST_DIR}/layout_rules.h
  ${CMAKE_CURRENT_LIST_DIR}/layout_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_sensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_gauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_qt.h
  ${CMAKE_CURRENT_LIST_DIR}/layout_qt.cpp
)
# The real window's controls and its outer size come from the widget layer.
target_link_libraries(vlang PUBLIC vwidgets)
