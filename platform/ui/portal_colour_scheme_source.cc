/*
 * Follows the desktop's dark or light preference through the settings portal on the session bus.
 * The constructor subscribes to the portal's SettingChanged signal and starts an asynchronous Read
 * of the one setting. Both answers pass through colourSchemeFromPortalValue to update, which
 * stores the scheme and calls the change handler only when it differs. The destructor cancels a
 * pending read before letting go of the bus.
 */
#include "platform/ui/portal_colour_scheme_source.h"

#include <string_view>

#include "platform/async/unhandled_error.h"

namespace torvane::ui {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr guint32 kPreferDark = 1;

}  // namespace

ColourScheme colourSchemeFromPortalValue(GVariant* value) {
  // Taking a reference on the caller's value lets the loop drop each layer the same way: a Read
  // answer such as <<uint32 1>> is unwrapped twice to 1, which is dark.
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* unwrapped = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = unwrapped;
  }
  // Only 1 is dark; 0, 2, any other number or any other type gives light.
  const bool dark = g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32) &&
                    g_variant_get_uint32(inner) == kPreferDark;
  g_variant_unref(inner);
  return dark ? ColourScheme::dark : ColourScheme::light;
}

std::unique_ptr<PortalColourSchemeSource> PortalColourSchemeSource::create() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  return std::unique_ptr<PortalColourSchemeSource>(new PortalColourSchemeSource(bus));
}

PortalColourSchemeSource::PortalColourSchemeSource(GDBusConnection* bus)
    : bus_(bus), cancellable_(g_cancellable_new()) {
  // The last filter matches the signal's first argument, so only appearance settings arrive; the
  // key is checked in onSettingChanged.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kNamespace,
      G_DBUS_SIGNAL_FLAGS_NONE, onSettingChanged, this, nullptr);
  // "Read" rather than "ReadOne", which older portals lack; its answer is wrapped once more.
  g_dbus_connection_call(bus_, kPortalName, kPortalPath, kSettingsInterface, "Read",
                         g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, onRead, this);
}

PortalColourSchemeSource::~PortalColourSchemeSource() {
  // A read still pending finishes with a cancelled error, on which onRead returns without touching
  // the object.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  g_object_unref(bus_);
}

void PortalColourSchemeSource::onRead(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply == nullptr) {
    // Cancelled means the source is gone; any other failure means no portal: stay light.
    g_error_free(error);
    return;
  }
  GVariant* value = g_variant_get_child_value(reply, 0);
  static_cast<PortalColourSchemeSource*>(self)->update(colourSchemeFromPortalValue(value));
  g_variant_unref(value);
  g_variant_unref(reply);
}

void PortalColourSchemeSource::onSettingChanged(GDBusConnection*, const char*, const char*,
                                                const char*, const char*, GVariant* parameters,
                                                gpointer self) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* settingNamespace = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  // The strings are borrowed from parameters; the value comes with its own reference, dropped
  // below.
  g_variant_get(parameters, "(&s&sv)", &settingNamespace, &key, &value);
  if (std::string_view(settingNamespace) == kNamespace && std::string_view(key) == kKey) {
    static_cast<PortalColourSchemeSource*>(self)->update(colourSchemeFromPortalValue(value));
  }
  g_variant_unref(value);
}

void PortalColourSchemeSource::update(ColourScheme scheme) {
  // A repeated setting with the same scheme does not reach the handler.
  if (scheme == scheme_) return;
  scheme_ = scheme;
  if (!onChange_) return;
  try {
    onChange_(scheme);
  } catch (...) {
    async::logUnhandledError("colour scheme change", std::current_exception());
  }
}

}  // namespace torvane::ui
