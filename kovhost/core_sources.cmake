# The Win32-free part of kovhost (temperature watch, CSV lines, plot, destruction
# episodes): linked into kovhost.exe and built natively with its tests under the
# sanitizers.
set(KOVHOST_CORE_SOURCES)
foreach(name alternation_watch csv_writer plot_envelope plot_axis svg_plot destruction_episodes)
  list(APPEND KOVHOST_CORE_SOURCES ${CMAKE_SOURCE_DIR}/kovhost/${name}.cpp)
endforeach()
add_library(kovhost_core STATIC ${KOVHOST_CORE_SOURCES})
target_include_directories(kovhost_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kovhost_core PUBLIC kovrim_text)
