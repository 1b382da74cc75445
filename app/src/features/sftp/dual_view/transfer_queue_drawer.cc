/*
 * Shows the view's transfer queue as a list under the panes, one row per TransferItem, with the
 * row's look coming from transferRowLook. The drawer watches the queue provider, and render keeps
 * the store in step: it rebuilds the rows only when the ids or their order change, and otherwise
 * rewrites just the rows whose items differ. Presses and keys on a row's state and action cells
 * cancel, retry, or open a popover with the full failure text, and tooltips give the same texts.
 * The drawer caps its height and hides while the queue is empty.
 */
#include "app/src/features/sftp/dual_view/transfer_queue_drawer.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/tooltip.h>

#include <algorithm>
#include <cmath>

#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/services/unwrapped_failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sftp {
namespace {

// The greatest height in pixels the drawer asks for, so that a long queue scrolls instead of
// squeezing the panes above.
constexpr int kMostHeight = 160;

// The keys that press a focused button.
bool isActivation(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return true;
    default:
      return false;
  }
}

// Caps both heights at kMostHeight and keeps natural no lower than minimum. For example, minimum
// 40 and natural 300 give 40 and 160, while minimum 200 gives 160 for both; the first line also
// keeps clamp's low bound under its high one.
void capHeight(int& minimum, int& natural) {
  minimum = std::min(minimum, kMostHeight);
  natural = std::clamp(natural, minimum, kMostHeight);
}

// Everything before the first newline; with no newline, find gives npos and substr returns the
// whole text.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The share of the file sent so far, from 0 to 1. A zero or negative size gives 0, and any
// overshoot is clamped, so 150 of 100 bytes gives 1.
double fractionOf(const TransferItem& item) {
  if (item.size <= 0) return 0;
  return std::clamp(static_cast<double>(item.transferred) / static_cast<double>(item.size), 0.0,
                    1.0);
}

}  // namespace

// Every state sets a state text, but only active and done items set a fraction, and only failed
// ones set the failure texts.
TransferRowLook transferRowLook(const TransferItem& item) {
  TransferRowLook look;
  look.iconName =
      item.direction == TransferDirection::upload ? "go-up-symbolic" : "go-down-symbolic";
  look.name = lastSegment(item.remotePath);
  const double fraction = fractionOf(item);
  switch (item.status) {
    case TransferStatus::queued:
      look.stateText = ui::tr("waiting");
      break;
    case TransferStatus::active:
      look.fraction = fraction;
      // lround gives a whole percent; for example, 0.456 shows "46%".
      look.stateText = std::to_string(std::lround(fraction * 100)) + "%";
      break;
    case TransferStatus::done:
      look.fraction = 1;
      look.stateText = ui::tr("done");
      look.stateClass = "transfer-done";
      break;
    case TransferStatus::failed:
      // TRANSLATORS: the state of a queued transfer that ended with a failure.
      look.stateText = ui::tr("failed");
      look.stateClass = "transfer-failed";
      // The row says the cause; the whole text is one step away.
      look.failure = services::unwrappedFailure(item.error.value_or(""));
      look.failureLine = firstLine(look.failure);
      break;
    case TransferStatus::cancelled:
      // TRANSLATORS: the state of a queued transfer that the user cancelled.
      look.stateText = ui::tr("cancelled");
      look.stateClass = "transfer-cancelled";
      break;
  }
  // Items that unfinished() reports get a cancel button. Of the rest, all but done items get
  // Retry, and a done item leaves both action fields empty, so its row shows no button.
  if (item.unfinished()) {
    look.actionLabel = ui::tr("Cancel transfer");
    look.actionIcon = "window-close-symbolic";
  } else if (item.status != TransferStatus::done) {
    // A file that arrived has nothing to redo: only what failed or was stopped is offered again.
    look.actionLabel = ui::tr("Retry");
    look.actionIcon = "view-refresh-symbolic";
  }
  return look;
}

// The unrealize handler is cut first so it cannot call into a drawer that is being destroyed; then
// the popover is taken off the rows.
TransferQueueDrawer::~TransferQueueDrawer() {
  rowsUnrealized_.disconnect();
  dropFailurePopover();
}

