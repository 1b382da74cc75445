/*
 * A list-only GtkTreeModel written against the C interface, whose data is a ShownRows. Each row's
 * position is stored in the iterator's user_data and mapped to an entry number on demand. reset()
 * rebuilds the rows silently and bumps the stamp. filter() merges a new search text in one walk,
 * emitting row-inserted and row-deleted as it goes. ShownRows agrees with every signal, so a
 * handler may read the model mid-merge. entryAt() turns iterators and paths back into entry
 * numbers and refuses stale ones.
 */
#include "app/src/features/sftp/browser/file_rows_model.h"

#include <utility>

#include "platform/ui/tree_model_object.h"

namespace torvane::app::features::sftp {

namespace {

// The entries shown. While a merge runs, `placed` holds the rows it has decided and
// stale[staleFrom...] the old ones it has not reached yet, which follow them: at every signal the
// rows are these two runs in that order.
struct ShownRows {
  std::vector<std::size_t> placed;
  std::vector<std::size_t> stale;
  std::size_t staleFrom = 0;

  // Example: placed {4, 7} and stale {2, 5, 9} with staleFrom 1 give 2 + 3 − 1 = 4 rows, namely 4,
  // 7, 5, 9.
  std::size_t count() const { return placed.size() + stale.size() - staleFrom; }

  std::size_t at(std::size_t position) const {
    return position < placed.size() ? placed[position]
                                    : stale[position - placed.size() + staleFrom];
  }
};

// The stamp changes with every row inserted or deleted: an iterator names a position, valid until
// then.
using ModelObject = ui::TreeModelObject<ShownRows>;

ModelObject* self(GtkTreeModel* model) {
  return ui::treeModelObject<ShownRows>(model);
}

std::size_t positionOf(const GtkTreeIter* iter) {
  return GPOINTER_TO_SIZE(iter->user_data);
}

// Fills iter for a position, or marks it invalid with stamp 0 and returns FALSE past the end;
// callers pass SIZE_MAX to get the invalid result.
gboolean point(GtkTreeModel* model, GtkTreeIter* iter, std::size_t position) {
  if (position >= self(model)->data->count()) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = self(model)->stamp;
  iter->user_data = GSIZE_TO_POINTER(position);
  return TRUE;
}

// The rows as GtkTreeModel walks them: a list, none with children.
struct ListRows {
  static constexpr GtkTreeModelFlags kFlags = GTK_TREE_MODEL_LIST_ONLY;

  // Only a one-level path with a non-negative index names a row.
  static gboolean getIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    gint depth = 0;
    const gint* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
    if (depth != 1 || indices[0] < 0) return point(model, iter, SIZE_MAX);
    return point(model, iter, static_cast<std::size_t>(indices[0]));
  }

  static GtkTreePath* getPath(GtkTreeModel*, GtkTreeIter* iter) {
    return gtk_tree_path_new_from_indices(static_cast<gint>(positionOf(iter)), -1);
  }

  static gboolean iterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    return point(model, iter, positionOf(iter) + 1);
  }

  static gboolean iterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    const std::size_t position = positionOf(iter);
    return point(model, iter, position == 0 ? SIZE_MAX : position - 1);
  }

  // Rows have no children, so only the root (no parent) has a first child, row 0.
  static gboolean iterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return point(model, iter, parent ? SIZE_MAX : 0);
  }

  static gboolean iterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

  // A null iter means the root, whose children are all the rows.
  static gint iterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    return iter ? 0 : static_cast<gint>(self(model)->data->count());
  }

  static gboolean iterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent,
                               gint n) {
    return point(model, iter, parent || n < 0 ? SIZE_MAX : static_cast<std::size_t>(n));
  }

  static gboolean iterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter*) {
    return point(model, iter, SIZE_MAX);
  }
};

// Every row may start a drag; the view decides which do and supplies their data itself.
gboolean rowDraggable(GtkTreeDragSource*, GtkTreePath*) {
  return TRUE;
}

gboolean dragDataGet(GtkTreeDragSource*, GtkTreePath*, GtkSelectionData*) {
  return FALSE;
}

gboolean dragDataDelete(GtkTreeDragSource*, GtkTreePath*) {
  return FALSE;
}

void initDragSourceInterface(gpointer interface, gpointer) {
  auto* iface = static_cast<GtkTreeDragSourceIface*>(interface);
  iface->row_draggable = rowDraggable;
  iface->drag_data_get = dragDataGet;
  iface->drag_data_delete = dragDataDelete;
}

// An empty query shows every entry; otherwise it is a plain substring test, with no case folding
// done here.
bool holds(const std::string& key, const std::string& foldedQuery) {
  return foldedQuery.empty() || key.find(foldedQuery) != std::string::npos;
}

