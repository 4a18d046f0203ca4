# The native build: the Win32-free rules and arithmetic, their unit tests and the fuzz targets,
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# The sanitizer options are set in the top-level CMakeLists, before the first target.
set(KOVRIM_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")

add_library(numlib_notation STATIC numlib/notation.cpp)
target_include_directories(numlib_notation PUBLIC ${CMAKE_SOURCE_DIR})

# A test executable and test named PREFIX<stem> for each tests/FOLDER/<stem>_test.cpp, linked
# with the libraries that follow.
function(kovrim_native_tests folder prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${prefix}${stem} ${src})
    target_link_libraries(${prefix}${stem} PRIVATE ${ARGN} GTest::gtest_main)
    add_test(NAME ${prefix}${stem} COMMAND ${prefix}${stem})
    set_tests_properties(${prefix}${stem} PROPERTIES TIMEOUT 300)  # a hang is a failure, as under Wine
  endforeach()
endfunction()

kovrim_native_tests(core native_ kovrim_core numlib_notation kovrim_extended)

# The host side's texts, with their tests.
kovrim_native_tests(text native_text_ kovrim_text)

# The console host's Win32-free part, with its tests.
include(${CMAKE_SOURCE_DIR}/kovhost/core_sources.cmake)
kovrim_native_tests(kovhost native_kovhost_ kovhost_core kovrim_core)

# The circuit engine's Win32-free part, with its tests.
include(${CMAKE_SOURCE_DIR}/circuit/sources.cmake)
kovrim_native_tests(circuit native_circuit_ circuit_core)

# The bench's circuit sheet, with its tests.
include(${CMAKE_SOURCE_DIR}/workbench/sheet_sources.cmake)
kovrim_native_tests(workbench native_workbench_ workbench_sheet)

# libFuzzer targets: fuzz/<name>_fuzz.cpp, with a corpus of kept inputs in fuzz/corpus/<name>.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${fuzzers})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src})
    target_compile_options(${stem} PRIVATE -fsanitize=fuzzer)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${stem} PRIVATE kovrim_core numlib_notation circuit_core)
    set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${stem})
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${stem})
    add_test(NAME ${stem}
      COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh $<TARGET_FILE:${stem}> ${corpus} ${work} ${KOVRIM_FUZZ_SECONDS})
  endforeach()
endif()
