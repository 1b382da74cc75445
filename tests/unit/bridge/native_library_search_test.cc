// Which libnative.so the binding opens, from the variable, the program's own directory and the
// working directory.
#include "app/src/bridge/api/native_library_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/async/failure.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::bridge {
namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch root, and place() plants files under it; a file's content is only
// a marker, since the tests compare chosen paths and never load anything.
class NativeLibrarySearchTest : public ::testing::Test {
 protected:
  // A file at `relative` under the scratch directory.
  fs::path place(const fs::path& relative) {
    const fs::path file = root / relative;
    // Missing parent folders are created, so nested paths such as bundle/lib/libnative.so can be
    // placed in one call.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "ELF";
    return file;
  }

  fixtures::TempDir root{"native-search"};
};

TEST_F(NativeLibrarySearchTest, TheBundlesOwnLibraryComesFirstAndAPlantedOneIsNeverOpened) {
  // One scenario: the libnative.so copies present, the file holding the binding, and the working
  // directory, all relative to root.
  struct Case {
    const char* name;
    std::vector<const char*> libraries;  // libnative.so files present
    const char* program;                 // the file holding the binding
    const char* workingDirectory;
    const char* expected;  // the opened file, or "" for the system search
  };
  for (const auto& [name, libraries, program, workingDirectory, expected] : std::vector<Case>{
           {"bundle beside a planted copy",
            {"bundle/lib/libnative.so", "downloads/build/native/libnative.so"},
            "bundle/lib/libtorvane_app.so",
            "downloads",
            "bundle/lib/libnative.so"},
           {"planted copy only",
            {"downloads/build/native/libnative.so"},
            "bundle/lib/libtorvane_app.so",
            "downloads",
            ""},
           {"development tree",
            {"src/build/native/libnative.so"},
            "src/build/tests/unit_tests",
            "src",
            "src/build/native/libnative.so"},
           {"another tree's build",
            {"other/build/native/libnative.so"},
            "src/build/tests/unit_tests",
            "other",
            ""},
           {"nothing", {}, "bundle/lib/libtorvane_app.so", "downloads", ""},
       }) {
    for (const char* library : libraries) place(library);
    const fs::path programFile = place(program);
    fs::create_directories(root / workingDirectory);

    // The variable is left unset (nullopt), so only the program's folder and the working directory
    // steer the choice; in "planted copy only" the program sits in bundle/lib while the lone
    // library is under downloads/build/native, and the result is the bare name.
    const NativeLibraryChoice choice =
        chooseNativeLibrary({std::nullopt, programFile, root / workingDirectory});

    // An empty expected stands for the bare name libnative.so, which leaves the lookup to the
    // system loader.
    EXPECT_EQ(choice.target, *expected ? (root / expected).string() : "libnative.so") << name;
    EXPECT_FALSE(choice.description.empty()) << name;
    // All cases share root, so the previous case's trees are removed before the next one plants
    // its files; otherwise the first case's bundle library would still be there in later cases.
    fs::remove_all(root.path() / "bundle");
    fs::remove_all(root.path() / "downloads");
    fs::remove_all(root.path() / "src");
    fs::remove_all(root.path() / "other");
  }
}

TEST_F(NativeLibrarySearchTest, TheVariableNamesTheOnlyPlaceLookedAt) {
  const fs::path program = place("bundle/lib/libtorvane_app.so");
  place("bundle/lib/libnative.so");
  const fs::path named = place("named/libnative.so");

  // A named absolute folder wins over the bundle library lying beside the program.
  EXPECT_EQ(chooseNativeLibrary({root / "named", program, root.path()}).target, named.string());
  // When the named folder lacks the library, the choice falls back to the bare name, and the
  // description still names the path it tried.
  const auto missing = chooseNativeLibrary({root / "empty", program, root.path()});
  EXPECT_EQ(missing.target, "libnative.so");
  EXPECT_NE(missing.description.find((root / "empty/libnative.so").string()), std::string::npos)
      << missing.description;
}

TEST_F(NativeLibrarySearchTest, ARelativeVariableIsRefusedWhateverTheWorkingDirectoryHolds) {
  const fs::path program = place("bundle/lib/libtorvane_app.so");
  place("work/lib/libnative.so");
  place("work/libnative.so");
  // Plain, dotted, parent-escaping and empty values are all refused with a failure that quotes the
  // value, even though work/ holds a library at several of those places.
  for (const char* relative : {"lib", ".", "./lib", "../work/lib", ""}) {
    try {
      const auto choice = chooseNativeLibrary({fs::path(relative), program, root / "work"});
      // Reached only when no exception was thrown; it reports what was chosen instead.
      ADD_FAILURE() << "\"" << relative << "\" chose " << choice.target;
    } catch (const async::GenericFailure& failure) {
      EXPECT_NE(failure.printed().find("TORVANE_NATIVE_DIR must name an absolute folder, not \"" +
                                       std::string(relative) + "\""),
                std::string::npos)
          << failure.printed();
    }
  }
}

}  // namespace
}  // namespace torvane::app::bridge
