// A tree shown with one filter and then another must end as a tree shown with the second alone:
// the same rows in the view as in its model, the user's collapsed group still collapsed, and the
// keyboard cursor and the row on top kept where they stay. Small trees take the changes one by
// one, large ones are laid out anew: both are run.
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <tuple>

#include "tests/fixtures/log_capture/log_capture.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

struct Scene {
  std::string search;
  std::string status = "All";
  std::vector<std::string> favorites = {};
};

struct UpdateCase {
  const char* what;
  Scene before;
  Scene after;
  // A row shown in both, which carries the cursor and is scrolled to the top as far as the tree
  // lets it; none when no row stays.
  const char* keptKey;
};

void PrintTo(const UpdateCase& c, std::ostream* out) {
  *out << c.what;
}

// Projects a-proj (account x, tier gold), b-proj (account y) and c-proj (account x, both silver),
// zones z1 and z2, each holding web and db instances; every third one is stopped.
std::vector<state::ProjectAwareInstance> fleet(int perZone) {
  std::vector<state::ProjectAwareInstance> all;
  for (const char* project : {"a-proj", "b-proj", "c-proj"}) {
    for (const char* zone : {"z1", "z2"}) {
      for (int i = 0; i < perZone; ++i) {
        const std::string name =
            std::string(i % 2 ? "db-" : "web-") + project[0] + zone + "-" + std::to_string(i);
        all.push_back({project, makeInstance(name, i % 3 ? "RUNNING" : "STOPPED", zone,
                                             {{"tier", project[0] == 'a' ? "gold" : "silver"}})});
      }
    }
  }
  return all;
}

// The view's rows as it lays them out, each with its path, walking the model through the rows
// the view has expanded.
std::vector<Gtk::TreePath> laidOutRows(InstanceTreeView& view) {
  std::vector<Gtk::TreePath> paths;
  std::vector<Gtk::TreePath> pending = {Gtk::TreePath("0")};
  while (!pending.empty()) {
    Gtk::TreePath path = pending.back();
    pending.pop_back();
    if (!view.model().rowAt(path)) continue;
    paths.push_back(path);
    Gtk::TreePath next = path;
    next.next();
    pending.push_back(next);
    if (view.row_expanded(path)) {
      Gtk::TreePath child = path;
      child.down();
      pending.push_back(child);
    }
  }
  return paths;
}

// The first row whose top edge is on screen.
std::string rowAtTop(InstanceTreeView& view) {
  Gtk::TreePath path;
  Gtk::TreeViewColumn* column = nullptr;
  int cellX = 0;
  int cellY = 0;
  if (!view.get_path_at_pos(4, 0, path, column, cellX, cellY)) return "";
  Gdk::Rectangle area;
  view.get_background_area(path, *column, area);
  if (area.get_y() < 0 &&
      !view.get_path_at_pos(4, area.get_y() + area.get_height() + 1, path, column, cellX, cellY)) {
    return "";
  }
  return std::string(view.model().rowAt(path)->key);
}

bool scrolledToTheEnd(InstanceTreeView& view) {
  const Glib::RefPtr<Gtk::Adjustment> scroll = view.get_vadjustment();
  return scroll->get_value() + scroll->get_page_size() >= scroll->get_upper() - 1;
}

std::string cursorRow(InstanceTreeView& view) {
  Gtk::TreePath path;
  Gtk::TreeViewColumn* column = nullptr;
  view.get_cursor(path, column);
  const TreeRow* row = path.empty() ? nullptr : view.model().rowAt(path);
  return row ? std::string(row->key) : "";
}

class TreeUpdate : public testing::ScreenTest,
                   public ::testing::WithParamInterface<std::tuple<UpdateCase, int>> {
 protected:
  TreeUpdate() : loaded_(fleet(std::get<1>(GetParam()))) {}

  TreeLayout layoutFor(const Scene& scene) const {
    InstanceFilter filter;
    filter.searchText = scene.search;
    filter.statusFilter = scene.status;
    const TreeLayoutContext context{scene.favorites, tunnels_, std::nullopt, std::string("x@e.com"),
                                    accounts_};
    return buildTreeLayout(loaded_, loaded_.matching(filter), context);
  }

  LoadedInstances loaded_;
  state::TunnelTable tunnels_;
  services::AccountProjects accounts_ = {{"x@e.com", {"a-proj", "c-proj"}},
                                         {"y@e.com", {"b-proj"}}};
};

// Each row of the model's pre-order: depth, kind, key, texts and marks.
std::vector<std::string> describe(InstanceTreeView& view) {
  std::vector<std::string> lines;
  for (const ShownRow& row : shownRows(view)) {
    lines.push_back(std::to_string(row.depth) + " " + std::to_string(static_cast<int>(row.kind)) +
                    " " + row.key + " " + row.title + " | " + row.subtitle + " " +
                    (row.favourite ? "*" : "") + (row.selected ? "#" : "") +
                    std::to_string(row.tone));
  }
  return lines;
}

