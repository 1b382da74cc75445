/*
 * Translates RDP and VNC client choices to and from their stored texts through two value/text
 * tables, and ties each choice to its preference key. Setters turn the choice into text before
 * calling change, so the write closure only stores a string. Readers give none when the key is
 * absent, which leaves the default, and map any unknown text to the table's first entry.
 */
#include "app/src/state/settings/client_preference_providers.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app/src/plugins/preference_store/preference_keys.h"

namespace torvane::app::state {

namespace {

// The first entry is the fallback in both directions; it is Remmina, the same as the notifiers'
// default.
constexpr std::array<std::pair<RdpClientType, const char*>, 5> kRdpTexts{{
    {RdpClientType::remmina, "remmina"},
    {RdpClientType::freeRdp, "freerdp"},
    {RdpClientType::krdc, "krdc"},
    {RdpClientType::gnomeConnections, "gnome_connections"},
    {RdpClientType::mstsc, "mstsc"},
}};

constexpr std::array<std::pair<VncClientType, const char*>, 4> kVncTexts{{
    {VncClientType::remmina, "remmina"},
    {VncClientType::tigerVnc, "tigervnc"},
    {VncClientType::krdc, "krdc"},
    {VncClientType::vinagre, "vinagre"},
}};

// Linear search; a value missing from the table yields the first entry's text.
template <class Client, size_t N>
std::string textOf(const std::array<std::pair<Client, const char*>, N>& texts, Client client) {
  for (const auto& [value, text] : texts) {
    if (value == client) return text;
  }
  return texts.front().second;
}

// Compares whole texts, case included. Example: "FreeRDP" matches no entry and comes back as the
// first one, Remmina.
template <class Client, size_t N>
Client clientOf(const std::array<std::pair<Client, const char*>, N>& texts, std::string_view text) {
  for (const auto& [value, stored] : texts) {
    if (text == stored) return value;
  }
  return texts.front().first;
}

// "remmina", "freerdp", "krdc", "gnome_connections", "mstsc".
std::string storedText(RdpClientType client) {
  return textOf(kRdpTexts, client);
}
// "remmina", "tigervnc", "krdc", "vinagre".
std::string storedText(VncClientType client) {
  return textOf(kVncTexts, client);
}
// Exact texts only; any other text is Remmina.
RdpClientType rdpClientFromText(std::string_view text) {
  return clientOf(kRdpTexts, text);
}
// As with RDP, only the four texts in the table are recognised; any other text gives Remmina.
VncClientType vncClientFromText(std::string_view text) {
  return clientOf(kVncTexts, text);
}

}  // namespace

torvane::state::NotifierProvider<RdpClientNotifier> rdpClientProvider("rdpClientProvider");
torvane::state::NotifierProvider<VncClientNotifier> vncClientProvider("vncClientProvider");

async::Future<void> RdpClientNotifier::setClient(RdpClientType client) {
  // The text is worked out here and captured, so the write closure holds a plain string.
  return change(client, [text = storedText(client)](services::Preferences& preferences) {
    return preferences.setString(plugins::preference_keys::kRdpClient, text);
  });
}

std::optional<RdpClientType> RdpClientNotifier::readStored(
    const services::Preferences& preferences) const {
  const std::optional<std::string> text =
      preferences.getString(plugins::preference_keys::kRdpClient);
  // An absent key gives none and the default stays; a present but unknown text becomes Remmina
  // through the table.
  if (!text) return std::nullopt;
  return rdpClientFromText(*text);
}

async::Future<void> VncClientNotifier::setClient(VncClientType client) {
  return change(client, [text = storedText(client)](services::Preferences& preferences) {
    return preferences.setString(plugins::preference_keys::kVncClient, text);
  });
}

std::optional<VncClientType> VncClientNotifier::readStored(
    const services::Preferences& preferences) const {
  const std::optional<std::string> text =
      preferences.getString(plugins::preference_keys::kVncClient);
  // Same rule as RDP: absent means none, and unknown text means Remmina.
  if (!text) return std::nullopt;
  return vncClientFromText(*text);
}

}  // namespace torvane::app::state
