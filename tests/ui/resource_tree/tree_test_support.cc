/*
 * Helpers shared by the resource-tree tests. makeInstance and loadedProjects build the state the
 * tree shows; shownRows and instanceKeys read its model in pre-order. ModelSignals records the
 * model's row signals. pressRow sends a hand-built button event to the middle of a row's cell,
 * once the view has laid that row out. ResourceTreeTest builds the panel on the first call to
 * tree() and writes each state through its provider's notifier, settling after each write so the
 * tree has reacted before the test reads it.
 */
#include "tests/ui/resource_tree/tree_test_support.h"

#include <gtkmm/entry.h>

#include <cctype>
#include <stdexcept>

#include "app/src/state/history/favorites_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::features::resource_tree {

// Each run of letters and digits becomes a word with its first character upper-cased, and every
// other character is dropped: "the status chip" gives "TheStatusChip".
std::string caseName(const char* what) {
  std::string name;
  bool wordStart = true;
  for (const char* c = what; *c; ++c) {
    // The char is cast to unsigned char because isalnum and toupper are defined only for unsigned
    // char values and EOF.
    const auto letter = static_cast<unsigned char>(*c);
    if (!std::isalnum(letter)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(letter)) : *c;
    wordStart = false;
  }
  return name;
}

GcpInstance makeInstance(std::string name, std::string status, std::string zone,
                         std::vector<std::pair<std::string, std::string>> labels) {
  GcpInstance instance;
  instance.name = std::move(name);
  instance.status = std::move(status);
  instance.zone = std::move(zone);
  // Every instance gets "e2-small"; a test that needs another machine type overwrites the field
  // afterwards.
  instance.machineType = "e2-small";
  // The label pairs are copied into a shared, const vector of wire::StringPair.
  instance.labels =
      std::make_shared<const std::vector<wire::StringPair>>(labels.begin(), labels.end());
  return instance;
}

state::MultiProjectState loadedProjects(
    const std::vector<std::pair<std::string, std::vector<GcpInstance>>>& projects) {
  state::MultiProjectState state;
  for (const auto& [projectId, instances] : projects) {
    state.selectedProjectIds.push_back(projectId);
    // with returns a table that includes the new entry, so the result is assigned back.
    state.projectStates =
        state.projectStates.with(projectId, state::ProjectLoadState::loaded(instances));
  }
  return state;
}

namespace {

// Depth-first pre-order: each row is pushed before its children. A null parent starts at the top
// level, with depth 0. The tone is stored as an int.
void collect(const InstanceTreeModel& model, GtkTreeIter* parent, int depth,
             std::vector<ShownRow>& rows) {
  GtkTreeModel* raw = model.treeModel()->gobj();
  GtkTreeIter child;
  for (bool more = gtk_tree_model_iter_children(raw, &child, parent); more;
       more = gtk_tree_model_iter_next(raw, &child)) {
    const TreeRow& row = *model.rowAt(&child);
    rows.push_back({row.kind, std::string(row.key), std::string(row.title),
                    std::string(row.subtitle), depth, row.favourite, row.selected,
                    static_cast<int>(row.tone)});
    collect(model, &child, depth + 1, rows);
  }
}

}  // namespace

std::vector<ShownRow> shownRows(InstanceTreeView& view) {
  std::vector<ShownRow> rows;
  collect(view.model(), nullptr, 0, rows);
  return rows;
}

std::vector<std::string> instanceKeys(InstanceTreeView& view) {
  std::vector<std::string> keys;
  for (const ShownRow& row : shownRows(view)) {
    if (row.kind == TreeRowKind::instance || row.kind == TreeRowKind::favorite) {
      keys.push_back(row.key);
    }
  }
  return keys;
}

ModelSignals::ModelSignals(InstanceTreeView& view) : view_(view) {
  GtkTreeModel* model = view.model().treeModel()->gobj();
  using RowSignal = void (*)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, ModelSignals*);
  const RowSignal onInserted = [](GtkTreeModel*, GtkTreePath*, GtkTreeIter* iter,
                                  ModelSignals* self) {
    // The key is read through the iterator the signal passes, so it is the key of the row as it
    // was inserted.
    self->inserted.emplace_back(self->view_.model().rowAt(iter)->key);
  };
  const RowSignal onChanged = [](GtkTreeModel*, GtkTreePath*, GtkTreeIter* iter,
                                 ModelSignals* self) {
    self->changed.emplace_back(self->view_.model().rowAt(iter)->key);
  };
  using DeleteSignal = void (*)(GtkTreeModel*, GtkTreePath*, ModelSignals*);
  // row-deleted passes only a path, so deletions are counted but not named.
  const DeleteSignal onDeleted = [](GtkTreeModel*, GtkTreePath*, ModelSignals* self) {
    ++self->deleted;
  };
  // The lambdas capture nothing, so they convert to the function pointers G_CALLBACK takes; `this`
  // is passed as user data.
  handlers_ = {g_signal_connect(model, "row-inserted", G_CALLBACK(onInserted), this),
               g_signal_connect(model, "row-changed", G_CALLBACK(onChanged), this),
               g_signal_connect(model, "row-deleted", G_CALLBACK(onDeleted), this)};
}

