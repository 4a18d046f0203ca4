# The host developer's kit: the install layout, the CMake package, the ZIP, and the tests that
# build hosts from it.
#
#   bin/Kovrim.dll, bin/Kovrim.dll.debug          the DLL (stripped) and its debug information
#   lib/libKovrim.dll.a, lib/Kovrim.lib           import libraries: mingw-w64, MSVC/lld-link
#   lib/Kovrim.def                                the exports, for other toolchains' import libraries
#   lib/cmake/Kovrim/                             find_package(Kovrim): Kovrim::Kovrim
#   include/                                      kovrim.h (records, codes, exports), kovrim_numlib.h
#                                                 (the math library's contract), kovrim_extended.h
#   share/kovrim/src/kovrim_extended.c            the portable extended-value helper, for hosts to compile
#   share/kovrim/cmake/mingw-i686.cmake           the toolchain file for Debian's mingw-w64 compilers
#   share/kovrim/pascal/Kovrim.pas                the Object Pascal unit (cmake/pascal.cmake)
#   share/kovrim/pascal/fpc-cross.sh              builds Free Pascal's i386-win32 cross compiler on Debian
#   share/doc/kovrim/                             the kit's README, HOST-GUIDE.md, html/ (cmake/docs.cmake),
#                                                 CHANGELOG.md, LICENSE
#   share/doc/kovrim/examples/                    the sample hosts: c_host, cpp_host, msvc_host, pascal_host
#   tools/                                        the stand-in numlib.dll, kovhost.exe and kovbench.exe
include(CMakePackageConfigHelpers)

install(TARGETS Kovrim RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES $<TARGET_FILE:Kovrim>.debug DESTINATION bin)
# The kit's .def is the build's without its comments, which name the project's source files.
file(READ ${CMAKE_SOURCE_DIR}/Kovrim.def kovrim_def)
string(REGEX REPLACE "(^|\n)(;[^\n]*\n|\n)+" "\\1" kovrim_def "${kovrim_def}")
file(WRITE ${CMAKE_BINARY_DIR}/kit/Kovrim.def
  "; The exports of Kovrim.dll, stdcall: each name carries the bytes of arguments it removes.\n"
  "${kovrim_def}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Kovrim.def)
install(FILES ${KOVRIM_MSVC_IMPORT_LIBRARY} ${CMAKE_BINARY_DIR}/kit/Kovrim.def DESTINATION lib)
install(FILES include/kovrim.h include/kovrim_numlib.h include/kovrim_extended.h
        DESTINATION include)
install(FILES sdk/kovrim_extended.c DESTINATION share/kovrim/src)
install(FILES cmake/mingw-i686.cmake DESTINATION share/kovrim/cmake)
install(PROGRAMS scripts/fpc-cross.sh DESTINATION share/kovrim/pascal)
install(FILES docs/KIT-README.md DESTINATION share/doc/kovrim RENAME README.md)
install(FILES CHANGELOG.md LICENSE DESTINATION share/doc/kovrim)
install(DIRECTORY examples/ DESTINATION share/doc/kovrim/examples)

write_basic_package_version_file(${CMAKE_BINARY_DIR}/KovrimConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES cmake/KovrimConfig.cmake ${CMAKE_BINARY_DIR}/KovrimConfigVersion.cmake
  DESTINATION lib/cmake/Kovrim)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Kovrim)
set(CPACK_PACKAGE_VENDOR "The Kovrim developers")
set(KOVRIM_ZIP_NAME Kovrim-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_FILE_NAME ${KOVRIM_ZIP_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The kit proven by its users: the ZIP holds the install layout; every sample host is built
# from the unpacked ZIP alone, in an empty folder outside the source tree, with the kit's
# files only, and run under Wine; the installed docs link to nothing the kit lacks.
add_test(NAME package_zip
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DZIP=${CPACK_PACKAGE_DIRECTORY}/${KOVRIM_ZIP_NAME}.zip
          -P ${CMAKE_SOURCE_DIR}/tests/package/package_zip.cmake)
add_test(NAME package_kit_hosts
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/kit_hosts.sh
          ${CPACK_PACKAGE_DIRECTORY}/${KOVRIM_ZIP_NAME}.zip ${CMAKE_CROSSCOMPILING_EMULATOR}
          ${KOVRIM_CLANG} ${KOVRIM_LLD_LINK} "${KOVRIM_FPC_DIR}")
add_test(NAME package_doc_links
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/package/doc_links_test.py
          ${CPACK_PACKAGE_DIRECTORY}/${KOVRIM_ZIP_NAME}.zip)
add_test(NAME reproducible_build
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/reproducible_build.sh
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/reproducible)
set_tests_properties(package_zip PROPERTIES FIXTURES_SETUP kovrim_zip)
set_tests_properties(package_kit_hosts package_doc_links PROPERTIES FIXTURES_REQUIRED kovrim_zip)
set_tests_properties(package_zip package_kit_hosts PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}"
  TIMEOUT 300)
# Two builds of four jobs each: ctest counts them against its -j.
set_tests_properties(reproducible_build PROPERTIES TIMEOUT 900 PROCESSORS 8)
