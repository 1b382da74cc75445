/*
 * Turns a WindowsCredential into the JSON text kept as a keyring secret, and turns such text back
 * into a credential. Writing puts the five location and login fields and createdAt in one object,
 * and adds email only when it is present. Reading never throws. It returns nothing unless the text
 * is an object from which optionalText yields all five required fields, while createdAt falls back
 * to textOr's default.
 */
#include "native/src/windows_credentials/credential_json.h"

#include <nlohmann/json.hpp>

#include "native/src/gcloud/json_fields.h"

namespace torvane::native::windows_credentials {

std::string credentialToJson(const WindowsCredential& credential) {
  nlohmann::json json{{"username", credential.username},
                      {"password", credential.password},
                      {"instanceName", credential.instanceName},
                      {"projectId", credential.projectId},
                      {"zone", credential.zone},
                      {"createdAt", credential.createdAt()}};
  if (credential.email()) json["email"] = *credential.email();
  return json.dump();
}

std::optional<WindowsCredential> credentialFromJson(const std::string& text) {
  // With allow_exceptions set to false, malformed text gives a discarded value instead of an
  // exception, and is_object then rejects it.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto username = gcloud::optionalText(json, "username");
  const auto password = gcloud::optionalText(json, "password");
  const auto instance = gcloud::optionalText(json, "instanceName");
  const auto project = gcloud::optionalText(json, "projectId");
  const auto zone = gcloud::optionalText(json, "zone");
  if (!username || !password || !instance || !project || !zone) return std::nullopt;
  return WindowsCredential{*username,
                           *password,
                           *instance,
                           *project,
                           *zone,
                           gcloud::textOr(json, "createdAt"),
                           gcloud::optionalText(json, "email")};
}

}  // namespace torvane::native::windows_credentials
