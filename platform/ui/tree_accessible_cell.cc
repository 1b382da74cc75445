/*
 * Gives a reader one object per tree-view cell: a base cell type with the component and action
 * interfaces, and a subtype that adds the image interface for columns whose first renderer draws a
 * pixbuf. A cell holds no row data of its own. Each answer maps its identity string to the row
 * shown now through the shared Table, then asks the Table and the GtkTreeView. A cell whose table
 * is null or whose row is gone answers as defunct: no states but DEFUNCT, index -1, extents of -1,
 * no actions. newTreeCell picks the type, and the fields set in init stay defaults until the
 * caller places the cell.
 */
#include "platform/ui/tree_accessible_cell.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/ui/tree_accessible_table.h"

namespace torvane::ui {

namespace {

using Table = TreeAccessible::Table;

struct TorvaneTreeCellClass {
  AtkObjectClass parent;
};

void cellComponentInit(AtkComponentIface* iface);
void cellActionInit(AtkActionIface* iface);

// Registers the cell as an AtkObject subclass with AtkComponent and AtkAction; the macro also
// defines torvane_tree_cell_parent_class, which finalize chains to.
G_DEFINE_TYPE_WITH_CODE(TorvaneTreeCell, torvane_tree_cell, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, cellComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, cellActionInit))

// The row the cell is on, with its table; nullopt for a cell whose row is gone.
std::optional<int> cellRow(TorvaneTreeCell* cell) {
  // The table is checked first because rowOf would dereference it.
  if (!cell->table) return std::nullopt;
  return cell->table->rowOf(*cell->identity);
}

const gchar* cellName(AtkObject* object) {
  TorvaneTreeCell* cell = asCell(object);
  if (const std::optional<int> row = cellRow(cell)) {
    *cell->name = cell->table->rows().cellName(cell->table->iterOf(*row), cell->column);
  }
  return cell->name->c_str();
}

AtkObject* cellParent(AtkObject* object) {
  TorvaneTreeCell* cell = asCell(object);
  return cell->table ? cell->table->object() : nullptr;
}

gint cellIndex(AtkObject* object) {
  TorvaneTreeCell* cell = asCell(object);
  const std::optional<int> row = cellRow(cell);
  // Cells are numbered row by row, as the tree object's treeChild splits them: row 2 of a 4-column
  // view, column 1, gives 2 * 4 + 1 = 9.
  return row ? *row * cell->table->columnCount() + cell->column : -1;
}

// Cells are leaves: a group's rows are reached through the tree object, not through the group's
// cell.
gint noChildren(AtkObject*) {
  return 0;
}

AtkObject* noChild(AtkObject*, gint) {
  return nullptr;
}

AtkStateSet* cellStates(AtkObject* object) {
  AtkStateSet* states = atk_state_set_new();
  TorvaneTreeCell* cell = asCell(object);
  const std::optional<int> row = cellRow(cell);
  // A gone row reports only DEFUNCT, so readers drop the cell rather than read stale states.
  if (!row) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  Table& table = *cell->table;
  // These states hold for every shown cell; TRANSIENT marks objects made on demand.
  for (const AtkStateType state :
       {ATK_STATE_TRANSIENT, ATK_STATE_VISIBLE, ATK_STATE_ENABLED, ATK_STATE_SENSITIVE,
        ATK_STATE_FOCUSABLE, ATK_STATE_SELECTABLE}) {
    atk_state_set_add_state(states, state);
  }
  if (table.onScreen(*row)) atk_state_set_add_state(states, ATK_STATE_SHOWING);
  // Comparing the optional with the row: a table with no selection never matches.
  if (table.selectedRow() == row) atk_state_set_add_state(states, ATK_STATE_SELECTED);
  // FOCUSED needs both the cursor on this exact cell and keyboard focus in the view; a cursor in
  // an unfocused view is not focus.
  if (table.cursorCell() == std::pair(*row, cell->column) &&
      gtk_widget_has_focus(GTK_WIDGET(table.view()))) {
    atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  }
  // Only the expander column's cell reports EXPANDABLE, so a group is announced once rather than
  // once per column.
  if (table.expandable(*row) && isExpanderCell(cell)) {
    atk_state_set_add_state(states, ATK_STATE_EXPANDABLE);
    if (table.expanded(*row)) atk_state_set_add_state(states, ATK_STATE_EXPANDED);
  }
  return states;
}

// A row below a group is the group's child; readers tell its level by that.
AtkRelationSet* cellRelations(AtkObject* object) {
  AtkRelationSet* relations = atk_relation_set_new();
  TorvaneTreeCell* cell = asCell(object);
  const std::optional<int> row = cellRow(cell);
  if (!row || !isExpanderCell(cell)) return relations;
  const int parent = cell->table->parentOf(*row);
  AtkObject* target =
      parent < 0 ? cell->table->object() : cell->table->refCell(parent, cell->column);
  atk_relation_set_add_relation_by_type(relations, ATK_RELATION_NODE_CHILD_OF, target);
  // Only refCell gave a new reference, which is dropped once the relation is added; the tree
  // object's reference is left as is.
  if (parent >= 0) g_object_unref(target);
  return relations;
}

void cellFinalize(GObject* object) {
  TorvaneTreeCell* cell = asCell(object);
  // The strings are heap-allocated because GObject allocates the instance without running C++
  // constructors; they are deleted here, before chaining up.
  delete cell->identity;
  delete cell->name;
  G_OBJECT_CLASS(torvane_tree_cell_parent_class)->finalize(object);
}

void torvane_tree_cell_init(TorvaneTreeCell* cell) {
  cell->table = nullptr;
  cell->identity = new std::string();
  cell->column = 0;
  cell->name = new std::string();
  cell->toldExpanded = false;
  cell->toldSelected = false;
  // Every instance gets this role, including the picture subtype.
  ATK_OBJECT(cell)->role = ATK_ROLE_TABLE_CELL;
}

void torvane_tree_cell_class_init(TorvaneTreeCellClass* type) {
  G_OBJECT_CLASS(type)->finalize = cellFinalize;
  AtkObjectClass* object = ATK_OBJECT_CLASS(type);
  object->get_name = cellName;
  object->get_parent = cellParent;
  object->get_index_in_parent = cellIndex;
  object->get_n_children = noChildren;
  object->ref_child = noChild;
  object->ref_state_set = cellStates;
  object->ref_relation_set = cellRelations;
}

// The cell's area as the view draws it; its left and top in `coords`.
GdkRectangle cellArea(Table& table, int row, int column, AtkCoordType coords, gint& left,
                      gint& top) {
  gint viewX = 0;
  gint viewY = 0;
  atk_component_get_extents(ATK_COMPONENT(table.object()), &viewX, &viewY, nullptr, nullptr,
                            coords);
  GtkTreePath* path = table.pathOf(row);
  GdkRectangle area;
  gtk_tree_view_get_cell_area(table.view(), path, gtk_tree_view_get_column(table.view(), column),
                              &area);
  gtk_tree_path_free(path);
  // The cell area comes in bin-window coordinates, below any header; it is converted to widget
  // coordinates, then shifted by the view's own position. Example: bin (10, 40) under a 24-pixel
  // header gives widget (10, 64); with the view at (100, 200), that is (110, 264).
  gtk_tree_view_convert_bin_window_to_widget_coords(table.view(), area.x, area.y, &left, &top);
  left += viewX;
  top += viewY;
  // Width and height stay as the view reported them; only the origin is converted.
  return area;
}

// Where the cell is drawn, from the view's place in `coords`.
void cellExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                 AtkCoordType coords) {
  gint left = -1;
  gint top = -1;
  // All four values stay -1 for a defunct cell.
  GdkRectangle area{-1, -1, -1, -1};
  TorvaneTreeCell* cell = asCell(component);
  if (const std::optional<int> row = cellRow(cell)) {
    area = cellArea(*cell->table, *row, cell->column, coords, left, top);
  }
  // Each is optional, as AtkComponent's and AtkImage's callers pass them.
  if (x) *x = left;
  if (y) *y = top;
  if (width) *width = area.width;
  if (height) *height = area.height;
}

