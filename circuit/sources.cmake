# The circuit engine (circuit/): the netlist reader, the circuit model, modified nodal
# analysis with Newton-Raphson on Eigen's sparse factorisations, and the analyses. circuit_core is its
# Win32-free part, built natively too (tests, fuzzing); circuit_host (host_*.cpp, Windows
# only) makes the plug-in's instances through its exports. kovhost net and the windowed bench
# both link it.
file(GLOB CIRCUIT_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/circuit/*.cpp)
set(CIRCUIT_HOST_SOURCES ${CIRCUIT_CORE_SOURCES})
list(FILTER CIRCUIT_CORE_SOURCES EXCLUDE REGEX "/host_[a-z_]+\\.cpp$")
list(FILTER CIRCUIT_HOST_SOURCES INCLUDE REGEX "/host_[a-z_]+\\.cpp$")
# Eigen is header-only (Debian's libeigen3-dev); the cross build takes the same headers.
find_path(KOVRIM_EIGEN_INCLUDE Eigen/SparseLU PATHS /usr/include/eigen3 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(circuit_core STATIC ${CIRCUIT_CORE_SOURCES})
target_include_directories(circuit_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
target_include_directories(circuit_core SYSTEM PRIVATE ${KOVRIM_EIGEN_INCLUDE})
target_link_libraries(circuit_core PUBLIC kovrim_text)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_library(circuit_host STATIC ${CIRCUIT_HOST_SOURCES})
  target_link_libraries(circuit_host PUBLIC circuit_core refhost)
endif()
