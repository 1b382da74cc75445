// Building blocks for the resource tree's tests: instances, project states, the tree on screen
// and pointer presses on its rows.
#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/resource_tree/resource_tree.h"
#include "app/src/state/projects/multi_project_state.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::resource_tree {

// A test name made of the words of a case's description.
std::string caseName(const char* what);

GcpInstance makeInstance(std::string name, std::string status = "RUNNING",
                         std::string zone = "us-central1-a",
                         std::vector<std::pair<std::string, std::string>> labels = {});

// Selected in the given order, each loaded with its instances.
state::MultiProjectState loadedProjects(
    const std::vector<std::pair<std::string, std::vector<GcpInstance>>>& projects);

// The model's rows in pre-order, as its iterators reach them.
struct ShownRow {
  TreeRowKind kind;
  std::string key;
  std::string title;
  std::string subtitle;
  int depth;
  bool favourite;
  bool selected;
  int tone;
};
std::vector<ShownRow> shownRows(InstanceTreeView& view);
// The keys of the model's instance and favourite rows, in order.
std::vector<std::string> instanceKeys(InstanceTreeView& view);

// What the view's model tells its views while alive: the keys of the rows inserted and changed,
// and how many rows were deleted.
class ModelSignals {
 public:
  explicit ModelSignals(InstanceTreeView& view);
  ~ModelSignals();
  ModelSignals(const ModelSignals&) = delete;
  ModelSignals& operator=(const ModelSignals&) = delete;

  std::vector<std::string> inserted;
  std::vector<std::string> changed;
  int deleted = 0;

 private:
  InstanceTreeView& view_;
  std::vector<gulong> handlers_;
};

enum class RowPart { body, star };
// Delivers a button press (or, with `release`, a release) to the middle of the row's cell.
void pressRow(InstanceTreeView& view, const std::string& key, RowPart part, guint button,
              bool release = false);

class ResourceTreeTest : public testing::ScreenTest {
 protected:
  ResourceTreeTest();

  // Builds and shows the panel once; later calls return it.
  ResourceTree& tree();
  InstanceTreeView& view() { return tree().treeView(); }
  void setProjects(state::MultiProjectState state);
  void setFavorites(std::vector<std::string> keys);
  void setTunnels(state::TunnelTable table);
  std::vector<std::string> favorites();
  Gtk::Entry& searchEntry();

 private:
  std::unique_ptr<ResourceTree> tree_;
};

}  // namespace torvane::app::features::resource_tree
