#include "app/src/features/resource_tree/instance_tree_view.h"

#include <gtkmm/adjustment.h>
#include <pango/pango.h>

#include <algorithm>
#include <utility>

#include "platform/ui/texts.h"
#include "platform/ui/theme_colour.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::resource_tree {

namespace {

// Up to this many changes are always told to the view one by one.
constexpr std::size_t kTellingLimit = 256;

constexpr int kStarColumnWidth = 36;
constexpr int kRowPadding = 8;
constexpr double kHighlightOpacity = 0.1;

Gdk::RGBA gdkColour(ui::Argb colour) {
  Gdk::RGBA rgba;
  rgba.set_rgba(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                (colour & 0xFF) / 255.0, (colour >> 24) / 255.0);
  return rgba;
}

std::string escaped(std::string_view text) {
  return ui::visibleMarkup(text);
}

// A theme colour by its style sheet name, as "#rrggbb"; `fallback` when no theme names it.
std::string themeHex(Gtk::Widget& widget, const std::string& name, ui::Argb fallback) {
  return ui::hexColour(ui::themeColour(widget, name).value_or(fallback));
}

std::optional<std::string> selectedKeyOf(const std::vector<TreeRow>& rows) {
  for (const TreeRow& row : rows) {
    if (row.selected) return std::string(row.key);
  }
  return std::nullopt;
}

std::string rowMarkup(const TreeRow& row, const InstanceTreeView::TextColours& colours) {
  switch (row.kind) {
    case TreeRowKind::accountGroup:
      if (row.activeAccount) {
        // A span background covers the word only, so it reads as a small pill.
        return "<b>" + escaped(row.title) + "</b>  <small><span background=\"" +
               colours.activeBackground + "\" foreground=\"" + colours.activeText +
               "\" weight=\"bold\"> " + escaped(ui::tr("ACTIVE")) + " </span></small>";
      }
      return "<b>" + escaped(row.title) + "</b>";
    case TreeRowKind::favoritesGroup:
    case TreeRowKind::projectGroup:
      return "<b>" + escaped(row.title) + "</b>";
    case TreeRowKind::zoneGroup:
      return escaped(row.title);
    case TreeRowKind::instance:
    case TreeRowKind::favorite:
      break;
  }
  const std::string subtitleStyle = row.tunnelled && row.kind == TreeRowKind::instance
                                        ? "foreground=\"" + colours.tunnelled + "\" weight=\"bold\""
                                        : "foreground=\"" + colours.subtitle + "\"";
  return escaped(row.title) + "\n<small><span " + subtitleStyle + ">" + escaped(row.subtitle) +
         "</span></small>";
}

}  // namespace

InstanceTreeView::InstanceTreeView() {
  ui::named(*this, "instance-tree-view");
  set_model(model_.treeModel());
  set_headers_visible(false);
  set_enable_search(false);
  set_has_tooltip(true);
  signal_query_tooltip().connect(sigc::mem_fun(*this, &InstanceTreeView::onQueryTooltip), false);
  signal_popup_menu().connect(sigc::mem_fun(*this, &InstanceTreeView::onPopupMenu), false);
  get_selection()->set_mode(Gtk::SELECTION_NONE);

  mainColumn_.pack_start(rowCell_, true);
  mainColumn_.set_cell_data_func(rowCell_, sigc::mem_fun(*this, &InstanceTreeView::drawRow));
  rowCell_.property_ellipsize() = Pango::ELLIPSIZE_END;
  // Every column has a fixed size so the view never measures all rows: it stays quick with
  // thousands of them.
  mainColumn_.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
  mainColumn_.set_expand(true);
  mainColumn_.set_fixed_width(120);
  starColumn_.pack_start(starCell_, false);
  // Activatable, so the keyboard reaches the star: Right moves onto it, Enter or Space presses it.
  starCell_.property_mode() = Gtk::CELL_RENDERER_MODE_ACTIVATABLE;
  starColumn_.set_cell_data_func(starCell_, sigc::mem_fun(*this, &InstanceTreeView::drawStar));
  starColumn_.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
  starColumn_.set_fixed_width(kStarColumnWidth);
  append_column(mainColumn_);
  append_column(starColumn_);
  set_expander_column(mainColumn_);
  set_fixed_height_mode(true);
  readTextColours();
  measureRowHeight();
}

