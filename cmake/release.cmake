# What a shipped binary gets (the DLL, and the tools of the kit): the same bytes from every
# clean build of a commit, and its debug information in a file of its own.
# binutils' objcopy writes the time of the copy into the PE header unless SOURCE_DATE_EPOCH
# names another (0: none, as the linker leaves it); it writes the right checksum. (LLVM's
# objcopy 14 refuses the symbol table that ld writes into a DLL of this size: "invalid
# SymbolTableIndex".)
find_program(KOVRIM_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
set(KOVRIM_OBJCOPY_FIXED_TIME ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${KOVRIM_OBJCOPY})

# No link time stamp in the PE header; the debug information moves to <file>.debug beside the
# binary, which names it with its CRC in a .gnu_debuglink section (debuggers look there), and
# the binary keeps only what loading it needs (its symbol table goes too).
function(kovrim_release_binary target)
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${KOVRIM_OBJCOPY_FIXED_TIME} --only-keep-debug ${file} ${file}.debug
    COMMAND ${KOVRIM_OBJCOPY_FIXED_TIME} --strip-all --add-gnu-debuglink=${file}.debug ${file}
    COMMENT "Moving the debug information of ${target} to its .debug file"
    VERBATIM)
endfunction()