ModelSignals::~ModelSignals() {
  // The handlers are disconnected here so that none of them writes into this object after it is
  // destroyed.
  for (gulong handler : handlers_) {
    g_signal_handler_disconnect(view_.model().treeModel()->gobj(), handler);
  }
}

void pressRow(InstanceTreeView& view, const std::string& key, RowPart part, guint button,
              bool release) {
  const std::optional<Gtk::TreePath> path = view.pathOf(key);
  // An unknown key throws, and the test fails.
  if (!path) throw std::runtime_error("no row " + key);
  // The row is scrolled into view first so that its cell lies within the bin window.
  view.scroll_to_row(*path);
  Gtk::TreeViewColumn* column = part == RowPart::star ? &view.starColumn() : view.get_column(0);
  // A view shown a moment ago may still be settling its column widths: press only once the
  // middle of the cell is where the view itself finds that row and column.
  Gdk::Rectangle cell;
  const bool placed = torvane::testing::pumpUntil([&] {
    const Glib::RefPtr<Gdk::Window> bin = view.get_bin_window();
    if (!bin || !gdk_window_is_viewable(bin->gobj())) return false;
    // Both the cell area and the hit test at its centre use bin window coordinates. The press
    // waits until the hit test returns the same path and column.
    view.get_cell_area(*path, *column, cell);
    Gtk::TreePath found;
    Gtk::TreeViewColumn* foundColumn = nullptr;
    int cellX = 0;
    int cellY = 0;
    return view.get_path_at_pos(cell.get_x() + cell.get_width() / 2,
                                cell.get_y() + cell.get_height() / 2, found, foundColumn, cellX,
                                cellY) &&
           found == *path && foundColumn == column;
  });
  if (!placed) throw std::runtime_error("the row " + key + " never settled on screen");
  // A hand-built event; send_event TRUE marks it as synthesized.
  GdkEvent* event = gdk_event_new(release ? GDK_BUTTON_RELEASE : GDK_BUTTON_PRESS);
  GdkWindow* bin = view.get_bin_window()->gobj();
  // The window gets its own reference because gdk_event_free drops the event's reference to it.
  event->button.window = GDK_WINDOW(g_object_ref(bin));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = cell.get_x() + cell.get_width() / 2.0;
  event->button.y = cell.get_y() + cell.get_height() / 2.0;
  event->button.button = button;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(bin));
  // The event's device is the default seat's pointer.
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  // The event goes straight to the view, not through the display's queue; pumpPending then runs
  // what it scheduled.
  gtk_propagate_event(GTK_WIDGET(view.gobj()), event);
  gdk_event_free(event);
  torvane::testing::pumpPending();
}

ResourceTreeTest::ResourceTreeTest() {
  // Let the holders' first background loads end before a test writes their values.
  container().read(state::multiProjectProvider);
  container().read(state::favoritesProvider);
  settle();
}

ResourceTree& ResourceTreeTest::tree() {
  // Built and shown only on the first call; later calls return the same panel.
  if (!tree_) {
    tree_ = std::make_unique<ResourceTree>(context());
    show(*tree_);
  }
  return *tree_;
}

void ResourceTreeTest::setProjects(state::MultiProjectState state) {
  // Each setter replaces its provider's whole state and then settles.
  container().notifier(state::multiProjectProvider).setState(std::move(state));
  settle();
}

void ResourceTreeTest::setFavorites(std::vector<std::string> keys) {
  container().notifier(state::favoritesProvider).setState(std::move(keys));
  settle();
}

void ResourceTreeTest::setTunnels(state::TunnelTable table) {
  container().notifier(state::activeConnectionsProvider).setState(std::move(table));
  settle();
}

std::vector<std::string> ResourceTreeTest::favorites() {
  return container().read(state::favoritesProvider);
}

Gtk::Entry& ResourceTreeTest::searchEntry() {
  // Found by the widget name "resource-search"; it throws if that widget is missing or is not an
  // Entry.
  auto* entry = dynamic_cast<Gtk::Entry*>(byName("resource-search"));
  if (!entry) throw std::runtime_error("no search entry");
  return *entry;
}

}  // namespace torvane::app::features::resource_tree
