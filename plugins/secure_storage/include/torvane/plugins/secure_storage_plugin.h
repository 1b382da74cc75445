// Native plug-in: the desktop keyring (Secret Service, through libsecret).
//
// Items use the schema "com.torvane.Secret" with one attribute, "key", and go to the default
// collection. There is no fallback store: when no Secret Service is reachable or the keyring is
// locked, the call fails.
//
// Channel "torvane/secure_storage"; arguments are `(a{sv})`:
//   "read" {"key": s}               -> `ms`: the value, or nothing when no item has that key
//   "write" {"key": s, "value": s}  -> no value; replaces an earlier value of the key
//   "delete" {"key": s}             -> no value; also when no item had that key
//   "deleteAll"                     -> no value; removes every item of the schema
// Error codes: "invalid_arguments" (missing key or value), "locked" (the keyring is locked),
// "unavailable" (no Secret Service, or it failed); the message is libsecret's.
#pragma once

#include "torvane/engine/engine.h"

G_BEGIN_DECLS

#define TORVANE_SECURE_STORAGE_CHANNEL "torvane/secure_storage"

void secure_storage_plugin_register_with_registrar(TorvanePluginRegistrar* registrar);

G_END_DECLS
