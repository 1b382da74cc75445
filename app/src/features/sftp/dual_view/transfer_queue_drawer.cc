#include "app/src/features/sftp/dual_view/transfer_queue_drawer.h"

#include <gtkmm/tooltip.h>

#include <algorithm>
#include <cmath>

#include "app/src/features/common/visible_text.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "platform/async/unhandled_error.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

constexpr int kMostHeight = 160;

double fractionOf(const TransferItem& item) {
  if (item.size <= 0) return 0;
  return std::clamp(static_cast<double>(item.transferred) / static_cast<double>(item.size), 0.0,
                    1.0);
}

}  // namespace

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
      look.stateText = std::to_string(std::lround(fraction * 100)) + "%";
      break;
    case TransferStatus::done:
      look.fraction = 1;
      look.stateText = ui::tr("done");
      look.stateClass = "transfer-done";
      break;
    case TransferStatus::failed:
      // TRANSLATORS: the state of a queued transfer that failed or was cancelled.
      look.stateText = ui::tr("error");
      look.stateClass = "transfer-failed";
      break;
    case TransferStatus::cancelled:
      look.stateText = ui::tr("error");
      look.stateClass = "transfer-cancelled";
      break;
  }
  const bool stoppable =
      item.status == TransferStatus::queued || item.status == TransferStatus::active;
  look.actionLabel = stoppable ? ui::tr("Cancel transfer") : ui::tr("Retry");
  look.actionIcon = stoppable ? "window-close-symbolic" : "view-refresh-symbolic";
  return look;
}

TransferQueueDrawer::TransferQueueDrawer(state::ProviderContainer& container,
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
  clear_.signal_clicked().connect([this] { container_.notifier(provider_).clearCompleted(); });
  header_.pack_end(clear_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  store_ = Gtk::ListStore::create(columns_);
  tree_.set_model(store_);
  tree_.set_headers_visible(false);
  tree_.set_enable_search(false);
  tree_.set_has_tooltip(true);
  ui::named(tree_, "sftp-transfer-rows");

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
  addColumn(nameCell_, 150, false)->add_attribute(nameCell_.property_text(), columns_.name);
  progressCell_.property_text() = "";
  addColumn(progressCell_, 0, true)
      ->add_attribute(progressCell_.property_value(), columns_.percent);
  stateCell_.property_xalign() = 1.0;
  auto* stateColumn = addColumn(stateCell_, 60, false);
  stateColumn->add_attribute(stateCell_.property_text(), columns_.state);
  stateColumn->add_attribute(stateCell_.property_foreground_rgba(), columns_.stateColour);
  actionColumn_ = addColumn(actionCell_, 28, false);
  actionColumn_->add_attribute(actionCell_.property_icon_name(), columns_.action);
  tree_.signal_button_press_event().connect(sigc::mem_fun(*this, &TransferQueueDrawer::onPress),
                                            false);
  tree_.signal_query_tooltip().connect(sigc::mem_fun(*this, &TransferQueueDrawer::onTooltip));
  tree_.signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        if (!path.empty()) pressAction(static_cast<std::size_t>(path.front()));
      });

  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  scroller_.set_max_content_height(kMostHeight - 36);
  scroller_.add(tree_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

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
    store_->clear();
    render(container_.read(provider_));
  });
  set_no_show_all(true);
  show_all_children();
  subscription_ =
      container_.watch(provider_, [this](const TransferQueueState& state) { render(state); });
  render(container_.read(provider_));
  signal_style_updated().connect([this] {
    store_->clear();
    render(container_.read(provider_));
  });
}

void TransferQueueDrawer::relabel() {
  title_.set_text(ui::tr("Transfer queue"));
  clear_.set_label(ui::tr("Clear completed"));
}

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
  row[columns_.name] = visibleText(look.name);
  row[columns_.percent] = static_cast<int>(std::lround(look.fraction * 100));
  row[columns_.state] = look.stateText;
  row[columns_.stateColour] = colourOf(look.stateClass);
  row[columns_.action] = look.actionIcon;
}

void TransferQueueDrawer::render(const TransferQueueState& state) {
  set_visible(!state.items.empty());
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
  items_ = state.items;
}

std::vector<TransferRowLook> TransferQueueDrawer::rowLooks() const {
  std::vector<TransferRowLook> looks;
  for (const TransferItem& item : items_) looks.push_back(transferRowLook(item));
  return looks;
}

void TransferQueueDrawer::pressAction(std::size_t row) {
  if (row >= items_.size()) return;
  const TransferItem item = items_[row];
  TransferQueueNotifier& queue = container_.notifier(provider_);
  try {
    if (item.status == TransferStatus::queued || item.status == TransferStatus::active) {
      queue.cancel(item.id);
    } else {
      queue.retry(item.id);
    }
  } catch (...) {
    // The item may have gone meanwhile; nothing of it may reach the toolkit.
    async::logUnhandledError("transfer queue button", std::current_exception());
  }
}

bool TransferQueueDrawer::onPress(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return false;
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  int cellX = 0, cellY = 0;
  if (!tree_.get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path, column,
                             cellX, cellY)) {
    return false;
  }
  if (column != actionColumn_ || path.empty()) return false;
  pressAction(static_cast<std::size_t>(path.front()));
  return true;
}

bool TransferQueueDrawer::onTooltip(int x, int y, bool keyboard,
                                    const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  if (keyboard) return false;
  int binX = 0, binY = 0;
  tree_.convert_widget_to_bin_window_coords(x, y, binX, binY);
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  int cellX = 0, cellY = 0;
  if (!tree_.get_path_at_pos(binX, binY, path, column, cellX, cellY)) return false;
  if (column != actionColumn_ || path.empty()) return false;
  const auto row = static_cast<std::size_t>(path.front());
  if (row >= items_.size()) return false;
  tooltip->set_text(transferRowLook(items_[row]).actionLabel);
  return true;
}

}  // namespace torvane::app
