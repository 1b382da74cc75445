// The "Mount" page of the SSHFS dialog: user name, remote path, mount point with its suggestion,
// the four options, the Mount button and the outcome of the last action.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/togglebutton.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/features/common/outcome_place.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_dialog_vm.h"
#include "app/src/state/common/latest_request.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_state.h"
#include "platform/async/future.h"

namespace torvane::app::features::sshfs_mount_dialog {

class SshfsMountTab : public common::ToolPage {
 public:
  // `vm` and `outcome` belong to the dialog and outlive the page; `mounted` runs after a
  // successful mount. The outcome of the last action shows here when it was pressed here.
  SshfsMountTab(ScreenContext context, SshfsDialogVm& vm, common::OutcomePlace& outcome,
                std::shared_ptr<SshfsDialogControl> control, std::function<void()> mounted);

  void render(const state::SshfsMountState& state, bool available);

 private:
  struct Option {
    Gtk::ToggleButton* chip = nullptr;
    const char* label = nullptr;
  };

  void relabel();
  // The texts that follow the state: the tunnel's port, the Mount button's phase.
  void renderTexts();
  void renderNow();
  async::Future<void> loadDefaults();
  async::Future<void> suggestMountPoint(std::string remotePath);
  async::Future<void> applySuggestion(std::uint64_t ticket, std::string remotePath);
  void mountPressed();
  async::Future<void> mount(std::string username, std::string remotePath, std::string localPath);

  ScreenContext context_;
  SshfsDialogVm& vm_;
  common::OutcomePlace& outcome_;
  std::shared_ptr<SshfsDialogControl> control_;
  std::function<void()> mounted_;
  ui::AliveFlag alive_;

  common::MessageBox info_;
  common::LabelledEntry username_{"sshfs-username"};
  common::LabelledEntry remotePath_{"sshfs-remote-path"};
  common::LabelledEntry mountPoint_{"sshfs-mount-point"};
  Gtk::Button* resetMountPoint_ = nullptr;
  Gtk::Label optionsHeading_;
  std::array<Option, 4> options_;
  common::BusyButton mountButton_{"media-playback-start-symbolic", "sshfs-mount"};
  common::MessageBox error_;
  common::MessageBox success_;

  // A mount that sshfs refused: its raw text, which the holder shows as the error, and the words
  // the tab tells it in.
  struct RefusedMount {
    std::string raw;
    std::string words;
  };
  std::optional<RefusedMount> refused_;

  // Suggestions may come back out of order: only the newest is applied.
  state::LatestRequest suggestions_;
  // The tunnel is being checked before the mount is asked for.
  bool preparing_ = false;
  bool loading_ = false;
  bool available_ = false;
};

}  // namespace torvane::app::features::sshfs_mount_dialog
