// Which file the binding opens as the native core library.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace torvane::app::bridge {

struct NativeLibrarySearch {
  // TORVANE_NATIVE_DIR, when set: the one place looked at; it must be absolute.
  std::optional<std::filesystem::path> overrideDirectory;
  // The file that holds the binding: the bundle's lib/libtorvane_app.so, or a program that links
  // the binding itself.
  std::filesystem::path programFile;
  std::filesystem::path workingDirectory;
};

struct NativeLibraryChoice {
  // What dlopen is given: a path, or the bare file name for the system's library search.
  std::string target;
  // How it was chosen, for failure texts.
  std::string description;
};

// With the variable, "libnative.so" in its directory when it exists there; a relative directory
// is refused (async::GenericFailure), as it would depend on the working directory. Without it, the
// copy beside the program file (the bundle's own lib/) comes first; build/native/ under the working
// directory counts only for a program of that development tree (inside its build/), so that a
// library planted in whatever directory the program starts from is never opened. Otherwise the
// bare name.
NativeLibraryChoice chooseNativeLibrary(const NativeLibrarySearch& search);

// The search of this process: its environment, the file this code was loaded from, its
// working directory.
NativeLibrarySearch currentNativeLibrarySearch();

}  // namespace torvane::app::bridge
