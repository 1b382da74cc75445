/*
 * Decides which file dlopen receives as the native core library and gathers the facts that choice
 * rests on. currentNativeLibrarySearch reads the override variable, the absolute path of the file
 * holding this code and the working directory. chooseNativeLibrary tries three places in order:
 * the override directory alone, then the copy beside that file, then build/native when the program
 * sits inside the working directory's build folder. Each outcome carries a reason for failure
 * texts, and the last resort is the bare name for the system search.
 */
#include "app/src/bridge/api/native_library_search.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/async/failure.h"

namespace torvane::app::bridge {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryName = "libnative.so";
constexpr const char* kDirectoryVariable = "TORVANE_NATIVE_DIR";
constexpr const char* kDevelopmentDirectory = "build/native";
constexpr const char* kBuildDirectory = "build";

bool isFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// True only when file lies strictly below directory after both are made canonical. Whole path
// components are compared, so /w/build/app is inside /w/build, while /w/buildx/app and /w/build
// itself are not.
bool isInside(const fs::path& file, const fs::path& directory) {
  std::error_code ec;
  const fs::path inner = fs::weakly_canonical(file, ec);
  const fs::path outer = fs::weakly_canonical(directory, ec);
  if (ec) return false;
  const auto [outerEnd, innerEnd] =
      std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return outerEnd == outer.end() && innerEnd != inner.end();
}

NativeLibraryChoice opened(const fs::path& file, const std::string& why) {
  return {file.string(), "opened " + file.string() + " (" + why + ")"};
}

// Something of this file, to find where it was loaded from.
void anchor() {}

}  // namespace

NativeLibraryChoice chooseNativeLibrary(const NativeLibrarySearch& search) {
  if (search.overrideDirectory) {
    if (!search.overrideDirectory->is_absolute()) {
      throw async::GenericFailure(
          std::string(kDirectoryVariable) + " must name an absolute folder, not \"" +
          search.overrideDirectory->string() +
          "\": a relative one would load the native core from whatever folder the program is "
          "started in");
    }
    // With the override set, a missing file never falls back to the program's own folder; only the
    // bare name is tried.
    const fs::path candidate = *search.overrideDirectory / kLibraryName;
    if (isFile(candidate)) return opened(candidate, std::string("named by ") + kDirectoryVariable);
    return {kLibraryName, std::string("opened ") + kLibraryName +
                              " through the system library search (" + candidate.string() +
                              " does not exist)"};
  }
  const fs::path own = search.programFile.parent_path() / kLibraryName;
  if (isFile(own)) return opened(own, "beside the program");
  const fs::path buildTree = search.workingDirectory / kBuildDirectory;
  const fs::path development = search.workingDirectory / kDevelopmentDirectory / kLibraryName;
  if (isInside(search.programFile, buildTree) && isFile(development)) {
    return opened(development, "the development tree the program runs from");
  }
  return {kLibraryName, std::string("opened ") + kLibraryName +
                            " through the system library search (none beside " +
                            search.programFile.string() + ")"};
}

NativeLibrarySearch currentNativeLibrarySearch() {
  NativeLibrarySearch search;
  if (const char* directory = std::getenv(kDirectoryVariable)) {
    search.overrideDirectory = fs::path(directory);
  }
  Dl_info info{};
  // The address of anchor identifies the file that contains this code; only an absolute file name
  // is accepted.
  const bool found = dladdr(reinterpret_cast<void*>(&anchor), &info) != 0 &&
                     info.dli_fname != nullptr && info.dli_fname[0] == '/';
  // For the main program the loader gives its argv[0], which may be relative.
  std::error_code ec;
  // When dladdr gives nothing usable, /proc/self/exe names the running executable; if reading that
  // link also fails, ec is set and the path is empty.
  search.programFile = found ? fs::path(info.dli_fname) : fs::read_symlink("/proc/self/exe", ec);
  // On failure the working directory is empty, so the build-tree check cannot match a real program
  // path.
  search.workingDirectory = fs::current_path(ec);
  return search;
}

}  // namespace torvane::app::bridge
