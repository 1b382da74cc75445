// Each file of the application and the native core opens the namespace of its folder, so that a
// line tells which room it is in and a use across layers is written where it happens:
// `native/src/<family>/` is `torvane::native::<family>`, `app/src/features/<screen>/` (and the
// folders inside it) `torvane::app::features::<screen>`, `app/src/<layer>/`
// `torvane::app::<layer>`. The operations the native core exports stay together in
// `torvane::native::ops`, the surface the dispatcher calls, whichever family implements them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> partsOf(const std::string& file) {
  std::vector<std::string> parts;
  for (const auto& part : fs::path(file)) parts.push_back(part.string());
  return parts;
}

// The namespace a file below app/src or native/src belongs in; empty for any other file.
std::string folderNamespace(const std::string& file) {
  const std::vector<std::string> parts = partsOf(file);
  if (parts.size() < 4 || parts[1] != "src") return "";
  if (parts[0] == "native") return "torvane::native::" + parts[2];
  if (parts[0] != "app") return "";
  if (parts[2] != "features") return "torvane::app::" + parts[2];
  return parts.size() > 4 ? "torvane::app::features::" + parts[3] : "torvane::app::features";
}

// A namespace a file may open: its folder's, one nested in it, or, in the native core, the
// operations'.
bool mayOpen(const std::string& file, const std::string& name) {
  const std::string own = folderNamespace(file);
  if (own.empty() || name == own || name.rfind(own + "::", 0) == 0) return true;
  return file.rfind("native/", 0) == 0 && name == "torvane::native::ops";
}

struct Opening {
  std::string file;
  std::string name;
  bool onlyForwardDeclares = false;
};

bool strays(const Opening& opening) {
  return !mayOpen(opening.file, opening.name) && !opening.onlyForwardDeclares;
}

std::vector<Opening> openingsIn(const std::vector<std::string>& tops) {
  static const std::regex opening(R"re(^\s*namespace\s+(torvane(::\w+)*)\s*\{)re");
  static const std::regex forward(R"re(^\s*((class|struct)\s+\w+;)?\s*$)re");
  static const std::regex closing(R"re(^\s*\})re");
  const fs::path root = TORVANE_SOURCE_DIR;
  std::vector<Opening> found;
  for (const std::string& top : tops) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cc") continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      std::smatch match;
      for (std::size_t at = 0; at < lines.size(); ++at) {
        if (!std::regex_search(lines[at], match, opening)) continue;
        Opening block{file, match[1]};
        std::size_t end = at + 1;
        while (end < lines.size() && std::regex_match(lines[end], forward)) ++end;
        block.onlyForwardDeclares =
            end < lines.size() && end > at + 1 && std::regex_search(lines[end], closing);
        found.push_back(block);
      }
    }
  }
  return found;
}

TEST(FolderNamespaces, EachFileOpensTheNamespaceOfItsFolder) {
  const std::vector<Opening> openings = openingsIn({"app/src", "native/src"});
  ASSERT_FALSE(openings.empty());
  std::vector<std::string> astray;
  for (const Opening& opening : openings) {
    if (strays(opening)) astray.push_back(opening.file + " opens " + opening.name);
  }
  EXPECT_TRUE(astray.empty()) << ::testing::PrintToString(astray);
}

// Each way of leaving the folder's namespace is caught.
TEST(FolderNamespaces, EachKindOfStrayNamespaceIsCaught) {
  const std::vector<Opening> astray = {
      {"native/src/sftp/x.cc", "torvane::native"},
      {"native/src/sftp/x.cc", "torvane::native::tunnels"},
      {"app/src/state/tunnels/x.h", "torvane::app"},
      {"app/src/services/x.cc", "torvane::app::state"},
      {"app/src/features/sftp/browser/x.cc", "torvane::app::features"},
      {"app/src/features/sftp/x.cc", "torvane::app::features::common"},
      {"app/src/features/x.h", "torvane::app"},
      {"app/src/state/x.cc", "torvane::native::ops"},
  };
  for (const Opening& opening : astray)
    EXPECT_TRUE(strays(opening)) << opening.file << " opens " << opening.name;

  const std::vector<Opening> inPlace = {
      {"native/src/sftp/x.cc", "torvane::native::sftp"},
      {"native/src/doctor/x.cc", "torvane::native::ops"},
      {"app/src/features/sftp/browser/x.cc", "torvane::app::features::sftp"},
      {"app/src/features/x.h", "torvane::app::features"},
      {"app/src/features/instance_actions/x.h",
       "torvane::app::features::instance_actions::action_runs"},
      {"app/src/bridge/api/x.h", "torvane::app::bridge"},
      {"app/src/features/dashboard/x.h", "torvane::app::features::workspace", true},
  };
  for (const Opening& opening : inPlace)
    EXPECT_FALSE(strays(opening)) << opening.file << " opens " << opening.name;
}

}  // namespace
