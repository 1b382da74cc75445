/*
 * A scrolled tree view of one folder's rows, drawn from a FileRowsModel and from lookOf(index),
 * which supplies each row's icon, markup, offered actions and drag and drop flags. Cell data
 * functions draw the icon, the text and one icon column per action that is not menu-only. Presses,
 * Delete, the menu key and menu items all end in chooseAction, which checks that the row still
 * offers the action before calling actionChosen. A drag starts from the row last pressed;
 * dragStarted returns a token and a withdraw callback, which drag_ holds until the drag ends.
 * Drops of dropTarget_ from this application reach dropped through receiveDrop. That holds for
 * drops onto an accepting row, onto the list, or onto an area given to takeDropsAround.
 */
#include "app/src/features/sftp/browser/file_rows_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/tooltip.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <pangomm/layout.h>

#include "platform/async/unhandled_error.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/style_classes.h"

namespace torvane::app::features::sftp {
namespace {

constexpr int kRowIconSize = 18;

// Guards a GTK handler: nothing it raises may unwind into the toolkit.
template <class F>
auto guarded(const char* what, F&& body) -> decltype(body()) {
  // Any exception is logged under what and replaced by a value-initialised result; for a bool
  // handler that is false, which GTK takes as not handled.
  try {
    return body();
  } catch (...) {
    async::logUnhandledError(what, std::current_exception());
    if constexpr (!std::is_void_v<decltype(body())>) return decltype(body()){};
  }
}

// The card the pointer carries while a row is dragged: its label on a raised, rounded box.
Cairo::RefPtr<Cairo::ImageSurface> dragCard(Gtk::Widget& widget, const std::string& label) {
  // The surface is the box plus 4 pixels for the shadow drawn 3 pixels down and right. Example: a
  // 100 × 20 label gives a 116 × 36 box on a 120 × 40 surface.
  Glib::RefPtr<Pango::Layout> layout = widget.create_pango_layout(label);
  int width = 0, height = 0;
  layout->get_pixel_size(width, height);
  const int pad = 8;
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width + 2 * pad + 4, height + 2 * pad + 4);
  auto cr = Cairo::Context::create(surface);
  const double w = width + 2 * pad, h = height + 2 * pad, r = 6;
  // Four quarter arcs of radius 6 trace the corners clockwise from the top right; close_path joins
  // them with the straight sides.
  auto roundedBox = [&](double x, double y) {
    cr->begin_new_sub_path();
    cr->arc(x + w - r, y + r, r, -G_PI / 2, 0);
    cr->arc(x + w - r, y + h - r, r, 0, G_PI / 2);
    cr->arc(x + r, y + h - r, r, G_PI / 2, G_PI);
    cr->arc(x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cr->close_path();
  };
  // The translucent shadow is filled first, so the white box drawn over it leaves only its lower
  // and right edges showing.
  cr->set_source_rgba(0, 0, 0, 0.25);
  roundedBox(3, 3);
  cr->fill();
  cr->set_source_rgb(1, 1, 1);
  roundedBox(0, 0);
  cr->fill();
  cr->set_source_rgb(0.13, 0.13, 0.13);
  cr->move_to(pad, pad);
  layout->show_in_cairo_context(cr);
  return surface;
}

}  // namespace

FileRowsView::FileRowsView(std::vector<ActionColumn> actions, std::string dragTarget,
                           std::string dropTarget)
    : dragTarget_(std::move(dragTarget)), dropTarget_(std::move(dropTarget)) {
  // Menu-only actions get no column; they appear only in the context menu, after the column
  // actions.
  for (ActionColumn& action : actions) {
    (action.menuOnly ? menuActions_ : actions_).push_back(std::move(action));
  }
  set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  set_hexpand(true);
  set_vexpand(true);
  ui::addStyleClasses(*this, "sftp-pane");
  tree_.set_headers_visible(false);
  tree_.set_enable_search(false);
  // Fixed-height mode needs every column to use fixed sizing, which each column here sets; GTK
  // then sizes rows without measuring each one.
  tree_.set_fixed_height_mode(true);
  tree_.set_has_tooltip(true);

  auto* iconColumn = Gtk::manage(new Gtk::TreeViewColumn());
  iconColumn->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
  // The 18-pixel icon plus 16 of padding: 34 pixels.
  iconColumn->set_fixed_width(kRowIconSize + 16);
  iconColumn->pack_start(iconCell_, false);
  iconCell_.property_stock_size() = Gtk::ICON_SIZE_LARGE_TOOLBAR;
  iconColumn->set_cell_data_func(
      iconCell_, [this](Gtk::CellRenderer* cell, const Gtk::TreeModel::const_iterator& row) {
        drawIcon(cell, row);
      });
  tree_.append_column(*iconColumn);

  auto* textColumn = Gtk::manage(new Gtk::TreeViewColumn());
  textColumn->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
  textColumn->set_expand(true);
  textColumn->pack_start(textCell_, true);
  textCell_.property_ellipsize() = Pango::ELLIPSIZE_END;
  textColumn->set_cell_data_func(
      textCell_, [this](Gtk::CellRenderer* cell, const Gtk::TreeModel::const_iterator& row) {
        drawText(cell, row);
      });
  tree_.append_column(*textColumn);

  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // The view keeps the cells in actionCells_, which holds them for as long as their columns
    // exist.
    auto cell = std::make_unique<ui::NamedIconCell>();
    auto* column = Gtk::manage(new Gtk::TreeViewColumn());
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_fixed_width(32);
    column->pack_start(*cell, false);
    column->set_cell_data_func(
        *cell, [this, i](Gtk::CellRenderer* renderer, const Gtk::TreeModel::const_iterator& row) {
          drawAction(renderer, row, i);
        });
    tree_.append_column(*column);
    actionViewColumns_.push_back(column);
    actionCells_.push_back(std::move(cell));
  }

