# The native build: the Win32-free rules and arithmetic, their unit tests and the fuzz targets,
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# The sanitizer options are set in the top-level CMakeLists, before the first target.
set(KOVRIM_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")

add_library(numlib_notation STATIC numlib/notation.cpp)
target_include_directories(numlib_notation PUBLIC ${CMAKE_SOURCE_DIR})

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
