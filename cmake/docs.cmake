# The API reference: HTML made by Doxygen from the comments of the kit's headers, with the
# host guide as a page of it. Part of the default build when Doxygen is there, so that an
# undocumented export or a broken comment fails the build (warnings are errors).
install(FILES ${CMAKE_SOURCE_DIR}/docs/HOST-GUIDE.md DESTINATION share/doc/kovrim)

find_program(KOVRIM_DOXYGEN doxygen)
if(NOT KOVRIM_DOXYGEN)
  message(STATUS "API reference left out: doxygen not found")
  return()
endif()

set(KOVRIM_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
configure_file(${CMAKE_SOURCE_DIR}/docs/Doxyfile.in ${KOVRIM_DOC_DIR}/Doxyfile @ONLY)
add_custom_command(OUTPUT ${KOVRIM_DOC_DIR}/html/index.html
  COMMAND ${KOVRIM_DOXYGEN} ${KOVRIM_DOC_DIR}/Doxyfile
  DEPENDS ${KOVRIM_DOC_DIR}/Doxyfile ${CMAKE_SOURCE_DIR}/include/kovrim.h
          ${CMAKE_SOURCE_DIR}/include/kovrim_numlib.h ${CMAKE_SOURCE_DIR}/include/kovrim_extended.h
          ${CMAKE_SOURCE_DIR}/docs/HOST-GUIDE.md
  WORKING_DIRECTORY ${KOVRIM_DOC_DIR}
  COMMENT "Writing the API reference with Doxygen")
add_custom_target(kovrim_docs ALL DEPENDS ${KOVRIM_DOC_DIR}/html/index.html)
install(DIRECTORY ${KOVRIM_DOC_DIR}/html DESTINATION share/doc/kovrim)
