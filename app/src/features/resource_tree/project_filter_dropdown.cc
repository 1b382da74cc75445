#include "app/src/features/resource_tree/project_filter_dropdown.h"

#include "app/src/features/resource_tree/project_filter_label.h"
#include "app/src/state/colors/resource_colors.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::resource_tree {

namespace {
constexpr int kDotPixels = 8;
constexpr int kDotCellWidth = kDotPixels + 4;
}  // namespace

ProjectFilterDropdown::ProjectFilterDropdown() : entries_(Gtk::ListStore::create(columns_)) {
  ui::named(*this, "project-filter");
  set_model(entries_);
  pack_start(dotCell_, false);
  add_attribute(dotCell_.property_pixbuf(), columns_.dot);
  // "All Projects" has no dot: the cell keeps its width there too, or the shown entry is given
  // the width its own row asked for and the dot of the other rows cuts its text short.
  dotCell_.set_fixed_size(kDotCellWidth, -1);
  pack_start(columns_.label, true);
  changed_ = signal_changed().connect(sigc::mem_fun(*this, &ProjectFilterDropdown::onChanged));
  // A wheel turned over the dropdown while scrolling the panel must not change the filter
  // unseen; the filter changes only through the opened list.
  add_events(Gdk::SCROLL_MASK);
  signal_scroll_event().connect([](GdkEventScroll*) { return true; }, false);
  display({}, std::nullopt);
  ui::onLanguageChanged(
      *this, [this] { (*entries_->children().begin())[columns_.label] = ui::tr("All Projects"); });
}

void ProjectFilterDropdown::display(const std::vector<std::string>& projectIds,
                                    const std::optional<std::string>& filter) {
  changed_.block();
  if (!listed_ || projectIds != listedIds_) rebuildEntries(projectIds);
  showFilter(filter);
  changed_.unblock();
}

void ProjectFilterDropdown::rebuildEntries(const std::vector<std::string>& projectIds) {
  entries_->clear();
  Gtk::TreeModel::Row all = *entries_->append();
  all[columns_.label] = ui::tr("All Projects");
  all[columns_.isAll] = true;
  for (const std::string& projectId : projectIds) {
    Gtk::TreeModel::Row row = *entries_->append();
    row[columns_.dot] = pictures_.dot(kDotPixels, state::projectColor(projectId), true);
    row[columns_.label] = projectFilterLabel(projectId);
    row[columns_.projectId] = projectId;
    row[columns_.isAll] = false;
  }
  listedIds_ = projectIds;
  listed_ = true;
}

void ProjectFilterDropdown::showFilter(const std::optional<std::string>& filter) {
  if (!filter) {
    set_active(0);
    return;
  }
  for (std::size_t index = 0; index < listedIds_.size(); ++index) {
    if (listedIds_[index] == *filter) {
      set_active(static_cast<int>(index) + 1);
      return;
    }
  }
  set_active(-1);
}

std::vector<std::string> ProjectFilterDropdown::labels() const {
  std::vector<std::string> shown;
  for (const Gtk::TreeModel::Row& row : entries_->children()) {
    shown.push_back(row.get_value(columns_.label));
  }
  return shown;
}

void ProjectFilterDropdown::onChanged() {
  const Gtk::TreeModel::iterator active = get_active();
  if (!active) return;
  const Gtk::TreeModel::Row row = *active;
  if (row.get_value(columns_.isAll)) {
    chosen_.emit(std::nullopt);
  } else {
    chosen_.emit(std::string(row.get_value(columns_.projectId)));
  }
}

}  // namespace torvane::app::features::resource_tree
