// The preferred RDP and VNC client programs: "rdp_client" and "vnc_client".
#pragma once

#include <optional>

#include "app/src/state/settings/stored_setting_notifier.h"
#include "platform/state/notifier_provider.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::state {

// Remmina by default.
class RdpClientNotifier : public StoredSettingNotifier<RdpClientType> {
 public:
  // Sets the state at once and stores the client's text; if the store rejects it, the future fails
  // and the state reverts.
  async::Future<void> setClient(RdpClientType client);

 protected:
  RdpClientType defaultValue() const override { return RdpClientType::remmina; }
  // Gives none only when the key is missing; unknown texts read as Remmina.
  std::optional<RdpClientType> readStored(const services::Preferences& preferences) const override;
};

// Remmina by default.
class VncClientNotifier : public StoredSettingNotifier<VncClientType> {
 public:
  async::Future<void> setClient(VncClientType client);

 protected:
  VncClientType defaultValue() const override { return VncClientType::remmina; }
  // Same rule as RDP: none only for a missing key, and unknown texts give Remmina.
  std::optional<VncClientType> readStored(const services::Preferences& preferences) const override;
};

extern torvane::state::NotifierProvider<RdpClientNotifier> rdpClientProvider;
extern torvane::state::NotifierProvider<VncClientNotifier> vncClientProvider;

}  // namespace torvane::app::state
