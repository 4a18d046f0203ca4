# The Windows build: Kovrim.dll, the stand-in numlib.dll, the reference host, tests, benchmarks.
enable_language(RC)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The tests run under Wine, which the toolchain file did not find")
endif()

set(KOVRIM_BIN ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KOVRIM_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KOVRIM_BIN})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# Nothing of the mingw runtime may be needed on a host machine: libgcc, libstdc++ and
# winpthread are linked in.
set(KOVRIM_STATIC_LINK -static -static-libgcc -static-libstdc++)

# Wine for everything that runs at build or test time: a prefix of this build's own.
set(KOVRIM_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KOVRIM_WINE_ENV
    WINEPREFIX=${KOVRIM_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)

# The module is built without C++ exceptions: linked into a DLL, their run-time keeps a
# semaphore, a TLS index and its emergency pool per load that FreeLibrary never gives back
# (host/refusal.h, host/runtime_win32.cpp).
# Copies and fills of a length known only at run time: short ones (up to 256 bytes, where the
# compiler knows the bound) as an inline loop, others through the C library's; never an inline
# `rep movs`, whose start-up costs more than the short texts the module copies.
set(KOVRIM_MODULE_OPTIONS -fno-exceptions -Werror=unused-result
    -mmemcpy-strategy=unrolled_loop:256:noalign,libcall:-1:noalign
    -mmemset-strategy=unrolled_loop:256:noalign,libcall:-1:noalign)
target_compile_options(kovrim_core PRIVATE ${KOVRIM_MODULE_OPTIONS})

# The pictures: each drawn as text in resources/pictures, turned into a .bmp at build time.
file(GLOB KOVRIM_PICTURE_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/pictures/*.txt)
set(KOVRIM_PICTURES)
foreach(txt ${KOVRIM_PICTURE_TEXTS})
  get_filename_component(stem ${txt} NAME_WE)
  set(bmp ${CMAKE_BINARY_DIR}/pictures/${stem}.bmp)
  add_custom_command(OUTPUT ${bmp}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/picture_to_bmp.py ${txt} ${bmp}
    DEPENDS ${txt} ${CMAKE_SOURCE_DIR}/tools/picture_to_bmp.py
    COMMENT "Drawing ${stem}.bmp")
  list(APPEND KOVRIM_PICTURES ${bmp})
endforeach()
add_custom_target(kovrim_pictures DEPENDS ${KOVRIM_PICTURES})

file(GLOB KOVRIM_RC_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/kovrim.rc PROPERTIES
    OBJECT_DEPENDS "${KOVRIM_RC_PARTS};${KOVRIM_PICTURES}")

add_library(Kovrim SHARED
    ${KOVRIM_WIN32_SOURCES}
    ${CMAKE_SOURCE_DIR}/resources/kovrim.rc
    ${CMAKE_SOURCE_DIR}/Kovrim.def)
add_dependencies(Kovrim kovrim_pictures)
set_target_properties(Kovrim PROPERTIES PREFIX "" OUTPUT_NAME Kovrim IMPORT_PREFIX "lib")
target_include_directories(Kovrim PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
target_compile_options(Kovrim PRIVATE ${KOVRIM_MODULE_OPTIONS})
target_link_libraries(Kovrim PRIVATE kovrim_core gdi32 user32)
target_link_options(Kovrim PRIVATE ${KOVRIM_STATIC_LINK} -Wl,--kill-at)
# The linker's own import library would name the plain exports; a C or C++ host calls the
# decorated stdcall names (_GetTypOp@0), so dlltool writes the import library from the .def.
find_program(KOVRIM_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
add_custom_command(TARGET Kovrim POST_BUILD
  COMMAND ${KOVRIM_DLLTOOL} --def ${CMAKE_SOURCE_DIR}/Kovrim.def --dllname Kovrim.dll
          --kill-at --output-lib $<TARGET_LINKER_FILE:Kovrim>
  COMMENT "Writing the import library of Kovrim.dll")
# The same for hosts linked by link.exe or lld-link: -k maps the decorated names to the plain
# exports (without it the loader would look for GetCompo@16).
find_program(KOVRIM_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
set(KOVRIM_MSVC_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/lib/Kovrim.lib)
add_custom_command(TARGET Kovrim POST_BUILD
  COMMAND ${KOVRIM_LLVM_DLLTOOL} -m i386 -k -d ${CMAKE_SOURCE_DIR}/Kovrim.def
          -l ${KOVRIM_MSVC_IMPORT_LIBRARY}
  COMMENT "Writing the MSVC-style import library of Kovrim.dll")
include(cmake/release.cmake)
kovrim_release_binary(Kovrim)

# The test build of the DLL: the same sources and resources, with the module's allocator
# counting and failing allocations when a test asks, through one more export
# (KovrimTestFailAllocationsFrom, host/runtime_win32.cpp). It goes to a folder of its own
# under the same name, is never installed, and the shipped DLL keeps the exports of Kovrim.def.
add_library(Kovrim_allocation_faults SHARED
    ${KOVRIM_WIN32_SOURCES}
    ${CMAKE_SOURCE_DIR}/resources/kovrim.rc
    ${CMAKE_SOURCE_DIR}/Kovrim.def)
add_dependencies(Kovrim_allocation_faults kovrim_pictures)
set_target_properties(Kovrim_allocation_faults PROPERTIES PREFIX "" OUTPUT_NAME Kovrim
    RUNTIME_OUTPUT_DIRECTORY ${KOVRIM_BIN}/allocation-faults
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/allocation-faults)
target_include_directories(Kovrim_allocation_faults PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
target_compile_definitions(Kovrim_allocation_faults PRIVATE KOVRIM_ALLOCATION_FAULTS)
target_compile_options(Kovrim_allocation_faults PRIVATE ${KOVRIM_MODULE_OPTIONS})
target_link_libraries(Kovrim_allocation_faults PRIVATE kovrim_core gdi32 user32)
target_link_options(Kovrim_allocation_faults PRIVATE ${KOVRIM_STATIC_LINK} -Wl,--kill-at)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR}/resources -I${CMAKE_BINARY_DIR}/pictures")

# The stand-in host math library: its own DLL, never part of Kovrim.dll.
add_library(numlib SHARED numlib/exports.cpp numlib/notation.cpp numlib/numlib.def)
set_target_properties(numlib PROPERTIES PREFIX "" OUTPUT_NAME numlib)
target_include_directories(numlib PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
target_link_options(numlib PRIVATE ${KOVRIM_STATIC_LINK} -Wl,--kill-at)
kovrim_release_binary(numlib)  # shipped in the kit's tools

# The unhandled-exception filter that every program of ours installs first thing in main
# (InstallCrashExit): plain C, for the C and C++ programs alike.
add_library(kovrim_crash_exit STATIC ${CMAKE_SOURCE_DIR}/refhost/crash_exit.c)
target_include_directories(kovrim_crash_exit PUBLIC ${CMAKE_SOURCE_DIR})

# The reference host: what the tests, the demo program and the benchmarks drive the DLL with.
file(GLOB KOVRIM_REFHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/refhost/*.cpp)
add_library(refhost STATIC ${KOVRIM_REFHOST_SOURCES}
    ${CMAKE_SOURCE_DIR}/host/structured_catch_win32.cpp)  # the host catches as the module does
target_include_directories(refhost PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
# zlib (Debian's libz-mingw-w64-dev) by its static archive, so that no program of the host side
# needs zlib1.dll; Kovrim.dll itself does not use it.
find_library(KOVRIM_ZLIB NAMES libz.a REQUIRED)
target_link_libraries(refhost PUBLIC kovrim_crash_exit gdi32 user32 ${KOVRIM_ZLIB})
add_dependencies(refhost Kovrim numlib)

add_subdirectory(kovhost)
add_subdirectory(workbench)
add_subdirectory(bench)

# The GoogleTest executables' main: it installs the crash filter first.
add_library(kovrim_test_main STATIC tests/test_main.cpp)
target_link_libraries(kovrim_test_main PUBLIC GTest::gtest kovrim_crash_exit)

# Every test passes only with exit status 0 and its summary of success in its output.
set(KOVRIM_TEST_RUNNER ${CMAKE_CROSSCOMPILING_EMULATOR})
include(cmake/checked_test.cmake)
function(kovrim_add_wine_test name summary)
  kovrim_add_checked_test(${name} "${summary}" $<TARGET_FILE:${name}> ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300
                       WORKING_DIRECTORY ${KOVRIM_BIN})
endfunction()

# One executable per test file, one ctest test per executable: a Wine start per file.
function(kovrim_add_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} kovrim_test_main)
    target_link_options(${target} PRIVATE ${KOVRIM_STATIC_LINK})
    kovrim_add_wine_test(${target} "${KOVRIM_GTEST_SUMMARY}")
  endforeach()
endfunction()
kovrim_add_tests(dll refhost)
# The one test that changes the user's decimal separator (a setting of the Wine prefix that all
# tests share) runs alone, so that no other test reads the separator meanwhile.
set_tests_properties(dll_checking_values_test PROPERTIES RUN_SERIAL TRUE)

# The kit's C host (examples/c_host), built against the public header and the import library
# alone; the kit's test builds it again from the unpacked ZIP.
add_executable(c_host_test examples/c_host/c_host.c)
set_target_properties(c_host_test PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(c_host_test PRIVATE ${CMAKE_SOURCE_DIR}/include)
target_compile_options(c_host_test PRIVATE -pedantic)
target_link_libraries(c_host_test PRIVATE Kovrim)
target_link_options(c_host_test PRIVATE ${KOVRIM_STATIC_LINK})
kovrim_add_wine_test(c_host_test "^[0-9]+ passed, 0 failed")
# A short run of the circuit benchmark: every circuit runs to its end (no figure is judged).
kovrim_add_wine_test(kovrim_circuit_bench "^([0-9]+) of \\1 circuits ran" --quick)
# The same engine beside ngspice (bench/circuit/side_by_side.py), at its smallest size: it
# exits with 1 unless every circuit ran to its end in both.
add_test(NAME kovrim_circuit_side_by_side
         COMMAND python3 ${CMAKE_SOURCE_DIR}/bench/circuit/side_by_side.py ${KOVRIM_BIN} --quick)
set_tests_properties(kovrim_circuit_side_by_side PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300)
# The controlled step beside the fixed one at equal accuracy (bench/circuit/step_choice.py), one
# circuit: it exits with 1 unless every run reached its end.
add_test(NAME kovrim_circuit_step_choice
         COMMAND python3 ${CMAKE_SOURCE_DIR}/bench/circuit/step_choice.py ${KOVRIM_BIN} --quick)
set_tests_properties(kovrim_circuit_step_choice PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300)

# The binary contract by literal numbers: refusal codes, report messages, report texts.
add_executable(c_contract_test tests/c_host/contract_test.c)
set_target_properties(c_contract_test PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(c_contract_test PRIVATE ${CMAKE_SOURCE_DIR}/include)
target_compile_options(c_contract_test PRIVATE -pedantic)
target_link_libraries(c_contract_test PRIVATE Kovrim kovrim_crash_exit user32)
target_link_options(c_contract_test PRIVATE ${KOVRIM_STATIC_LINK})
kovrim_add_wine_test(c_contract_test "^[0-9]+ passed, 0 failed")

# The loader: a DLL that imports the plug-in and calls it from its DllMain, and a host that ends
# its process with that DLL loaded; dll_host_loader_test drives both.
add_library(loader_probe SHARED tests/loader/loader_probe.c)
set_target_properties(loader_probe PROPERTIES PREFIX "" C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_include_directories(loader_probe PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
target_link_libraries(loader_probe PRIVATE Kovrim user32)
target_link_options(loader_probe PRIVATE ${KOVRIM_STATIC_LINK})
add_executable(loader_exit_host tests/loader/exit_host.c)
target_link_libraries(loader_exit_host PRIVATE kovrim_crash_exit)
target_link_options(loader_exit_host PRIVATE ${KOVRIM_STATIC_LINK})
add_dependencies(dll_host_loader_test loader_probe loader_exit_host)

# The test of the harness: a program that ends a thread and then faults must be reported failed.
include(tests/harness/harness.cmake)
kovrim_add_tests(core kovrim_core kovrim_extended)
kovrim_add_tests(text kovrim_text)
kovrim_add_tests(kovhost kovhost_core kovrim_core)
kovrim_add_tests(circuit circuit_core)
kovrim_add_tests(circuit_host circuit_host)
kovrim_add_tests(workbench workbench_sheet)
include(cmake/host_side_o3.cmake)

# Scripts that run kovhost.exe under Wine beside native tools (ngspice, rsvg-convert).
file(GLOB KOVRIM_SCRIPT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*_test.py)
foreach(script ${KOVRIM_SCRIPT_TESTS})
  get_filename_component(stem ${script} NAME_WE)
  add_test(NAME scripts_${stem} COMMAND python3 ${script} ${KOVRIM_BIN})
  set_tests_properties(scripts_${stem} PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300)
endforeach()

include(cmake/pascal.cmake)
include(cmake/docs.cmake)
target_link_libraries(dll_host_version_test PRIVATE version)
add_dependencies(dll_host_out_of_memory_test Kovrim_allocation_faults)
# It stands in for the host's math library too: its conversions are exported by plain name.
target_link_options(dll_host_out_of_memory_test PRIVATE -Wl,--kill-at)

# A host written in C for the MSVC ABI, built with clang and lld-link against Kovrim.lib.
add_subdirectory(tests/msvc_host)

install(TARGETS numlib RUNTIME DESTINATION tools COMPONENT tools)
include(cmake/package.cmake)