GType modelType() {
  return ui::treeModelType<ShownRows, ListRows>(
      "TorvaneFileRowsModel", {{GTK_TYPE_TREE_DRAG_SOURCE, initDragSourceInterface}});
}

}  // namespace

// Wraps the new instance without adding a reference, so model_ owns the one reference it creates.
FileRowsModel::FileRowsModel()
    : model_(Glib::wrap(GTK_TREE_MODEL(g_object_new(modelType(), nullptr)), false)) {}

// Replaces keys and rows at once: rows = {} also empties the stale run, and the stamp bump
// invalidates every iterator handed out before.
void FileRowsModel::reset(std::vector<std::string> keys, std::string foldedQuery) {
  keys_ = std::move(keys);
  query_ = std::move(foldedQuery);
  ModelObject* model = self(model_->gobj());
  ShownRows& rows = *model->data;
  rows = {};
  for (std::size_t entry = 0; entry < keys_.size(); ++entry) {
    if (holds(keys_[entry], query_)) rows.placed.push_back(entry);
  }
  ++model->stamp;
}

void FileRowsModel::filter(std::string foldedQuery) {
  // The same query changes nothing and sends no signal.
  if (foldedQuery == query_) return;
  query_ = std::move(foldedQuery);
  GtkTreeModel* gmodel = model_->gobj();
  ModelObject* model = self(gmodel);
  ShownRows& rows = *model->data;
  // The old rows become the stale run and placed starts empty, so before the walk the rows read
  // exactly as before.
  rows.stale = std::move(rows.placed);
  rows.placed.clear();
  rows.staleFrom = 0;
  // Both runs are in entry order, so one walk over the entries meets every row where it stands.
  for (std::size_t entry = 0; entry < keys_.size(); ++entry) {
    const bool wasShown = rows.staleFrom < rows.stale.size() && rows.stale[rows.staleFrom] == entry;
    const bool isShown = holds(keys_[entry], query_);
    // The stale row is consumed and the new one appended before any signal, so count() already
    // reflects the change when the views hear of it.
    if (wasShown) ++rows.staleFrom;
    if (isShown) rows.placed.push_back(entry);
    if (wasShown == isShown) continue;
    // Every change invalidates the iterators handed out before it.
    ++model->stamp;
    // An inserted row is the last of placed, and a deleted one stood right after placed, at
    // placed.size(). Example: keys "a", "b", "ab" with old query "a" show entries 0 and 2. Query
    // "b" deletes at 0 (entry 0), inserts at 0 (entry 1) and keeps entry 2, leaving rows 1, 2.
    const gint position = static_cast<gint>(rows.placed.size() - (isShown ? 1 : 0));
    GtkTreePath* path = gtk_tree_path_new_from_indices(position, -1);
    if (isShown) {
      GtkTreeIter iter;
      point(gmodel, &iter, static_cast<std::size_t>(position));
      gtk_tree_model_row_inserted(gmodel, path, &iter);
    } else {
      gtk_tree_model_row_deleted(gmodel, path);
    }
    gtk_tree_path_free(path);
  }
  // After the walk every stale row has been consumed, so only placed remains.
  rows.stale.clear();
  rows.staleFrom = 0;
}

// Goes through at(), so a call from a signal handler during filter() sees the rows as they stand
// at that moment.
std::vector<std::size_t> FileRowsModel::shown() const {
  const ShownRows& rows = *self(model_->gobj())->data;
  std::vector<std::size_t> entries;
  entries.reserve(rows.count());
  for (std::size_t position = 0; position < rows.count(); ++position) {
    entries.push_back(rows.at(position));
  }
  return entries;
}

std::size_t FileRowsModel::shownCount() const {
  return self(model_->gobj())->data->count();
}

std::optional<std::size_t> FileRowsModel::entryAt(const GtkTreeIter* iter) const {
  const ModelObject* model = self(model_->gobj());
  // A stamp that differs means the iterator predates an insertion, a deletion or a reset.
  if (!iter || iter->stamp != model->stamp || positionOf(iter) >= model->data->count()) {
    return std::nullopt;
  }
  return model->data->at(positionOf(iter));
}

std::optional<std::size_t> FileRowsModel::entryAt(const Gtk::TreePath& path) const {
  GtkTreeIter iter;
  // getIter stamps the iterator with the current stamp, so only a path past the end or deeper than
  // one level fails.
  if (!ListRows::getIter(model_->gobj(), &iter, const_cast<GtkTreePath*>(path.gobj())))
    return std::nullopt;
  return entryAt(&iter);
}

}  // namespace torvane::app::features::sftp
