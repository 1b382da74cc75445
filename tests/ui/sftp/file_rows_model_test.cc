// The folder rows' own model: which entries it shows and in what order, and what a new search
// text tells the views. A mirror list follows the signals as a view would; at every signal it must
// equal what the model then shows.
#include "app/src/features/sftp/browser/file_rows_model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace torvane::app::features::sftp {
namespace {

using Entries = std::vector<std::size_t>;

// Search matches by substring, for example: "ta" matches beta, delta and zeta (1, 3, 5), "a"
// matches every key but epsilon, "e" matches 1, 3, 4 and 5, and "mm" only gamma.
const std::vector<std::string> kKeys = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};

// Follows the model's signals as a view does, checking the model against them at each one.
class SignalMirror {
 public:
  // The mirror starts from what the model shows when it is attached, so only later signals are
  // applied to it.
  explicit SignalMirror(FileRowsModel& model) : model_(model), rows_(model.shown()) {
    GtkTreeModel* gmodel = model.treeModel()->gobj();
    // Raw GObject signals, with this as the user data; the handler ids are kept so the destructor
    // can disconnect them.
    handlers_ = {
        g_signal_connect(gmodel, "row-inserted", G_CALLBACK(&SignalMirror::onInserted), this),
        g_signal_connect(gmodel, "row-deleted", G_CALLBACK(&SignalMirror::onDeleted), this),
        g_signal_connect(gmodel, "row-changed", G_CALLBACK(&SignalMirror::onChanged), this)};
  }
  // Disconnecting stops signals sent after the mirror is gone from reaching a destroyed object.
  ~SignalMirror() {
    for (gulong handler : handlers_) {
      g_signal_handler_disconnect(model_.treeModel()->gobj(), handler);
    }
  }
  SignalMirror(const SignalMirror&) = delete;
  SignalMirror& operator=(const SignalMirror&) = delete;

  const Entries& rows() const { return rows_; }
  Entries inserted;
  Entries deleted;
  int changed = 0;

 private:
  // The model is a flat list, so every path must have depth 1 and its only index is the row
  // position.
  static gint positionOf(GtkTreePath* path) {
    EXPECT_EQ(gtk_tree_path_get_depth(path), 1);
    return gtk_tree_path_get_indices(path)[0];
  }
  // Inserts the row at the path's position and then compares the whole mirror with the model, so
  // the model must already show the new row when the signal fires, and each signal must add
  // exactly one row.
  static void onInserted(GtkTreeModel*, GtkTreePath* path, GtkTreeIter* iter, SignalMirror* self) {
    const std::optional<std::size_t> entry = self->model_.entryAt(iter);
    ASSERT_TRUE(entry.has_value());
    const gint position = positionOf(path);
    // A position equal to the size is allowed: that is an append at the end.
    ASSERT_LE(static_cast<std::size_t>(position), self->rows_.size());
    self->rows_.insert(self->rows_.begin() + position, *entry);
    self->inserted.push_back(*entry);
    EXPECT_EQ(self->rows_, self->model_.shown());
  }
  // Deletion gives no iterator, so the removed entry is read from the mirror at that position
  // before erasing it.
  static void onDeleted(GtkTreeModel*, GtkTreePath* path, SignalMirror* self) {
    const gint position = positionOf(path);
    ASSERT_LT(static_cast<std::size_t>(position), self->rows_.size());
    self->deleted.push_back(self->rows_[position]);
    self->rows_.erase(self->rows_.begin() + position);
    EXPECT_EQ(self->rows_, self->model_.shown());
  }
  // Only counted; a filter change must send no row-changed at all.
  static void onChanged(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, SignalMirror* self) {
    ++self->changed;
  }

  FileRowsModel& model_;
  Entries rows_;
  std::vector<gulong> handlers_;
};

TEST(FileRowsModelTest, ResetShowsTheMatchingEntriesInTheirOrderAndTellsNoView) {
  FileRowsModel model;
  SignalMirror mirror(model);
  // Reset sets keys and query together; the shown list holds indices into keys in key order.
  model.reset(kKeys, "ta");
  EXPECT_EQ(model.shown(), (Entries{1, 3, 5}));
  EXPECT_EQ(model.shownCount(), 3u);
  EXPECT_TRUE(mirror.inserted.empty());
  EXPECT_TRUE(mirror.deleted.empty());

  // Indices stay in the order of the keys, not sorted by name: b, a, c give 0, 1, 2.
  model.reset({"b", "a", "c"}, "");
  EXPECT_EQ(model.shown(), (Entries{0, 1, 2}));
  EXPECT_EQ(gtk_tree_model_iter_n_children(model.treeModel()->gobj(), nullptr), 3);
}

