# The native build: the Win32-free rules and arithmetic, their unit tests and the fuzz targets,
# under AddressSanitizer and UndefinedBehaviorSanitizer.
option(KOVRIM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
set(KOVRIM_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")

add_compile_options(-Wall -Wextra -fno-strict-aliasing)
if(KOVRIM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(kovrim_core STATIC ${KOVRIM_PURE_SOURCES})
target_include_directories(kovrim_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)

add_library(numlib_notation STATIC numlib/notation.cpp)
target_include_directories(numlib_notation PUBLIC ${CMAKE_SOURCE_DIR})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*_test.cpp)
foreach(src ${tests})
  get_filename_component(stem ${src} NAME_WE)
  add_executable(native_${stem} ${src})
  target_link_libraries(native_${stem} PRIVATE kovrim_core numlib_notation GTest::gtest_main)
  add_test(NAME native_${stem} COMMAND native_${stem})
endforeach()

# The console host's Win32-free part, with its tests.
include(${CMAKE_SOURCE_DIR}/kovhost/core_sources.cmake)
file(GLOB kovhost_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/kovhost/*_test.cpp)
foreach(src ${kovhost_tests})
  get_filename_component(stem ${src} NAME_WE)
  add_executable(native_kovhost_${stem} ${src})
  target_link_libraries(native_kovhost_${stem} PRIVATE kovhost_core kovrim_core GTest::gtest_main)
  add_test(NAME native_kovhost_${stem} COMMAND native_kovhost_${stem})
endforeach()

# libFuzzer targets: fuzz/<name>_fuzz.cpp, with a corpus of kept inputs in fuzz/corpus/<name>.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${fuzzers})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src})
    target_compile_options(${stem} PRIVATE -fsanitize=fuzzer)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${stem} PRIVATE kovrim_core numlib_notation)
    set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${stem})
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${stem})
    add_test(NAME ${stem}
      COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh $<TARGET_FILE:${stem}> ${corpus} ${work} ${KOVRIM_FUZZ_SECONDS})
  endforeach()
endif()
