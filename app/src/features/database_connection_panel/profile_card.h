// One saved database profile: its type, port, database and client, a quick Connect that launches
// it against the panel's VM, and Delete after a confirmation.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/database_profiles/db_connection_profile.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/ui/dialog_host.h"

namespace torvane::app::features::database_connection_panel {

class ProfileCard : public Gtk::Box {
 public:
  ProfileCard(ScreenContext context, state::DbConnectionProfile profile, state::InstanceRef vm,
              std::shared_ptr<ui::DialogControl<bool>> control);

  // A newer copy of the same profile, e.g. with a new last-used time.
  void update(state::DbConnectionProfile profile);

 private:
  void render();
  async::Future<void> quickConnect();
  async::Future<void> deleteProfile();

  ScreenContext context_;
  state::DbConnectionProfile profile_;
  state::InstanceRef vm_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  ui::AliveFlag alive_;
  bool connecting_ = false;

  Gtk::Image badge_;
  Gtk::Label name_;
  Gtk::Label typeAndPort_;
  Gtk::Label database_;
  Gtk::Label client_;
  Gtk::Button* delete_ = nullptr;
  common::BusyButton connect_;
};

}  // namespace torvane::app::features::database_connection_panel
