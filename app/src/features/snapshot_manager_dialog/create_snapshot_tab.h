// The snapshot manager's second tab: names a new snapshot of the VM (a name from the VM's name and
// the time is offered), takes an optional description, shows the boot disk and creates it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/textview.h>

#include <optional>
#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/features/snapshot_manager_dialog/name_field.h"
#include "app/src/state/snapshots/snapshot_notifier.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::snapshot_manager_dialog {

class CreateSnapshotTab : public Gtk::Overlay {
 public:
  // Starts looking up the boot disk at once.
  CreateSnapshotTab(ScreenContext context, state::InstanceRef vm);

 private:
  void render();
  std::string freshName() const;
  std::string description() const;
  async::Future<void> loadBootDisk();
  async::Future<void> submit();

  ScreenContext context_;
  state::InstanceRef vm_;
  ui::AliveFlag alive_;

  Gtk::Box form_{Gtk::ORIENTATION_VERTICAL};
  NameField name_;
  Gtk::Label descriptionLabel_;
  Gtk::TextView description_;
  Gtk::Label descriptionCounter_;
  Gtk::Box diskCard_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box diskState_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button create_;
  Gtk::Box busyLayer_{Gtk::ORIENTATION_VERTICAL};

  std::optional<std::string> bootDiskName_;
  bool loadingDisk_ = true;
  std::optional<std::string> diskError_;
  bool creating_ = false;
};

}  // namespace torvane::app::features::snapshot_manager_dialog