InstanceTreeView::~InstanceTreeView() {
  // Taking a column off the view reads the cursor's cell again; that must happen while the cells
  // and what they draw with still exist, not after the members are gone.
  remove_all_columns();
}

void InstanceTreeView::display(TreeLayout layout) {
  const bool sameInstances = layout.instances.sameLoad(instances_);
  // A keyboard user keeps the row they are on, also when it moves to another group.
  const std::optional<std::string> cursorKey = is_focus() ? cursorRowKey() : std::nullopt;
  // A reader at the start of the tree stays there; one further down keeps the row on top.
  const Glib::RefPtr<Gtk::Adjustment> scroll = get_vadjustment();
  const std::optional<Gtk::TreePath> top =
      scroll && scroll->get_value() > 0 ? topRow() : std::nullopt;
  const std::vector<std::string> onScreen = top ? keysOnScreen(*top) : std::vector<std::string>();
  const std::optional<std::string> selected = selectedKeyOf(layout.rows);
  TreeMerge merge = model_.compare(std::move(layout.rows), sameInstances);
  // Telling the view of a change costs about what laying out three rows anew does: many changes
  // are quicker shown by a refill.
  if (merge.changes() > kTellingLimit && merge.changes() * 3 > merge.rows()) {
    refill(std::move(merge), cursorKey, onScreen);
  } else {
    tell(std::move(merge), cursorKey, onScreen);
  }
  // The shown rows now view the new layout's texts alone.
  instances_ = std::move(layout.instances);
  texts_ = std::move(layout.texts);
  followSelection(selected);
}

void InstanceTreeView::followSelection(const std::optional<std::string>& selected) {
  if (selected == shownSelection_) return;
  shownSelection_ = selected;
  if (!selected || cursorRowKey() == selected) return;
  if (const std::optional<Gtk::TreePath> path = pathOf(*selected)) set_cursor(*path);
}

void InstanceTreeView::tell(TreeMerge merge, const std::optional<std::string>& cursorKey,
                            const std::vector<std::string>& onScreen) {
  const std::vector<Gtk::TreePath> newGroups = model_.apply(std::move(merge), Telling::everyRow);
  // Parents come first: expanding one also opens its children the user left open.
  expandingFromCode_ = true;
  for (const Gtk::TreePath& path : newGroups) {
    const TreeRow* row = model_.rowAt(path);
    if (row && !collapsed_.contains(row->key)) expand_row(path, false);
  }
  expandingFromCode_ = false;
  keepCursorOn(cursorKey);
  // Rows that came or went above it moved the row on top.
  const std::optional<Gtk::TreePath> nowOnTop = topRow();
  if (onScreen.empty() || !nowOnTop || model_.rowAt(*nowOnTop)->key != onScreen.front()) {
    keepOnTop(onScreen);
  }
}

void InstanceTreeView::keepCursorOn(const std::optional<std::string>& key) {
  if (!key || cursorRowKey() == key) return;
  if (const std::optional<Gtk::TreePath> path = pathOf(*key)) set_cursor(*path);
}

std::optional<std::string> InstanceTreeView::cursorRowKey() {
  Gtk::TreePath cursor;
  Gtk::TreeViewColumn* column = nullptr;
  get_cursor(cursor, column);
  const TreeRow* row = cursor.empty() ? nullptr : model_.rowAt(cursor);
  if (!row) return std::nullopt;
  return std::string(row->key);
}

void InstanceTreeView::refill(TreeMerge merge, const std::optional<std::string>& cursorKey,
                              const std::vector<std::string>& onScreen) {
  // With the top-level rows collapsed the view holds no row below them, so the model need not
  // tell it about each change there; expanding them again lays those rows out in one go.
  expandingFromCode_ = true;
  collapse_all();
  model_.apply(std::move(merge), Telling::topLevel);
  expandChildren(nullptr);
  expandingFromCode_ = false;
  keepCursorOn(cursorKey);
  keepOnTop(onScreen);
}

