# find_package(Kovrim 16 CONFIG REQUIRED) gives the imported target Kovrim::Kovrim: Kovrim.dll
# with its import library and the folder of kovrim.h. Link a host with it, and put the DLL
# (its IMPORTED_LOCATION, $<TARGET_FILE:Kovrim::Kovrim>) beside the host's executable.
#
# Kovrim.dll is a 32-bit Windows DLL: the version file turns a 64-bit project down.
get_filename_component(_kovrim_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(NOT TARGET Kovrim::Kovrim)
  # An MSVC-ABI toolchain (cl, clang-cl, clang for an msvc target) links Kovrim.lib; the
  # mingw-w64 toolchains link libKovrim.dll.a.
  if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
    set(_kovrim_implib "${_kovrim_prefix}/lib/Kovrim.lib")
  else()
    set(_kovrim_implib "${_kovrim_prefix}/lib/libKovrim.dll.a")
  endif()
  add_library(Kovrim::Kovrim SHARED IMPORTED)
  set_target_properties(Kovrim::Kovrim PROPERTIES
    IMPORTED_LOCATION "${_kovrim_prefix}/bin/Kovrim.dll"
    IMPORTED_IMPLIB "${_kovrim_implib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_kovrim_prefix}/include")
  unset(_kovrim_implib)
endif()

unset(_kovrim_prefix)