// remove() takes failureText_ out of the popover before the popover is freed. The label is a
// member that lives on and is added again whenever the popover is made anew.
void TransferQueueDrawer::dropFailurePopover() {
  if (!failurePopover_) return;
  failurePopover_->remove();
  failurePopover_.reset();
}

TransferQueueDrawer::TransferQueueDrawer(torvane::state::ProviderContainer& container,
                                         TransferQueueProvider& provider)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), container_(container), provider_(provider) {
  ui::named(*this, "sftp-transfer-drawer");
  ui::styled(*this, "sftp-drawer");
  set_spacing(2);
  header_.set_spacing(8);
  ui::named(title_, "sftp-transfer-title");
  ui::styled(title_, "sftp-drawer-title");
  title_.set_xalign(0);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  ui::named(clear_, "sftp-clear-completed");
  clear_.set_relief(Gtk::RELIEF_NONE);
  // Clearing goes straight to the queue notifier; the drawer itself changes only when the new
  // state comes back through the watch.
  clear_.signal_clicked().connect([this] { container_.notifier(provider_).clearCompleted(); });
  header_.pack_end(clear_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  store_ = Gtk::ListStore::create(columns_);
  tree_.set_model(store_);
  tree_.set_headers_visible(false);
  tree_.set_enable_search(false);
  tree_.set_has_tooltip(true);
  ui::named(tree_, "sftp-transfer-rows");
  // A failure's popover points to the rows: it goes before they do, shown or not, rather than
  // outlive them when the view around them is taken down (it is made again when next needed).
  rowsUnrealized_ = tree_.signal_unrealize().connect([this] { dropFailurePopover(); });

  // Every column uses fixed sizing. A width of 0 leaves the fixed width unset, and the expanding
  // columns share any spare room.
  auto addColumn = [this](Gtk::CellRenderer& cell, int width, bool expand) {
    auto* column = Gtk::manage(new Gtk::TreeViewColumn());
    column->pack_start(cell, expand);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    if (width > 0) column->set_fixed_width(width);
    column->set_expand(expand);
    tree_.append_column(*column);
    return column;
  };
  addColumn(directionCell_, 24, false)
      ->add_attribute(directionCell_.property_icon_name(), columns_.icon);
  nameCell_.property_ellipsize() = Pango::ELLIPSIZE_END;
  // The name shares the room beside it with the bar; what it cuts is in its tooltip.
  nameColumn_ = addColumn(nameCell_, 150, true);
  nameColumn_->add_attribute(nameCell_.property_text(), columns_.name);
  // A failed item's first line stands where its bar would.
  progressCell_.property_text() = "";
  barColumn_ = addColumn(progressCell_, 0, true);
  barColumn_->add_attribute(progressCell_.property_value(), columns_.percent);
  // The failure line shares the bar's column; the failed and barShown flags, always opposite, make
  // exactly one of the two visible on each row.
  barColumn_->pack_start(failureCell_, true);
  barColumn_->add_attribute(failureCell_.property_text(), columns_.failureLine);
  barColumn_->add_attribute(failureCell_.property_visible(), columns_.failed);
  barColumn_->add_attribute(progressCell_.property_visible(), columns_.barShown);
  failureCell_.property_ellipsize() = Pango::ELLIPSIZE_END;
  // The state and the button take the keyboard's focus, each a cell of its own; the row as a
  // whole does nothing when activated.
  stateCell_.property_xalign() = 1.0;
  stateCell_.property_mode() = Gtk::CELL_RENDERER_MODE_ACTIVATABLE;
  stateColumn_ = addColumn(stateCell_, 80, false);
  stateColumn_->add_attribute(stateCell_.property_text(), columns_.state);
  stateColumn_->add_attribute(stateCell_.property_foreground_rgba(), columns_.stateColour);
  actionCell_.property_mode() = Gtk::CELL_RENDERER_MODE_ACTIVATABLE;
  actionColumn_ = addColumn(actionCell_, 28, false);
  actionColumn_->add_attribute(actionCell_.property_icon_name(), columns_.action);
  // The action cell's accessible name follows the row being drawn, so a screen reader hears that
  // row's label, such as "Retry".
  actionColumn_->set_cell_data_func(
      actionCell_, [this](Gtk::CellRenderer*, const Gtk::TreeModel::const_iterator& row) {
        actionCell_.setAccessibleName(Glib::ustring((*row)[columns_.actionName]));
      });
  // Connected with false so they run before the tree view's default handlers, and so they can take
  // presses and keys before the tree does.
  tree_.signal_button_press_event().connect(sigc::mem_fun(*this, &TransferQueueDrawer::onPress),
                                            false);
  tree_.signal_key_press_event().connect(sigc::mem_fun(*this, &TransferQueueDrawer::onKey), false);
  tree_.signal_query_tooltip().connect(sigc::mem_fun(*this, &TransferQueueDrawer::onTooltip));

  // No horizontal scrolling; propagating the natural height lets the tree grow up to the drawer's
  // cap, and beyond that it scrolls.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  scroller_.add(tree_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

  // Hidden labels carrying the state classes: colourOf reads the theme's colour for each state
  // from them, because cell renderers take colours rather than style classes. With no_show_all
  // set, show_all_children leaves them hidden.
  for (auto [sample, styleClass] :
       {std::pair{&doneSample_, "transfer-done"}, std::pair{&failedSample_, "transfer-failed"},
        std::pair{&cancelledSample_, "transfer-cancelled"}}) {
    ui::styled(*sample, styleClass);
    sample->set_no_show_all(true);
    header_.pack_end(*sample, Gtk::PACK_SHRINK);
  }

  relabel();
  ui::onLanguageChanged(*this, [this] {
    relabel();
    refill();
  });
  // With no_show_all set, a show_all on a parent does not reveal the drawer; only render shows it,
  // and only when the queue has items.
  set_no_show_all(true);
  show_all_children();
  // The watch covers later changes, while the direct read fills the rows with the state present
  // now.
  subscription_ =
      container_.watch(provider_, [this](const TransferQueueState& state) { render(state); });
  render(container_.read(provider_));
  // The window's focus coming and going restyles it too: the state colours follow in place.
  signal_style_updated().connect([this] { refill(); });
}

void TransferQueueDrawer::relabel() {
  title_.set_text(ui::tr("Transfer queue"));
  clear_.set_label(ui::tr("Clear completed"));
}

// Any other class, including the empty one of queued and active rows, gets the tree's own text
// colour.
Gdk::RGBA TransferQueueDrawer::colourOf(const std::string& stateClass) {
  if (stateClass == "transfer-done") return doneSample_.get_style_context()->get_color();
  if (stateClass == "transfer-failed") return failedSample_.get_style_context()->get_color();
  if (stateClass == "transfer-cancelled") {
    return cancelledSample_.get_style_context()->get_color();
  }
  return tree_.get_style_context()->get_color();
}

void TransferQueueDrawer::fill(const Gtk::TreeModel::Row& row, const TransferItem& item) {
  const TransferRowLook look = transferRowLook(item);
  row[columns_.id] = item.id;
  row[columns_.icon] = look.iconName;
  row[columns_.name] = ui::visibleText(look.name);
  row[columns_.percent] = static_cast<int>(std::lround(look.fraction * 100));
  row[columns_.failed] = item.status == TransferStatus::failed;
  row[columns_.barShown] = item.status != TransferStatus::failed;
  row[columns_.failureLine] = ui::visibleText(look.failureLine);
  row[columns_.state] = look.stateText;
  row[columns_.stateColour] = colourOf(look.stateClass);
  row[columns_.action] = look.actionIcon;
  row[columns_.actionName] = look.actionLabel;
}

// Rewrites the rows with the current labels and colours; bounding by both sizes keeps the loop
// within the store and within items_ if they differ.
void TransferQueueDrawer::refill() {
  // In place: rows made again would lose the keyboard's row and the selection.
  for (std::size_t i = 0; i < items_.size() && i < store_->children().size(); ++i) {
    fill(store_->children()[i], items_[i]);
  }
}

void TransferQueueDrawer::render(const TransferQueueState& state) {
  set_visible(!state.items.empty());
  // The rows are kept only if the ids match one to one and in order, with the four-iterator equal
  // also checking the lengths. For example, one item added, removed or moved clears the store and
  // rebuilds every row.
  const bool sameRows =
      store_->children().size() == state.items.size() &&
      std::equal(state.items.begin(), state.items.end(), items_.begin(), items_.end(),
                 [](const TransferItem& a, const TransferItem& b) { return a.id == b.id; });
  if (!sameRows) {
    store_->clear();
    for (const TransferItem& item : state.items) fill(*store_->append(), item);
  } else {
    // Progress changes one row at a time: only the rows that changed are reached and written.
    for (std::size_t i = 0; i < state.items.size(); ++i) {
      if (!(state.items[i] == items_[i])) fill(store_->children()[i], state.items[i]);
    }
  }
  // items_ keeps the last state seen, which the next comparison, the presses and the tooltips all
  // read.
  items_ = state.items;
}

// Both height queries cap the box's own request, so with many rows the scroller inside gets at
// most kMostHeight.
void TransferQueueDrawer::get_preferred_height_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_height_vfunc(minimum, natural);
  capHeight(minimum, natural);
}