void InstanceTreeView::keepOnTop(const std::vector<std::string>& onScreen) {
  const std::optional<Gtk::TreePath> anchor = model_.firstPathOf(onScreen);
  if (!anchor) {
    showFromStart();
    return;
  }
  const Glib::RefPtr<Gtk::Adjustment> scroll = get_vadjustment();
  if (!scroll) return;
  // Rows have one height and are laid out at once: the anchor's place is known already.
  Gdk::Rectangle area;
  get_background_area(*anchor, *get_column(0), area);
  const double target = scroll->get_value() + area.get_y();
  // The view trims the end once it knows its new height.
  scroll->set_upper(std::max(scroll->get_upper(), target + scroll->get_page_size()));
  scroll->set_value(target);
}

void InstanceTreeView::showFromStart() {
  // The view holds on to the row that was on top, also when rows came above it, and scrolls back
  // to it once it is laid out taller than its place: the first row now is the one on top.
  if (const Glib::RefPtr<Gtk::Adjustment> scroll = get_vadjustment()) scroll->set_value(0);
  const Gtk::TreePath first("0");
  if (model_.rowAt(first)) scroll_to_row(first, 0.0);
}

std::optional<Gtk::TreePath> InstanceTreeView::topRow() {
  Gtk::TreePath first;
  Gtk::TreePath last;
  if (!get_visible_range(first, last)) return std::nullopt;
  // A row cut by the top edge is not the one the reader sees on top.
  Gdk::Rectangle area;
  get_background_area(first, *get_column(0), area);
  Gtk::TreePath next = first;
  if (area.get_y() < 0 && first != last && nextShown(next)) return next;
  return first;
}

std::vector<std::string> InstanceTreeView::keysOnScreen(Gtk::TreePath path) {
  std::vector<std::string> keys;
  Gtk::TreePath first;
  Gtk::TreePath last;
  if (!get_visible_range(first, last)) return keys;
  do {
    keys.emplace_back(model_.rowAt(path)->key);
  } while (path != last && nextShown(path));
  return keys;
}

bool InstanceTreeView::nextShown(Gtk::TreePath& path) {
  if (row_expanded(path)) {
    path.down();
    return true;
  }
  path.next();
  while (!model_.rowAt(path)) {
    if (path.size() == 1) return false;
    path.up();
    path.next();
  }
  return true;
}

void InstanceTreeView::expandChildren(GtkTreeIter* parent) {
  GtkTreeModel* model = model_.treeModel()->gobj();
  GtkTreeIter child;
  for (bool more = gtk_tree_model_iter_children(model, &child, parent); more;
       more = gtk_tree_model_iter_next(model, &child)) {
    const TreeRow* row = model_.rowAt(&child);
    if (!row || !row->isGroup() || collapsed_.contains(row->key)) continue;
    expand_row(Gtk::TreePath(gtk_tree_model_get_path(model, &child), false), false);
  }
}

const TreeRow* InstanceTreeView::rowOf(const Gtk::TreeModel::const_iterator& iter) const {
  return iter ? model_.rowAt(iter.gobj()) : nullptr;
}

const state::ProjectAwareInstance& InstanceTreeView::instanceOf(const TreeRow& row) const {
  return instances_[row.instanceIndex];
}

std::optional<InstanceTreeView::Hit> InstanceTreeView::rowAt(double binX, double binY) {
  Gtk::TreePath path;
  Gtk::TreeViewColumn* column = nullptr;
  int cellX = 0;
  int cellY = 0;
  if (!get_path_at_pos(static_cast<int>(binX), static_cast<int>(binY), path, column, cellX,
                       cellY)) {
    return std::nullopt;
  }
  const TreeRow* row = model_.rowAt(path);
  if (!row) return std::nullopt;
  return Hit{row, path, column == &starColumn_};
}

