// A libnative.so planted where the program is started from. It must never be loaded: loading it
// leaves a mark in the file named by PLANTED_LIBRARY_MARK.
#include <cstdlib>
#include <fstream>

namespace {

__attribute__((constructor)) void leaveMark() {
  if (const char* mark = std::getenv("PLANTED_LIBRARY_MARK")) std::ofstream(mark) << "loaded\n";
}

}  // namespace
