# The host side's Win32-free libraries and their tests once more at -O3 (the Release level),
# beside the tree's own build type: each test passes at both, which shows that no result of
# kovhost, the engine or the bench depends on the optimisation level. Only these libraries and
# tests are built twice (no debug information), so the copy stays cheap.

# kovrim_host_side_o3(TARGET): TARGET_o3, the same library at -O3; the libraries it links that
# have such a copy are replaced by theirs.
function(kovrim_host_side_o3 target)
  set(copy ${target}_o3)
  get_target_property(sources ${target} SOURCES)
  add_library(${copy} STATIC ${sources})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_OPTIONS COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${copy} PROPERTY ${property} ${value})
    endif()
  endforeach()
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libraries ${target} ${property})
    set(mapped)
    foreach(library ${libraries})
      if(TARGET ${library}_o3)
        list(APPEND mapped ${library}_o3)
      elseif(library)
        list(APPEND mapped ${library})
      endif()
    endforeach()
    set_property(TARGET ${copy} PROPERTY ${property} ${mapped})
  endforeach()
  # Last on the line, so that it overrides the build type's level.
  target_compile_options(${copy} PRIVATE -O3 -g0)
endfunction()

foreach(library kovrim_text kovhost_core circuit_core workbench_sheet)
  kovrim_host_side_o3(${library})
endforeach()

# o3_FOLDER_STEM for each tests/FOLDER/STEM_test.cpp, at -O3 against the copies.
function(kovrim_add_o3_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target o3_${folder}_${stem})
    add_executable(${target} ${src})
    target_compile_options(${target} PRIVATE -O3 -g0)
    target_link_libraries(${target} PRIVATE ${ARGN} kovrim_test_main)
    target_link_options(${target} PRIVATE ${KOVRIM_STATIC_LINK})
    kovrim_add_wine_test(${target} "${KOVRIM_GTEST_SUMMARY}")
  endforeach()
endfunction()
kovrim_add_o3_tests(text kovrim_text_o3)
kovrim_add_o3_tests(kovhost kovhost_core_o3 kovrim_core)
kovrim_add_o3_tests(circuit circuit_core_o3)
kovrim_add_o3_tests(workbench workbench_sheet_o3)
