/*
 * Maps libsecret failures to the secure storage channel's error codes and user text. Only a locked
 * keyring gives "locked"; every other failure gives "unavailable".
 */
#include "secret_errors.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace torvane::plugins::secure_storage {

const char* error_code_for(const GError* error) {
  if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) return kLocked;
  return kUnavailable;
}

std::string error_message_for(const GError* error) {
  // Both D-Bus errors mean the bus could not reach a Secret Service. Their message is wrapped; any
  // other message is passed on as is.
  const bool no_service = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                          g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
  if (!no_service) return error->message;
  return std::string("No Secret Service is running on the session bus (") + error->message + ")";
}

}  // namespace torvane::plugins::secure_storage
