// The arrows of the architecture, held over every source file: a folder includes only itself and
// the layers below it, the screens' folders include each other one way only, the state topics reach
// each other only by the arrows listed here, no screen reads the raw wire, and a screen calls the
// native core itself only where the README says why. Each failure names the arrow that broke.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& sourceRoot() {
  static const fs::path root = TORVANE_SOURCE_DIR;
  return root;
}

struct Include {
  std::string file;
  std::string target;
};

std::string arrow(const Include& include) {
  return include.file + " includes " + include.target;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The folders at the top of the tree: an include of a file below one of them is an include of ours,
// whichever quotes it is written with.
constexpr std::string_view kOurTops[] = {"app/",    "engine/", "native/", "platform/", "plugins/",
                                         "runner/", "schema/", "tests/",  "torvane/"};

bool isOurs(std::string_view target) {
  return std::any_of(std::begin(kOurTops), std::end(kOurTops),
                     [&](std::string_view top) { return startsWith(target, top); });
}

// Every include of a file of ours in the program's sources, `"a/b.h"` or `<a/b.h>`; tests and
// benchmarks are not layers, and neither is a file beside the includer (no folder in the name).
std::vector<Include> includesIn(const std::vector<std::string>& tops) {
  static const std::regex include(R"re(^\s*#\s*include\s*["<]([^">]+/[^">]+)[">])re");
  std::vector<Include> found;
  for (const std::string& top : tops) {
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot() / top)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cc") continue;
      const std::string file = fs::relative(entry.path(), sourceRoot()).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line)) {
        if (std::regex_search(line, match, include) && isOurs(match[1].str()))
          found.push_back({file, match[1]});
      }
    }
  }
  return found;
}

const std::vector<Include>& includesOfTheSources() {
  static const std::vector<Include> found =
      includesIn({"app", "engine", "native", "platform", "plugins", "runner", "schema"});
  return found;
}

struct Layer {
  std::string_view folder;
  // What its files may include besides their own folder. Installed names: `torvane/engine/` is
  // the engine's public headers, `torvane/plugins/` the native plug-ins', `torvane/schema/` and
  // `app/generated/` what the build generates from the schema.
  std::vector<std::string_view> below;
  // Only the files right in the folder, not those of the folders below it.
  bool filesRightInIt = false;
};

// The most specific folder first: a file belongs to the first layer its path starts with.
const std::vector<Layer>& layers() {
  static const std::vector<Layer> table = {
      {"runner/", {"torvane/engine/", "torvane/plugins/"}},
      {"engine/", {"torvane/engine/"}},
      {"plugins/", {"torvane/plugins/", "torvane/engine/"}},
      {"native/", {"torvane/schema/", "platform/text/"}},
      {"schema/", {"torvane/schema/"}},
      {"platform/text/", {}},
      {"platform/async/", {}},
      {"platform/state/", {"platform/async/"}},
      {"platform/sys/", {"platform/async/"}},
      {"platform/ui/", {"platform/async/", "platform/sys/", "platform/text/"}},
      {"app/src/features/",
       {"app/src/state/", "app/src/services/", "app/src/plugins/", "app/src/bridge/", "app/l10n/",
        "torvane/schema/", "platform/"}},
      {"app/src/state/",
       {"app/src/services/", "app/src/plugins/", "app/src/bridge/", "app/generated/",
        "torvane/schema/", "platform/"}},
      {"app/src/services/", {"app/src/plugins/", "torvane/engine/", "platform/"}},
      {"app/src/plugins/", {"torvane/engine/", "platform/"}},
      {"app/src/bridge/", {"app/generated/", "torvane/schema/", "platform/"}},
      {"app/l10n/", {"platform/"}},
      // The library's entry point wires every layer of the application together.
      {"app/",
       {"app/src/", "app/l10n/", "torvane/engine/", "platform/"},
       /*filesRightInIt=*/true},
  };
  return table;
}

bool inLayer(const std::string& file, const Layer& layer) {
  if (!startsWith(file, layer.folder)) return false;
  return !layer.filesRightInIt || file.find('/', layer.folder.size()) == std::string::npos;
}

const Layer* layerOf(const std::string& file) {
  for (const Layer& layer : layers()) {
    if (inLayer(file, layer)) return &layer;
  }
  return nullptr;
}

