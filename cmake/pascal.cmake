# The Pascal host: tests/pascal_host, built against pascal/Kovrim.pas alone with the Free
# Pascal i386-win32 cross compiler that scripts/fpc-cross.sh makes (KOVRIM_FPC_DIR), and run
# under Wine like the other tests. Without that compiler the host is left out, with a note.
set(KOVRIM_FPC_DIR "" CACHE PATH "Folder of the Free Pascal cross compiler (scripts/fpc-cross.sh)")
install(FILES ${CMAKE_SOURCE_DIR}/pascal/Kovrim.pas DESTINATION share/kovrim/pascal)

# The unit against the C headers: the same names, every size and offset asserted in both.
add_test(NAME pascal_kovrim_pas
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/pascal_host/kovrim_pas_test.py ${CMAKE_SOURCE_DIR})

if(NOT KOVRIM_FPC_DIR OR NOT EXISTS ${KOVRIM_FPC_DIR}/bin/ppcross386)
  message(STATUS "Pascal host left out: no cross compiler in KOVRIM_FPC_DIR ('${KOVRIM_FPC_DIR}')")
  return()
endif()

set(KOVRIM_PASCAL_UNITS ${CMAKE_BINARY_DIR}/pascal-units)
set(KOVRIM_PASCAL_HOST ${KOVRIM_BIN}/pascal_host.exe)
file(MAKE_DIRECTORY ${KOVRIM_PASCAL_UNITS})
# Delphi mode, as a Delphi host compiles the unit; warnings are errors.
add_custom_command(OUTPUT ${KOVRIM_PASCAL_HOST}
  COMMAND ${KOVRIM_FPC_DIR}/bin/ppcross386 -Twin32 -Mdelphi -O2 -Sew -vew -l-
          -Fu${KOVRIM_FPC_DIR}/rtl-units -Fu${CMAKE_SOURCE_DIR}/pascal
          -FU${KOVRIM_PASCAL_UNITS} -FE${KOVRIM_BIN}
          ${CMAKE_SOURCE_DIR}/tests/pascal_host/pascal_host.pas
  DEPENDS ${CMAKE_SOURCE_DIR}/pascal/Kovrim.pas
          ${CMAKE_SOURCE_DIR}/tests/pascal_host/pascal_host.pas
  COMMENT "Building the Pascal host with Free Pascal")
add_custom_target(pascal_host ALL DEPENDS ${KOVRIM_PASCAL_HOST})
add_dependencies(pascal_host Kovrim numlib)

# The host compares the texts with the list the C++ tests use, given as a Windows path.
string(REPLACE "/" "\\" kovrim_expected_texts "Z:${CMAKE_SOURCE_DIR}/tests/dll/string_table_expected.inc")
# Judged as every test: exit status 0 and its summary of success.
kovrim_add_checked_test(pascal_host_test "^[0-9]+ passed, 0 failed" ${KOVRIM_PASCAL_HOST}
                        ${kovrim_expected_texts})
set_tests_properties(pascal_host_test PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300
  WORKING_DIRECTORY ${KOVRIM_BIN})
