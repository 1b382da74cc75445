/*
 * Lists the saved profiles as cards, redrawn whenever the stored list changes. A change only asks
 * the DeferredRender to redraw. render() then reads the current list, keeps and updates cards
 * already made for the same key, repacks them in list order and drops the rest. Kept cards
 * therefore keep a launch they are running. A centred message replaces the cards when the list is
 * empty.
 */
#include "app/src/features/database_connection_panel/saved_profiles_tab.h"

#include <set>
#include <utility>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/database_connection_panel/profile_card.h"
#include "app/src/state/database_profiles/db_profiles_notifier.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::database_connection_panel {

using ui::tr;

SavedProfilesTab::SavedProfilesTab(ScreenContext context, state::InstanceRef vm,
                                   std::shared_ptr<ui::DialogControl<bool>> control)
    : ToolPage("database-saved-profiles-tab", 8),
      context_(context),
      vm_(std::move(vm)),
      control_(std::move(control)) {
  // The watched value itself is ignored; render() reads the provider again when the deferred
  // render runs.
  watch_ = context_.container.watch(
      state::dbProfilesProvider,
      [this](const std::vector<state::DbConnectionProfile>&) { render_.request(); });
  render();
  ui::onLanguageChanged(*this, [this] {
    // The empty-list message is built from translated text, so it is dropped to be rebuilt in the
    // new language; the cards retranslate themselves.
    if (empty_ != nullptr) {
      delete empty_;
      empty_ = nullptr;
    }
    render();
  });
}

SavedProfilesTab::~SavedProfilesTab() = default;

void SavedProfilesTab::render() {
  const std::vector<state::DbConnectionProfile> profiles =
      context_.container.read(state::dbProfilesProvider);
  // All cards are unpacked, then packed again below in the list's order, so their order follows
  // the new list.
  for (const auto& [id, card] : cards_) column().remove(*card);
  if (empty_ != nullptr && !profiles.empty()) {
    delete empty_;
    empty_ = nullptr;
  }
  if (profiles.empty() && empty_ == nullptr) {
    Gtk::Label& none = common::makeText(tr("No saved profiles"), "bold");
    Gtk::Label& hint = common::makeText(
        tr("Create a connection and save it as a profile for quick access"), "secondary small");
    empty_ = &common::centredMessage("user-bookmarks-symbolic", "secondary", {&none, &hint},
                                     "database-no-profiles");
    column().pack_start(*empty_, Gtk::PACK_EXPAND_WIDGET);
    empty_->show_all();
  }
  std::set<std::string> listed;
  for (const state::DbConnectionProfile& profile : profiles) {
    // Stored lists from elsewhere may repeat an id; each of those profiles still gets its card.
    std::string key = profile.id;
    while (listed.contains(key)) key += "+";
    listed.insert(key);
    auto found = cards_.find(key);
    if (found == cards_.end()) {
      found = cards_.emplace(key, std::make_unique<ProfileCard>(context_, profile, vm_, control_))
                  .first;
    } else {
      found->second->update(profile);
    }
    column().pack_start(*found->second, Gtk::PACK_SHRINK);
  }
  // Cards missing from the new list are destroyed; they were already unpacked above.
  std::erase_if(cards_, [&](const auto& entry) { return !listed.contains(entry.first); });
}

}  // namespace torvane::app::features::database_connection_panel
