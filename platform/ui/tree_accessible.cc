/*
 * Builds the accessible table for a tree view on demand and keeps it in step with the view.
 * Signals from the view and its model only mark the table stale and schedule one high-priority
 * idle announcement. read() rebuilds a flat list of the shown rows by walking the model depth
 * first, entering only expanded rows. announce() compares that list with what readers were last
 * told and emits model, cell-state, selection and focus signals only for what differs. Cells are
 * keyed by row identity and column, made by refCell when first asked for, and dropped when their
 * row goes.
 */
#include "platform/ui/tree_accessible.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/ui/tree_accessible_cell.h"
#include "platform/ui/tree_accessible_object.h"
#include "platform/ui/tree_accessible_table.h"

namespace torvane::ui {

TreeAccessible::Table::~Table() {
  // The pending idle goes first: its callback would otherwise run on a freed table.
  if (announcement_) g_source_remove(announcement_);
  for (const gulong handler : viewHandlers_) g_signal_handler_disconnect(view_, handler);
  if (model_) {
    for (const gulong handler : modelHandlers_) g_signal_handler_disconnect(model_, handler);
    g_object_unref(model_);
  }
  for (const auto& [key, cell] : cells_) {
    // Readers may still hold cells, so each is cut off from the table before this table's
    // reference is released.
    asCell(cell)->table = nullptr;
    g_object_unref(cell);
  }
  if (object_) {
    detachTreeObject(object_);
    g_object_unref(object_);
  }
}

AtkObject* TreeAccessible::Table::object() {
  if (object_) return object_;
  // Signals are connected only here, so a view whose object is never asked for carries no
  // handlers.
  object_ = newTreeObject(view_, this);
  connect();
  return object_;
}

void TreeAccessible::Table::connect() {
  // Followed from the first time its object is asked for: by a reader, or by the view on a change.
  const auto onRows = +[](Table* self) {
    self->changed(true);
  };
  // Connected after the default handler and returning FALSE, so the view has handled focus before
  // the change is noted and the event keeps propagating.
  const auto onFocus = +[](GtkWidget*, GdkEvent*, Table* self) -> gboolean {
    self->changed(false);
    return FALSE;
  };
  // The unary plus turns each lambda into a plain function pointer for GCallback; the swapped
  // connections pass `this` as the first argument.
  const auto asCallback = [](auto callback) {
    return reinterpret_cast<GCallback>(callback);
  };
  for (const char* signal : {"row-expanded", "row-collapsed"}) {
    viewHandlers_.push_back(g_signal_connect_swapped(view_, signal, asCallback(onRows), this));
  }
  viewHandlers_.push_back(g_signal_connect_swapped(
      view_, "cursor-changed", asCallback(+[](Table* self) { self->changed(false); }), this));
  for (const char* signal : {"focus-in-event", "focus-out-event"}) {
    viewHandlers_.push_back(g_signal_connect_after(view_, signal, asCallback(onFocus), this));
  }
  model_ = gtk_tree_view_get_model(view_);
  // Without a model model_ stays null, so the destructor skips the model's handlers.
  if (!model_) return;
  // Referenced so the destructor's disconnects reach this model even if the view has dropped it.
  g_object_ref(model_);
  for (const char* signal :
       {"row-inserted", "row-deleted", "row-changed", "rows-reordered", "row-has-child-toggled"}) {
    modelHandlers_.push_back(g_signal_connect_swapped(model_, signal, asCallback(onRows), this));
  }
}

void TreeAccessible::Table::changed(bool rows) {
  if (rows) {
    // stale_ makes the next read rebuild; rowsChanged_ makes announce emit model-changed and
    // re-read cell names.
    stale_ = true;
    rowsChanged_ = true;
  }
  // One pending idle serves any number of changes: a thousand row-deleted signals give one
  // announce.
  if (announcement_) return;
  // Once the change is done: a filter's thousand rows are one announcement.
  // Before the frame that shows it, so that what a reader hears matches what is drawn.
  announcement_ = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      +[](gpointer self) -> gboolean {
        auto* table = static_cast<Table*>(self);
        // Cleared before announce, so a change raised during it schedules a fresh announcement.
        table->announcement_ = 0;
        table->announce();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TreeAccessible::Table::read() {
  // Cursor and focus changes leave stale_ false, so they reuse the last list.
  if (!stale_) return;
  stale_ = false;
  shown_.clear();
  rowByIdentity_.clear();
  selected_.reset();
  // A null parent reads the top-level rows, with -1 as their parent row.
  readChildren(nullptr, -1);
  dropGoneCells();
}

void TreeAccessible::Table::readChildren(GtkTreeIter* parent, int parentRow) {
  GtkTreeModel* model = gtk_tree_view_get_model(view_);
  if (!model) return;
  GtkTreeIter child;
  for (bool more = gtk_tree_model_iter_children(model, &child, parent); more;
       more = gtk_tree_model_iter_next(model, &child)) {
    Shown row{rows_.rowIdentity(&child), child, parentRow,
              gtk_tree_model_iter_has_child(model, &child) != FALSE, false};
    if (row.expandable) {
      GtkTreePath* path = gtk_tree_model_get_path(model, &child);
      row.expanded = gtk_tree_view_row_expanded(view_, path);
      gtk_tree_path_free(path);
    }
    const int index = static_cast<int>(shown_.size());
    // Only the first selected row in shown order is kept.
    if (!selected_ && rows_.rowSelected(&child)) selected_ = index;
    // try_emplace keeps the first index if two shown rows share an identity.
    rowByIdentity_.try_emplace(row.identity, index);
    const bool open = row.expanded;
    shown_.push_back(std::move(row));
    // A copy: the rows below move the vector.
    GtkTreeIter opened = child;
    // Children follow their parent directly: A expanded with a1 and a2, then B, gives A=0, a1=1,
    // a2=2, B=3, with a1 and a2 having parent row 0.
    if (open) readChildren(&opened, index);
  }
}

void TreeAccessible::Table::dropGoneCells() {
  // A gone row's cells go with it, unannounced: readers learn of the change as a whole.
  for (auto cell = cells_.begin(); cell != cells_.end();) {
    // A cell survives while its row identity is shown, even at a new index.
    if (rowByIdentity_.contains(cell->first.first)) {
      ++cell;
      continue;
    }
    asCell(cell->second)->table = nullptr;
    g_object_unref(cell->second);
    cell = cells_.erase(cell);
  }
}

int TreeAccessible::Table::rowCount() {
  read();
  return static_cast<int>(shown_.size());
}

std::optional<int> TreeAccessible::Table::rowOf(const std::string& identity) {
  read();
  const auto found = rowByIdentity_.find(identity);
  if (found == rowByIdentity_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> TreeAccessible::Table::selectedRow() {
  read();
  return selected_;
}

GtkTreePath* TreeAccessible::Table::pathOf(int row) {
  return gtk_tree_model_get_path(gtk_tree_view_get_model(view_), iterOf(row));
}

AtkObject* TreeAccessible::Table::refCell(int row, int column) {
  read();
  // An out-of-range row or column gives null, not a cell.
  if (row < 0 || row >= static_cast<int>(shown_.size()) || column < 0 || column >= columnCount()) {
    return nullptr;
  }
  // Keyed by identity rather than index, so a held cell stays the same object when rows above it
  // come or go.
  const auto key = std::pair(shown_[static_cast<std::size_t>(row)].identity, column);
  auto found = cells_.find(key);
  if (found == cells_.end()) {
    TorvaneTreeCell* cell = newTreeCell(view_, column);
    cell->table = this;
    *cell->identity = key.first;
    cell->column = column;
    *cell->name = rows_.cellName(iterOf(row), column);
    // The told flags record the state as first reported, so announceCells notifies only on a
    // difference.
    cell->toldExpanded = expanded(row);
    cell->toldSelected = selected_ == row;
    found = cells_.emplace(key, ATK_OBJECT(cell)).first;
  }
  // The caller gets its own reference to unref; the map keeps another.
  return ATK_OBJECT(g_object_ref(found->second));
}

// Neither reads nor makes anything; the pointer is borrowed.
AtkObject* TreeAccessible::Table::cellIfMade(const std::string& identity, int column) const {
  const auto found = cells_.find(std::pair(identity, column));
  return found == cells_.end() ? nullptr : found->second;
}

std::optional<std::pair<int, int>> TreeAccessible::Table::cursorCell() {
  GtkTreePath* path = nullptr;
  GtkTreeViewColumn* column = nullptr;
  gtk_tree_view_get_cursor(view_, &path, &column);
  if (!path) return std::nullopt;
  const std::optional<std::pair<int, int>> cell = cellAt(path, column);
  gtk_tree_path_free(path);
  return cell;
}

std::optional<std::pair<int, int>> TreeAccessible::Table::cellAt(GtkTreePath* path,
                                                                 GtkTreeViewColumn* column) {
  GtkTreeIter iter;
  // A path that no longer names a row gives no cell.
  if (!gtk_tree_model_get_iter(gtk_tree_view_get_model(view_), &iter, path)) return std::nullopt;
  const std::optional<int> row = rowOf(rows_.rowIdentity(&iter));
  if (!row) return std::nullopt;
  for (int at = 0; at < columnCount(); ++at) {
    if (gtk_tree_view_get_column(view_, at) == column) return std::pair(*row, at);
  }
  // A null or unknown column falls back to column 0.
  return std::pair(*row, 0);
}

bool TreeAccessible::Table::onScreen(int row) {
  GdkRectangle visible;
  gtk_tree_view_get_visible_rect(view_, &visible);
  GtkTreePath* path = pathOf(row);
  GdkRectangle area;
  gtk_tree_view_get_background_area(view_, path, nullptr, &area);
  gtk_tree_path_free(path);
  // The area is in the bin window's coordinates, whose top is the visible rectangle's.
  return area.height > 0 && area.y + area.height > 0 && area.y < visible.height;
}

void TreeAccessible::Table::announce() {
  if (!object_) return;
  read();
  // Reads the flag and clears it in one step.
  const bool rowsChanged = std::exchange(rowsChanged_, false);
  if (rowsChanged) {
    g_signal_emit_by_name(object_, "model-changed");
    g_signal_emit_by_name(object_, "visible-data-changed");
  }
  announceCells(rowsChanged);
  announceSelection();
  announceFocus();
}

void TreeAccessible::Table::announceCells(bool rowsChanged) {
  // Only cells a reader holds can be out of date: those of rows that opened, closed, were chosen
  // or read anew.
  for (const auto& [key, object] : cells_) {
    TorvaneTreeCell* cell = asCell(object);
    // at() cannot miss: read() has just dropped the cells of every row that is gone.
    const int row = rowByIdentity_.at(key.first);
    if (rowsChanged) {
      // Names are recomputed only after row changes; a cursor move leaves them.
      std::string name = rows_.cellName(iterOf(row), cell->column);
      if (name != *cell->name) {
        *cell->name = std::move(name);
        g_object_notify(G_OBJECT(object), "accessible-name");
      }
    }
    if (cell->toldExpanded != expanded(row) && isExpanderCell(cell)) {
      cell->toldExpanded = expanded(row);
      atk_object_notify_state_change(object, ATK_STATE_EXPANDED, cell->toldExpanded);
    }
    if (cell->toldSelected != (selected_ == row)) {
      cell->toldSelected = selected_ == row;
      atk_object_notify_state_change(object, ATK_STATE_SELECTED, cell->toldSelected);
    }
  }
}

void TreeAccessible::Table::announceSelection() {
  std::optional<std::string> selected;
  if (selected_) selected = shown_[static_cast<std::size_t>(*selected_)].identity;
  // Compared by identity, so rows moving around the same selected row announce nothing.
  if (selected == announced_.selected) return;
  announced_.selected = std::move(selected);
  g_signal_emit_by_name(object_, "selection-changed");
}

void TreeAccessible::Table::announceFocus() {
  const std::optional<std::pair<int, int>> cursor = cursorCell();
  std::optional<std::pair<std::string, int>> focus;
  if (cursor)
    focus = std::pair(shown_[static_cast<std::size_t>(cursor->first)].identity, cursor->second);
  const bool focused = gtk_widget_has_focus(GTK_WIDGET(view_));
  if (focus == announced_.focus && focused == announced_.focused) return;
  // The old cell is told it lost focus only if it was made and had been told it was focused; none
  // is created just for that.
  if (announced_.focus && announced_.focused) {
    if (AtkObject* old = cellIfMade(announced_.focus->first, announced_.focus->second)) {
      atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    }
  }
  announced_.focus = focus;
  announced_.focused = focused;
  // Without a cursor or keyboard focus the state is recorded, but no cell is focused.
  if (!cursor || !focused) return;
  // refCell makes the cell if needed; the unref below balances its reference.
  AtkObject* cell = refCell(cursor->first, cursor->second);
  atk_object_notify_state_change(cell, ATK_STATE_FOCUSED, TRUE);
  g_signal_emit_by_name(object_, "active-descendant-changed", cell);
  g_object_unref(cell);
}

// ---- The view's side ----

TreeAccessible::TreeAccessible(Gtk::TreeView& view, TreeAccessibleRows& rows)
    : table_(std::make_unique<Table>(view.gobj(), rows)) {}

// Defined here, where Table is complete, as unique_ptr needs to destroy it.
TreeAccessible::~TreeAccessible() = default;

AtkObject* TreeAccessible::object() {
  return table_->object();
}

}  // namespace torvane::ui
