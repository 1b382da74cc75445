#include "platform/ui/tree_accessible.h"

#include <gtk/gtk-a11y.h>

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace torvane::ui {

// The rows a reader can reach, in the order the view lays them out, and the cell objects made for
// them so far. Read anew once the model or the view changed, at the next question or announcement.
class TreeAccessible::Table {
 public:
  Table(GtkTreeView* view, TreeAccessibleRows& rows) : view_(view), rows_(rows) {}
  ~Table();

  AtkObject* object();
  GtkTreeView* view() const { return view_; }
  TreeAccessibleRows& rows() const { return rows_; }

  int rowCount();
  int columnCount() const { return static_cast<int>(gtk_tree_view_get_n_columns(view_)); }
  // The cell of a shown row, made at the first call; a new reference. nullptr for none.
  AtkObject* refCell(int row, int column);
  // The row a cell of `identity` is on now; nullopt once it is gone.
  std::optional<int> rowOf(const std::string& identity);
  // The model's iterator of a shown row.
  GtkTreeIter* iterOf(int row) { return &shown_[static_cast<std::size_t>(row)].iter; }
  // The shown row's path; freed by the caller.
  GtkTreePath* pathOf(int row);
  int parentOf(int row) const { return shown_[static_cast<std::size_t>(row)].parent; }
  bool expandable(int row) const { return shown_[static_cast<std::size_t>(row)].expandable; }
  bool expanded(int row) const { return shown_[static_cast<std::size_t>(row)].expanded; }
  std::optional<int> selectedRow();
  // The row and column the keyboard is on.
  std::optional<std::pair<int, int>> cursorCell();
  // The shown row and column of a path and a column of the view (its first for none).
  std::optional<std::pair<int, int>> cellAt(GtkTreePath* path, GtkTreeViewColumn* column);
  // Whether any part of the row is inside the view's window.
  bool onScreen(int row);

 private:
  struct Shown {
    std::string identity;
    GtkTreeIter iter;
    int parent;
    bool expandable;
    bool expanded;
  };
  struct Announced {
    std::optional<std::pair<std::string, int>> focus;
    bool focused = false;
    std::optional<std::string> selected;
  };

  void connect();
  void changed(bool rows);
  void read();
  void readChildren(GtkTreeIter* parent, int parentRow);
  void dropGoneCells();
  AtkObject* cellIfMade(const std::string& identity, int column) const;
  void announce();
  void announceCells(bool rowsChanged);
  void announceSelection();
  void announceFocus();

  GtkTreeView* view_;
  TreeAccessibleRows& rows_;
  AtkObject* object_ = nullptr;
  std::vector<gulong> viewHandlers_;
  std::vector<gulong> modelHandlers_;
  GtkTreeModel* model_ = nullptr;

  bool stale_ = true;
  std::vector<Shown> shown_;
  std::unordered_map<std::string, int> rowByIdentity_;
  std::optional<int> selected_;
  // Strong references: a reader may hold a cell's path for as long as its row is shown.
  std::map<std::pair<std::string, int>, AtkObject*> cells_;

  guint announcement_ = 0;
  bool rowsChanged_ = false;
  Announced announced_;
};

namespace {

using Table = TreeAccessible::Table;

// ---- The cell objects ----

struct TorvaneTreeCell {
  AtkObject parent;
  // nullptr once the row is gone or the view is.
  Table* table;
  std::string* identity;
  int column;
  std::string* name;
  // What readers were last told.
  bool toldExpanded;
  bool toldSelected;
};

struct TorvaneTreeCellClass {
  AtkObjectClass parent;
};

void cellComponentInit(AtkComponentIface* iface);
void cellActionInit(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(TorvaneTreeCell, torvane_tree_cell, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, cellComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, cellActionInit))

TorvaneTreeCell* asCell(gpointer object) {
  return reinterpret_cast<TorvaneTreeCell*>(object);
}

// The row the cell is on, with its table; nullopt for a cell whose row is gone.
std::optional<int> cellRow(TorvaneTreeCell* cell) {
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
  return row ? *row * cell->table->columnCount() + cell->column : -1;
}

gint noChildren(AtkObject*) {
  return 0;
}

AtkObject* noChild(AtkObject*, gint) {
  return nullptr;
}

bool isExpanderCell(TorvaneTreeCell* cell) {
  GtkTreeViewColumn* column = gtk_tree_view_get_column(cell->table->view(), cell->column);
  GtkTreeViewColumn* expander = gtk_tree_view_get_expander_column(cell->table->view());
  return column &&
         column == (expander ? expander : gtk_tree_view_get_column(cell->table->view(), 0));
}

AtkStateSet* cellStates(AtkObject* object) {
  AtkStateSet* states = atk_state_set_new();
  TorvaneTreeCell* cell = asCell(object);
  const std::optional<int> row = cellRow(cell);
  if (!row) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  Table& table = *cell->table;
  for (const AtkStateType state :
       {ATK_STATE_TRANSIENT, ATK_STATE_VISIBLE, ATK_STATE_ENABLED, ATK_STATE_SENSITIVE,
        ATK_STATE_FOCUSABLE, ATK_STATE_SELECTABLE}) {
    atk_state_set_add_state(states, state);
  }
  if (table.onScreen(*row)) atk_state_set_add_state(states, ATK_STATE_SHOWING);
  if (table.selectedRow() == row) atk_state_set_add_state(states, ATK_STATE_SELECTED);
  if (table.cursorCell() == std::pair(*row, cell->column) &&
      gtk_widget_has_focus(GTK_WIDGET(table.view()))) {
    atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  }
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
  if (parent >= 0) g_object_unref(target);
  return relations;
}

void cellFinalize(GObject* object) {
  TorvaneTreeCell* cell = asCell(object);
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
  gtk_tree_view_convert_bin_window_to_widget_coords(table.view(), area.x, area.y, &left, &top);
  left += viewX;
  top += viewY;
  return area;
}

// Where the cell is drawn, from the view's place in `coords`.
void cellExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                 AtkCoordType coords) {
  gint left = -1;
  gint top = -1;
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
  if (!row) return FALSE;
  GtkTreeView* view = cell->table->view();
  GtkTreePath* path = cell->table->pathOf(*row);
  gtk_tree_view_set_cursor(view, path, gtk_tree_view_get_column(view, cell->column), FALSE);
  gtk_tree_path_free(path);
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
  return cell->table->expandable(row) && isExpanderCell(cell);
}

const char* actionName(TorvaneTreeCell* cell, gint index) {
  const std::optional<int> row = cellRow(cell);
  if (!row) return nullptr;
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
  const int row = *table.rowOf(*cell->identity);
  GtkTreePath* path = table.pathOf(row);
  if (name == kToggle) {
    if (table.expanded(row)) {
      gtk_tree_view_collapse_row(view, path);
    } else {
      gtk_tree_view_expand_row(view, path, FALSE);
    }
  } else {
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

G_DEFINE_TYPE_WITH_CODE(TorvaneTreePictureCell, torvane_tree_picture_cell,
                        torvane_tree_cell_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_IMAGE, pictureInit))

void torvane_tree_picture_cell_init(TorvaneTreePictureCell*) {}

void torvane_tree_picture_cell_class_init(TorvaneTreePictureCellClass*) {}

const gchar* pictureDescription(AtkImage* image) {
  return atk_object_get_name(ATK_OBJECT(image));
}

void picturePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
  cellExtents(ATK_COMPONENT(image), x, y, nullptr, nullptr, coords);
}

void pictureSize(AtkImage* image, gint* width, gint* height) {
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
  const bool picture = cells && GTK_IS_CELL_RENDERER_PIXBUF(cells->data);
  g_list_free(cells);
  return picture;
}

// ---- The tree's object ----

// A tree view's object of the toolkit's kind, as the view's own code takes it for; what readers
// ask of it is answered here instead.
struct TorvaneTreeTable {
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
  object->role = ATK_ROLE_TREE_TABLE;
}

gint treeChildCount(AtkObject* object) {
  Table* table = tableOf(object);
  return table ? table->rowCount() * table->columnCount() : 0;
}

AtkObject* treeChild(AtkObject* object, gint index) {
  Table* table = tableOf(object);
  if (!table || index < 0 || table->columnCount() == 0) return nullptr;
  return table->refCell(index / table->columnCount(), index % table->columnCount());
}

AtkStateSet* treeStates(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(torvane_tree_table_parent_class)->ref_state_set(object);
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
  return rows ? row * rows->columnCount() + column : -1;
}

gint tableColumnAtIndex(AtkTable* table, gint index) {
  Table* rows = tableOf(table);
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

gint oneCell(AtkTable*, gint, gint) {
  return 1;
}

gboolean tableRowSelected(AtkTable* table, gint row) {
  Table* rows = tableOf(table);
  return rows && rows->selectedRow() == row;
}

gboolean tableCellSelected(AtkTable* table, gint row, gint) {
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
  return rows && rows->selectedRow() ? rows->columnCount() : 0;
}

AtkObject* refSelection(AtkSelection* selection, gint index) {
  Table* rows = tableOf(selection);
  const std::optional<int> row = rows ? rows->selectedRow() : std::nullopt;
  if (!row || index < 0 || index >= rows->columnCount()) return nullptr;
  return rows->refCell(*row, index);
}

gboolean childSelected(AtkSelection* selection, gint index) {
  Table* rows = tableOf(selection);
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
  gtk_tree_view_convert_widget_to_bin_window_coords(rows->view(), x - viewX, y - viewY, &binX,
                                                    &binY);
  GtkTreePath* path = nullptr;
  GtkTreeViewColumn* column = nullptr;
  if (!gtk_tree_view_get_path_at_pos(rows->view(), binX, binY, &path, &column, nullptr, nullptr)) {
    return nullptr;
  }
  const std::optional<std::pair<int, int>> cell = rows->cellAt(path, column);
  gtk_tree_path_free(path);
  return cell ? rows->refCell(cell->first, cell->second) : nullptr;
}

void treeComponentInit(AtkComponentIface* iface) {
  iface->ref_accessible_at_point = cellAtPoint;
}

}  // namespace

// ---- The rows ----

TreeAccessible::Table::~Table() {
  if (announcement_) g_source_remove(announcement_);
  for (const gulong handler : viewHandlers_) g_signal_handler_disconnect(view_, handler);
  if (model_) {
    for (const gulong handler : modelHandlers_) g_signal_handler_disconnect(model_, handler);
    g_object_unref(model_);
  }
  for (const auto& [key, cell] : cells_) {
    asCell(cell)->table = nullptr;
    g_object_unref(cell);
  }
  if (object_) {
    reinterpret_cast<TorvaneTreeTable*>(object_)->table = nullptr;
    gtk_accessible_set_widget(GTK_ACCESSIBLE(object_), nullptr);
    g_object_unref(object_);
  }
}

AtkObject* TreeAccessible::Table::object() {
  if (object_) return object_;
  object_ = ATK_OBJECT(g_object_new(torvane_tree_table_get_type(), "widget", view_, nullptr));
  reinterpret_cast<TorvaneTreeTable*>(object_)->table = this;
  atk_object_initialize(object_, view_);
  connect();
  return object_;
}

void TreeAccessible::Table::connect() {
  // Followed from the first time its object is asked for: by a reader, or by the view on a change.
  const auto onRows = +[](Table* self) {
    self->changed(true);
  };
  const auto onFocus = +[](GtkWidget*, GdkEvent*, Table* self) -> gboolean {
    self->changed(false);
    return FALSE;
  };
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
  if (!model_) return;
  g_object_ref(model_);
  for (const char* signal :
       {"row-inserted", "row-deleted", "row-changed", "rows-reordered", "row-has-child-toggled"}) {
    modelHandlers_.push_back(g_signal_connect_swapped(model_, signal, asCallback(onRows), this));
  }
}

void TreeAccessible::Table::changed(bool rows) {
  if (rows) {
    stale_ = true;
    rowsChanged_ = true;
  }
  if (announcement_) return;
  // Once the change is done: a filter's thousand rows are one announcement.
  // Before the frame that shows it, so that what a reader hears matches what is drawn.
  announcement_ = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      +[](gpointer self) -> gboolean {
        auto* table = static_cast<Table*>(self);
        table->announcement_ = 0;
        table->announce();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TreeAccessible::Table::read() {
  if (!stale_) return;
  stale_ = false;
  shown_.clear();
  rowByIdentity_.clear();
  selected_.reset();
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
    if (!selected_ && rows_.rowSelected(&child)) selected_ = index;
    rowByIdentity_.try_emplace(row.identity, index);
    const bool open = row.expanded;
    shown_.push_back(std::move(row));
    // A copy: the rows below move the vector.
    GtkTreeIter opened = child;
    if (open) readChildren(&opened, index);
  }
}

void TreeAccessible::Table::dropGoneCells() {
  // A gone row's cells go with it, unannounced: readers learn of the change as a whole.
  for (auto cell = cells_.begin(); cell != cells_.end();) {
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
  if (row < 0 || row >= static_cast<int>(shown_.size()) || column < 0 || column >= columnCount()) {
    return nullptr;
  }
  const auto key = std::pair(shown_[static_cast<std::size_t>(row)].identity, column);
  auto found = cells_.find(key);
  if (found == cells_.end()) {
    const GType type = drawsPicture(view_, column) ? torvane_tree_picture_cell_get_type()
                                                   : torvane_tree_cell_get_type();
    auto* cell = static_cast<TorvaneTreeCell*>(g_object_new(type, nullptr));
    cell->table = this;
    *cell->identity = key.first;
    cell->column = column;
    *cell->name = rows_.cellName(iterOf(row), column);
    cell->toldExpanded = expanded(row);
    cell->toldSelected = selected_ == row;
    found = cells_.emplace(key, ATK_OBJECT(cell)).first;
  }
  return ATK_OBJECT(g_object_ref(found->second));
}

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
  if (!gtk_tree_model_get_iter(gtk_tree_view_get_model(view_), &iter, path)) return std::nullopt;
  const std::optional<int> row = rowOf(rows_.rowIdentity(&iter));
  if (!row) return std::nullopt;
  for (int at = 0; at < columnCount(); ++at) {
    if (gtk_tree_view_get_column(view_, at) == column) return std::pair(*row, at);
  }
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
    const int row = rowByIdentity_.at(key.first);
    if (rowsChanged) {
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
  if (announced_.focus && announced_.focused) {
    if (AtkObject* old = cellIfMade(announced_.focus->first, announced_.focus->second)) {
      atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    }
  }
  announced_.focus = focus;
  announced_.focused = focused;
  if (!cursor || !focused) return;
  AtkObject* cell = refCell(cursor->first, cursor->second);
  atk_object_notify_state_change(cell, ATK_STATE_FOCUSED, TRUE);
  g_signal_emit_by_name(object_, "active-descendant-changed", cell);
  g_object_unref(cell);
}

// ---- The view's side ----

TreeAccessible::TreeAccessible(Gtk::TreeView& view, TreeAccessibleRows& rows)
    : table_(std::make_unique<Table>(view.gobj(), rows)) {}

TreeAccessible::~TreeAccessible() = default;

AtkObject* TreeAccessible::object() {
  return table_->object();
}

}  // namespace torvane::ui
