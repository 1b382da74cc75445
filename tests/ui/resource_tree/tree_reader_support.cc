/*
 * Reads the tree view the way an accessibility bridge does, through its ATK object. readRows and
 * refCellTitled walk the ATK table's column 0 row by row and take each cell's name, whose first
 * line is the row's title. ReaderEvents installs emission hooks on ATK object, table and selection
 * signals for as long as it lives. It keeps only the signals that come from the tree's accessible
 * or its direct children, and records each one as its name with any detail.
 */
#include "tests/ui/resource_tree/tree_reader_support.h"

#include <algorithm>

namespace torvane::app::features::resource_tree {

std::vector<ReadRow> readRows(InstanceTreeView& view) {
  AtkObject* tree = gtk_widget_get_accessible(GTK_WIDGET(view.gobj()));
  std::vector<ReadRow> rows;
  // A view whose accessible does not implement AtkTable gives an empty list.
  if (!ATK_IS_TABLE(tree)) return rows;
  AtkTable* table = ATK_TABLE(tree);
  for (int row = 0; row < atk_table_get_n_rows(table); ++row) {
    AtkObject* cell = atk_table_ref_at(table, row, 0);
    if (!cell) continue;
    const char* name = atk_object_get_name(cell);
    // A missing name is read as ""; objectsBelow is the count of the cell's accessible children.
    rows.push_back({name ? name : "", atk_object_get_n_accessible_children(cell)});
    // atk_table_ref_at returns a new reference, which is dropped once the cell has been read.
    g_object_unref(cell);
  }
  return rows;
}

std::vector<std::string> firstLines(const std::vector<ReadRow>& rows) {
  std::vector<std::string> lines;
  // A one-line name has no '\n', so find returns npos and substr keeps the whole name.
  for (const ReadRow& row : rows) lines.push_back(row.name.substr(0, row.name.find('\n')));
  return lines;
}

AtkObject* refCellTitled(InstanceTreeView& view, const std::string& title) {
  AtkObject* tree = gtk_widget_get_accessible(GTK_WIDGET(view.gobj()));
  if (!ATK_IS_TABLE(tree)) return nullptr;
  AtkTable* table = ATK_TABLE(tree);
  for (int row = 0; row < atk_table_get_n_rows(table); ++row) {
    AtkObject* cell = atk_table_ref_at(table, row, 0);
    if (!cell) continue;
    const std::string name = atk_object_get_name(cell) ? atk_object_get_name(cell) : "";
    // The whole first line must match: "web" does not match "web-1". A matching cell is returned
    // with its reference still held; a non-matching one is unreferenced.
    if (name.substr(0, name.find('\n')) == title) return cell;
    g_object_unref(cell);
  }
  return nullptr;
}

bool hasState(AtkObject* object, AtkStateType state) {
  // The state set is a new reference and is unreferenced after the check.
  AtkStateSet* states = atk_object_ref_state_set(object);
  const bool has = atk_state_set_contains_state(states, state);
  g_object_unref(states);
  return has;
}

ReaderEvents::ReaderEvents(InstanceTreeView& view)
    : tree_(gtk_widget_get_accessible(GTK_WIDGET(view.gobj()))) {
  const std::pair<GType, const char*> signals[] = {{ATK_TYPE_OBJECT, "children-changed"},
                                                   {ATK_TYPE_OBJECT, "state-change"},
                                                   {ATK_TYPE_OBJECT, "property-change"},
                                                   {ATK_TYPE_OBJECT, "visible-data-changed"},
                                                   {ATK_TYPE_OBJECT, "active-descendant-changed"},
                                                   {ATK_TYPE_TABLE, "model-changed"},
                                                   {ATK_TYPE_TABLE, "row-inserted"},
                                                   {ATK_TYPE_TABLE, "row-deleted"},
                                                   {ATK_TYPE_SELECTION, "selection-changed"}};
  for (const auto& [type, name] : signals) {
    // An interface's signals exist once its default vtable does.
    if (G_TYPE_IS_INTERFACE(type))
      g_type_default_interface_unref(g_type_default_interface_ref(type));
    const guint id = g_signal_lookup(name, type);
    // Detail 0 hooks every detail of the signal. Each hook id is kept with its signal id so the
    // destructor can remove it. A hook fires for every emitter in the process, which is why hear
    // filters them.
    hooks_.emplace_back(id, g_signal_add_emission_hook(id, 0, hear, this, nullptr));
  }
}

ReaderEvents::~ReaderEvents() {
  // The hooks are removed here so that none of them calls hear with a pointer to this object after
  // it is gone.
  for (const auto& [id, hook] : hooks_) g_signal_remove_emission_hook(id, hook);
}

gboolean ReaderEvents::hear(GSignalInvocationHint* hint, guint count, const GValue* values,
                            gpointer data) {
  auto* self = static_cast<ReaderEvents*>(data);
  // values[0] is always the instance that emits the signal.
  auto* object = ATK_OBJECT(g_value_get_object(&values[0]));
  // The tree, and its cells: everything else in the process is not the tree's to tell.
  if (object != self->tree_ && atk_object_get_parent(object) != self->tree_) return TRUE;
  GSignalQuery query;
  g_signal_query(hint->signal_id, &query);
  std::string heard = query.signal_name;
  // The detail follows a colon, e.g. "state-change:selected".
  if (hint->detail) heard += std::string(":") + g_quark_to_string(hint->detail);
  self->heard_.push_back(heard);
  // count > 1 checks that the signal carries an argument; values[1] is the cell that is now
  // active, as a pointer.
  if (heard == "active-descendant-changed" && count > 1) {
    auto* cell = static_cast<AtkObject*>(g_value_get_pointer(&values[1]));
    const std::string name = cell && atk_object_get_name(cell) ? atk_object_get_name(cell) : "";
    self->activeDescendants.push_back(name.substr(0, name.find('\n')));
  }
  // Returning TRUE keeps the hook installed for later emissions; FALSE would remove it.
  return TRUE;
}

int ReaderEvents::count(const std::string& signal) const {
  return static_cast<int>(
      std::count_if(heard_.begin(), heard_.end(), [&](const std::string& heard) {
        // "state-change" also counts "state-change:selected", but not "state-changed", because the
        // colon is required.
        return heard == signal || heard.starts_with(signal + ":");
      }));
}

}  // namespace torvane::app::features::resource_tree