bool InstanceTreeView::on_button_press_event(GdkEventButton* event) {
  const Glib::RefPtr<Gdk::Window> bin = get_bin_window();
  if (!bin || event->window != bin->gobj()) return Gtk::TreeView::on_button_press_event(event);
  const std::optional<Hit> hit = rowAt(event->x, event->y);
  if (!hit) return Gtk::TreeView::on_button_press_event(event);
  // Presses on rows are ours alone: the view's own selection and expander handling stay out.
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return true;
  grab_focus();
  // The keyboard carries on from the row that was clicked.
  set_cursor(hit->path, hit->onStar ? starColumn_ : mainColumn_, false);
  if (hit->row->isGroup()) {
    if (row_expanded(hit->path)) {
      collapse_row(hit->path);
    } else {
      expand_row(hit->path, false);
    }
    return true;
  }
  if (hit->onStar) {
    const std::string key(hit->row->key);
    starPressed_.emit(key);
    return true;
  }
  const state::ProjectAwareInstance chosen = instanceOf(*hit->row);
  instanceChosen_.emit(chosen);
  return true;
}

bool InstanceTreeView::on_button_release_event(GdkEventButton* event) {
  const Glib::RefPtr<Gdk::Window> bin = get_bin_window();
  if (!bin || event->window != bin->gobj() || event->button != GDK_BUTTON_SECONDARY) {
    return Gtk::TreeView::on_button_release_event(event);
  }
  const std::optional<Hit> hit = rowAt(event->x, event->y);
  // Favourite rows have no menu.
  if (!hit || hit->row->kind != TreeRowKind::instance) return true;
  int x = 0;
  int y = 0;
  convert_bin_window_to_widget_coords(static_cast<int>(event->x), static_cast<int>(event->y), x, y);
  const state::ProjectAwareInstance chosen = instanceOf(*hit->row);
  menuRequested_.emit(chosen, x, y);
  return true;
}

bool InstanceTreeView::on_key_press_event(GdkEventKey* event) {
  const std::optional<std::string> before = cursorRowKey();
  const bool used = Gtk::TreeView::on_key_press_event(event);
  Gtk::TreePath path;
  Gtk::TreeViewColumn* column = nullptr;
  get_cursor(path, column);
  const TreeRow* row = path.empty() ? nullptr : model_.rowAt(path);
  if (!row || std::optional<std::string>(row->key) == before) return used;
  if (row->isGroup()) {
    keyMoved_.emit(std::nullopt);
  } else {
    const state::ProjectAwareInstance moved = instanceOf(*row);
    keyMoved_.emit(moved);
  }
  return used;
}

bool InstanceTreeView::onPopupMenu() {
  // The Menu key and Shift+F10: the menu of the row the keyboard is on, at that row.
  Gtk::TreePath path;
  Gtk::TreeViewColumn* column = nullptr;
  get_cursor(path, column);
  const TreeRow* row = path.empty() ? nullptr : model_.rowAt(path);
  if (!row || row->kind != TreeRowKind::instance) return false;
  Gdk::Rectangle cell;
  get_cell_area(path, mainColumn_, cell);
  int x = 0;
  int y = 0;
  convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 2,
                                      cell.get_y() + cell.get_height(), x, y);
  const state::ProjectAwareInstance chosen = instanceOf(*row);
  menuRequested_.emit(chosen, x, y);
  return true;
}

void InstanceTreeView::on_row_activated(const Gtk::TreeModel::Path& path,
                                        Gtk::TreeViewColumn* column) {
  const TreeRow* row = model_.rowAt(path);
  if (!row) return;
  if (column == &starColumn_ && !row->isGroup()) {
    const std::string key(row->key);
    starPressed_.emit(key);
    return;
  }
  if (row->isGroup()) {
    if (row_expanded(path)) {
      collapse_row(path);
    } else {
      expand_row(path, false);
    }
    return;
  }
  const state::ProjectAwareInstance chosen = instanceOf(*row);
  instanceChosen_.emit(chosen);
}