  tree_.set_model(rows_.treeModel());
  tree_.signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        guarded("file rows: activated", [&] {
          if (const auto index = indexOf(path)) activateRow(*index);
        });
      });
  // Connected before the tree's own handlers, so these can take a press or key from the default
  // selection and cursor handling by returning true.
  tree_.signal_button_press_event().connect(sigc::mem_fun(*this, &FileRowsView::onPress), false);
  tree_.signal_key_press_event().connect(sigc::mem_fun(*this, &FileRowsView::onKey), false);
  tree_.signal_query_tooltip().connect(sigc::mem_fun(*this, &FileRowsView::onTooltip));

  tree_.signal_drag_begin().connect(sigc::mem_fun(*this, &FileRowsView::onDragBegin));
  // Runs before the tree's default handler and then stops the emission, so only the token is sent.
  tree_.signal_drag_data_get().connect(sigc::mem_fun(*this, &FileRowsView::onDragDataGet), false);
  tree_.signal_drag_end().connect(sigc::mem_fun(*this, &FileRowsView::onDragEnd));
  // With no destination defaults GTK handles neither motion nor drop, so onDragMotion and
  // onDragDrop answer each drag themselves.
  tree_.drag_dest_set({Gtk::TargetEntry(dropTarget_, Gtk::TARGET_SAME_APP)}, Gtk::DestDefaults(0),
                      Gdk::ACTION_COPY);
  tree_.signal_drag_motion().connect(sigc::mem_fun(*this, &FileRowsView::onDragMotion), false);
  tree_.signal_drag_leave().connect(sigc::mem_fun(*this, &FileRowsView::onDragLeave), false);
  tree_.signal_drag_drop().connect(sigc::mem_fun(*this, &FileRowsView::onDragDrop), false);
  tree_.signal_drag_data_received().connect(sigc::mem_fun(*this, &FileRowsView::onDragDataReceived),
                                            false);
  add(tree_);
}

FileRowsView::~FileRowsView() {
  // A drag still running when the view goes is withdrawn, as onDragEnd would have done.
  if (drag_.withdraw) drag_.withdraw();
}

void FileRowsView::resetRows(std::size_t count, std::vector<std::string> keys,
                             std::string foldedQuery) {
  // Filled while detached, the view does not follow ten thousand insertions one by one.
  tree_.unset_model();
  // Missing keys are padded with empty strings, which match only an empty query, and extra keys
  // are dropped, so entries run 0 … count − 1.
  keys.resize(count);
  rows_.reset(std::move(keys), std::move(foldedQuery));
  tree_.set_model(rows_.treeModel());
  // Entry numbers now refer to new entries, so the faded row is forgotten.
  draggedRow_.reset();
}

