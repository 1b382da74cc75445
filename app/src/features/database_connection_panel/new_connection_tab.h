// The "New Connection" page of the database panel: the database type, its port on the VM, the
// optional database and user names, the client, Connect & Launch, and saving all that as a
// profile.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/spinner.h>

#include <optional>
#include <vector>

#include "app/src/features/common/tool_form.h"
#include "app/src/features/database_connection_panel/database_launch.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/state/async_value.h"
#include "platform/state/subscription.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/field_problem.h"

namespace torvane::app::features::database_connection_panel {

class NewConnectionTab : public common::ToolPage {
 public:
  NewConnectionTab(ScreenContext context, state::InstanceRef vm,
                   std::shared_ptr<ui::DialogControl<bool>> control);

 private:
  void relabel();
  void chooseType(DatabaseType type);
  void updateDefaultPort();
  void watchClients();
  void renderClients(const torvane::state::AsyncValue<std::vector<DbClientType>>& clients);
  void renderButton();
  // What the entries say right now; none, with the reason under the port, when the port is out of
  // range.
  std::optional<DatabaseLaunch> entries();
  async::Future<void> connect(DatabaseLaunch launch);
  async::Future<void> saveProfile(DatabaseLaunch launch, std::string name);
  bool shown(const ui::AliveToken& alive) const;

  ScreenContext context_;
  state::InstanceRef vm_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  ui::AliveFlag alive_;

  DatabaseType selectedType_ = DatabaseType::mySql;
  std::optional<DbClientType> selectedClient_;
  bool connecting_ = false;
  // The selected type's clients are known and none is installed: nothing could be launched.
  bool noClient_ = false;

  Gtk::Label typeHeading_;
  std::vector<Gtk::RadioButton*> typeChips_;
  Gtk::Label portHeading_;
  Gtk::CheckButton customPort_;
  Gtk::Entry port_;
  ui::FieldProblem portProblem_{port_, "database-port-problem"};
  common::LabelledEntry databaseName_{"database-name"};
  common::LabelledEntry username_{"database-username"};
  Gtk::Label clientHeading_;
  Gtk::Box clients_{Gtk::ORIENTATION_HORIZONTAL, 8};
  common::BusyButton connect_{"media-playback-start-symbolic", "database-connect"};
  Gtk::Label saveHeading_;
  common::LabelledEntry profileName_{"database-profile-name"};
  Gtk::Button* save_ = nullptr;
  torvane::state::Subscription clientsWatch_;
  // The client list shown is that of this type; a list of another type is left alone.
  DatabaseType clientsType_ = DatabaseType::mySql;
};

}  // namespace torvane::app::features::database_connection_panel
