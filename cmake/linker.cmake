# Links with lld where it is installed: the test programs carry the debug information of the whole
# application, and after a change to one screen every program that uses it is linked again; lld
# links them several times faster than the default linker. Without lld nothing changes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TORVANE_LINKER_LLD)
if(TORVANE_LINKER_LLD)
  add_link_options(-fuse-ld=lld)
endif()