void InstanceTreeView::on_row_expanded(const Gtk::TreeModel::iterator& iter,
                                       const Gtk::TreeModel::Path& path) {
  Gtk::TreeView::on_row_expanded(iter, path);
  const TreeRow* row = rowOf(iter);
  if (!row) return;
  if (!expandingFromCode_) collapsed_.erase(std::string(row->key));
  // The toolkit forgets the children's state on collapse: they open as they were left.
  const bool fromCode = std::exchange(expandingFromCode_, true);
  expandChildren(const_cast<GtkTreeIter*>(iter.gobj()));
  expandingFromCode_ = fromCode;
}

void InstanceTreeView::on_row_collapsed(const Gtk::TreeModel::iterator& iter,
                                        const Gtk::TreeModel::Path& path) {
  Gtk::TreeView::on_row_collapsed(iter, path);
  const TreeRow* row = rowOf(iter);
  if (row && !expandingFromCode_) collapsed_.insert(std::string(row->key));
}

bool InstanceTreeView::onQueryTooltip(int x, int y, bool keyboardTooltip,
                                      const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  if (keyboardTooltip) return false;
  int binX = 0;
  int binY = 0;
  convert_widget_to_bin_window_coords(x, y, binX, binY);
  const std::optional<Hit> hit = rowAt(binX, binY);
  if (!hit || hit->row->isGroup()) return false;
  if (hit->onStar) {
    tooltip->set_text(starTooltip(hit->row->favourite));
    set_tooltip_cell(tooltip, &hit->path, &starColumn_, &starCell_);
  } else {
    // The dot before the name is the project's colour, which nothing else on the row says.
    // TRANSLATORS: %1 is the project of the VM; a dot in its colour leads the VM's name.
    const std::string dot = ui::compose(ui::tr("The dot is the colour of project %1"),
                                        {ui::visibleText(instanceOf(*hit->row).projectId)});
    tooltip->set_text(rowTooltip(*hit->row) + "\n" + dot);
    set_tooltip_row(tooltip, hit->path);
  }
  return true;
}

void InstanceTreeView::on_style_updated() {
  Gtk::TreeView::on_style_updated();
  pictures_.clear();
  readTextColours();
  measureRowHeight();
}

ui::Argb InstanceTreeView::PictureColours::of(InstanceTone tone) const {
  switch (tone) {
    case InstanceTone::tunnelled:
      return tunnelled;
    case InstanceTone::running:
      return running;
    case InstanceTone::idle:
      break;
  }
  return idle;
}

void InstanceTreeView::readTextColours() {
  textColours_ = {themeHex(*this, "on_surface_variant", 0xFF5F6368),
                  themeHex(*this, "success_text", 0xFF2E7D32),
                  themeHex(*this, "success_fill", 0xFF2E7D32),
                  themeHex(*this, "success_on_fill", 0xFFFFFFFF)};
  const auto colour = [this](const std::string& name, ui::Argb fallback) {
    return ui::themeColour(*this, name).value_or(fallback);
  };
  // Without a theme, the hues themselves.
  pictureColours_ = {colour("instance_tunnelled", ui::palette::green),
                     colour("instance_running", ui::palette::blueGrey),
                     colour("instance_idle", ui::palette::grey),
                     colour("star", ui::palette::amber),
                     colour("star_off", ui::palette::grey),
                     colour("outline", 0xFF8A8A8A)};
}

void InstanceTreeView::measureRowHeight() {
  // All rows share one height (the view measures only one): that of a two-line instance row.
  const Glib::RefPtr<Pango::Layout> sample = create_pango_layout("");
  sample->set_markup("Ag\n<small>Ag</small>");
  int width = 0;
  int height = 0;
  sample->get_pixel_size(width, height);
  rowCell_.set_fixed_size(-1, height + kRowPadding);
}

void InstanceTreeView::highlight(Gtk::CellRenderer& cell, const TreeRow& row) const {
  if (row.selected) {
    cell.property_cell_background_rgba() =
        gdkColour(ui::withOpacity(ui::palette::blue, kHighlightOpacity));
  } else {
    cell.property_cell_background_set() = false;
  }
}