void TransferQueueDrawer::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                               int& natural) const {
  Gtk::Box::get_preferred_height_for_width_vfunc(width, minimum, natural);
  capHeight(minimum, natural);
}

// The looks of the rows as shown now, built from items_ rather than from the queue.
std::vector<TransferRowLook> TransferQueueDrawer::rowLooks() const {
  std::vector<TransferRowLook> looks;
  for (const TransferItem& item : items_) looks.push_back(transferRowLook(item));
  return looks;
}

// The item is copied because cancel or retry may change the queue, and with it items_ through
// render, while the item is still in use.
void TransferQueueDrawer::pressAction(std::size_t row) {
  if (row >= items_.size()) return;
  const TransferItem item = items_[row];
  TransferQueueNotifier& queue = container_.notifier(provider_);
  try {
    if (item.unfinished()) {
      queue.cancel(item.id);
    } else if (item.status != TransferStatus::done) {
      queue.retry(item.id);
    }
  } catch (...) {
    // The item may have gone meanwhile; nothing of it may reach the toolkit.
    async::logUnhandledError("transfer queue button", std::current_exception());
  }
}

// Maps bin-window coordinates to a row index and reports the column that was hit; a point outside
// every row or past items_ gives none, with column left null or as found.
std::optional<std::size_t> TransferQueueDrawer::rowAt(int x, int y, Gtk::TreeViewColumn*& column) {
  Gtk::TreeModel::Path path;
  int cellX = 0, cellY = 0;
  column = nullptr;
  if (!tree_.get_path_at_pos(x, y, path, column, cellX, cellY) || path.empty()) {
    return std::nullopt;
  }
  const auto row = static_cast<std::size_t>(path.front());
  if (row >= items_.size()) return std::nullopt;
  return row;
}

