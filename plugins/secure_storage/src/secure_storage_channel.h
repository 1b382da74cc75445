// The secure storage plug-in's channel.
#pragma once

#include "torvane/engine/messenger.h"

namespace torvane::plugins::secure_storage {

// Serves "torvane/secure_storage" on `messenger` until its handler is removed; calls still
// running then are cancelled and answer "unavailable".
void serve_secure_storage(TorvaneMessenger* messenger);

}  // namespace torvane::plugins::secure_storage