TEST_P(TreeUpdate, EndsAsTheTreeShownWithTheNewFilterAlone) {
  const UpdateCase& c = std::get<0>(GetParam());
  torvane::testing::LogCapture gtkLogs("Gtk");
  // A few rows high, so that even the small trees scroll.
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::ScrolledWindow scroller;
  scroller.set_size_request(-1, 200);
  InstanceTreeView view;
  scroller.add(view);
  box.pack_start(scroller, Gtk::PACK_SHRINK);
  show(box);
  view.display(layoutFor(c.before));
  settle();
  // The user closes a zone; it stays closed while it is shown at all.
  const std::string collapsed = "zone:b-proj/z2";
  const std::optional<Gtk::TreePath> zone = view.pathOf(collapsed);
  if (zone) view.collapse_row(*zone);
  std::string top;
  if (c.keptKey) {
    // The focus first: coming in, it brings the cursor's row into sight, which would otherwise
    // take the place of the scroll below.
    ASSERT_TRUE(ui::testing::focusOn(view));
    view.set_cursor(*view.pathOf(c.keptKey));
    view.scroll_to_row(*view.pathOf(c.keptKey), 0.0);
    // The view scrolls once it has laid itself out, and near the end of the tree it stops there.
    ASSERT_TRUE(pumpUntil([&] { return rowAtTop(view) == c.keptKey || scrolledToTheEnd(view); }));
    ASSERT_TRUE(ui::testing::drawFrames(view));
    top = rowAtTop(view);
  }

  view.display(layoutFor(c.after));
  settle();
  ASSERT_TRUE(ui::testing::drawFrames(view));

  InstanceTreeView fresh;
  fresh.display(layoutFor(c.after));
  EXPECT_EQ(describe(view), describe(fresh));
  // Every row the view lays out sits right below the one before, as the model orders them, and
  // below the last one there is none.
  const std::vector<Gtk::TreePath> rows = laidOutRows(view);
  ASSERT_FALSE(rows.empty());
  Gdk::Rectangle first;
  view.get_background_area(rows.front(), *view.get_column(0), first);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TreeRow& row = *view.model().rowAt(rows[i]);
    if (row.isGroup()) {
      EXPECT_EQ(view.row_expanded(rows[i]), !(zone && row.key == collapsed)) << row.key;
    }
    Gdk::Rectangle area;
    view.get_background_area(rows[i], *view.get_column(0), area);
    EXPECT_EQ(area.get_y(), first.get_y() + static_cast<int>(i) * first.get_height()) << row.key;
  }
  Gdk::Rectangle last;
  view.get_background_area(rows.back(), *view.get_column(0), last);
  Gtk::TreePath beyond;
  Gtk::TreeViewColumn* column = nullptr;
  int cellX = 0;
  int cellY = 0;
  EXPECT_FALSE(
      view.get_path_at_pos(4, last.get_y() + last.get_height() + 1, beyond, column, cellX, cellY));
  if (c.keptKey) {
    EXPECT_EQ(cursorRow(view), c.keptKey);
    // The row that was on top stays there, as far as the tree's length lets it.
    if (fresh.pathOf(top)) {
      EXPECT_TRUE(pumpUntil([&] { return rowAtTop(view) == top || scrolledToTheEnd(view); }))
          << top << " is not on top but " << rowAtTop(view);
    }
  } else {
    // Not scrolled before, the tree still shows from its start.
    EXPECT_EQ(view.get_vadjustment()->get_value(), 0);
  }
  EXPECT_TRUE(gtkLogs.lines().empty()) << gtkLogs.lines().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeUpdate,
    ::testing::Combine(
        ::testing::Values(
            UpdateCase{"narrowing the search drops rows among kept ones",
                       {""},
                       {"web"},
                       "b-proj:z1:web-bz1-2"},
            UpdateCase{"widening it brings them back", {"web"}, {""}, "b-proj:z1:web-bz1-2"},
            UpdateCase{"another query swaps rows", {"1"}, {"2"}, "b-proj:z1:web-bz1-2"},
            UpdateCase{"zones and projects empty out", {""}, {"cz2"}, "c-proj:z2:web-cz2-2"},
            UpdateCase{"the status chip", {""}, {"", "RUNNING"}, "b-proj:z1:web-bz1-2"},
            UpdateCase{"a favourite moves to its section",
                       {""},
                       {"", "All", {"b-proj:z2:web-bz2-2"}},
                       "c-proj:z2:web-cz2-2"},
            UpdateCase{"account tiles appear", {"gold"}, {""}, "a-proj:z2:web-az2-2"},
            UpdateCase{"accounts change places", {""}, {"silver"}, "c-proj:z1:web-cz1-0"},
            UpdateCase{"no row stays", {"gold"}, {"silver"}, nullptr}),
        ::testing::Values(4, 120)),
    [](const ::testing::TestParamInfo<std::tuple<UpdateCase, int>>& info) {
      return caseName(std::get<0>(info.param).what) + "With" +
             std::to_string(std::get<1>(info.param)) + "PerZone";
    });

}  // namespace
}  // namespace torvane::app::features::resource_tree
