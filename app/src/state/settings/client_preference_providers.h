// The preferred RDP and VNC client programs: "rdp_client" and "vnc_client".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/src/state/settings/stored_setting_notifier.h"
#include "platform/state/notifier_provider.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app {

// "remmina", "freerdp", "krdc", "gnome_connections", "mstsc".
std::string storedText(RdpClientType client);
// "remmina", "tigervnc", "krdc", "vinagre".
std::string storedText(VncClientType client);
// Exact texts only; any other text is Remmina.
RdpClientType rdpClientFromText(std::string_view text);
VncClientType vncClientFromText(std::string_view text);

// Remmina by default.
class RdpClientNotifier : public StoredSettingNotifier<RdpClientType> {
 public:
  async::Future<void> setClient(RdpClientType client);

 protected:
  RdpClientType defaultValue() const override { return RdpClientType::remmina; }
  std::optional<RdpClientType> readStored(const Preferences& preferences) const override;
};

// Remmina by default.
class VncClientNotifier : public StoredSettingNotifier<VncClientType> {
 public:
  async::Future<void> setClient(VncClientType client);

 protected:
  VncClientType defaultValue() const override { return VncClientType::remmina; }
  std::optional<VncClientType> readStored(const Preferences& preferences) const override;
};

extern state::NotifierProvider<RdpClientNotifier> rdpClientProvider;
extern state::NotifierProvider<VncClientNotifier> vncClientProvider;

}  // namespace torvane::app
