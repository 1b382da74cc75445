# Keeps the debug information out of what is linked (split DWARF): each object's full debug
# information goes to a .dwo file beside it and the object keeps only its line tables and a pointer
# to that file. The ~120 test programs link the application's libraries, and each carried a copy of
# their whole debug information (183 MB of a 190 MB program) written again at every link; now a
# link reads and writes code and line tables only, and the debug information is on disk once. The
# programs and libraries, the bundle's too, still name files and lines in a backtrace, and a
# debugger reads the rest from the .dwo files.
# DWARF 4: Debian 12's addr2line reads split units of that version only.
# Needs lld (linker.cmake) for the index below; without it nothing changes.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gsplit-dwarf TORVANE_SPLIT_DWARF)
if(TORVANE_SPLIT_DWARF AND TORVANE_LINKER_LLD)
  # Only where the build type asks for debug information: -gdwarf-4 alone would turn it on.
  add_compile_options("$<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf;-gdwarf-4>")
  # What stays in a linked file (line tables, address ranges, the names' tables) compresses to a
  # quarter; debuggers and addr2line read it as it is.
  add_link_options("$<$<CONFIG:Debug,RelWithDebInfo>:-Wl,--compress-debug-sections=zlib>")
endif()

# A part of the bundle carries an index of its debug information, so that a debugger started on
# the program finds every name without opening each .dwo file. The test programs go without it:
# it would take the place of the names' tables, which compress far better.
function(torvane_index_debug_info target)
  if(TORVANE_SPLIT_DWARF AND TORVANE_LINKER_LLD)
    target_link_options(${target} PRIVATE "$<$<CONFIG:Debug,RelWithDebInfo>:-Wl,--gdb-index>")
  endif()
endfunction()
