# The alarm sound through Qt Multimedia: library vsound, apart from the
# widgets so only what plays sound links the multimedia module.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
add_library(vsound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sound_qt.h ${CMAKE_CURRENT_LIST_DIR}/sound_qt.cpp
)
target_include_directories(vsound PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vsound PUBLIC Qt6::Core Qt6::Widgets PRIVATE Qt6::Multimedia)