gboolean cellGrabFocus(AtkComponent* component) {
  TorvaneTreeCell* cell = asCell(component);
  const std::optional<int> row = cellRow(cell);
  // Focus moves through the view's cursor, so a defunct cell cannot take it.
  if (!row) return FALSE;
  GtkTreeView* view = cell->table->view();
  GtkTreePath* path = cell->table->pathOf(*row);
  gtk_tree_view_set_cursor(view, path, gtk_tree_view_get_column(view, cell->column), FALSE);
  gtk_tree_path_free(path);
  // Setting the cursor without editing and then grabbing focus makes cellStates report FOCUSED for
  // this cell.
  gtk_widget_grab_focus(GTK_WIDGET(view));
  return TRUE;
}

void cellComponentInit(AtkComponentIface* iface) {
  iface->get_extents = cellExtents;
  iface->grab_focus = cellGrabFocus;
}

// A group's cell opens and closes it; every cell acts as Enter on it does.
constexpr const char* kToggle = "expand or contract";
constexpr const char* kActivate = "activate";

bool hasToggle(TorvaneTreeCell* cell, int row) {
  // This is the same test cellStates uses for EXPANDABLE, so a cell offers a toggle exactly when
  // it reports itself expandable.
  return cell->table->expandable(row) && isExpanderCell(cell);
}