void FileRowsView::filterRows(std::string foldedQuery) {
  rows_.filter(std::move(foldedQuery));
  // The rows kept mark the new search text.
  redrawRows();
}

void FileRowsView::redrawRows() {
  tree_.queue_draw();
}

std::vector<std::size_t> FileRowsView::shownRows() const {
  return rows_.shown();
}

std::size_t FileRowsView::shownCount() const {
  return rows_.shownCount();
}

std::optional<std::size_t> FileRowsView::indexOf(const Gtk::TreeModel::Path& path) const {
  return rows_.entryAt(path);
}

// x and y are bin-window coordinates; onTooltip converts its widget coordinates before calling.
// The column is written only when a row is found.
std::optional<std::size_t> FileRowsView::indexAt(int x, int y, Gtk::TreeViewColumn** column) const {
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* found = nullptr;
  int cellX = 0, cellY = 0;
  if (!const_cast<Gtk::TreeView&>(tree_).get_path_at_pos(x, y, path, found, cellX, cellY)) {
    return std::nullopt;
  }
  if (column != nullptr) *column = found;
  return indexOf(path);
}

void FileRowsView::drawIcon(Gtk::CellRenderer* renderer,
                            const Gtk::TreeModel::const_iterator& row) {
  auto* cell = static_cast<Gtk::CellRendererPixbuf*>(renderer);
  const std::optional<std::size_t> index = rows_.entryAt(row.gobj());
  if (!index) return;
  const RowLook look = lookOf(*index);
  cell->property_icon_name() = look.iconName;
}

void FileRowsView::drawText(Gtk::CellRenderer* renderer,
                            const Gtk::TreeModel::const_iterator& row) {
  auto* cell = static_cast<Gtk::CellRendererText*>(renderer);
  const std::optional<std::size_t> index = rows_.entryAt(row.gobj());
  if (!index) return;
  const RowLook look = lookOf(*index);
  // A row on its way elsewhere stays in place, faded.
  cell->property_markup() =
      draggedRow_ == index ? "<span alpha=\"40%\">" + look.markup + "</span>" : look.markup;
}

void FileRowsView::drawAction(Gtk::CellRenderer* renderer,
                              const Gtk::TreeModel::const_iterator& row, std::size_t column) {
  auto* cell = static_cast<ui::NamedIconCell*>(renderer);
  const std::optional<std::size_t> index = rows_.entryAt(row.gobj());
  if (!index) return;
  const RowLook look = lookOf(*index);
  const ActionColumn& action = actions_[column];
  // An action column shows its icon only on rows whose look offers that action; other rows get an
  // empty icon and an empty accessible name.
  const bool shown =
      std::find(look.actions.begin(), look.actions.end(), action.action) != look.actions.end();
  cell->property_icon_name() = shown ? action.iconName : "";
  // Screen readers hear the words the tooltip shows.
  cell->setAccessibleName(shown ? action.label() : "");
}

// Every press records the row under the pointer for a later drag and turns the drag source on or
// off for it. A right single press opens the menu and is consumed. A left single press on an
// action column runs that action if the row offers it. Everything else, double clicks included,
// falls to the tree's default handling.
bool FileRowsView::onPress(GdkEventButton* event) {
  return guarded("file rows: press", [&] {
    Gtk::TreeViewColumn* column = nullptr;
    const std::optional<std::size_t> index =
        indexAt(static_cast<int>(event->x), static_cast<int>(event->y), &column);
    pressedRow_ = index;
    setDragSourceFor(index);
    if (!index) return false;
    if (event->type == GDK_BUTTON_PRESS && event->button == 3) {
      offerActions(*index, reinterpret_cast<const GdkEvent*>(event));
      return true;
    }
    if (event->type != GDK_BUTTON_PRESS || event->button != 1) return false;
    for (std::size_t i = 0; i < actionViewColumns_.size(); ++i) {
      if (actionViewColumns_[i] != column) continue;
      const RowLook look = lookOf(*index);
      const RowAction action = actions_[i].action;
      if (std::find(look.actions.begin(), look.actions.end(), action) == look.actions.end()) {
        return false;
      }
      chooseAction(*index, action);
      return true;
    }
    return false;
  });
}

