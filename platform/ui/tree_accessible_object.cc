/*
 * Gives the tree view its reader object as a GtkTreeViewAccessible subclass, so code expecting the
 * toolkit's type still works with it. Its children, states, table, selection and hit-test answers
 * come from the shared Table instead. Cells are numbered row by row, as index = row * columns +
 * column, and are made through refCell only when asked for. detachTreeObject clears the table
 * pointer, and every entry point checks that pointer, answering as an empty table once it is null.
 */
#include "platform/ui/tree_accessible_object.h"

#include <gtk/gtk-a11y.h>

#include <optional>
#include <utility>

#include "platform/ui/tree_accessible_table.h"

namespace torvane::ui {

namespace {

using Table = TreeAccessible::Table;

// A tree view's object of the toolkit's kind, as the view's own code takes it for; what readers
// ask of it is answered here instead.
struct TorvaneTreeTable {
  // The parent instance must come first for GObject's layout and casts to hold.
  GtkTreeViewAccessible parent;
  // nullptr once the view is gone.
  Table* table;
};

struct TorvaneTreeTableClass {
  GtkTreeViewAccessibleClass parent;
};

void treeTableInit(AtkTableIface* iface);
void treeSelectionInit(AtkSelectionIface* iface);
void treeComponentInit(AtkComponentIface* iface);

// Implementing these interfaces on the subtype replaces the listed entries of the parent's
// implementations for this type.
G_DEFINE_TYPE_WITH_CODE(TorvaneTreeTable, torvane_tree_table, GTK_TYPE_TREE_VIEW_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, treeTableInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, treeSelectionInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, treeComponentInit))

Table* tableOf(gpointer object) {
  return reinterpret_cast<TorvaneTreeTable*>(object)->table;
}

void torvane_tree_table_init(TorvaneTreeTable* tree) {
  tree->table = nullptr;
}

void treeInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(torvane_tree_table_parent_class)->initialize(object, data);
  // The role is set after chaining up, so the parent's initialize cannot leave its own role in
  // place.
  object->role = ATK_ROLE_TREE_TABLE;
}

gint treeChildCount(AtkObject* object) {
  Table* table = tableOf(object);
  return table ? table->rowCount() * table->columnCount() : 0;
}

AtkObject* treeChild(AtkObject* object, gint index) {
  Table* table = tableOf(object);
  if (!table || index < 0 || table->columnCount() == 0) return nullptr;
  // Row-major split: with 4 columns, index 9 gives row 2, column 1. The zero-column check above
  // guards the division.
  return table->refCell(index / table->columnCount(), index % table->columnCount());
}

AtkStateSet* treeStates(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(torvane_tree_table_parent_class)->ref_state_set(object);
  // MANAGES_DESCENDANTS tells readers the children are made on demand and not to walk them all; it
  // is reported only while a table is attached.
  if (tableOf(object)) atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
  return states;
}

void torvane_tree_table_class_init(TorvaneTreeTableClass* type) {
  AtkObjectClass* object = ATK_OBJECT_CLASS(type);
  object->initialize = treeInitialize;
  object->get_n_children = treeChildCount;
  object->ref_child = treeChild;
  object->ref_state_set = treeStates;
}

AtkObject* tableRefAt(AtkTable* table, gint row, gint column) {
  Table* rows = tableOf(table);
  return rows ? rows->refCell(row, column) : nullptr;
}

gint tableIndexAt(AtkTable* table, gint row, gint column) {
  Table* rows = tableOf(table);
  // This is pure arithmetic with no range check, the inverse of the two functions below.
  return rows ? row * rows->columnCount() + column : -1;
}

gint tableColumnAtIndex(AtkTable* table, gint index) {
  Table* rows = tableOf(table);
  // With zero columns, -1 is returned instead of dividing by zero.
  return rows && rows->columnCount() > 0 ? index % rows->columnCount() : -1;
}

gint tableRowAtIndex(AtkTable* table, gint index) {
  Table* rows = tableOf(table);
  return rows && rows->columnCount() > 0 ? index / rows->columnCount() : -1;
}

gint tableColumnCount(AtkTable* table) {
  Table* rows = tableOf(table);
  return rows ? rows->columnCount() : 0;
}

gint tableRowCount(AtkTable* table) {
  Table* rows = tableOf(table);
  return rows ? rows->rowCount() : 0;
}

// No cell spans: each one covers exactly one row and one column.
gint oneCell(AtkTable*, gint, gint) {
  return 1;
}

