# The canvas's circuit without windows (circuit_sheet.*): Win32-free, so that it builds
# natively too, with tests/workbench/.
add_library(workbench_sheet STATIC ${CMAKE_SOURCE_DIR}/workbench/circuit_sheet.cpp)
target_include_directories(workbench_sheet PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(workbench_sheet PUBLIC kovrim_host_arithmetic)
