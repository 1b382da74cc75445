// The arrows of the architecture, held over every source file: a folder includes only itself and
// the layers below it, the screens' folders include each other one way only, and a screen calls
// the native core itself only where the README says why.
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

struct Include {
  std::string file;
  std::string target;
};

// Every `#include "a/b.h"` of the program's sources; tests, benchmarks and includes of a file
// beside the includer (no folder in the name) are not layers.
std::vector<Include> includesOfTheSources() {
  const fs::path root = TORVANE_SOURCE_DIR;
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+/[^"]+)")re");
  std::vector<Include> found;
  for (const char* top : {"app", "engine", "native", "platform", "plugins", "runner", "schema"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cc") continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line)) {
        if (std::regex_search(line, match, include)) found.push_back({file, match[1]});
      }
    }
  }
  return found;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct Layer {
  std::string_view folder;
  // What its files may include besides their own folder. Installed names: `torvane/engine/` is
  // the engine's public headers, `torvane/plugins/` the native plug-ins', `torvane/schema/` and
  // `app/generated/` what the build generates from the schema.
  std::vector<std::string_view> below;
};

// The most specific folder first: a file belongs to the first layer its path starts with.
const std::vector<Layer>& layers() {
  static const std::vector<Layer> table = {
      {"runner/", {"torvane/engine/", "torvane/plugins/"}},
      {"engine/", {"torvane/engine/"}},
      {"plugins/", {"torvane/plugins/", "torvane/engine/"}},
      {"native/", {"torvane/schema/"}},
      {"schema/", {"torvane/schema/"}},
      {"platform/async/", {}},
      {"platform/state/", {"platform/async/"}},
      {"platform/sys/", {"platform/async/"}},
      {"platform/ui/", {"platform/async/", "platform/sys/"}},
      {"app/src/features/",
       {"app/src/state/", "app/src/services/", "app/src/plugins/", "app/src/bridge/", "app/l10n/",
        "torvane/schema/", "platform/"}},
      {"app/src/state/",
       {"app/src/services/", "app/src/plugins/", "app/src/bridge/", "app/generated/",
        "torvane/schema/", "platform/"}},
      {"app/src/services/", {"app/src/plugins/", "torvane/engine/", "platform/"}},
      {"app/src/plugins/", {"torvane/engine/", "platform/"}},
      {"app/src/bridge/", {"app/generated/", "torvane/schema/", "platform/"}},
      // The library's entry point wires every layer of the application together.
      {"app/", {"torvane/engine/", "platform/"}},
  };
  return table;
}

const Layer* layerOf(const std::string& file) {
  for (const Layer& layer : layers()) {
    if (startsWith(file, layer.folder)) return &layer;
  }
  return nullptr;
}

TEST(IncludeLayers, EveryFolderIncludesOnlyItselfAndTheLayersBelowIt) {
  std::vector<std::string> wrongWay;
  for (const Include& include : includesOfTheSources()) {
    const Layer* layer = layerOf(include.file);
    ASSERT_NE(layer, nullptr) << include.file << " is in no layer";
    bool allowed = startsWith(include.target, layer->folder);
    for (std::string_view below : layer->below)
      allowed = allowed || startsWith(include.target, below);
    if (!allowed) wrongWay.push_back(include.file + " includes " + include.target);
  }
  EXPECT_TRUE(wrongWay.empty()) << ::testing::PrintToString(wrongWay);
}

// "app/src/features/sftp/browser/x.h" belongs to the screen folder "sftp".
std::string screenOf(const std::string& path) {
  constexpr std::string_view features = "app/src/features/";
  if (!startsWith(path, features)) return {};
  const std::string rest = path.substr(features.size());
  const auto slash = rest.find('/');
  return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

TEST(IncludeLayers, ScreenFoldersIncludeEachOtherOneWayOnly) {
  std::map<std::string, std::set<std::string>> reaches;
  for (const Include& include : includesOfTheSources()) {
    const std::string from = screenOf(include.file);
    const std::string to = screenOf(include.target);
    if (!from.empty() && !to.empty() && from != to) reaches[from].insert(to);
  }
  // A folder that reaches itself again through the folders it includes.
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
      for (const std::string& n : reaches[path.back()]) {
        std::vector<std::string> longer = path;
        longer.push_back(n);
        paths.push_back(longer);
      }
    }
  }
  EXPECT_TRUE(cycles.empty()) << ::testing::PrintToString(cycles);
}

// The screens that call the native core themselves, each for a one-off read or action whose result
// only it shows; the README lists the same. Every other screen goes through the state holders.
const std::map<std::string, std::string_view>& screensThatCallTheNativeCore() {
  static const std::map<std::string, std::string_view> allowed = {
      {"app/src/features/common/login_user_name.cc",
       "the user name that the SSH, SFTP and SSHFS tabs log in with"},
      {"app/src/features/connectivity_doctor/connectivity_doctor.cc",
       "the doctor's run, fixes and report"},
      {"app/src/features/dashboard/log_export.cc", "log export"},
      {"app/src/features/dashboard/logout_flow.cc", "log-out"},
      {"app/src/features/database_connection_panel/database_launch.cc",
       "the one-shot database client launch"},
      {"app/src/features/diagnostics_panel/audit_logs_tab.cc", "the diagnostics panel's reads"},
      {"app/src/features/diagnostics_panel/serial_console_tab.cc", "the diagnostics panel's reads"},
      {"app/src/features/diagnostics_panel/vm_diagnostics_tab.cc", "the diagnostics panel's reads"},
      {"app/src/features/host_keys/host_key_change.cc",
       "the changed host key a tab finds, and forgetting the old one once the user chose to"},
      {"app/src/features/instance_actions/connection_runs.cc", "the one-shot external SSH launch"},
      {"app/src/features/manual_instance/instance_lookup.cc", "the manual instance lookup"},
      {"app/src/features/sftp/transfers/tunnel_sftp.cc",
       "the SFTP view's own file operations through its tunnel"},
      {"app/src/features/snapshot_manager_dialog/create_snapshot_tab.cc",
       "a snapshot tab's boot disk"},
      {"app/src/features/snapshot_manager_dialog/snapshot_actions.cc",
       "whether a restored snapshot's disk is the boot disk"},
      {"app/src/features/tunnel_manager/tunnel_manager_dialog.cc", "the tunnel manager's clean-up"},
      {"app/src/features/windows_credentials_dialog/generate_password_tab.cc",
       "the Windows password tab's user name"},
      {"app/src/features/workspace/terminal/login_preparation.cc",
       "authorising the SSH tab's key for the user name it logs in with"},
  };
  return allowed;
}

TEST(IncludeLayers, ScreensCallTheNativeCoreOnlyWhereTheReadmeSaysWhy) {
  std::vector<std::string> unlisted;
  std::set<std::string> callers;
  for (const Include& include : includesOfTheSources()) {
    if (screenOf(include.file).empty()) continue;
    const bool callsTheCore = include.target == "app/src/bridge/api/api.h" ||
                              include.target == "app/src/bridge/api/bridge_generated.h" ||
                              startsWith(include.target, "app/generated/");
    if (!callsTheCore) continue;
    callers.insert(include.file);
    if (!screensThatCallTheNativeCore().contains(include.file)) unlisted.push_back(include.file);
  }
  EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
  for (const auto& [file, why] : screensThatCallTheNativeCore()) {
    EXPECT_TRUE(callers.contains(file))
        << file << " no longer calls the native core (" << why << "): take it off the list";
  }
}

}  // namespace