gboolean tableRowSelected(AtkTable* table, gint row) {
  Table* rows = tableOf(table);
  // At most one row is selected; an empty selection never equals a row.
  return rows && rows->selectedRow() == row;
}

gboolean tableCellSelected(AtkTable* table, gint row, gint) {
  // Selection is by whole rows, so every column of the selected row counts as selected.
  return tableRowSelected(table, row);
}

gint tableSelectedRows(AtkTable* table, gint** selected) {
  Table* rows = tableOf(table);
  const std::optional<int> row = rows ? rows->selectedRow() : std::nullopt;
  if (!row) return 0;
  if (selected) {
    *selected = g_new(gint, 1);
    **selected = *row;
  }
  return 1;
}

void treeTableInit(AtkTableIface* iface) {
  iface->ref_at = tableRefAt;
  iface->get_index_at = tableIndexAt;
  iface->get_column_at_index = tableColumnAtIndex;
  iface->get_row_at_index = tableRowAtIndex;
  iface->get_n_columns = tableColumnCount;
  iface->get_n_rows = tableRowCount;
  iface->get_column_extent_at = oneCell;
  iface->get_row_extent_at = oneCell;
  iface->get_selected_rows = tableSelectedRows;
  iface->is_row_selected = tableRowSelected;
  iface->is_selected = tableCellSelected;
}

// The selection is the selected row's cells.
gint selectionCount(AtkSelection* selection) {
  Table* rows = tableOf(selection);
  // The selection counts every cell of the selected row: 4 columns give 4.
  return rows && rows->selectedRow() ? rows->columnCount() : 0;
}

AtkObject* refSelection(AtkSelection* selection, gint index) {
  Table* rows = tableOf(selection);
  const std::optional<int> row = rows ? rows->selectedRow() : std::nullopt;
  // Here the index is a column within the selected row, not a child index.
  if (!row || index < 0 || index >= rows->columnCount()) return nullptr;
  return rows->refCell(*row, index);
}

gboolean childSelected(AtkSelection* selection, gint index) {
  Table* rows = tableOf(selection);
  // Here the index is a child index, so its row is found by dividing by the column count.
  return rows && rows->columnCount() > 0 && rows->selectedRow() == index / rows->columnCount();
}

void treeSelectionInit(AtkSelectionIface* iface) {
  iface->get_selection_count = selectionCount;
  iface->ref_selection = refSelection;
  iface->is_child_selected = childSelected;
}

// The cell under a point, as a reader following the pointer asks.
AtkObject* cellAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coords) {
  Table* rows = tableOf(component);
  if (!rows) return nullptr;
  gint viewX = 0;
  gint viewY = 0;
  atk_component_get_extents(component, &viewX, &viewY, nullptr, nullptr, coords);
  gint binX = 0;
  gint binY = 0;
  // The point is taken relative to the view's origin in the same coordinates, then moved into the
  // bin window for the hit test. Example: point (150, 300) with the view at (100, 200) gives
  // widget (50, 100), and with a 24-pixel header bin (50, 76).
  gtk_tree_view_convert_widget_to_bin_window_coords(rows->view(), x - viewX, y - viewY, &binX,
                                                    &binY);
  GtkTreePath* path = nullptr;
  GtkTreeViewColumn* column = nullptr;
  if (!gtk_tree_view_get_path_at_pos(rows->view(), binX, binY, &path, &column, nullptr, nullptr)) {
    return nullptr;
  }
  const std::optional<std::pair<int, int>> cell = rows->cellAt(path, column);
  // The path is freed only after cellAt has read it.
  gtk_tree_path_free(path);
  return cell ? rows->refCell(cell->first, cell->second) : nullptr;
}

void treeComponentInit(AtkComponentIface* iface) {
  iface->ref_accessible_at_point = cellAtPoint;
}

}  // namespace

AtkObject* newTreeObject(GtkTreeView* view, Table* table) {
  AtkObject* object =
      ATK_OBJECT(g_object_new(torvane_tree_table_get_type(), "widget", view, nullptr));
  // The table is set before atk_object_initialize, which runs treeInitialize with the view as
  // data.
  reinterpret_cast<TorvaneTreeTable*>(object)->table = table;
  atk_object_initialize(object, view);
  return object;
}

void detachTreeObject(AtkObject* object) {
  // The table is cleared first so every later question answers as empty; then the object lets go
  // of the widget.
  reinterpret_cast<TorvaneTreeTable*>(object)->table = nullptr;
  gtk_accessible_set_widget(GTK_ACCESSIBLE(object), nullptr);
}

}  // namespace torvane::ui