Glib::RefPtr<Gdk::Pixbuf> InstanceTreeView::leadingPicture(const TreeRow& row) {
  switch (row.kind) {
    case TreeRowKind::favoritesGroup:
      return pictures_.icon("starred-symbolic", pictureColours_.star);
    case TreeRowKind::accountGroup:
      return pictures_.icon("avatar-default-symbolic", row.colour);
    case TreeRowKind::projectGroup:
      return pictures_.dot(12, row.colour, false);
    case TreeRowKind::zoneGroup:
      return pictures_.icon("mark-location-symbolic", pictureColours_.secondary);
    case TreeRowKind::instance:
    case TreeRowKind::favorite:
      return pictures_.computer(row.tone, pictureColours_.of(row.tone));
  }
  return {};
}

Glib::RefPtr<Gdk::Pixbuf> InstanceTreeView::markPicture(const TreeRow& row) {
  if (row.kind == TreeRowKind::projectGroup)
    return pictures_.icon("folder-symbolic", pictureColours_.secondary);
  if (row.kind == TreeRowKind::instance) {
    return pictures_.dot(6, ui::withOpacity(row.colour, 0.7), true);
  }
  if (row.kind == TreeRowKind::favorite) return pictures_.dot(8, row.colour, false);
  return {};
}

void InstanceTreeView::drawRow(Gtk::CellRenderer* cell, const Gtk::TreeModel::iterator& iter) {
  const TreeRow* row = rowOf(iter);
  if (!row) return;
  auto& rowCell = static_cast<RowCellRenderer&>(*cell);
  rowCell.setPictures(leadingPicture(*row), markPicture(*row));
  rowCell.property_markup() = rowMarkup(*row, textColours_);
  // A long account text gives way in its middle, so the pill at its end stays readable.
  rowCell.property_ellipsize() =
      row->activeAccount ? Pango::ELLIPSIZE_MIDDLE : Pango::ELLIPSIZE_END;
  highlight(*cell, *row);
}

Glib::RefPtr<Atk::Object> InstanceTreeView::get_accessible_vfunc() {
  return Glib::wrap(accessible_.object(), true);
}

std::string InstanceTreeView::rowIdentity(GtkTreeIter* iter) {
  const TreeRow* row = model_.rowAt(iter);
  if (!row) return {};
  // An instance shows twice when it is a favourite: once among the favourites.
  return std::to_string(static_cast<int>(row->kind)) + ":" + std::string(row->key);
}

std::string InstanceTreeView::cellName(GtkTreeIter* iter, int column) {
  const TreeRow* row = model_.rowAt(iter);
  if (!row) return {};
  if (column != 0) return row->isGroup() ? std::string() : starTooltip(row->favourite);
  // The words the row shows, as a reader of the drawn text would hear them.
  gchar* text = nullptr;
  if (!pango_parse_markup(rowMarkup(*row, textColours_).c_str(), -1, 0, nullptr, &text, nullptr,
                          nullptr)) {
    return std::string(row->title);
  }
  std::string name(text);
  g_free(text);
  return name;
}

bool InstanceTreeView::rowSelected(GtkTreeIter* iter) {
  const TreeRow* row = model_.rowAt(iter);
  return row && row->selected;
}

void InstanceTreeView::drawStar(Gtk::CellRenderer* cell, const Gtk::TreeModel::iterator& iter) {
  const TreeRow* row = rowOf(iter);
  if (!row) return;
  auto& pixbufCell = static_cast<Gtk::CellRendererPixbuf&>(*cell);
  pixbufCell.property_visible() = !row->isGroup();
  if (!row->isGroup()) {
    pixbufCell.property_pixbuf() =
        row->favourite ? pictures_.icon("starred-symbolic", pictureColours_.star)
                       : pictures_.icon("non-starred-symbolic", pictureColours_.starOff);
  }
  highlight(*cell, *row);
}

}  // namespace torvane::app::features::resource_tree