// Changes GTK's row drag source only when draggability differs from the last press; a press
// outside any row turns it off.
void FileRowsView::setDragSourceFor(std::optional<std::size_t> index) {
  const bool draggable = index && lookOf(*index).draggable;
  if (draggable == dragSourceOn_) return;
  dragSourceOn_ = draggable;
  if (draggable) {
    tree_.enable_model_drag_source({Gtk::TargetEntry(dragTarget_, Gtk::TARGET_SAME_APP)},
                                   Gdk::BUTTON1_MASK, Gdk::ACTION_COPY);
  } else {
    tree_.unset_rows_drag_source();
  }
}

// Acts on the cursor row, not the selection. The Menu key or Shift+F10 opens the menu at the list.
// Delete runs remove only on a row that offers it; otherwise the key goes on to the tree.
bool FileRowsView::onKey(GdkEventKey* event) {
  return guarded("file rows: key", [&] {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    tree_.get_cursor(path, column);
    if (path.empty()) return false;
    const std::optional<std::size_t> index = indexOf(path);
    if (!index) return false;
    const bool menuKey = event->keyval == GDK_KEY_Menu ||
                         (event->keyval == GDK_KEY_F10 && (event->state & GDK_SHIFT_MASK));
    if (menuKey) {
      offerActions(*index, nullptr);
      return true;
    }
    if (event->keyval == GDK_KEY_Delete) {
      const RowLook look = lookOf(*index);
      if (std::find(look.actions.begin(), look.actions.end(), RowAction::remove) !=
          look.actions.end()) {
        chooseAction(*index, RowAction::remove);
        return true;
      }
    }
    return false;
  });
}

