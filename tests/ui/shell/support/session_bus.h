#pragma once

// Questions about the session bus the tests run on.

#include <gio/gio.h>

#include <string>

namespace torvane::test {

// Whether `name` is owned on the session bus, or could be started there on demand.
inline bool session_bus_has_name(const std::string& name, bool count_activatable) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  gboolean has_owner = FALSE;
  if (owned != nullptr) g_variant_get(owned, "(b)", &has_owner);
  if (has_owner || !count_activatable) return has_owner;
  g_autoptr(GVariant) activatable = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      nullptr);
  if (activatable == nullptr) return false;
  g_autofree const gchar** names = nullptr;
  g_variant_get(activatable, "(^a&s)", &names);
  return g_strv_contains(names, name.c_str());
}

}  // namespace torvane::test
