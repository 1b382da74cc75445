/*
 * Fills and updates a GtkTreeStore from TreeRows. fillTreeStore clears the store and rebuilds it,
 * taking each row's parent from its depth. updateTreeStore expects the store to already have the
 * new rows' shape, as sameShape checks. It walks the store in pre-order alongside the rows and
 * rewrites only the rows that differ. RowValues keeps one set of typed GValues, one per column,
 * and reuses them for every row.
 */
#include "app/src/features/resource_tree/tree_store.h"

#include <algorithm>
#include <cstddef>

namespace torvane::app {

namespace {

// Pre-order successor of `iter`; false after the last row.
bool nextInPreOrder(GtkTreeModel* model, GtkTreeIter* iter) {
  GtkTreeIter child;
  // Goes to a child first, then to the next sibling, then to the next sibling of the nearest
  // ancestor that has one.
  if (gtk_tree_model_iter_children(model, &child, iter)) {
    *iter = child;
    return true;
  }
  GtkTreeIter current = *iter;
  while (true) {
    GtkTreeIter sibling = current;
    if (gtk_tree_model_iter_next(model, &sibling)) {
      *iter = sibling;
      return true;
    }
    GtkTreeIter parent;
    // Reaching the top level with no further sibling ends the walk.
    if (!gtk_tree_model_iter_parent(model, &parent, &current)) return false;
    current = parent;
  }
}

// One row's values in the store's column order, reused from row to row.
class RowValues {
 public:
  static constexpr int kCount = 11;

  RowValues() {
    const TreeStoreColumns& c = treeStoreColumns();
    // types[i] must be the type of the column at columns[i], and load fills values_ in the same
    // order, so all three must change together.
    const GType types[kCount] = {G_TYPE_INT,     G_TYPE_STRING,  G_TYPE_STRING,  G_TYPE_STRING,
                                 G_TYPE_UINT,    G_TYPE_INT,     G_TYPE_BOOLEAN, G_TYPE_BOOLEAN,
                                 G_TYPE_BOOLEAN, G_TYPE_BOOLEAN, G_TYPE_INT};
    const int columns[kCount] = {c.kind.index(),          c.key.index(),       c.title.index(),
                                 c.subtitle.index(),      c.colour.index(),    c.tone.index(),
                                 c.tunnelled.index(),     c.favourite.index(), c.selected.index(),
                                 c.activeAccount.index(), c.rowIndex.index()};
    for (int i = 0; i < kCount; ++i) {
      columns_[i] = columns[i];
      // Each GValue is initialised once here; load only overwrites its contents.
      g_value_init(&values_[i], types[i]);
    }
  }
  ~RowValues() {
    for (GValue& value : values_) g_value_unset(&value);
  }
  RowValues(const RowValues&) = delete;
  RowValues& operator=(const RowValues&) = delete;

  void load(const TreeRow& row, int rowIndex) {
    g_value_set_int(&values_[0], static_cast<int>(row.kind));
    g_value_set_static_string(&values_[1], row.key.c_str());
    g_value_set_static_string(&values_[2], row.title.c_str());
    g_value_set_static_string(&values_[3], row.subtitle.c_str());
    g_value_set_uint(&values_[4], row.colour);
    g_value_set_int(&values_[5], static_cast<int>(row.tone));
    g_value_set_boolean(&values_[6], row.tunnelled);
    g_value_set_boolean(&values_[7], row.favourite);
    g_value_set_boolean(&values_[8], row.selected);
    g_value_set_boolean(&values_[9], row.activeAccount);
    g_value_set_int(&values_[10], rowIndex);
  }

  void insert(GtkTreeStore* store, GtkTreeIter* iter, GtkTreeIter* parent) {
    // Position -1 appends the row after the parent's existing children.
    gtk_tree_store_insert_with_valuesv(store, iter, parent, -1, columns_, values_, kCount);
  }
  void write(GtkTreeStore* store, GtkTreeIter* iter) {
    gtk_tree_store_set_valuesv(store, iter, columns_, values_, kCount);
  }

 private:
  int columns_[kCount];
  GValue values_[kCount] = {};
};

}  // namespace

TreeStoreColumns::TreeStoreColumns() {
  add(kind);
  add(key);
  add(title);
  add(subtitle);
  add(colour);
  add(tone);
  add(tunnelled);
  add(favourite);
  add(selected);
  add(activeAccount);
  add(rowIndex);
}

const TreeStoreColumns& treeStoreColumns() {
  // Built once, on first use; every store created by createTreeStore shares this column record.
  static const TreeStoreColumns columns;
  return columns;
}

Glib::RefPtr<Gtk::TreeStore> createTreeStore() {
  return Gtk::TreeStore::create(treeStoreColumns());
}

void fillTreeStore(const Glib::RefPtr<Gtk::TreeStore>& store, const std::vector<TreeRow>& rows) {
  GtkTreeStore* raw = store->gobj();
  gtk_tree_store_clear(raw);
  std::vector<GtkTreeIter> lastAtDepth;
  RowValues values;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const TreeRow& row = rows[index];
    const auto depth = static_cast<std::size_t>(std::max(row.depth, 0));
    // A row deeper than its predecessor allows hangs under the deepest row there is.
    const std::size_t level = std::min(depth, lastAtDepth.size());
    // For example, depths 0, 1, 2, 1 give parents none, row 0, row 1 and row 0. lastAtDepth is cut
    // back to the row's level, and the new iterator becomes its deepest entry.
    GtkTreeIter* parent = level == 0 ? nullptr : &lastAtDepth[level - 1];
    GtkTreeIter iter;
    // The rowIndex column records the row's place in rows.
    values.load(row, static_cast<int>(index));
    values.insert(raw, &iter, parent);
    lastAtDepth.resize(level);
    lastAtDepth.push_back(iter);
  }
}

bool sameShape(const std::vector<TreeRow>& previous, const std::vector<TreeRow>& next) {
  // The four-iterator std::equal also requires equal lengths. Only kind, depth and key are
  // compared, because they fix the store's structure; colours, texts and flags may differ.
  return std::equal(previous.begin(), previous.end(), next.begin(), next.end(),
                    [](const TreeRow& a, const TreeRow& b) {
                      return a.kind == b.kind && a.depth == b.depth && a.key == b.key;
                    });
}

void updateTreeStore(const Glib::RefPtr<Gtk::TreeStore>& store,
                     const std::vector<TreeRow>& previous, const std::vector<TreeRow>& next) {
  GtkTreeModel* model = GTK_TREE_MODEL(store->gobj());
  GtkTreeIter iter;
  // An empty store leaves nothing to update.
  if (!gtk_tree_model_get_iter_first(model, &iter)) return;
  RowValues values;
  for (std::size_t index = 0; index < next.size(); ++index) {
    // previous is read at every index of next, so it must be at least as long. Rows that are equal
    // leave the store untouched.
    if (!(previous[index] == next[index])) {
      values.load(next[index], static_cast<int>(index));
      values.write(store->gobj(), &iter);
    }
    // The store's pre-order walk and the row index advance together. They line up only when the
    // store was filled from rows of the same shape.
    if (!nextInPreOrder(model, &iter)) return;
  }
}

}  // namespace torvane::app