// Why an include breaks the layers, or nothing when it keeps them.
std::string brokenArrow(const Include& include) {
  const Layer* layer = layerOf(include.file);
  if (layer == nullptr) return include.file + " is in no layer";
  if (inLayer(include.target, *layer)) return {};
  std::string allowed = "its own folder";
  for (std::string_view below : layer->below) {
    if (startsWith(include.target, below)) return {};
    allowed += ", " + std::string(below);
  }
  return arrow(include) + ": " + std::string(layer->folder) + " may include only " + allowed;
}

TEST(IncludeLayers, EveryFolderIncludesOnlyItselfAndTheLayersBelowIt) {
  std::vector<std::string> wrongWay;
  for (const Include& include : includesOfTheSources()) {
    if (std::string broken = brokenArrow(include); !broken.empty()) wrongWay.push_back(broken);
  }
  EXPECT_TRUE(wrongWay.empty()) << ::testing::PrintToString(wrongWay);
}

// Each way of breaking the layers is caught, whatever quotes the include is written with.
TEST(IncludeLayers, EachKindOfWrongWayIncludeIsCaught) {
  const std::vector<Include> wrongWay = {
      {"app/src/state/instances/x.cc", "app/src/features/dashboard/dashboard_screen.h"},
      {"platform/ui/x.cc", "app/src/services/storage_service.h"},
      {"app/l10n/gen/x.cc", "app/src/state/settings/locale_provider.h"},
      {"app/src/services/x.cc", "app/src/bridge/api/api.h"},
      {"native/src/x.cc", "app/src/bridge/api/api.h"},
      {"app/src/features/dashboard/x.cc", "native/src/core/call_dispatch.h"},
  };
  for (const Include& include : wrongWay)
    EXPECT_NE(brokenArrow(include), "") << arrow(include) << " was let through";
  EXPECT_TRUE(
      brokenArrow({"app/main.cc", "app/src/features/dashboard/dashboard_screen.h"}).empty());
}

