// The fake ssh client first on PATH while the object lives: what it is told to do, and what every
// run of it recorded (tests/ui/workspace/fake_ssh/ssh).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::features::workspace {

class FakeSsh {
 public:
  FakeSsh();
  ~FakeSsh();
  FakeSsh(const FakeSsh&) = delete;
  FakeSsh& operator=(const FakeSsh&) = delete;

  // What the next runs do (see the script).
  void behave(const nlohmann::json& behaviour) const;

  // Every line recorded so far, oldest first.
  std::vector<nlohmann::json> records() const;
  // The start records, one per run.
  std::vector<nlohmann::json> starts() const;
  // The sizes [columns, rows] that SIGWINCH found, in order.
  std::vector<std::vector<int>> resizes() const;
  // The signals the runs recorded.
  std::vector<int> signals() const;

  const std::filesystem::path& directory() const { return dir_.path(); }

 private:
  fixtures::TempDir dir_;
  std::optional<std::string> savedPath_;
};

// Whether a process of that id still exists, reaped or not (a zombie counts).
bool processExists(int pid);
// Whether it exists as a zombie, ended but not reaped.
bool isZombie(int pid);

}  // namespace torvane::app::features::workspace
