// What a tab shows when a VM offers another host key than the one pinned for it: why that
// happens, the pinned and the offered fingerprints, "Close tab", the safe choice, which the
// keyboard is on, and "Forget the old key", which asks first (the safe answer focused). Once the
// old key is forgotten, "Reconnect" connects again, and that connection pins the key the VM
// offers then.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "app/src/features/host_keys/host_key_change.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::host_keys {

// Named "host-key-changed"; its parts "host-key-explanation", "host-key-pinned",
// "host-key-offered", "host-key-close", "host-key-forget", "host-key-status" and
// "host-key-reconnect".
class HostKeyChangedPanel : public Gtk::Box {
 public:
  HostKeyChangedPanel(ui::RootLayer& root, state::InstanceRef vm, std::function<void()> reconnect,
                      std::function<void()> closeTab);
  ~HostKeyChangedPanel() override;

  // Shows this change, with the old key not forgotten yet.
  void showChange(const HostKeyChange& change);
  // Puts the keyboard on the choice that keeps the old key: "Close tab", or "Reconnect" once the
  // user has forgotten it.
  void focusSafeChoice();

 private:
  async::Future<void> forget(ui::AliveToken alive);
  void relabel();

  ui::RootLayer& root_;
  state::InstanceRef vm_;
  std::function<void()> reconnect_;
  std::function<void()> closeTab_;
  std::optional<HostKeyChange> change_;
  bool forgotten_ = false;
  std::optional<std::string> forgetFailure_;
  Gtk::Label title_;
  Gtk::Label explanation_;
  Gtk::Label pinnedTitle_;
  Gtk::Label pinned_;
  Gtk::Label offeredTitle_;
  Gtk::Label offered_;
  Gtk::Label status_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button close_;
  Gtk::Button forget_;
  Gtk::Button reconnectButton_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::host_keys
