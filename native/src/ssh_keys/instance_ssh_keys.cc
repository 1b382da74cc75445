#include "native/src/ssh_keys/instance_ssh_keys.h"

#include <nlohmann/json.hpp>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/zone_operation.h"

namespace torvane::native::ssh_keys {
namespace {

using nlohmann::json;

// Each attempt loses only to a change made within its own read and write; five in a row mean
// something rewrites the metadata all the time.
constexpr int kAttempts = 5;

bool staleFingerprint(const core::NativeErrorException& e) {
  return std::string(e.what()).starts_with("412");
}

// The metadata's items with the ssh-keys value replaced (or added), every other item unchanged.
json itemsWith(const json& items, const std::string& sshKeys) {
  json updated = json::array();
  bool replaced = false;
  for (const auto& item : items.is_array() ? items : json::array()) {
    if (gcloud::textOr(item, "key") == "ssh-keys") {
      updated.push_back({{"key", "ssh-keys"}, {"value", sshKeys}});
      replaced = true;
    } else {
      updated.push_back(item);
    }
  }
  if (!replaced) updated.push_back({{"key", "ssh-keys"}, {"value", sshKeys}});
  return updated;
}

std::string sshKeysOf(const json& items) {
  for (const auto& item : items.is_array() ? items : json::array()) {
    if (gcloud::textOr(item, "key") == "ssh-keys") return gcloud::textOr(item, "value");
  }
  return {};
}

}  // namespace

void addKeyToInstanceMetadata(const rest::ComputeClient& client, const PublicKey& key,
                              const std::string& projectId, const std::string& zone,
                              const std::string& instanceName, const std::string& user) {
  const std::string instancePath =
      "projects/" + projectId + "/zones/" + zone + "/instances/" + instanceName;
  for (int attempt = 1;; ++attempt) {
    const json instance = client.get(instancePath);
    const json metadata =
        instance.is_object() ? instance.value("metadata", json::object()) : json::object();
    const json items = metadata.value("items", json::array());
    const std::string sshKeys = sshKeysOf(items);
    if (sshKeysAuthorize(sshKeys, user, key)) return;
    const json body{{"fingerprint", gcloud::textOr(metadata, "fingerprint")},
                    {"items", itemsWith(items, sshKeysWith(sshKeys, user, key))}};
    try {
      const json operation = client.post(instancePath + "/setMetadata", body);
      rest::waitForZoneOperation(client, projectId, zone, operation,
                                 "Adding the SSH key to " + instanceName);
      return;
    } catch (const core::NativeErrorException& e) {
      if (!staleFingerprint(e) || attempt == kAttempts) throw;
      logging::logInfo("The metadata of " + instanceName + " changed meanwhile; reading it again");
    }
  }
}

}  // namespace torvane::native::ssh_keys