bool TransferQueueDrawer::onPress(GdkEventButton* event) {
  // Only the left button is handled. Returning true stops the tree's own handling; returning false
  // lets the tree go on to select the row and move the cursor.
  if (event->button != 1) return false;
  Gtk::TreeViewColumn* column = nullptr;
  const std::optional<std::size_t> row =
      rowAt(static_cast<int>(event->x), static_cast<int>(event->y), column);
  if (!row) return false;
  if (column == actionColumn_) {
    // Each press of a double click is a press of the button; the double click itself is not.
    if (event->type == GDK_BUTTON_PRESS) pressAction(*row);
    return true;
  }
  // Nothing but the button acts on the row.
  if (event->type != GDK_BUTTON_PRESS) return true;
  // A single press on the bar or state cell of a failed row opens its failure popover; returning
  // false still lets the tree select the row.
  if ((column == barColumn_ || column == stateColumn_) &&
      items_[*row].status == TransferStatus::failed) {
    showFailure(*row, *column);
  }
  return false;
}

// Arrow keys move between the state and action cells; activation keys press the button or open the
// failure of a failed row.
bool TransferQueueDrawer::onKey(GdkEventKey* event) {
  const bool rightToLeft = tree_.get_direction() == Gtk::TEXT_DIR_RTL;
  const bool right = event->keyval == GDK_KEY_Right || event->keyval == GDK_KEY_KP_Right;
  const bool left = event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left;
  if (!isActivation(event->keyval) && !right && !left) return false;
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  tree_.get_cursor(path, column);
  // With no cursor row, activation keys are swallowed and arrow keys pass on to the tree.
  if (path.empty()) return !right && !left;
  if (right || left) {
    // Between the row's two places that act: its state and its button.
    tree_.set_cursor(path, right != rightToLeft ? *actionColumn_ : *stateColumn_);
    return true;
  }
  const auto row = static_cast<std::size_t>(path.front());
  if (row >= items_.size()) return true;
  // On the button, activation presses it; anywhere else it opens a failed row's popover, pointing
  // at the state cell, and on other rows it is consumed with no effect.
  if (column == actionColumn_) {
    pressAction(row);
  } else if (items_[row].status == TransferStatus::failed) {
    showFailure(row, *stateColumn_);
  }
  return true;
}

