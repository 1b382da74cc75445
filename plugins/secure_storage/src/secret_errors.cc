#include "secret_errors.h"

#include <libsecret/secret.h>

namespace torvane::plugins::secure_storage {

const char* error_code_for(const GError* error) {
  if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) return kLocked;
  return kUnavailable;
}

}  // namespace torvane::plugins::secure_storage
