/*
 * Gives the one keyring schema every secure storage item uses. It is static, so the pointer stays
 * valid for every asynchronous libsecret call.
 */
#include "secret_schema.h"

namespace torvane::plugins::secure_storage {

const SecretSchema* secret_schema() {
  // The attribute with a null name ends the attribute list, and the trailing zero and nulls fill
  // the reserved fields. With SECRET_SCHEMA_NONE the schema name is also matched, so only this
  // schema's items are read or cleared.
  static const SecretSchema schema = {"com.torvane.Secret",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

}  // namespace torvane::plugins::secure_storage