void TransferQueueDrawer::showFailure(std::size_t row, Gtk::TreeViewColumn& column) {
  Gdk::Rectangle cell;
  // The cell's area is in bin-window coordinates, while the popover points in the tree widget's
  // own, hence the conversion below.
  tree_.get_cell_area(Gtk::TreeModel::Path(std::to_string(row)), column, cell);
  int x = 0, y = 0;
  tree_.convert_bin_window_to_widget_coords(cell.get_x(), cell.get_y(), x, y);
  // Made when first needed: a popover attached to the rows takes a part in their layout.
  if (!failurePopover_) {
    failurePopover_ = std::make_unique<Gtk::Popover>(tree_);
    ui::named(*failurePopover_, "sftp-transfer-failure");
    failureText_.set_line_wrap(true);
    failureText_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    failureText_.set_max_width_chars(60);
    failureText_.set_xalign(0);
    ui::selectableText(failureText_);
    failureText_.set_margin_start(8);
    failureText_.set_margin_end(8);
    failureText_.set_margin_top(8);
    failureText_.set_margin_bottom(8);
    failurePopover_->add(failureText_);
    failureText_.show();
  }
  failurePopover_->set_pointing_to(Gdk::Rectangle(x, y, cell.get_width(), cell.get_height()));
  // The popover shows the whole failure, not just the first line that the row shows.
  failureText_.set_text(ui::visibleLines(transferRowLook(items_[row]).failure));
  failurePopover_->popup();
}

bool TransferQueueDrawer::onTooltip(int x, int y, bool keyboard,
                                    const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  std::string text;
  if (keyboard) {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    tree_.get_cursor(path, column);
    if (!path.empty()) text = tooltipOf(static_cast<std::size_t>(path.front()), column);
  } else {
    text = tooltipAt(x, y);
  }
  if (text.empty()) return false;
  tooltip->set_text(text);
  return true;
}

std::string TransferQueueDrawer::tooltipAt(int x, int y) {
  int binX = 0, binY = 0;
  // Tooltip coordinates are relative to the widget, while rowAt expects bin-window ones.
  tree_.convert_widget_to_bin_window_coords(x, y, binX, binY);
  Gtk::TreeViewColumn* column = nullptr;
  const std::optional<std::size_t> row = rowAt(binX, binY, column);
  return row ? tooltipOf(*row, column) : std::string();
}

std::string TransferQueueDrawer::tooltipOf(std::size_t row,
                                           const Gtk::TreeViewColumn* column) const {
  // The button gives its label, the name its full text, and the bar and state cells the whole
  // failure. The failure is empty for items that did not fail, so they show no tooltip there.
  if (row >= items_.size()) return {};
  const TransferRowLook look = transferRowLook(items_[row]);
  if (column == actionColumn_) return look.actionLabel;
  if (column == nameColumn_) return ui::visibleText(look.name);
  if (column == barColumn_ || column == stateColumn_) return ui::visibleLines(look.failure);
  return {};
}

}  // namespace torvane::app::features::sftp
