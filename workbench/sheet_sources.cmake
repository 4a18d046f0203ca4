# The canvas's circuit without windows (circuit_sheet.*, its wires' router and layout, the check
# of its drawing) and the netlist document it is saved into (netlist_document.*): Win32-free,
# so that they build natively too, with tests/workbench/.
set(WORKBENCH_SHEET_SOURCES ${CMAKE_SOURCE_DIR}/workbench/circuit_sheet.cpp ${CMAKE_SOURCE_DIR}/workbench/wire_route.cpp
    ${CMAKE_SOURCE_DIR}/workbench/drawing_check.cpp ${CMAKE_SOURCE_DIR}/workbench/sheet_layout.cpp
    ${CMAKE_SOURCE_DIR}/workbench/netlist_document.cpp)
add_library(workbench_sheet STATIC ${WORKBENCH_SHEET_SOURCES})
target_include_directories(workbench_sheet PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(workbench_sheet PUBLIC kovrim_host_arithmetic)
