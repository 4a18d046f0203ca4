# What a shipped DLL gets: the same bytes from every clean build of a commit, and its debug
# information in a file of its own.
# LLVM's objcopy keeps the PE header's time stamp as the linker left it (binutils' objcopy
# 2.40 writes the time of the copy into it) and clears the checksum that the change voids.
find_program(KOVRIM_LLVM_OBJCOPY NAMES llvm-objcopy-14 llvm-objcopy REQUIRED)

# No link time stamp in the PE header; the debug information moves to <dll>.debug beside the
# DLL, which names it with its CRC in a .gnu_debuglink section (debuggers look there), and the
# DLL keeps only what loading it needs (its symbol table goes too).
function(kovrim_release_dll target)
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  set(dll $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${KOVRIM_LLVM_OBJCOPY} --only-keep-debug ${dll} ${dll}.debug
    COMMAND ${KOVRIM_LLVM_OBJCOPY} --strip-all --add-gnu-debuglink=${dll}.debug ${dll}
    COMMENT "Moving the debug information of ${target} to its .debug file"
    VERBATIM)
endfunction()