const char* actionName(TorvaneTreeCell* cell, gint index) {
  const std::optional<int> row = cellRow(cell);
  if (!row) return nullptr;
  // With a toggle, index 0 toggles and 1 activates; without one, only index 0 activates. Any other
  // index, or a defunct cell, gives nullptr.
  if (hasToggle(cell, *row)) return index == 0 ? kToggle : index == 1 ? kActivate : nullptr;
  return index == 0 ? kActivate : nullptr;
}

gint cellActionCount(AtkAction* action) {
  TorvaneTreeCell* cell = asCell(action);
  const std::optional<int> row = cellRow(cell);
  if (!row) return 0;
  return hasToggle(cell, *row) ? 2 : 1;
}

const gchar* cellActionName(AtkAction* action, gint index) {
  return actionName(asCell(action), index);
}

gboolean cellDoAction(AtkAction* action, gint index) {
  TorvaneTreeCell* cell = asCell(action);
  const char* name = actionName(cell, index);
  if (!name) return FALSE;
  Table& table = *cell->table;
  GtkTreeView* view = table.view();
  // actionName returned a name only for a shown row, so the row is there.
  const int row = *table.rowOf(*cell->identity);
  GtkTreePath* path = table.pathOf(row);
  // actionName returns the constants themselves, so comparing pointers is enough.
  if (name == kToggle) {
    if (table.expanded(row)) {
      gtk_tree_view_collapse_row(view, path);
    } else {
      // FALSE opens only this row, not all of its descendants.
      gtk_tree_view_expand_row(view, path, FALSE);
    }
  } else {
    // Emits row-activated with this cell's column, as Enter on the cell would.
    gtk_tree_view_row_activated(view, path, gtk_tree_view_get_column(view, cell->column));
  }
  gtk_tree_path_free(path);
  return TRUE;
}

void cellActionInit(AtkActionIface* iface) {
  iface->get_n_actions = cellActionCount;
  iface->get_name = cellActionName;
  iface->do_action = cellDoAction;
}

// A cell of a column that draws a picture: read by what the picture stands for, and known to be a
// picture, so that nothing takes it for text.
struct TorvaneTreePictureCell {
  TorvaneTreeCell parent;
};

struct TorvaneTreePictureCellClass {
  TorvaneTreeCellClass parent;
};

void pictureInit(AtkImageIface* iface);

// The picture subtype inherits everything from the cell type and adds AtkImage.
G_DEFINE_TYPE_WITH_CODE(TorvaneTreePictureCell, torvane_tree_picture_cell,
                        torvane_tree_cell_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_IMAGE, pictureInit))

void torvane_tree_picture_cell_init(TorvaneTreePictureCell*) {}

void torvane_tree_picture_cell_class_init(TorvaneTreePictureCellClass*) {}

const gchar* pictureDescription(AtkImage* image) {
  // The description is the cell's name, read from the rows as cellName does.
  return atk_object_get_name(ATK_OBJECT(image));
}

void picturePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
  cellExtents(ATK_COMPONENT(image), x, y, nullptr, nullptr, coords);
}

void pictureSize(AtkImage* image, gint* width, gint* height) {
  // Size does not depend on the coordinate type, so a fixed one is passed.
  cellExtents(ATK_COMPONENT(image), nullptr, nullptr, width, height, ATK_XY_WINDOW);
}

void pictureInit(AtkImageIface* iface) {
  iface->get_image_description = pictureDescription;
  iface->get_image_position = picturePosition;
  iface->get_image_size = pictureSize;
}

// Whether the view's column draws a picture rather than text.
bool drawsPicture(GtkTreeView* view, int column) {
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(gtk_tree_view_get_column(view, column)));
  // Only the column's first renderer decides; a column with no renderers counts as text. Only the
  // list is freed, not the renderers in it.
  const bool picture = cells && GTK_IS_CELL_RENDERER_PIXBUF(cells->data);
  g_list_free(cells);
  return picture;
}

}  // namespace

TorvaneTreeCell* newTreeCell(GtkTreeView* view, int column) {
  // The type is chosen once, at creation: a cell already made keeps its type even if the column
  // later changes its renderers.
  const GType type = drawsPicture(view, column) ? torvane_tree_picture_cell_get_type()
                                                : torvane_tree_cell_get_type();
  return static_cast<TorvaneTreeCell*>(g_object_new(type, nullptr));
}

bool isExpanderCell(TorvaneTreeCell* cell) {
  GtkTreeViewColumn* column = gtk_tree_view_get_column(cell->table->view(), cell->column);
  GtkTreeViewColumn* expander = gtk_tree_view_get_expander_column(cell->table->view());
  // When the view names no expander column, column 0 stands in. A column index out of range gives
  // null and never counts.
  return column &&
         column == (expander ? expander : gtk_tree_view_get_column(cell->table->view(), 0));
}

}  // namespace torvane::ui
