# Test programs are built for the checks they run, not for speed or a debugger's every variable:
# they are optimised less than the code they test, with line tables for backtraces but no full
# debug information (a third of the compile time, and most of the disk the build takes), and the
# heavy headers nearly all of them read (GoogleTest, gtkmm, the standard library) are parsed once
# for the whole tree instead of once a file.

# Included by the folder of the tests, for every target in and below it.
add_compile_options(-Og -g1)

find_package(nlohmann_json 3 REQUIRED)

# Headers from outside the project only: a header of ours here would rebuild every test on each
# change to it.
set(TORVANE_TEST_SHARED_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
  <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory> <optional> <set>
  <sstream> <string> <string_view> <vector>)

# Every target defined in dir and the folders below it.
function(torvane_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    torvane_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A precompiled header is used only by a compilation with the same macros and options as the one
# that made it, so every C++ target below dir is compiled with the flags of all the shared headers
# (GoogleTest's, gtkmm's), whether it reads them or not; none is linked with their libraries by it.
# The headers are precompiled once for programs and once for libraries, since position-independent
# executables and position-independent code need different ones.
function(torvane_share_test_headers dir)
  add_library(torvane_test_header_flags INTERFACE)
  target_compile_definitions(torvane_test_header_flags INTERFACE GTEST_HAS_PTHREAD=1)
  target_include_directories(torvane_test_header_flags SYSTEM INTERFACE
    $<TARGET_PROPERTY:nlohmann_json::nlohmann_json,INTERFACE_INCLUDE_DIRECTORIES>)
  set(headers ${TORVANE_TEST_SHARED_HEADERS})
  # Trees that leave the screens out have no gtkmm to share.
  if(TARGET torvane_ui)
    pkg_check_modules(TORVANE_TEST_GTKMM REQUIRED gtkmm-3.0)
    target_include_directories(torvane_test_header_flags SYSTEM INTERFACE ${TORVANE_TEST_GTKMM_INCLUDE_DIRS})
    target_compile_options(torvane_test_header_flags INTERFACE ${TORVANE_TEST_GTKMM_CFLAGS_OTHER})
    list(APPEND headers <gtkmm.h>)
  endif()

  torvane_targets_below(${dir} targets)
  foreach(kind program library)
    set(holder torvane_test_headers_${kind})
    add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cc)
    target_link_libraries(${holder} PRIVATE torvane_test_header_flags)
    target_precompile_headers(${holder} PRIVATE ${headers})
    if(kind STREQUAL program)
      set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${holder} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL EXECUTABLE)
      set(holder torvane_test_headers_program)
    elseif(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      set(holder torvane_test_headers_library)
    else()
      continue()
    endif()
    target_link_libraries(${target} PRIVATE torvane_test_header_flags)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endforeach()
endfunction()
