# The host developer's kit: the install layout, the CMake package, the ZIP, and the tests that
# build hosts against them.
#
#   bin/Kovrim.dll, bin/Kovrim.dll.debug          the DLL (stripped) and its debug information
#   lib/libKovrim.dll.a, lib/Kovrim.lib           import libraries: mingw-w64, MSVC/lld-link
#   lib/Kovrim.def                                the exports, for other toolchains' import libraries
#   lib/cmake/Kovrim/                             find_package(Kovrim): Kovrim::Kovrim
#   include/kovrim.h                              the records, codes and prototypes
#   share/doc/kovrim/                             README.md, CHANGELOG.md, LICENSE
#   share/doc/kovrim/examples/host/               the example host, a CMake project
#   tools/                                        the stand-in numlib.dll and kovhost.exe
include(CMakePackageConfigHelpers)

install(TARGETS Kovrim RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES $<TARGET_FILE:Kovrim>.debug DESTINATION bin)
install(FILES ${KOVRIM_MSVC_IMPORT_LIBRARY} Kovrim.def DESTINATION lib)
install(FILES include/kovrim.h DESTINATION include)
install(FILES README.md CHANGELOG.md LICENSE DESTINATION share/doc/kovrim)
install(DIRECTORY examples/host DESTINATION share/doc/kovrim/examples)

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

# The kit proven by its users: the ZIP holds the install layout; the example host is built
# from a fresh install alone, as a CMake project of its own with the project's toolchain file.
add_test(NAME package_zip
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DZIP=${CPACK_PACKAGE_DIRECTORY}/${KOVRIM_ZIP_NAME}.zip
          -P ${CMAKE_SOURCE_DIR}/tests/package/package_zip.cmake)
add_test(NAME example_host
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/example-host -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
          -P ${CMAKE_SOURCE_DIR}/tests/package/example_host.cmake)
add_test(NAME reproducible_build
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/reproducible_build.sh
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/reproducible)
set_tests_properties(package_zip example_host PROPERTIES ENVIRONMENT "${KOVRIM_WINE_ENV}" TIMEOUT 300)
# Two builds of four jobs each: ctest counts them against its -j.
set_tests_properties(reproducible_build PROPERTIES TIMEOUT 900 PROCESSORS 8)