// A row that offers no action opens no menu.
void FileRowsView::offerActions(std::size_t index, const GdkEvent* event) {
  const RowLook look = lookOf(index);
  if (look.actions.empty()) return;
  // Held in menu_ so the menu lives while it is open; the next menu replaces and destroys it.
  menu_ = std::make_unique<Gtk::Menu>();
  // Column actions come first, then menu-only ones, each kept only if the row offers it.
  std::vector<ActionColumn> offered = actions_;
  offered.insert(offered.end(), menuActions_.begin(), menuActions_.end());
  for (const ActionColumn& column : offered) {
    if (std::find(look.actions.begin(), look.actions.end(), column.action) == look.actions.end()) {
      continue;
    }
    auto* item = Gtk::manage(new Gtk::MenuItem(column.label()));
    item->set_name("row-action-" + column.iconName);
    const RowAction action = column.action;
    // The item captures the entry number; chooseAction asks for the row's look again when the item
    // is chosen.
    item->signal_activate().connect([this, index, action] {
      guarded("file rows: menu", [&] { chooseAction(index, action); });
    });
    menu_->append(*item);
  }
  menu_->attach_to_widget(tree_);
  menu_->show_all();
  if (event != nullptr) {
    menu_->popup_at_pointer(event);
  } else {
    // Opened from the keyboard there is no pointer event, so the menu is placed against the list
    // instead.
    menu_->popup_at_widget(&tree_, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }
  ui::selectFirstWhenOpenedByKey(*menu_);
}

// Tooltips only name the action icon under the pointer; keyboard tooltips and all other cells get
// none.
bool FileRowsView::onTooltip(int x, int y, bool keyboard,
                             const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  return guarded("file rows: tooltip", [&] {
    if (keyboard) return false;
    int binX = 0, binY = 0;
    tree_.convert_widget_to_bin_window_coords(x, y, binX, binY);
    Gtk::TreeViewColumn* column = nullptr;
    const std::optional<std::size_t> index = indexAt(binX, binY, &column);
    if (!index) return false;
    for (std::size_t i = 0; i < actionViewColumns_.size(); ++i) {
      if (actionViewColumns_[i] != column) continue;
      const RowLook look = lookOf(*index);
      if (std::find(look.actions.begin(), look.actions.end(), actions_[i].action) ==
          look.actions.end()) {
        return false;
      }
      tooltip->set_text(actions_[i].label());
      return true;
    }
    return false;
  });
}

void FileRowsView::onDragBegin(const Glib::RefPtr<Gdk::DragContext>& context) {
  guarded("file rows: drag begin", [&] {
    // The dragged row comes from the press that began the drag; without a recorded press nothing
    // is set up.
    if (!pressedRow_) return;
    draggedRow_ = pressedRow_;
    // A drag left over from before is withdrawn before dragStarted replaces it.
    if (drag_.withdraw) drag_.withdraw();
    drag_ = dragStarted(*pressedRow_);
    context->set_icon(dragCard(tree_, dragLabel(*pressedRow_)));
    redrawRows();
  });
}

void FileRowsView::onDragDataGet(const Glib::RefPtr<Gdk::DragContext>&, Gtk::SelectionData& data,
                                 guint, guint) {
  guarded("file rows: drag data", [&] {
    // Sends the drag's token as raw 8-bit data under dragTarget_; the receiving side reads it back
    // as a string.
    data.set(dragTarget_, 8, reinterpret_cast<const guint8*>(drag_.token.data()),
             static_cast<int>(drag_.token.size()));
  });
  // Stopping here keeps the tree's default handler, which would ask the model's dragDataGet, from
  // running.
  g_signal_stop_emission_by_name(tree_.gobj(), "drag-data-get");
}

void FileRowsView::onDragEnd(const Glib::RefPtr<Gdk::DragContext>&) {
  guarded("file rows: drag end", [&] {
    if (drag_.withdraw) drag_.withdraw();
    // Clearing drag_ empties the token, and the faded row is redrawn normally.
    drag_ = {};
    draggedRow_.reset();
    redrawRows();
  });
}

bool FileRowsView::offersOurDrop(const Glib::RefPtr<Gdk::DragContext>& context) {
  return tree_.drag_dest_find_target(context) == dropTarget_;
}

// A position between rows, or on a row without dropInto, gives none; the drop then belongs to the
// list as a whole.
std::optional<std::size_t> FileRowsView::dropRowAt(int x, int y) const {
  Gtk::TreeModel::Path path;
  Gtk::TreeViewDropPosition position;
  if (!const_cast<Gtk::TreeView&>(tree_).get_dest_row_at_pos(x, y, path, position)) {
    return std::nullopt;
  }
  const std::optional<std::size_t> index = indexOf(path);
  if (!index || !lookOf(*index).dropInto) return std::nullopt;
  return index;
}

// A drop row is marked on the tree and the pane's drop-target class removed; without a row the
// pane itself carries the class.
void FileRowsView::showDropHighlight(std::optional<std::size_t> row, int x, int y) {
  if (row) {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewDropPosition position;
    // The path is looked up again, since dropRowAt keeps only the entry number.
    tree_.get_dest_row_at_pos(x, y, path, position);
    tree_.set_drag_dest_row(path, Gtk::TREE_VIEW_DROP_INTO_OR_BEFORE);
    ui::setStyleClass(*this, "sftp-drop-target", false);
  } else {
    tree_.unset_drag_dest_row();
    ui::addStyleClasses(*this, "sftp-drop-target");
  }
}

void FileRowsView::clearDropHighlight() {
  tree_.unset_drag_dest_row();
  ui::setStyleClass(*this, "sftp-drop-target", false);
}

bool FileRowsView::onDragMotion(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                                guint time) {
  return guarded("file rows: drag motion", [&] {
    // Returning false leaves other targets to other handlers.
    if (!offersOurDrop(context)) return false;
    showDropHighlight(dropRowAt(x, y), x, y);
    // Always offers a copy, whether over a row or not.
    context->drag_status(Gdk::ACTION_COPY, time);
    return true;
  });
}

void FileRowsView::onDragLeave(const Glib::RefPtr<Gdk::DragContext>&, guint) {
  guarded("file rows: drag leave", [&] { clearDropHighlight(); });
}

bool FileRowsView::onDragDrop(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                              guint time) {
  return guarded("file rows: drop", [&] {
    if (!offersOurDrop(context)) return false;
    // The row is taken at drop time and kept in dropRow_, because the data arrives later in
    // onDragDataReceived.
    dropRow_ = dropRowAt(x, y);
    tree_.drag_get_data(context, dropTarget_, time);
    return true;
  });
}

void FileRowsView::onDragDataReceived(const Glib::RefPtr<Gdk::DragContext>& context, int, int,
                                      const Gtk::SelectionData& data, guint, guint time) {
  // Stopped first, so the tree's own handler never sees the data, even when the body throws.
  g_signal_stop_emission_by_name(tree_.gobj(), "drag-data-received");
  guarded("file rows: drop data", [&] {
    const std::string token = data.get_length() > 0 ? data.get_data_as_string() : "";
    // An empty token finishes the drag as failed and drops nothing; the drop row is forgotten
    // either way.
    context->drag_finish(!token.empty(), false, time);
    if (!token.empty()) receiveDrop(dropRow_, token);
    dropRow_.reset();
  });
}

void FileRowsView::takeDropsAround(Gtk::Widget& area) {
  area.drag_dest_set({Gtk::TargetEntry(dropTarget_, Gtk::TARGET_SAME_APP)}, Gtk::DestDefaults(0),
                     Gdk::ACTION_COPY);
  // Bound to the view, so that they go with it. Over the rows, the list's own handlers come first
  // and take a drop onto a folder row.
  area.signal_drag_motion().connect(
      sigc::bind(sigc::mem_fun(*this, &FileRowsView::onAreaDragMotion), &area), false);
  area.signal_drag_leave().connect(
      sigc::bind(sigc::mem_fun(*this, &FileRowsView::onAreaDragLeave), &area), false);
  area.signal_drag_drop().connect(
      sigc::bind(sigc::mem_fun(*this, &FileRowsView::onAreaDragDrop), &area), false);
  area.signal_drag_data_received().connect(
      sigc::bind(sigc::mem_fun(*this, &FileRowsView::onAreaDragDataReceived), &area), false);
}

bool FileRowsView::onAreaDragMotion(const Glib::RefPtr<Gdk::DragContext>& context, int, int,
                                    guint time, Gtk::Widget* area) {
  return guarded("file rows: drag motion around", [&] {
    // The area shows its drop-target class whenever our target passes over it; it has no rows to
    // pick from.
    if (area->drag_dest_find_target(context) != dropTarget_) return false;
    ui::addStyleClasses(*area, "sftp-drop-target");
    context->drag_status(Gdk::ACTION_COPY, time);
    return true;
  });
}

void FileRowsView::onAreaDragLeave(const Glib::RefPtr<Gdk::DragContext>&, guint,
                                   Gtk::Widget* area) {
  guarded("file rows: drag leave around",
          [&] { ui::setStyleClass(*area, "sftp-drop-target", false); });
}

bool FileRowsView::onAreaDragDrop(const Glib::RefPtr<Gdk::DragContext>& context, int, int,
                                  guint time, Gtk::Widget* area) {
  return guarded("file rows: drop around", [&] {
    if (area->drag_dest_find_target(context) != dropTarget_) return false;
    area->drag_get_data(context, dropTarget_, time);
    return true;
  });
}

void FileRowsView::onAreaDragDataReceived(const Glib::RefPtr<Gdk::DragContext>& context, int, int,
                                          const Gtk::SelectionData& data, guint, guint time,
                                          Gtk::Widget* area) {
  // As in the list, the area's default handler is stopped before anything else.
  g_signal_stop_emission_by_name(area->gobj(), "drag-data-received");
  guarded("file rows: drop data around", [&] {
    ui::setStyleClass(*area, "sftp-drop-target", false);
    const std::string token = data.get_length() > 0 ? data.get_data_as_string() : "";
    context->drag_finish(!token.empty(), false, time);
    // A drop around the list never names a row.
    if (!token.empty()) receiveDrop(std::nullopt, token);
  });
}

void FileRowsView::activateRow(std::size_t index) {
  activated(index);
}

// The look is asked for again at the moment of choice, so an action the row no longer offers is
// ignored.
void FileRowsView::chooseAction(std::size_t index, RowAction action) {
  const RowLook look = lookOf(index);
  if (std::find(look.actions.begin(), look.actions.end(), action) != look.actions.end()) {
    actionChosen(index, action);
  }
}

void FileRowsView::receiveDrop(std::optional<std::size_t> intoRow, const std::string& token) {
  // The row and pane highlight are cleared before dropped is called.
  clearDropHighlight();
  dropped(intoRow, token);
}

}  // namespace torvane::app::features::sftp
