// The "Stored Credentials" page: every VM's stored credentials as tiles that open to their card and
// a Delete button, and Clear All. A failure of an action pressed here shows here: in the tile it
// was pressed in, or under Clear All (also for a tile that has gone).
#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <set>
#include <string>

#include "app/src/features/common/outcome_place.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/windows_credentials_dialog/windows_dialog_shared.h"
#include "app/src/state/windows_credentials/windows_credentials_state.h"
#include "platform/async/future.h"

namespace torvane::app::features::windows_credentials_dialog {

class StoredCredentialsTab : public common::ToolPage {
 public:
  StoredCredentialsTab(ScreenContext context, WindowsDialogShared& shared,
                       common::OutcomePlace& outcome);

  void render(const state::WindowsCredentialsState& state);

 private:
  Gtk::Widget& makeTile(const WindowsCredential& credential, size_t index,
                        const std::optional<std::string>& error);
  async::Future<void> deleteCredential(WindowsCredential credential);
  async::Future<void> clearAll();

  ScreenContext context_;
  WindowsDialogShared& shared_;
  common::OutcomePlace& outcome_;
  ui::AliveFlag alive_;
  // The tiles the user opened, kept across new lists.
  std::set<std::string> expanded_;
};

}  // namespace torvane::app::features::windows_credentials_dialog
