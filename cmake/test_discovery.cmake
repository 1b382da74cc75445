# Registers a test program's tests with CTest by listing them once it is linked. The listing has a
# time limit; a loaded machine (a build beside other builds) needs far more than the default five
# seconds to start a program, and a missed limit fails the build.
function(torvane_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 ${ARGN})
endfunction()
