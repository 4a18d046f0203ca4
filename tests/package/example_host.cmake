# Installs the kit into a fresh prefix and builds the example host from the installed files
# alone, as a host developer does (a CMake project of its own, the project's toolchain file,
# find_package through CMAKE_PREFIX_PATH), then runs it under Wine.
# cmake -DSOURCE_DIR=.. -DBUILD_DIR=<Windows build> -DWORK_DIR=.. -DWINE=.. -P example_host.cmake
cmake_minimum_required(VERSION 3.20)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${prefix}/share/doc/kovrim/examples/host -B ${build}
    -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${build})
# The host's own math library: here the stand-in from the kit's tools.
file(COPY ${prefix}/tools/numlib.dll DESTINATION ${build})
run(${WINE} ${build}/example_host.exe)