// from is the query at reset and to the new one; inserted and deleted list entries in the order
// their signals arrive.
struct FilterCase {
  const char* name;
  std::string from;
  std::string to;
  Entries shown;
  Entries inserted;
  Entries deleted;
};

class FileRowsFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileRowsFilterTest, TellsOnlyTheRowsWhoseVisibilityChanges) {
  const FilterCase& c = GetParam();
  FileRowsModel model;
  model.reset(kKeys, c.from);
  // Attached after the reset, so only the filter's signals are recorded.
  SignalMirror mirror(model);
  model.filter(c.to);
  EXPECT_EQ(model.query(), c.to);
  EXPECT_EQ(model.shown(), c.shown);
  EXPECT_EQ(mirror.rows(), c.shown);
  EXPECT_EQ(mirror.inserted, c.inserted);
  EXPECT_EQ(mirror.deleted, c.deleted);
  EXPECT_EQ(mirror.changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, FileRowsFilterTest,
    ::testing::Values(FilterCase{"narrowed", "", "ta", {1, 3, 5}, {}, {0, 2, 4}},
                      FilterCase{"widened", "ta", "", {0, 1, 2, 3, 4, 5}, {0, 2, 4}, {}},
                      FilterCase{"narrowedFurther", "a", "ta", {1, 3, 5}, {}, {0, 2}},
                      FilterCase{"swapped", "ta", "mm", {2}, {2}, {1, 3, 5}},
                      FilterCase{"unchanged", "ta", "ta", {1, 3, 5}, {}, {}},
                      FilterCase{"nothingLeft", "a", "xyz", {}, {}, {0, 1, 2, 3, 5}},
                      FilterCase{"fromNothing", "xyz", "e", {1, 3, 4, 5}, {1, 3, 4, 5}, {}},
                      FilterCase{"firstAndLast", "e", "a", {0, 1, 2, 3, 5}, {0, 2}, {4}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(FileRowsModelTest, AManyThousandRowFolderFiltersBackToItsOwnOrder) {
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i)
    keys.push_back((i % 3 == 0 ? "report-" : "image-") + std::to_string(i));
  FileRowsModel model;
  model.reset(keys, "");
  SignalMirror mirror(model);
  // The last query is empty, so every entry must return, in key order, and the mirror must agree
  // after thousands of inserts and deletes.
  for (const char* query : {"r", "report-1", "re", "4", "", "image-49", ""}) model.filter(query);
  Entries all(keys.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(model.shown(), all);
  EXPECT_EQ(mirror.rows(), all);
}

TEST(FileRowsModelTest, IteratorsAndPathsNameRowsOnlyWhileTheyHold) {
  FileRowsModel model;
  model.reset(kKeys, "");
  GtkTreeModel* gmodel = model.treeModel()->gobj();
  GtkTreeIter third;
  ASSERT_TRUE(gtk_tree_model_iter_nth_child(gmodel, &third, nullptr, 2));
  EXPECT_EQ(model.entryAt(&third), 2u);
  GtkTreeIter next = third;
  ASSERT_TRUE(gtk_tree_model_iter_next(gmodel, &next));
  EXPECT_EQ(model.entryAt(&next), 3u);
  EXPECT_FALSE(gtk_tree_model_iter_has_child(gmodel, &third));
  EXPECT_EQ(gtk_tree_model_iter_n_children(gmodel, &third), 0);

  model.filter("ta");
  // An iterator from before the change names nothing now, not whatever moved into its place.
  EXPECT_EQ(model.entryAt(&third), std::nullopt);
  // With "ta" the shown list is 1, 3, 5, so path 1 is entry 3; path 3 is past the three rows, and
  // a depth-2 path names no row.
  EXPECT_EQ(model.entryAt(Gtk::TreePath("1")), 3u);
  EXPECT_EQ(model.entryAt(Gtk::TreePath("3")), std::nullopt);
  EXPECT_EQ(model.entryAt(Gtk::TreePath("0:0")), std::nullopt);
  GtkTreeIter last;
  ASSERT_TRUE(gtk_tree_model_iter_nth_child(gmodel, &last, nullptr, 2));
  // The third row is now the last, so moving on from it fails.
  EXPECT_FALSE(gtk_tree_model_iter_next(gmodel, &last));
}

}  // namespace
}  // namespace torvane::app::features::sftp
