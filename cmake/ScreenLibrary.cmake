# kovarin_screen_library(<target> SOURCES <files...> DEPENDS <targets...>)
# A library of screens (Qt Widgets, AUTOMOC, the dialog forms of kovarin_resources).
function(kovarin_screen_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  qt_add_library(${target} STATIC ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} kovarin_resources kovarin_ui kovarin_model kovarin_core
    PRIVATE kovarin_warnings)
endfunction()
