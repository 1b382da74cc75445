// The "Saved Profiles" page of the database panel: every saved profile as a card that launches it
// against the panel's VM or deletes it. Cards stay across new lists, so a card keeps its running
// launch when its profile is marked used.
#pragma once

#include <gtkmm/box.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/database_profiles/db_connection_profile.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/state/subscription.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"

namespace torvane::app::features::database_connection_panel {

class ProfileCard;

class SavedProfilesTab : public common::ToolPage {
 public:
  SavedProfilesTab(ScreenContext context, state::InstanceRef vm,
                   std::shared_ptr<ui::DialogControl<bool>> control);
  ~SavedProfilesTab() override;

 private:
  void render();

  ScreenContext context_;
  state::InstanceRef vm_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  Gtk::Widget* empty_ = nullptr;
  std::map<std::string, std::unique_ptr<ProfileCard>> cards_;
  torvane::state::Subscription watch_;
  ui::DeferredRender render_{[this] {
    render();
  }};
};

}  // namespace torvane::app::features::database_connection_panel
