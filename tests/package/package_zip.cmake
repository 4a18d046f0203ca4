# Builds the ZIP of the kit with cpack and lists it: it must hold the whole install layout.
# cmake -DBUILD_DIR=<Windows build> -DZIP=<the ZIP cpack writes> -P package_zip.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
message("${ZIP}:\n${listing}")

get_filename_component(top ${ZIP} NAME_WLE)
set(expected
  bin/Kovrim.dll bin/Kovrim.dll.debug
  lib/libKovrim.dll.a lib/Kovrim.lib lib/Kovrim.def
  lib/cmake/Kovrim/KovrimConfig.cmake lib/cmake/Kovrim/KovrimConfigVersion.cmake
  include/kovrim.h include/kovrim_numlib.h include/kovrim_extended.h
  share/kovrim/src/kovrim_extended.c share/kovrim/cmake/mingw-i686.cmake
  share/kovrim/pascal/Kovrim.pas share/kovrim/pascal/fpc-cross.sh
  share/doc/kovrim/README.md share/doc/kovrim/HOST-GUIDE.md share/doc/kovrim/CHANGELOG.md
  share/doc/kovrim/LICENSE share/doc/kovrim/html/index.html
  share/doc/kovrim/examples/c_host/c_host.c
  share/doc/kovrim/examples/cpp_host/CMakeLists.txt share/doc/kovrim/examples/cpp_host/main.cpp
  share/doc/kovrim/examples/msvc_host/msvc_host.c share/doc/kovrim/examples/msvc_host/process_start.c
  share/doc/kovrim/examples/pascal_host/KovrimHost.dpr
  tools/numlib.dll tools/kovhost.exe tools/kovbench.exe)
string(REPLACE "\n" ";" entries "${listing}")
set(passed 0)
set(failed 0)
foreach(file ${expected})
  if("${top}/${file}" IN_LIST entries)
    math(EXPR passed "${passed} + 1")
  else()
    math(EXPR failed "${failed} + 1")
    message("FAILED: ${top}/${file} is not in the ZIP")
  endif()
endforeach()
message("${passed} passed, ${failed} failed")
if(failed)
  message(FATAL_ERROR "the ZIP lacks files of the install layout")
endif()
