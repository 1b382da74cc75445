# Compiles through ccache when it is installed. Paths inside the source tree are hashed relative to
# it and the build directory is left out of the hash, so a fresh clone in another folder reuses what
# an earlier build on this machine compiled. Without ccache nothing changes.
find_program(TORVANE_CCACHE ccache)
if(TORVANE_CCACHE)
  set(TORVANE_CCACHE_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${TORVANE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${TORVANE_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TORVANE_CCACHE_LAUNCHER})
endif()
