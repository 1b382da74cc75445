// The "Generate Password" page: the user name and e-mail, Generate New and Reset Password, the
// wait for the guest agent, the last failure and the credential just made or found.
#pragma once

#include <gtkmm/box.h>

#include "app/src/features/common/outcome_place.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/windows_credentials_dialog/windows_dialog_shared.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "platform/async/future.h"

namespace torvane::app::features::windows_credentials_dialog {

class GeneratePasswordTab : public common::ToolPage {
 public:
  // The last action's failure shows here when it was started here (or by the dialog itself).
  GeneratePasswordTab(ScreenContext context, WindowsDialogShared& shared,
                      common::OutcomePlace& outcome);

  void render(const state::WindowsCredentialsState& state);

 private:
  void relabel();
  async::Future<void> loadUserInfo();
  void takeStoredCredential();
  void generatePressed();
  // This VM, the user name given and the e-mail as typed, trimmed.
  state::WindowsPasswordRequest request(std::string username);
  async::Future<void> makePassword(bool reset, state::WindowsPasswordRequest request);

  ScreenContext context_;
  WindowsDialogShared& shared_;
  common::OutcomePlace& outcome_;
  ui::AliveFlag alive_;
  // A user name from a stored credential is not replaced by the one made from the e-mail.
  bool userNameFromCredential_ = false;

  common::MessageBox info_;
  common::LabelledEntry username_{"windows-username"};
  common::LabelledEntry email_{"windows-email"};
  common::BusyButton generate_{"list-add-symbolic", "windows-generate"};
  common::BusyButton reset_{"view-refresh-symbolic", "windows-reset"};
  Gtk::Box waiting_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label waitingText_;
  Gtk::Label waitingHint_;
  common::MessageBox error_;
  Gtk::Box generated_{Gtk::ORIENTATION_VERTICAL, 8};
  state::WindowsCredentialsState last_;
};

}  // namespace torvane::app::features::windows_credentials_dialog
