// The keyring schema of the application's secrets.
#pragma once

#include <libsecret/secret.h>

namespace torvane::plugins::secure_storage {

// "com.torvane.Secret" with the one string attribute "key".
const SecretSchema* secret_schema();

}  // namespace torvane::plugins::secure_storage