// "app/src/features/sftp/browser/x.h" belongs to the folder "sftp" of "app/src/features/".
std::string folderBelow(std::string_view parent, const std::string& path) {
  if (!startsWith(path, parent)) return {};
  const std::string rest = path.substr(parent.size());
  const auto slash = rest.find('/');
  return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

using Reaches = std::map<std::string, std::set<std::string>>;

Reaches arrowsBetweenFolders(std::string_view parent) {
  Reaches reaches;
  for (const Include& include : includesOfTheSources()) {
    const std::string from = folderBelow(parent, include.file);
    const std::string to = folderBelow(parent, include.target);
    if (!from.empty() && !to.empty() && from != to) reaches[from].insert(to);
  }
  return reaches;
}

// Each folder that reaches itself again, with the arrows it takes to get there.
std::vector<std::string> cyclesOf(const Reaches& reaches) {
  std::vector<std::string> cycles;
  for (const auto& [start, next] : reaches) {
    std::vector<std::vector<std::string>> paths;
    for (const std::string& n : next) paths.push_back({start, n});
    std::set<std::string> seen;
    while (!paths.empty()) {
      std::vector<std::string> path = paths.back();
      paths.pop_back();
      if (path.back() == start) {
        std::string shown;
        for (const std::string& step : path) shown += (shown.empty() ? "" : " -> ") + step;
        cycles.push_back(shown);
        break;
      }
      if (!seen.insert(path.back()).second) continue;
      const auto further = reaches.find(path.back());
      if (further == reaches.end()) continue;
      for (const std::string& n : further->second) {
        std::vector<std::string> longer = path;
        longer.push_back(n);
        paths.push_back(longer);
      }
    }
  }
  return cycles;
}

TEST(IncludeLayers, ScreenFoldersIncludeEachOtherOneWayOnly) {
  const std::vector<std::string> cycles = cyclesOf(arrowsBetweenFolders("app/src/features/"));
  EXPECT_TRUE(cycles.empty()) << ::testing::PrintToString(cycles);
  EXPECT_EQ(cyclesOf({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}),
            (std::vector<std::string>{"a -> b -> c -> a", "b -> c -> a -> b", "c -> a -> b -> c"}));
}

// The arrows between the state topics, each one deliberate: the instance tools' topics reach the
// core topics, never the other way; `common/` wires the holders of the running program.
const std::set<std::pair<std::string, std::string>>& stateTopicArrows() {
  static const std::set<std::pair<std::string, std::string>> allowed = {
      {"accounts", "common"},
      {"accounts", "instances"},
      {"accounts", "projects"},
      {"accounts", "tunnels"},
      {"clients", "common"},
      {"common", "instances"},
      {"common", "projects"},
      {"common", "settings"},
      {"common", "tunnels"},
      {"database_profiles", "common"},
      {"database_profiles", "history"},
      {"history", "common"},
      {"history", "instances"},
      {"instances", "accounts"},
      {"instances", "common"},
      {"instances", "projects"},
      {"projects", "accounts"},
      {"projects", "common"},
      {"projects", "instances"},
      {"settings", "common"},
      {"snapshots", "instances"},
      {"sshfs_mounts", "common"},
      {"sshfs_mounts", "instances"},
      {"sshfs_mounts", "tunnels"},
      {"tunnels", "instances"},
      {"windows_credentials", "common"},
      {"windows_credentials", "instances"},
      {"workspace", "instances"},
      {"workspace", "tunnels"},
  };
  return allowed;
}

TEST(IncludeLayers, StateTopicsReachEachOtherOnlyByTheListedArrows) {
  constexpr std::string_view state = "app/src/state/";
  std::vector<std::string> unlisted;
  std::set<std::pair<std::string, std::string>> taken;
  for (const Include& include : includesOfTheSources()) {
    const std::string from = folderBelow(state, include.file);
    const std::string to = folderBelow(state, include.target);
    if (from.empty() || to.empty() || from == to) continue;
    taken.insert({from, to});
    if (!stateTopicArrows().contains({from, to}))
      unlisted.push_back(arrow(include) + ": a new arrow " + from + " -> " + to);
  }
  EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
  for (const auto& [from, to] : stateTopicArrows()) {
    EXPECT_TRUE(taken.contains({from, to}))
        << "no file of " << from << " includes " << to << " any more: take the arrow off the list";
  }
}

TEST(IncludeLayers, OnlyTheBridgeReadsTheRawWire) {
  std::vector<std::string> readers;
  for (const Include& include : includesOfTheSources()) {
    if (include.target == "app/src/bridge/api/bridge_generated.io.h" &&
        !startsWith(include.file, "app/src/bridge/"))
      readers.push_back(arrow(include) + ": only app/src/bridge/ reads the raw wire");
  }
  EXPECT_TRUE(readers.empty()) << ::testing::PrintToString(readers);
}

// The README's list of the screens that call the native core themselves, file by reason.
std::map<std::string, std::string> screensTheReadmeLetsCallTheNativeCore() {
  std::ifstream readme(sourceRoot() / "README.md");
  static const std::regex entry(R"re(^- `(app/src/features/[^`]+)`: (.+)$)re");
  std::map<std::string, std::string> listed;
  bool inList = false;
  std::string line;
  std::smatch match;
  while (std::getline(readme, line)) {
    if (startsWith(line, "## ")) inList = line == "## Screens that call the native core";
    if (inList && std::regex_match(line, match, entry)) listed[match[1]] = match[2];
  }
  return listed;
}

bool callsTheNativeCore(const std::string& target) {
  return target == "app/src/bridge/api/api.h" ||
         target == "app/src/bridge/api/bridge_generated.h" ||
         target == "app/src/bridge/api/bridge_generated.io.h" ||
         startsWith(target, "app/generated/");
}

TEST(IncludeLayers, ScreensCallTheNativeCoreOnlyWhereTheReadmeSaysWhy) {
  const auto listed = screensTheReadmeLetsCallTheNativeCore();
  ASSERT_FALSE(listed.empty()) << "README.md has no list \"Screens that call the native core\"";
  std::vector<std::string> unlisted;
  std::set<std::string> callers;
  for (const Include& include : includesOfTheSources()) {
    if (folderBelow("app/src/features/", include.file).empty()) continue;
    if (!callsTheNativeCore(include.target)) continue;
    callers.insert(include.file);
    if (!listed.contains(include.file))
      unlisted.push_back(arrow(include) +
                         ": a screen that calls the native core itself; say why in README.md's "
                         "\"Screens that call the native core\", or go through a state holder");
  }
  EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
  for (const auto& [file, why] : listed) {
    EXPECT_TRUE(callers.contains(file))
        << file << " no longer calls the native core (" << why << "): take it off README.md's list";
  }
}

}  // namespace
