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

namespace torvane::app {

class GeneratePasswordTab : public ToolPage {
 public:
  // The last action's failure shows here when it was started here (or by the dialog itself).
  GeneratePasswordTab(ScreenContext context, WindowsDialogShared& shared, OutcomePlace& outcome);

  void render(const WindowsCredentialsState& state);

 private:
  void relabel();
  async::Future<void> loadUserInfo();
  void takeStoredCredential();
  void generatePressed();
  // This VM, the user name given and the e-mail as typed, trimmed.
  WindowsPasswordRequest request(std::string username);
  async::Future<void> makePassword(bool reset, WindowsPasswordRequest request);

  ScreenContext context_;
  WindowsDialogShared& shared_;
  OutcomePlace& outcome_;
  ui::AliveFlag alive_;
  // A user name from a stored credential is not replaced by the one made from the e-mail.
  bool userNameFromCredential_ = false;

  MessageBox info_;
  LabelledEntry username_{"windows-username"};
  LabelledEntry email_{"windows-email"};
  BusyButton generate_{"list-add-symbolic", "windows-generate"};
  BusyButton reset_{"view-refresh-symbolic", "windows-reset"};
  Gtk::Box waiting_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label waitingText_;
  Gtk::Label waitingHint_;
  MessageBox error_;
  Gtk::Box generated_{Gtk::ORIENTATION_VERTICAL, 8};
  WindowsCredentialsState last_;
};

}  // namespace torvane::app
